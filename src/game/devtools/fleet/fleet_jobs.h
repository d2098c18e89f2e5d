#pragma once

#include <cstdint>
#include <span>

#include "engine/base/quat.h"
#include "engine/physics/physics.h"

/// The three kinds of work that `FleetManagerBatched` hands to worker threads in every physics step. Each is a view of
/// the manager's buffers, owns nothing, and for one index writes only that index's own entries.
namespace velkor {

/// The downward ray of each wheel, one index a wheel.
struct BuildRaycastsJob {
  std::span<const Vec3> VPos;
  std::span<const Quat> VRot;
  std::span<const float> VWheelMaxSusp;
  std::span<const float> VWheelRadius;
  std::span<const Vec3> WLocalPos;
  std::span<const int> WVehicleIdx;
  QueryFilter Qp;
  std::span<RayQuery> Commands;

  void Execute(int wheel) const;
};

/// Where each car steers, and whether it has got there; one index a car.
struct SteerDecisionJob {
  std::span<const Vec3> VPos;
  std::span<const Quat> VRot;
  std::span<const Vec3> VTarget;
  std::span<const float> VMaxSteer;
  std::span<const float> VSteerSpeed;
  std::span<const float> VArriveRadius;
  std::span<float> VCurrentSteer;
  std::span<std::uint8_t> VArrived;
  float Dt = 0;

  void Execute(int vehicle) const;
};

/// The spring, grip and pull of each wheel, from its ray's hit; one index a wheel.
struct WheelForceJob {
  std::span<const Vec3> VPos;
  std::span<const Quat> VRot;
  std::span<const Vec3> VVel;
  std::span<const Vec3> VAngVel;
  std::span<const float> VCurrentSteer;
  std::span<const std::uint8_t> VArrived;
  std::span<const Vec3> VTarget;
  std::span<const float> VArriveRadius;
  std::span<const float> VSlowDownRadius;
  std::span<const float> VMinDriveSpeed;
  std::span<const float> VMaxSpeed;
  std::span<const float> VAccelForce;
  std::span<const float> VBrakeForce;
  std::span<const float> VSpringForcePerWheel;
  std::span<const float> VSpringStiffness;
  std::span<const float> VWheelMaxSusp;
  std::span<const float> VWheelRadius;
  std::span<const float> VTireGrip;
  std::span<const float> VMass;
  std::span<const int> VNumWheels;
  std::span<const Vec3> WLocalPos;
  std::span<const std::uint8_t> WIsSteer;
  std::span<const std::uint8_t> WIsDrive;
  std::span<const int> WVehicleIdx;
  std::span<const RayHit> WRcHit;
  float Dt = 0;
  std::span<Vec3> SuspForce;
  std::span<Vec3> SuspPos;
  std::span<Vec3> LatForce;
  std::span<Vec3> LatPos;
  std::span<Vec3> TracForce;
  std::span<Vec3> TracPos;
  std::span<std::uint8_t> Grounded;

  void Execute(int wheel) const;
};

/// Where a wheel's ray starts: above the wheel by half the travel and the radius, along the car's up axis.
Vec3 WheelRayOrigin(Vec3 position, Quat rotation, Vec3 localWheel, float maxSuspension, float radius);

/// The car's forward axis on the ground; straight ahead along z when it points straight up or down.
Vec3 FlatForward(Quat rotation);

}  // namespace velkor
