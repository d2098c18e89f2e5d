#include "game/ai/flight/traffic_separation.h"

namespace velkor {
namespace {

constexpr float PREDICTION_STEP = 0.2f;  // seconds
constexpr float SEPARATION = 80;         // metres that two must pass apart
constexpr float CLIMB_PITCH = 15;        // degrees
constexpr float DESCENT_PITCH = 8;       // degrees below the horizon
constexpr float DESCENT_HEIGHT = 250;    // metres above the ground, below which it only holds its height
constexpr float HOLD_HEIGHT = 150;       // and below which the ground comes first
constexpr float CLIMB_THROTTLE = 0.9f;

/// Whether `own` gives way upward to `other`: the one that will be the higher where they pass does, and of two at one
/// height there the one now to the east of the other, then the one to the north. Each of the two comes to the
/// opposite answer.
bool ClimbsOver(const ClosestApproach& approach, Vec3 own, Vec3 other) {
  if (approach.heightAbove != 0) return approach.heightAbove > 0;
  if (own.x != other.x) return own.x > other.x;
  return own.z > other.z;
}

}  // namespace

ClosestApproach ClosestApproachOf(const Track& own, const Track& other, float lookTime, float within) {
  const Quat ownTurn = Quat::AngleAxis(own.turnRate * PREDICTION_STEP * RAD_TO_DEG, Vec3::UP);
  const Quat otherTurn = Quat::AngleAxis(other.turnRate * PREDICTION_STEP * RAD_TO_DEG, Vec3::UP);
  // Turning keeps each one's speed, so the two cannot close faster than this; the rest is room for rounding.
  const float closing = (own.velocity.Length() + other.velocity.Length()) * 1.01f + 1;
  constexpr float ROUNDING = 1;  // metres
  Track a = own, b = other;
  ClosestApproach nearest{0, Distance(a.position, b.position), a.position.y - b.position.y};
  for (float time = PREDICTION_STEP; time <= lookTime; time += PREDICTION_STEP) {
    // The midpoint of the step's velocities keeps a turn's arc on its circle.
    const Vec3 aVelocity = ownTurn * a.velocity, bVelocity = otherTurn * b.velocity;
    a.position += (a.velocity + aVelocity) * (PREDICTION_STEP / 2);
    b.position += (b.velocity + bVelocity) * (PREDICTION_STEP / 2);
    a.velocity = aVelocity;
    b.velocity = bVelocity;
    const float distance = Distance(a.position, b.position);
    if (distance < nearest.distance) nearest = {time, distance, a.position.y - b.position.y};
    if (nearest.distance >= within && distance - closing * (lookTime - time) > within + ROUNDING) break;
  }
  return nearest;
}

bool MayComeNear(const Track& own, const Track& other, float lookTime) {
  const float reach = (own.velocity.Length() + other.velocity.Length()) * lookTime + SEPARATION;
  return DistanceSquared(own.position, other.position) < Square(reach);
}

Separation SeparationFrom(const Track& own, std::span<const Track> others, float lookTime) {
  bool above = false, below = false;  // traffic to keep clear of
  for (const Track& other : others) {
    // Most are too far off to come near in the time.
    if (!MayComeNear(own, other, lookTime)) continue;
    const ClosestApproach approach = ClosestApproachOf(own, other, lookTime, SEPARATION);
    if (approach.distance >= SEPARATION) continue;
    (ClimbsOver(approach, own.position, other.position) ? below : above) = true;
  }
  return above && below ? Separation::Hold : above ? Separation::Descend : below ? Separation::Climb : Separation::None;
}

AttitudeCommand Separated(AttitudeCommand command, Separation separation, float heightAboveGround) {
  switch (separation) {
    case Separation::None: break;
    case Separation::Climb:
      command.pitchDeg = Max(command.pitchDeg, CLIMB_PITCH);
      command.pitchCorrectionDeg = 0;
      command.throttle = Max(command.throttle, CLIMB_THROTTLE);
      command.airBrake = false;
      break;
    case Separation::Descend:
      if (heightAboveGround > DESCENT_HEIGHT) {
        command.pitchDeg = Min(command.pitchDeg, -DESCENT_PITCH);
        command.pitchCorrectionDeg = 0;
        break;
      }
      [[fallthrough]];
    case Separation::Hold:
      if (heightAboveGround <= HOLD_HEIGHT) break;
      command.pitchDeg = Min(command.pitchDeg, 0);
      command.pitchCorrectionDeg = Min(command.pitchCorrectionDeg, 0);
      break;
  }
  return command;
}

Vec3 Separated(Vec3 point, Vec3 position, Separation separation, float heightAboveGround) {
  const float pitch = Atan2Deg(point.y - position.y, Distance(point.Horizontal(), position.Horizontal()));
  const float separated = Separated(AttitudeCommand{.pitchDeg = pitch}, separation, heightAboveGround).pitchDeg;
  if (separated == pitch) return point;
  // Kept as far off as it was, only turned up or down.
  const Vec3 way = point - position;
  const float length = way.Length();
  const Vec3 level = way.Horizontal().LengthSquared() > 1e-6f ? way.Horizontal().Normalized() : Vec3::FORWARD;
  return position + (level * CosDeg(separated) + Vec3::UP * SinDeg(separated)) * length;
}

}  // namespace velkor
