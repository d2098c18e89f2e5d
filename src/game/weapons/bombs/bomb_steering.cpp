/*
 * Stateless flight mathematics for guided bombs. SteerToward predicts the free fall, solves for
 * the speed to gain along the body's up and right axes that would cancel the miss, and turns that
 * into angles through the lift per degree.
 */
#include "game/weapons/bombs/bomb_steering.h"

#include "game/weapons/ballistics.h"

namespace velkor {
namespace {

constexpr float AERO_REFERENCE_SPEED = 60;  // m/s from which it has its full lift
constexpr float NAVIGATION_GAIN = 3;
constexpr float CLIMB_LIFT_GRAVITY_FRACTION = 0.35f;
constexpr float CLIMB_HOLD_RATE = 1;  // 1/s
constexpr float LEAST_MEASURED_SPEED = 0.1f;
constexpr float LEAST_DETERMINANT = 0.01f;

}  // namespace

AngleOfAttack MeasureAngleOfAttack(Quat rotation, Vec3 velocity) {
  if (velocity.Length() <= LEAST_MEASURED_SPEED) return {};
  // In the body's frame z runs along the nose, so a velocity above the nose gives a positive
  // pitch.
  const Vec3 local = rotation.Inverse() * velocity;
  return {std::atan2(local.y, local.z) * RAD_TO_DEG, std::atan2(-local.x, local.z) * RAD_TO_DEG};
}

float LiftPerDegree(const BombAirframe& airframe, float speed) {
  // Lift grows with the square of speed: at 30 m/s a quarter of it is left, from 60 m/s all of it.
  return Min(1, Square(speed / AERO_REFERENCE_SPEED)) * airframe.aoaLiftForce;
}

BombSteering SteerToward(const BombAirframe& airframe, const Pose& pose, Vec3 velocity, Vec3 aimPoint, float gravity) {
  const float time = FallTime(pose.position.y - aimPoint.y, velocity.y, gravity).value_or(0);
  const Vec3 impact = (pose.position + velocity * time).WithY(aimPoint.y);
  const Vec2 miss = (aimPoint - impact).XZ();
  BombSteering steering{impact, miss.Length(), {}};

  const float sinkAtImpact = gravity * time - velocity.y;
  const float lift = LiftPerDegree(airframe, velocity.Length());
  if (time <= 0 || sinkAtImpact <= 0 || lift <= 0) return steering;

  // How far the impact moves for each m/s gained along an axis: by the push itself, and by a longer or shorter fall.
  const auto shiftAlong = [&](Vec3 axis) { return (axis * time + velocity * (axis.y * time / sinkAtImpact)).XZ(); };
  const Vec2 byUp = shiftAlong(pose.rotation.Up());
  const Vec2 byRight = shiftAlong(pose.rotation.Right());
  // The miss is a sum of the two shifts, solved by Cramer's rule. Nearly parallel shifts have no
  // usable solution, and the angles stay zero.
  const float determinant = Cross(byUp, byRight);
  if (std::abs(determinant) < LEAST_DETERMINANT) return steering;

  const auto angleFor = [&](float speedToGain) {
    // Three times the even correction: 12 m/s to gain in 10 s at 4 m/s² per degree asks for 0.9
    // degrees.
    return Clamp(NAVIGATION_GAIN * speedToGain / (time * lift), -airframe.maxDesiredAOA, airframe.maxDesiredAOA);
  };
  // It may pull up against gravity, but must not trade all its speed for height.
  const float mostLift = Max(CLIMB_LIFT_GRAVITY_FRACTION * gravity, gravity - velocity.y * CLIMB_HOLD_RATE);
  // Negative pitch lifts. Under a pull of 10, level flight may lift with 10 m/s², and a climb at 8
  // m/s with only 3.5.
  steering.desiredAOA.pitch = Max(-angleFor(Cross(miss, byRight) / determinant), -mostLift / lift);
  steering.desiredAOA.yaw = angleFor(Cross(byUp, miss) / determinant);
  return steering;
}

Vec3 PoweredAim(Vec3 position, float speed, Vec3 aimPoint, float loftAngle, float gravity) {
  const Vec3 offset = aimPoint - position;
  const float range = offset.XZ().Length();
  if (range < 1) return offset.Normalized();
  const float speedSquared = Square(speed);
  // Negative means out of reach at this speed. At 100 m/s, a pull of 10 and 600 m on the level,
  // its root is 8000 and the lower arc leaves at atan(2000 / 6000), about 18 degrees.
  const float discriminant = Square(speedSquared) - gravity * (gravity * Square(range) + 2 * offset.y * speedSquared);
  const float elevation =
      discriminant >= 0 ? std::atan2(speedSquared - std::sqrt(discriminant), gravity * range) : loftAngle * DEG_TO_RAD;
  return offset.Horizontal() * (std::cos(elevation) / range) + Vec3::UP * std::sin(elevation);
}

float AllowedRange(float height, float fallTime, float deadTime, float rangeRatio) {
  // With 2 s of a 10 s fall unguided, 0.8 of the range remains.
  const float guidedShare = fallTime > 0 ? Max(0, 1 - deadTime / fallTime) : 1;
  return guidedShare * std::abs(height) * rangeRatio;
}

}  // namespace velkor
