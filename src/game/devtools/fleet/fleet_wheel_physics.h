#pragma once

#include "engine/base/vector.h"

/// The arithmetic of a fleet car's wheels, which the batched jobs and the single car share: how far a wheel's ray
/// reaches, what its spring pushes, how hard its tyre grips and how much it pulls.
namespace velkor::FleetWheelPhysics {

inline constexpr float RAY_SPARE_LENGTH = 0.5f;  ///< m that a wheel's ray reaches below a fully open spring
inline constexpr float BUMP_COMPRESSION = 0.6f;  ///< from here up the bump spring adds to the main one
inline constexpr float DAMPING_SHARE = 0.5f;     ///< of the spring force, per m/s of vertical point velocity
inline constexpr float BRAKE_SPEED_ERROR = -2;   ///< m/s too fast from which the brakes join in
inline constexpr float BRAKE_PER_SPEED = 0.3f;   ///< share of the brake force per m/s beyond that
inline constexpr float SHORTEST_STEP = 0.0001f;  ///< s, the least time step that the grip divides by
inline constexpr float SHORTEST_SPAN = 0.001f;   ///< m, the least distance or radius span divided by

/// How far above the wheel its ray starts.
constexpr float RayRise(float maxSuspension, float radius) { return maxSuspension * 0.5f + radius; }
constexpr float RayLength(float maxSuspension, float radius) { return maxSuspension + radius + RAY_SPARE_LENGTH; }

/// What each wheel's spring carries at half compression: the body's weight shared out. 0 without wheels.
float SpringForcePerWheel(float gravityY, float mass, int wheels);

/// 1 when the spring is fully closed, 0 when the wheel just touches; 1 for a wheel without travel.
float Compression(float hitDistance, float radius, float maxSuspension);

/// The vertical push of a spring: twice the carried force at full compression, a stiffer bump beyond 60 %, and
/// damping of the vertical point velocity. `normalY` is the ground normal's vertical part.
float SuspensionLift(float compression, float normalY, float pointVelocityY, float springForce, float stiffness);

/// The sideways force (N, against the slip) that stops a wheel sliding at `slip` m/s within one step.
float GripForce(float slip, float grip, float mass, int wheels, float dt);

/// The speed to drive at `distance` m from the target: cruise far off, falling to the least speed at the arrival
/// radius.
float SpeedTarget(float distance, float arriveRadius, float slowDownRadius, float minDriveSpeed, float maxSpeed);

/// The pull (N, along the wheel's forward axis) of a driven wheel that is `speedError` m/s short of its speed target.
float TractionForce(float speedError, float accelerationForce, float brakeForce);

/// Degrees between the nose and `direction` about the vertical, positive to the right.
float SignedYaw(Vec3 forward, Vec3 direction);

}  // namespace velkor::FleetWheelPhysics
