/*
 * Feeds a rotorcraft's flight controller from actions as they change, and for a drone also from
 * the shared on-screen sticks, which are polled each frame. Cyclic and pedals pass through the
 * drone curve and are divided by the zoom divisor on both paths, so the two must stay in step.
 */
#include "game/input/helicopter_input_handler.h"

#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/input/input_mobile_flight.h"
#include "game/units/air/aerodynamics.h"
#include "game/units/rotor/drone_flight_assist.h"
#include "game/units/rotor/flight_controller.h"
#include "game/units/rotor/flight_modes.h"

namespace velkor {
namespace {
const RegisterTypes<HelicopterInputHandler> registered;
}  // namespace

void HelicopterInputHandler::Awake() { _controls = GetComponent<FlightController>(); }

float HelicopterInputHandler::StickCurve(float value) const {
  // The flight assist component is what marks a drone here; without it the value passes through
  // unchanged.
  return GetComponent<DroneFlightAssist>() ? Expo(value, DRONE_EXPO) : value;
}

void HelicopterInputHandler::CreateInput() {
  BindCommonActions();
  Follow("Pitch Roll", [this](const ActionContext& input) {
    // Roll is negated: a stick pushed to x = 1 gives a negative rollInput.
    _controls->rollInput = -StickCurve(input.value.x) / ZoomDivisor();
    _controls->pitchInput = StickCurve(input.value.y) / ZoomDivisor();
  });
  Follow("Rudder",
         [this](const ActionContext& input) { _controls->yawInput = StickCurve(input.Axis()) / ZoomDivisor(); });
  // Lift is neither curved nor divided by the zoom.
  Follow("Throttle", [this](const ActionContext& input) { _controls->liftInput = input.Axis(); });
  // The same switches as the on-screen buttons.
  Listen(Action("Flight Mode").performed, [this] { FlightModes(GetComponent<IUnit>().Get()).ToggleAcro(); });
  Listen(Action("Altitude Hold").performed, [this] { FlightModes(GetComponent<IUnit>().Get()).ToggleAltitudeHold(); });
}

void HelicopterInputHandler::Update() {
  InputHandlerInterface::Update();
  if (GetComponent<DroneFlightAssist>()) ReadDroneTouchSticks();
}

// The drone's on-screen sticks steer like a gamepad's: only a change of theirs is applied, so the keys and the pad
// keep working while no thumb is on the screen.
void HelicopterInputHandler::ReadDroneTouchSticks() {
  const auto& sticks = DroneInputMobile::Values();
  const Vec4 touch{sticks.pitchInput, sticks.rollInput, sticks.yawInput, sticks.throttleInput};
  // A thumb holding pitch at 0.5 is applied once and then skipped while it stays there; its return
  // to 0 is a change again and centres the control.
  if (touch == _droneTouch || !_controls) return;
  _droneTouch = touch;
  // The vector starts with pitch and then roll, whereas the Pitch Roll action carries roll in x
  // and pitch in y.
  _controls->pitchInput = StickCurve(touch.x) / ZoomDivisor();
  _controls->rollInput = -StickCurve(touch.y) / ZoomDivisor();
  _controls->yawInput = StickCurve(touch.z) / ZoomDivisor();
  _controls->liftInput = touch.w;
}

void HelicopterInputHandler::ResetControls() {
  _controls->CenterCyclicAndPedals();
  _controls->liftInput = 0;
}

}  // namespace velkor
