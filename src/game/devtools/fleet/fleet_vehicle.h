#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class Rigidbody;

/// What both kinds of fleet car share: the wheel layout, how the car drives, and the point on the ground that it drives
/// to. A car steers toward `TargetPoint`, slows down near it and stops inside `arriveRadius`; `Arrived` then holds
/// until whoever gave the target clears it.
class FleetVehicle : public Component {
 public:
  std::vector<Ref<SceneObject>> wheels;  ///< their positions make the wheel layout
  std::vector<bool> wheelIsSteering;     ///< a wheel past the end of the list does not steer
  std::vector<bool> wheelIsDriving;      ///< nor is it driven
  float wheelRadius = 0.35f;             ///< m
  float wheelMaxSuspension = 0.35f;      ///< m of spring travel
  float springStiffness = 5;             ///< factor of the bump spring above 60 % compression
  float bodyMassForSpringForce = 1500;   ///< kg that the springs carry at half compression
  float maxSpeed = 18;                   ///< m/s, cruising
  float accelerationForce = 8000;        ///< N per driven wheel at full throttle
  float brakeForce = 12000;              ///< N more per driven wheel when braking
  float maxSteer = 30;                   ///< degrees
  float steerSpeed = 90;                 ///< degrees per second
  float tireGrip = 1.2f;                 ///< share of a wheel's sideways slip that its tyre takes out in a step
  float arriveRadius = 6;                ///< m on the ground from the target that counts as there
  float slowDownRadius = 14;             ///< m on the ground from the target inside which it slows down
  float minDriveSpeed = 2;               ///< m/s at the arrival radius
  bool selfPickRandomTarget = true;      ///< pick a target of its own when it starts
  float selfPickRange = 200;             ///< m, half the side of the square in which it picks

  Vec3 TargetPoint;
  bool Arrived = false;

  void Describe(Fields& fields);

  int WheelCount() const { return static_cast<int>(wheels.size()); }
  bool IsSteering(int wheel) const {
    return wheel < static_cast<int>(wheelIsSteering.size()) && wheelIsSteering[wheel];
  }
  bool IsDriving(int wheel) const { return wheel < static_cast<int>(wheelIsDriving.size()) && wheelIsDriving[wheel]; }

  /// Anywhere on the ground within `selfPickRange` of the centre; x is drawn first.
  void PickRandomTarget();

  /// Where the wheel is in the car's own frame, scale included; the car's origin for a wheel that is gone.
  Vec3 LocalWheelPosition(int wheel) const;

 protected:
  /// Puts the body's centre of mass 0.2 m below the middle of the wheels, if there are any yet.
  void CentreMassOnWheels(Rigidbody& body) const;
};

}  // namespace velkor
