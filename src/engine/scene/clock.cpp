/*
 * Moves the scaled, unscaled and physics clocks, and answers `Time` from them. After each
 * `BeginFrame`, `BeginPhysicsStep` is called until it returns false: every true moves `stepNow` on
 * by one fixed step, and the false switches `Now` and `Delta` back to the frame's values.
 */
#include "engine/scene/clock.h"

#include <ctime>

#include "engine/base/scalar.h"
#include "engine/scene/internal/clocks.h"

namespace velkor {
namespace detail {

constinit Clocks clocks;

void Clocks::BeginFrame(float seconds) {
  ++frame;
  unscaledDelta = Max(seconds, 0);
  unscaledNow += unscaledDelta;
  // The cap comes before the scale: a frame of 0.5 s at scale 2 adds 0.1 * 2 = 0.2 to `now`, but
  // 0.5 to `unscaledNow`.
  delta = Min(unscaledDelta, Time::MAX_DELTA) * scale;
  now += delta;
}

bool Clocks::BeginPhysicsStep() {
  // The tolerance keeps a step that is due from slipping to the next frame through rounding.
  inPhysicsStep = stepNow + Time::FIXED_DELTA <= now + CLOCK_TOLERANCE;
  if (inPhysicsStep) stepNow += Time::FIXED_DELTA;
  return inPhysicsStep;
}

}  // namespace detail

namespace Time {
namespace {

using namespace std::chrono;
using detail::clocks;

constexpr auto VIRTUAL_START = sys_days{2026y / June / 15} + 12h;

}  // namespace

float Now() { return static_cast<float>(NowPrecise()); }
double NowPrecise() { return clocks.inPhysicsStep ? clocks.stepNow : clocks.now; }
float Delta() { return clocks.inPhysicsStep ? FIXED_DELTA : clocks.delta; }
float UnscaledNow() { return static_cast<float>(clocks.unscaledNow); }
float UnscaledDelta() { return clocks.unscaledDelta; }

double RealNow() {
  return clocks.isVirtual ? clocks.unscaledNow : duration<double>(steady_clock::now() - clocks.start).count();
}

system_clock::time_point UtcNow() {
  if (!clocks.isVirtual) return system_clock::now();
  return VIRTUAL_START + duration_cast<system_clock::duration>(duration<double>(clocks.unscaledNow));
}

seconds LocalOffset() {
  if (clocks.isVirtual) return 0s;
  const std::time_t now = system_clock::to_time_t(UtcNow());
  std::tm local{};
  return seconds(localtime_r(&now, &local) ? local.tm_gmtoff : 0);
}

float Scale() { return clocks.scale; }
void SetScale(float scale) { clocks.scale = Max(scale, 0); }
int FrameCount() { return clocks.frame; }
bool InPhysicsStep() { return clocks.inPhysicsStep; }
// With `now` at 0.05 and `stepNow` at 0.04 this is 0.5. The tolerance can put `stepNow` slightly
// ahead of `now`, so the clamp also keeps out negatives.
float StepFraction() { return Clamp01(static_cast<float>((clocks.now - clocks.stepNow) / FIXED_DELTA)); }

}  // namespace Time
}  // namespace velkor
