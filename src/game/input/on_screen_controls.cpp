/*
 * Turns touches on the screen into input for the game. A button click and a joystick's movement
 * are written to control paths through Input::SetOnScreen, while a look drag is smoothed once a
 * frame in Update and goes straight to the CameraManager.
 */
#include "game/input/on_screen_controls.h"

#include "engine/input/input.h"
#include "engine/scene/register.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets/button.h"
#include "game/hud/camera/camera_manager.h"

namespace velkor {
namespace {

const RegisterTypes<UIButtonOnScreenControl, TouchLookButton, StickPedals> registered;

constexpr float LOOK_AT_REST = 0.001f;

}  // namespace

void UIButtonOnScreenControl::Describe(Fields& fields) { VELKOR_FIELDS(fields, controlPath); }

void UIButtonOnScreenControl::Awake() {
  Listen(GetComponent<Button>()->clicked, [this] { Press(); });
}

void UIButtonOnScreenControl::Press() const {
  Input::SetOnScreen(controlPath, 1.0f);
  Input::SetOnScreen(controlPath, 0.0f);
}

void TouchLookButton::Update() {
  if (!IsHeld()) return;
  const Vec2 drag = Scale(std::exchange(_pendingDelta, {}), SENSITIVITY), screen = Ui::ScreenSize();
  // Dividing by the screen size makes a swipe count the same at any resolution: half the width in
  // one frame is 576 / 2 = 288, which from rest is smoothed to 144.
  _value = Lerp(_value, Vec2{drag.x / screen.x, drag.y / screen.y}, GRAVITY);
  Write(_value.Length() > LOOK_AT_REST ? _value : Vec2{});
}

void TouchLookButton::Release() {
  _pendingDelta = _value = {};
  Write({});
}

// At rest it leaves the look input to the other controls.
void TouchLookButton::Write(Vec2 look) {
  // The zero that ends a look is still written once, through wasWriting, so that the camera isn't
  // left with the last value.
  const bool wasWriting = std::exchange(_writing, look != Vec2{});
  if ((_writing || wasWriting) && CameraManager::Instance) CameraManager::Instance->SetXYAxis(look);
}

void StickPedals::Describe(Fields& fields) { VELKOR_FIELDS(fields, throttle, brake, deadZone, fullAt); }

void StickPedals::Awake() {
  Listen(GetComponent<Joystick>()->moved, [this](Vec2 stick) {
    Input::SetOnScreen(throttle, InverseLerp(deadZone, fullAt, stick.y));
    Input::SetOnScreen(brake, InverseLerp(deadZone, fullAt, -stick.y));
  });
}

}  // namespace velkor
