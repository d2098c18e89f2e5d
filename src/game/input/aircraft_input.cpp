/*
 * Turns keys, mouse, gamepad and on-screen controls into torque and force for a `FlightScript`,
 * once a frame. `Update` handles the buttons first, then sums the sources of each axis and works
 * out the throttle. The button commands are public, so each checks `CanCommand` for itself. The
 * script answers through delegates, connected while this is enabled, which redraw the gear and
 * brake buttons and bring the stepped throttle into line.
 */
#include "game/input/aircraft_input.h"
#include "game/hud/instruments/panel_widgets.h"

#include <fmt/format.h>

#include "engine/base/enum_names.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/scene/object_lists.h"
#include "engine/scene/register.h"
#include "engine/ui/graphic.h"
#include "game/core/match_events.h"
#include "game/input/input_mobile_flight.h"
#include "game/units/air/aircraft_snd.h"

namespace velkor {
namespace {

const RegisterTypes<AircraftInput> registered;

// Ten pixels in one frame make a full deflection at a `mouseFactor` of 1.
constexpr float MOUSE_SCALE = 0.1f;  // of full deflection, for a pixel a frame
constexpr float MODE_MESSAGE_SECONDS = 5;

}  // namespace

void AircraftInput::AxisBinding::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, negativeKey, positiveKey, mouse, pad, keyFactor, mouseFactor, padFactor, mobileFactor);
}

void AircraftInput::ButtonBinding::Describe(Fields& fields) { VELKOR_FIELDS(fields, key, pad); }

void AircraftInput::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, isActive, flightScript, clampInput, throttleClamp, cursorStartLocked, useKeyboard, useMouse,
                useJoystick, useMobile, forceMobile);
  VELKOR_FIELDS(fields, pitch, roll, yaw, throttle, throttleKeyStep, throttleMouseStep);
  VELKOR_FIELDS(fields, toogleCursorKey, recover, mode, camera, gear, brake, flapsUp, flapsDown, brakeMouseButton);
  VELKOR_FIELDS(fields, mobileInputCanvas, inputsMobile, gearButton, brakeButton, recoverFlashImgBut, disableExtGuis);
}

void AircraftInput::Awake() {
  // Set before `UpdateMobile` below, which is static and works on `Current` alone.
  Current = this;
  // A list filled in beforehand is kept. The search includes inactive controls, since the canvas
  // may be hidden.
  if (mobileInputCanvas && inputsMobile.empty()) {
    inputsMobile = mobileInputCanvas->GetComponentsInChildren<InputMobileFlight>(Search::IncludeInactive);
  }
  if (flightScript) UpdateMobile(flightScript->GetMode());
}

void AircraftInput::OnEnable() {
  Current = this;
  // The outcome is written back to the setting, so once it is false, enabling this again does not
  // bring the on-screen controls back.
  useMobile = useMobile && mobileInputCanvas && (forceMobile || Device::IsTouch());
  if (mobileInputCanvas) mobileInputCanvas->SetActive(useMobile);
  if (!flightScript) return;
  flightScript->UpdateInputs();
  // The connections are kept for `OnDisable` to drop; otherwise each enabling would add another
  // set of callbacks. They exist only when there is a script, so the callbacks use it unchecked.
  _feedback.push_back(flightScript->gearDelegate.Connect([this] { GearUpdate(); }));
  _feedback.push_back(flightScript->brakeDelegate.Connect([this] { BrakeUpdate(); }));
  _feedback.push_back(flightScript->recoverDelegate.Connect([this] { RecoverUpdate(); }));
}

void AircraftInput::Start() { Input::SetCursorLocked(cursorStartLocked); }

void AircraftInput::OnDisable() {
  // An input enabled later may have taken over `Current`, and must not be cleared from here.
  if (Current == this) Current = {};
  _feedback.clear();
}

void AircraftInput::Update() {
  if (!CanCommand()) return;
  ReadButtons();
  // Acts only when the blinking and the damage disagree, so a running blink is not started anew
  // each frame.
  if (recoverFlashImgBut && recoverFlashImgBut->IsFlashing() != flightScript->GetIsDamaged()) {
    flightScript->GetIsDamaged() ? recoverFlashImgBut->Flash() : recoverFlashImgBut->StopFlash();
  }

  const auto& onScreen = InputMobileFlight::Values();
  // The components are pitch, yaw and roll. Roll changes sign: holding D reads as +1 and gives a
  // torque of -1 about z.
  const Vec3 torque{ReadAxis(pitch, onScreen.pitchInput), ReadAxis(yaw, onScreen.yawInput),
                    -ReadAxis(roll, onScreen.rollInput)};
  const float lever = ReadAnalog(throttle, onScreen.throttleInput);
  // Must come before the force is set, as it updates `_keyThrottle`, which is added to the lever
  // there.
  StepThrottle(lever);
  flightScript->SetInputTorque(clampInput ? Min(Max(torque, -Vec3::ONE), Vec3::ONE) : torque);
  // With `clampInput` off the lever goes through alone, without the steps.
  flightScript->SetInputForce(
      {0, 0, clampInput ? Clamp(lever + _keyThrottle, throttleClamp.x, throttleClamp.y) : lever});
}

void AircraftInput::ReadButtons() {
  // Does not depend on `useKeyboard`, so the cursor can be freed even when the keys do not fly.
  if (Input::WasPressed(toogleCursorKey)) {
    Input::SetCursorLocked(!Input::IsCursorLocked());
    if (!Input::IsCursorLocked()) Input::SetCursorVisible(true);
    AircraftSnd::PlayClick();
  }
  const auto pressed = [this](const ButtonBinding& button) {
    return (useKeyboard && Input::WasPressed(button.key)) || (useJoystick && Input::WasPressed(button.pad));
  };
  if (pressed(recover)) RecoverAttitude();
  if (pressed(mode)) ToogleArcade();
  if (pressed(camera)) ChangeCamera();
  if (pressed(gear)) ToogleGear();
  if (pressed(brake) || (useMouse && Input::WasPressed(brakeMouseButton))) ToogleBrake();
  if (pressed(flapsUp)) FlapsUp();
  if (pressed(flapsDown)) FlapsDown();
}

float AircraftInput::ReadMouse(MouseAxis axis) const {
  if (!useMouse || axis == MouseAxis::None) return 0;
  // Only mouse movement is scaled; the wheel is returned as it comes.
  return axis == MouseAxis::Wheel ? Input::Scroll().y : Input::MouseDelta()[axis == MouseAxis::X ? 0 : 1] * MOUSE_SCALE;
}

float AircraftInput::ReadAnalog(const AxisBinding& binding, float onScreen) const {
  // A binding without a pad axis, such as the default yaw, gets nothing from the gamepad even with
  // `useJoystick` on.
  const float pad = useJoystick && binding.pad ? Input::Axis(*binding.pad) : 0;
  return binding.padFactor * pad + (useMobile ? binding.mobileFactor * onScreen : 0);
}

float AircraftInput::ReadAxis(const AxisBinding& binding, float onScreen) const {
  const auto held = [this](Key key) { return useKeyboard && Input::IsDown(key) ? 1.0f : 0.0f; };
  const float mouse = Input::IsCursorLocked() ? ReadMouse(binding.mouse) : 0;
  // Opposite keys cancel out. The sum may pass 1: W held with 4 pixels of mouse gives 1.4 at the
  // default factors, which `Update` cuts to 1 if `clampInput` is set.
  return binding.keyFactor * (held(binding.positiveKey) - held(binding.negativeKey)) + binding.mouseFactor * mouse +
         ReadAnalog(binding, onScreen);
}

void AircraftInput::StepThrottle(float lever) {
  // One step for each press, not for as long as the key is held. If both keys go down in the same
  // frame, the positive one wins.
  if (useKeyboard && Input::WasPressed(throttle.positiveKey)) {
    _keyThrottle += throttleKeyStep;
  } else if (useKeyboard && Input::WasPressed(throttle.negativeKey)) {
    _keyThrottle -= throttleKeyStep;
  }
  // Only the direction counts, so a fast movement still makes one step a frame. Unlike in
  // `ReadAxis`, the cursor need not be locked.
  if (const float notch = ReadMouse(throttle.mouse); notch != 0) _keyThrottle += Sign(notch) * throttleMouseStep;

  const bool leverMoved = std::exchange(_lastInputZ, lever) != lever;  // and so takes over from the steps
  // Any change of the lever drops the steps. While it rests at 0.4 with limits of 0 and 1, the
  // steps stay between -0.4 and 0.6, so the sum stays within 0 and 1 and no presses pile up beyond
  // the end.
  _keyThrottle =
      leverMoved ? 0 : Clamp(_keyThrottle, throttleClamp.x - std::abs(lever), throttleClamp.y - std::abs(lever));
}

void AircraftInput::UpdateMobile(FlightScript::ControlType controlType) {
  if (!Current || !Current->useMobile) return;
  for (const auto control : Current->inputsMobile) {
    if (control) control->CheckMode(controlType);
  }
}

void AircraftInput::RecoverAttitude() {
  if (!CanCommand()) return;
  flightScript->RecoverAttitude();
  AircraftSnd::PlayClick();
}

void AircraftInput::ToogleArcade() {
  if (!CanCommand()) return;
  flightScript->ToogleArcade();
  AircraftSnd::PlayClick();
  // Read after the toggle, so the message names the new mode.
  MatchEvents::Get().hudMessage(fmt::format("{} Mode", EnumName(flightScript->GetMode())), MODE_MESSAGE_SECONDS);
}

void AircraftInput::ChangeCamera() {
  if (!CanCommand()) return;
  flightScript->ChangeCamera();
  // Likewise goes by the camera just changed to, so it has to follow `ChangeCamera`.
  SetAllActive(disableExtGuis, flightScript->GetCamIndex() == 0);
  AircraftSnd::PlayClick();
}

void AircraftInput::ToogleGear() {
  if (CanCommand()) flightScript->ToogleGear();
}

void AircraftInput::ToogleBrake() {
  if (CanCommand()) flightScript->ToogleBrake();
}

void AircraftInput::FlapsUp() {
  if (CanCommand()) flightScript->FlapsUp();
}

void AircraftInput::FlapsDown() {
  if (CanCommand()) flightScript->FlapsDown();
}

void AircraftInput::GearUpdate() const {
  // A negative height turns the image upside down while the gear is up.
  if (gearButton) gearButton->Node().SetLocalScale({1, flightScript->GetIsGearDown() ? 1.0f : -1.0f, 1});
}

void AircraftInput::BrakeUpdate() const {
  if (brakeButton) brakeButton->color.a = flightScript->GetIsBraking() ? 1 : 0.5f;
}

// Splits the script's throttle so that lever and steps add up to it again: at 0.7 with the lever
// at 0.2, the steps become 0.5. Without this the next `Update` would send the old sum.
void AircraftInput::RecoverUpdate() { _keyThrottle = flightScript->GetThrottle() - _lastInputZ; }

}  // namespace velkor
