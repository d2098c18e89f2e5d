#pragma once

#include "game/input/input_handler.h"

namespace velkor {

class GearedVehiclePhysics;
class SimpleVehiclePhysics;

/// The driver of a ground vehicle. It feeds whichever drive models the vehicle has; the guns follow the camera.
class GroundVehicleInputHandler final : public InputHandlerInterface {
 public:
  GroundVehicleInputHandler() : InputHandlerInterface("input/ground-vehicle") {}

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void CreateInput() override;
  void ResetControls() override { Drive(0, 0, 0, 0); }

  void Drive(float steering, float throttle, float brake, float handbrake) const;

  Ref<SimpleVehiclePhysics> _simpleVehicle;
  Ref<GearedVehiclePhysics> _gearedVehicle;
};

}  // namespace velkor
