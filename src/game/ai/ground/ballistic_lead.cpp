/*
 * Finds the flight time at which a round and a moving target meet, and from it the point to lay
 * the gun on. FindBallisticLead starts SolveBallistic from several guesses, since Newton's method
 * may reach another root, or none, from each, and picks among the answers; BallisticLead falls
 * back to a straight shot. AccelerationEstimate is separate and keeps state between calls to
 * Observe.
 */
#include "game/ai/ground/ballistic_lead.h"

#include "game/weapons/ballistics.h"

namespace velkor {
namespace {

constexpr float MIN_FLIGHT_TIME = 0.01f;  // seconds
constexpr float MAX_FLIGHT_TIME = 30;
constexpr int MAX_ITERATIONS = 12;
constexpr float EXACT_ERROR = 0.001f;     // metres
constexpr float TOLERATED_ERROR = 0.02f;  // share of the range
constexpr float DIVING_SPEED = 10;        // m/s

Vec3 DirectionOr(Vec3 vector, Vec3 fallback) {
  const Vec3 direction = vector.Normalized();
  return direction == Vec3::ZERO ? fallback : direction;
}

}  // namespace

Vec3 LeadTarget::OffsetAt(float time) const {
  const float gaining = Min(time, accelerationTime);
  // Speed gained is kept after accelerationTime: with 2 s of it, the factor at 5 s is 2 * (5 - 1)
  // = 8, or 2 while gaining and 2 * 3 after.
  return offset + velocity * time + acceleration * (gaining * (time - gaining / 2));
}

Vec3 LeadTarget::VelocityAt(float time) const { return velocity + acceleration * Min(time, accelerationTime); }

BallisticSolution SolveBallistic(const LeadTarget& target, Vec3 gravity, float shotSpeed, float startTime) {
  // With the drop taken off, the round flies straight and meets the target when this vector is
  // shotSpeed * time long.
  const auto aimAt = [&](float time) { return target.OffsetAt(time) - gravity * (time * time / 2); };
  const Vec3 straight = DirectionOr(target.offset, Vec3::FORWARD);

  float time = Clamp(startTime, MIN_FLIGHT_TIME, MAX_FLIGHT_TIME);
  for (int i = 0; i < MAX_ITERATIONS; ++i) {
    const Vec3 aim = aimAt(time);
    const float shortfall = aim.Length() - shotSpeed * time;
    if (std::abs(shortfall) < EXACT_ERROR) return {true, time, DirectionOr(aim, straight), 0};
    const float slope = Dot(aim.Normalized(), target.VelocityAt(time) - gravity * time) - shotSpeed;
    if (std::abs(slope) < 1e-6f) break;
    // A step to zero or below would put the meeting in the past, so the time is halved instead.
    const float next = time - shortfall / slope;
    time = Clamp(next > 0 ? next : time / 2, MIN_FLIGHT_TIME, MAX_FLIGHT_TIME);
  }
  const Vec3 aim = aimAt(time);
  const float error = std::abs(aim.Length() - shotSpeed * time);
  // A search that ended early may still do: at 1000 m/s and 2 s, an error under 40 m passes.
  return {error < TOLERATED_ERROR * Max(shotSpeed * time, 1), time, DirectionOr(aim, straight), error};
}

std::optional<Vec3> FindBallisticLead(const LeadTarget& target, Vec3 gravity, float shotSpeed) {
  const auto solve = [&](float startTime) { return SolveBallistic(target, gravity, shotSpeed, startTime); };
  const float range = target.offset.Length();
  const float directTime = Max(range / shotSpeed, MIN_FLIGHT_TIME);
  const float laterTime = 1.25f * directTime + Min(std::abs(target.offset.y), 1) / Max(gravity.Length(), 0.1f);

  BallisticSolution best = solve(directTime);
  const BallisticSolution later = solve(laterTime);
  if (later.converged && (!best.converged || later.error < best.error)) best = later;

  if (const float closing = -Dot(target.velocity, target.offset.Normalized()); range > 1 && closing > 1) {
    // From 3000 m at 1000 m/s, a target closing at 500 m/s starts the search at 2 s, not 3.
    const BallisticSolution sooner = solve(range / (shotSpeed + closing));
    if (sooner.converged && (!best.converged || sooner.time < best.time)) best = sooner;
  }

  // A shot downward at something overhead, or diving, would meet it under the ground.
  const Vec3 down = DirectionOr(gravity, Vec3::DOWN);
  if (Dot(best.direction, down) > 0 && (Dot(target.offset, down) < 0 || Dot(target.velocity, down) > DIVING_SPEED)) {
    for (const BallisticSolution& other : {later, solve(1.5f * laterTime)}) {
      // If both point upward the second wins; if neither does, the downward shot stays.
      if (other.converged && Dot(other.direction, down) < 0) best = other;
    }
  }

  if (!best.converged) return std::nullopt;
  // Dividing this vector's length by shotSpeed gives back the flight time.
  return best.direction * (shotSpeed * best.time);
}

Vec3 BallisticLead(const LeadTarget& target, Vec3 gravity, float shotSpeed) {
  const float directTime = Max(target.offset.Length() / shotSpeed, MIN_FLIGHT_TIME);
  return FindBallisticLead(target, gravity, shotSpeed)
      .value_or(DirectionOr(target.offset, Vec3::FORWARD) * (shotSpeed * directTime));
}

Vec3 FreeFallLead(Vec3 offset, Vec3 velocity, float shotSpeed) {
  const float time =
      InterceptTime(offset, velocity, shotSpeed).value_or(Max(offset.Length() / shotSpeed, MIN_FLIGHT_TIME));
  return (offset + velocity * time).Normalized() * (shotSpeed * time);
}

void AccelerationEstimate::Observe(Vec3 velocity, float time) {
  constexpr float SAMPLE_INTERVAL = 0.02f, SAMPLE_WEIGHT = 0.3f;
  const float elapsed = time - _previousTime;
  // Leaves the previous sample in place, so that short steps add up to a full interval and the
  // division never meets zero.
  if (elapsed < SAMPLE_INTERVAL) return;
  Vec3 sample = (velocity - _previousVelocity) / elapsed;
  if (velocity.Length() > 1) sample = Project(sample, velocity);
  _value = Lerp(_value, ClampLength(sample, ACCEL_ESTIMATE_MAX), SAMPLE_WEIGHT);
  _previousVelocity = velocity;
  _previousTime = time;
}

}  // namespace velkor
