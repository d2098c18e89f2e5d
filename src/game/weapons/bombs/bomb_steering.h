#pragma once

#include "engine/base/quat.h"

// How a bomb flies to a point. `gravity` is the downward pull in m/s², a positive number.

namespace velkor {

struct BombAirframe {
  float aoaControlTorque;   ///< 1/s², as is the other torque
  float aoaAngularDamping;  ///< 1/s, as is the other damping
  float rollStabilityTorque;
  float rollAngularDamping;
  float maxDesiredAOA;  ///< degrees
  float aoaLiftForce;   ///< m/s² for each degree, at full speed
  float rangeRatio;     ///< how far it can steer from its free fall, as a share of the drop height
};

// Its wings pull over three times its weight: with only twice, one released in a steep dive could not steepen it in
// time to reach a point well short of its fall that its range still allows.
inline constexpr BombAirframe WINGED_AIRFRAME{5, 4.5f, 2, 3.5f, 8, 4, 0.7f};
inline constexpr BombAirframe WINGLESS_AIRFRAME{10, 7, 10, 7, 5, 1.25f, 0.225f};

/// Degrees. A positive pitch pushes the body down, and a positive yaw to the right.
struct AngleOfAttack {
  float pitch = 0;
  float yaw = 0;
};

struct BombSteering {
  Vec3 estimatedImpactPosition;  ///< in free fall, at the aim point's height
  float impactError = 0;         ///< metres from there to the aim point
  AngleOfAttack desiredAOA;
};

AngleOfAttack MeasureAngleOfAttack(Quat rotation, Vec3 velocity);
float LiftPerDegree(const BombAirframe& airframe, float speed);

/// The angles of attack that would move the predicted impact onto `aimPoint`.
BombSteering SteerToward(const BombAirframe& airframe, const Pose& pose, Vec3 velocity, Vec3 aimPoint, float gravity);

/// The direction of the lower ballistic arc to `aimPoint`, or a climb at `loftAngle` while that is out of reach.
Vec3 PoweredAim(Vec3 position, float speed, Vec3 aimPoint, float loftAngle, float gravity);

/// Metres from its free fall that a guided bomb can still reach, having fallen unguided for `deadTime`.
float AllowedRange(float height, float fallTime, float deadTime, float rangeRatio);

}  // namespace velkor
