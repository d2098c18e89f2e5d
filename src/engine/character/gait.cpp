/*
 * Turns a speed into the measures of a stride, a phase of that stride into a foot position, and a
 * point to reach into the rotations of two bones. It keeps no state.
 */
#include "engine/character/gait.h"

namespace velkor {

Gait Gait::At(float speed) {
  const float run = InverseLerp(1, 6, speed);
  return {.cycleLength = 1 + 0.4f * speed, .stanceShare = Lerp(0.55f, 0.23f, run), .footLift = Lerp(0.1f, 0.5f, run)};
}

Vec2 Gait::Foot(float phase) const {
  const float travel = cycleLength * stanceShare;
  // The foot goes back by just the ground covered during its stance, landing 42% of that ahead of
  // the hips.
  const float front = 0.42f * travel, back = front - travel;
  if (phase < stanceShare) return {Lerp(front, back, phase / stanceShare), 0};

  // The heel kicks up behind, and the foot then reaches out low.
  const float swing = InverseLerp(stanceShare, 1, phase);
  const float overshoot = -0.5f * footLift * std::sin(2 * PI * swing);
  return {Lerp(back, front, SmoothStep(swing)) + overshoot, footLift * std::sin(PI * std::pow(swing, 0.75f))};
}

LimbPose SolveLimb(Limb limb, float upperLength, float lowerLength, Vec3 reach, Vec3 bend) {
  const float full = upperLength + lowerLength;
  // Stopping short of full stretch keeps a slight bend, and the lower bound avoids a division by
  // zero.
  const float distance = Clamp(reach.Length(), 0.1f * full, 0.999f * full);
  const Vec3 along = reach.Normalized();
  const Vec3 outward = ProjectOnPlane(bend, along).Normalized();
  const float toMiddle = (Square(distance) + Square(upperLength) - Square(lowerLength)) / (2 * distance);
  // With bones of unequal length the nearest distance may be out of reach, which would make the
  // root negative.
  const Vec3 middle = along * toMiddle + outward * std::sqrt(Max(Square(upperLength) - Square(toMiddle), 0));

  const Vec3 hinge = Cross(-along, limb == Limb::Leg ? outward : -outward);
  const auto hanging = [&](Vec3 bone) { return Quat::LookRotation(Cross(hinge, -bone), -bone); };
  return {hanging(middle), hanging(along * distance - middle)};
}

}  // namespace velkor
