#pragma once

#include "game/input/input_handler.h"

namespace velkor {

class AircraftKel;

/// The pilot of an aeroplane: stick, rudder, throttle, gear and cobra.
class AircraftInputHandler final : public InputHandlerInterface {
 public:
  static constexpr float KEYBOARD_HALF_INPUT_SCALE = 0.5f;  ///< of stick and rudder keys, after F6

  bool setPlayerAsCurrentUnitForDebug = false;  ///< enabling it seats the player

  void Describe(Fields& fields);

  bool useMobileUINotController = true;  ///< the arcade touch pad has the rudder, until anything else moves it

  AircraftInputHandler() : InputHandlerInterface("input/aircraft-realistic") {}

  /// As `ZoomDivisor`, but the bomb and fly-by cameras do not look where the aircraft goes.
  static float RudderZoomDivisor();
  static bool IsKeyboardHalved();

 private:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void CreateInput() override;
  void ResetControls() override;

  void OnStick(const ActionContext& input);
  void OnRudder(const ActionContext& input);

  Ref<AircraftKel> _aircraft;
};

}  // namespace velkor
