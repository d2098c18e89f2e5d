/*
 * Turns ray hits, speeds and distances into the forces and targets of a wheel, as plain functions
 * without state. A ray's length gives the compression, which feeds the lift, and the speed target
 * less the actual speed feeds the traction.
 */
#include "game/devtools/fleet/fleet_wheel_physics.h"

#include <cmath>

#include "engine/base/scalar.h"

namespace velkor::FleetWheelPhysics {

float SpringForcePerWheel(float gravityY, float mass, int wheels) {
  return wheels > 0 ? -gravityY * mass / static_cast<float>(wheels) : 0;
}

float Compression(float hitDistance, float radius, float maxSuspension) {
  // With radius and travel both 0.35 m, a hit at 0.7 m gives 0, at 0.525 m 0.5 and at 0.35 m 1.
  return maxSuspension == 0 ? 1 : 1 - (hitDistance - radius) / maxSuspension;
}

float SuspensionLift(float compression, float normalY, float pointVelocityY, float springForce, float stiffness) {
  // Zero or negative, so subtracting it below adds force. At compression 0.8 it is -0.3, and with
  // stiffness 5 the lift on flat ground is 1.6 + 1.5 = 3.1 times the spring force, before damping.
  const float bump = 0.5f - compression <= 0.5f - BUMP_COMPRESSION ? 0.5f - compression : 0;
  return normalY * (2 * compression * springForce - bump * springForce * stiffness) -
         pointVelocityY * springForce * DAMPING_SHARE;
}

float GripForce(float slip, float grip, float mass, int wheels, float dt) {
  const float step = std::isnan(dt) ? SHORTEST_STEP : Max(dt, SHORTEST_STEP);
  return slip * grip * mass / static_cast<float>(std::max(1, wheels)) / step;
}

float SpeedTarget(float distance, float arriveRadius, float slowDownRadius, float minDriveSpeed, float maxSpeed) {
  // Returning here also covers a slow-down radius no larger than the arrival radius, for distances
  // beyond both.
  if (distance >= slowDownRadius) return maxSpeed;
  // With radii of 6 and 14 m and speeds of 2 and 18 m/s, 10 m away gives a share of 0.5 and so 10
  // m/s.
  const float share = (distance - arriveRadius) / Max(slowDownRadius - arriveRadius, SHORTEST_SPAN);
  return minDriveSpeed + (maxSpeed - minDriveSpeed) * Clamp01(share);
}

float TractionForce(float speedError, float accelerationForce, float brakeForce) {
  float force = Clamp(speedError, -1, 1) * accelerationForce;
  // At an error of -2.5 m/s, forces of 8000 and 12000 N give -8000 - 0.75 * 12000 = -17000 N.
  if (speedError < BRAKE_SPEED_ERROR) force -= Min(-BRAKE_PER_SPEED * speedError, 1) * brakeForce;
  return force;
}

float SignedYaw(Vec3 forward, Vec3 direction) {
  const float lengths = forward.Length() * direction.Length();
  // Rounding can push the cosine just past 1, where the arc cosine has no value.
  const float angle = lengths < 1e-15f ? 0 : AcosDeg(Clamp(Dot(forward, direction) / lengths, -1, 1));
  return direction.x * forward.z - direction.z * forward.x < 0 ? -angle : angle;
}

}  // namespace velkor::FleetWheelPhysics
