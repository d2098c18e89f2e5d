/*
 * Keeps a list of shakes and sums what they add at a point. Emit drops the spent ones and appends
 * a new one, and At weighs each live event's velocity by its shape over time and its reach over
 * distance. The event positions move along with world shifts, so distances stay true.
 */
#include "engine/camera/impulses.h"

#include "engine/scene/clock.h"
#include "engine/scene/world.h"
#include "engine/scene/world_local.h"

namespace velkor::Impulses {
namespace {

/// A shove alone does not show against a far horizon, so the view nods with it.
constexpr float DEGREES_PER_METRE = 1.5f;

struct Event {
  ImpulseDefinition definition;
  Vec3 position;
  Vec3 velocity;
  double start;

  /// 0..1 while it lasts.
  float Age() const { return static_cast<float>(Time::NowPrecise() - start) / definition.duration; }
};

struct LiveEvents {
  std::vector<Event> events;
  Connection shifting = World::Shifted().Connect([this](Vec3 delta) {
    for (Event& event : events) event.position += delta;
  });
};

WorldLocal<LiveEvents> live;

// An explosion first peaks at age 1/12, where the sine is 1 and the fade 0.84. A recoil is full at
// 0.12 and down to a quarter at 0.56.
float Strength(ImpulseShape shape, float age) {
  constexpr float RISE = 0.12f, SWINGS = 3;
  if (shape == ImpulseShape::Explosion) return std::sin(2 * PI * SWINGS * age) * Square(1 - age);
  return age < RISE ? SmoothStep(age / RISE) : Square(1 - InverseLerp(RISE, 1, age));
}

float Reach(const ImpulseDefinition& definition, float distance) {
  const float left = 1 - InverseLerp(0, definition.dissipationDistance, distance);
  // A rate of 0.25 gives an exponent of 2, so half the dissipation distance leaves a quarter of
  // the kick.
  return std::pow(left, 1 + 4 * Clamp01(definition.dissipationRate));
}

}  // namespace

void Emit(const ImpulseDefinition& definition, Vec3 position, Vec3 velocity) {
  std::erase_if(live->events, [](const Event& event) { return event.Age() >= 1; });
  // Age divides by the duration, and one position or velocity that is not finite would spoil the
  // whole sum in At.
  if (definition.duration <= 0 || !position.IsFinite() || !velocity.IsFinite()) return;
  live->events.push_back({definition, position, velocity, Time::NowPrecise()});
}

std::optional<Pose> At(Vec3 position, int channels, Range range) {
  Vec3 sum;
  for (const Event& event : live->events) {
    // Spent events stay in the list until the next Emit, so they are skipped here as well.
    if ((event.definition.channel & channels) == 0 || event.Age() >= 1) continue;
    const Vec3 away = position - event.position;
    const float distance = (range == Range::Horizontal ? away.Horizontal() : away).Length();
    sum += event.velocity * (Strength(event.definition.shape, Max(event.Age(), 0)) * Reach(event.definition, distance));
  }
  if (sum == Vec3::ZERO) return std::nullopt;
  // Upward movement becomes pitch and sideways movement yaw: 0.2 metres to the side turn the view
  // by 0.3 degrees.
  return Pose{sum, Quat::Euler(Vec3{sum.y, sum.x, sum.z} * DEGREES_PER_METRE)};
}

}  // namespace velkor::Impulses
