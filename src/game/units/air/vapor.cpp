/*
 * Turns the strain on an aircraft into visible moisture. In FixedUpdate both effects ask the
 * shared Sample for load and speed, and get nothing until a check is due, 0.1 to 0.4 seconds after
 * the last. BlanketVapor keeps the result as a target that Update fades into its sheets frame by
 * frame, while WingtipVortex switches its trail directly. The load thresholds of both shrink as
 * the angle of attack grows. Each Awake runs the base one first, which looks for the aircraft and
 * seeds the random stream.
 */
#include "game/units/air/vapor.h"

#include "engine/render/effects/trail_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/units/air/aircraft_kel.h"

namespace velkor {
namespace {

const RegisterTypes<BlanketVapor, WingtipVortex> registered;

constexpr float ONE_G = 9.81f;  // m/s²
constexpr float MIN_RATIO = 1.0f / 3;
constexpr float FADE_TIME = 0.2f;       // seconds
constexpr float GHOST_WINDOW = 1;       // seconds
constexpr float GHOST_MAX_GAP = 3;      // seconds: longer is a pause
constexpr float GHOST_MAX_SPEED = 700;  // m/s: faster is a jump

WorldLocal<std::uint64_t> lastSeed;  // what is only seen leaves the match's chance alone

}  // namespace

void Condensation::Describe(Fields& fields) { VELKOR_FIELDS(fields, aircraftKel); }

void Condensation::Awake() {
  if (!aircraftKel) aircraftKel = Node().GetComponentInParent<AircraftKel>();
  _random = RandomStream(++*lastSeed);
}

std::optional<Condensation::Strain> Condensation::Sample() {
  const float now = Time::Now();
  if (now < _nextCheckTime) return {};
  // Checks are unevenly spaced, so the change of velocity is divided by the time that really
  // passed: 19.62 m/s over 0.2 s is 10 g. The first check has nothing to compare with and reports
  // no load.
  const float elapsed = now - std::exchange(_lastCheckTime, now);
  _nextCheckTime = now + _random.Range(0.1f, 0.4f);

  const Vec3 velocity = aircraftKel->GetPointVelocity(Position());
  const auto before = std::exchange(_lastVelocity, velocity);
  return Strain{before ? Distance(velocity, *before) / elapsed / ONE_G : 0, aircraftKel->Velocity().Length()};
}

// An Aoa of 15 leaves a share of 0.6, so a threshold of 6 g drops to 3.6 g.
float Condensation::ThresholdShare() const { return Lerp(1, 0.2f, std::abs(aircraftKel->Aoa()) / 30); }

void BlanketVapor::Describe(Fields& fields) {
  Condensation::Describe(fields);
  VELKOR_FIELDS(fields, vaporRenderers, gMin, gMax, speedThreshold);
}

void BlanketVapor::Awake() {
  Condensation::Awake();
  SetSheetsActive(false);
}

// Load and speed multiply, so either one at its lower bound gives 0. With the default fields and
// an Aoa of 0, 7.5 g at 100 m/s gives 0.5 * 0.5² = 0.125.
float BlanketVapor::StrengthAt(float load, float speed) const {
  const float share = ThresholdShare();
  return InverseLerp(gMin * share, gMax * share, load) *
         Square(InverseLerp(speedThreshold * MIN_RATIO, speedThreshold, speed));
}

void BlanketVapor::FixedUpdate() {
  // A ghost is measured even while out of sight, which keeps its windows short enough to compare.
  if (!aircraftKel || !(aircraftKel->isNetworkGhost || aircraftKel->IsVisible())) return;
  auto strain = Sample();
  if (!strain) return;
  if (aircraftKel->isNetworkGhost) strain = EstimateGhostStrain();
  _gFraction = StrengthAt(strain->load, strain->speed);
}

BlanketVapor::Strain BlanketVapor::EstimateGhostStrain() {
  // The first window start lies infinitely far back, so the first call counts as broken and merely
  // opens a window.
  const float elapsed = Time::Now() - _ghost.windowStartTime;
  if (elapsed < GHOST_WINDOW) return _ghost.strain;

  // Subtracting in double precision before the cast keeps small movements exact far from the
  // origin.
  const Vec3d position = FloatingOrigin::ToAbsolutePrecise(aircraftKel->Position());
  const Vec3 velocity = (position - _ghost.windowStart).ToFloat() / elapsed;
  const bool broken = elapsed > GHOST_MAX_GAP || velocity.Length() > GHOST_MAX_SPEED;
  const auto before = broken ? std::nullopt : _ghost.averageVelocity;
  // A load needs two unbroken windows in a row, and is 0 until then. The added 1 stands for
  // gravity, so steady flight reads 1 g and a change of 58.86 m/s over one second reads 7 g.
  const float load = before ? Distance(velocity, *before) / elapsed / ONE_G + 1 : 0;
  _ghost = {position, Time::Now(), broken ? std::nullopt : std::optional(velocity), {load, velocity.Length()}};
  return _ghost.strain;
}

void BlanketVapor::Update() {
  static const PropertyId SIDE_OPACITY("_Sideopacitymult"), SCROLL_DIR("_ScrollDir"),
      SCROLL_SPEED("_OpacityTexspeedXY");
  if (_gFraction > 0 && !_objectsActive) SetSheetsActive(true);
  if (!_objectsActive || !aircraftKel) return;

  _smoothedFraction = Lerp(_smoothedFraction, _gFraction, Time::Delta() / FADE_TIME);
  // The fade only creeps towards 0, so a small remainder has to count as gone.
  if (_gFraction == 0 && _smoothedFraction < 0.001f) return SetSheetsActive(false);
  for (const auto sheet : vaporRenderers) {
    const auto material = sheet ? sheet->GetMaterial() : nullptr;
    if (!material) continue;
    // The scaled opacity goes into the sheet's properties, not the material, so the next frame
    // starts from the same base again.
    sheet->properties.SetFloat(SIDE_OPACITY, material->GetFloat(SIDE_OPACITY) * _smoothedFraction);
    sheet->properties.SetVector(SCROLL_DIR,
                                -aircraftKel->Forward() * material->GetVector(SCROLL_SPEED).XYZ().XY().Length());
  }
}

void BlanketVapor::SetSheetsActive(bool active) {
  _objectsActive = active;
  _smoothedFraction = 0;
  for (const auto sheet : vaporRenderers) {
    if (sheet) sheet->Node().SetActive(active);
  }
}

void WingtipVortex::Describe(Fields& fields) {
  Condensation::Describe(fields);
  VELKOR_FIELDS(fields, trail, gThreshold, speedThreshold);
}

void WingtipVortex::Awake() {
  Condensation::Awake();
  if (!trail) trail = GetComponent<TrailRenderer>();
}

void WingtipVortex::FixedUpdate() {
  if (!trail || !aircraftKel || !aircraftKel->IsVisible()) return;
  const auto strain = Sample();
  if (!strain) return;
  if (strain->load > gThreshold * ThresholdShare() && strain->speed > speedThreshold) {
    trail->SetEnabled(true);
    trail->emitting = true;
  } else if (trail->emitting) {
    StopEmitting();
  } else if (Time::Now() - _stopEmitTime > trail->time) {
    // The trail stays enabled for its own lifetime after emission stops, so that the streak
    // already drawn can fade out.
    trail->SetEnabled(false);
  }
}

// No streak may join the two ends of a jump in a replay.
void WingtipVortex::Update() {
  if (!trail || !IsReplaying() || !ReplayStatus::Get().seekedThisFrame) return;
  StopEmitting();
  trail->Clear();
}

void WingtipVortex::StopEmitting() {
  trail->emitting = false;
  _stopEmitTime = Time::Now();
}

}  // namespace velkor
