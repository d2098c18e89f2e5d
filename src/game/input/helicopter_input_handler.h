#pragma once

#include "engine/base/vector.h"
#include "game/input/input_handler.h"

namespace velkor {

class FlightController;

/// The pilot of a helicopter or a drone: cyclic, pedals and collective.
class HelicopterInputHandler final : public InputHandlerInterface {
 public:
  static constexpr float DRONE_EXPO = 0.6f;

  HelicopterInputHandler() : InputHandlerInterface("input/helicopter-mode2") {}

  /// A drone's sticks are soft about the centre.
  float StickCurve(float value) const;

 private:
  void Awake() override;
  void CreateInput() override;
  void ResetControls() override;
  void Update() override;
  void ReadDroneTouchSticks();

  Ref<FlightController> _controls;
  Vec4 _droneTouch;  ///< the on-screen drone sticks as last applied: pitch, roll, yaw, throttle
};

}  // namespace velkor
