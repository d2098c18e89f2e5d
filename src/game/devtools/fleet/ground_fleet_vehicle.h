#pragma once

#include "engine/scene/layers.h"
#include "game/devtools/fleet/fleet_vehicle.h"

namespace velkor {

/// A fleet car that steers, casts its wheels' rays and pushes its own body in every physics step, on the main thread
/// and with no manager. A player can drive it from the keyboard instead.
class GroundFleetVehicle final : public FleetVehicle {
 public:
  LayerMask groundLayers = LayerMask::All();  ///< what the wheels' rays can stand on
  bool playerControlled = false;              ///< WASD or the arrows in place of the target

  void Describe(Fields& fields);

  float CurrentSteer() const { return _currentSteer; }
  float SpringForcePerWheel() const { return _springForcePerWheel; }

 private:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  void DriveToTarget();
  void DriveFromKeyboard();
  void HoldStill();
  float ForwardSpeed() const;
  void ApplyWheel(int wheel, float speedTarget, float forwardSpeed);
  void TakeSpringForce();

  Ref<Rigidbody> _rb;
  float _currentSteer = 0;         ///< degrees, positive to the right
  float _springForcePerWheel = 0;  ///< N
};

}  // namespace velkor
