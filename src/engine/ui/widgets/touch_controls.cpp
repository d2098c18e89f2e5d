/*
 * Turns touches into values for the input control named by `control`. The base class gives the
 * control to one finger at a time and calls `Press`, `Move` and `Release` for it; the button,
 * stick and pad compute a value there and pass it to `Drive`. The pad without `travel` instead
 * gathers movement and drives once a frame.
 */
#include "engine/ui/widgets/touch_controls.h"

#include "engine/input/control.h"
#include "engine/input/input.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace velkor {
namespace {

const RegisterTypes<OnScreenButton, Joystick, TouchPad> registered;

constexpr float TAP_SLACK = 24;  // units that a finger may slide and still tap

}  // namespace

void TouchControl::Describe(Fields& fields) { VELKOR_FIELDS(fields, control); }

void TouchControl::Validate() const {
  // An empty name is allowed: such a control still signals but drives nothing.
  if (!control.empty() && !Control::Parse(control)) throw FieldError("control", "names no control");
}

void TouchControl::Drive(Vec2 value) const {
  if (!control.empty()) Input::SetOnScreen(control, value);
}

void TouchControl::OnPointerDown(const PointerEvent& event) {
  // A second finger is ignored until the first lets go, so two touches can't pull the value to and
  // fro.
  if (_holder) return;
  _holder = event.pointerId;
  Press(event);
  pressed();
}

void TouchControl::OnDrag(const PointerEvent& event) {
  if (_holder == event.pointerId) Move(event);
}

void TouchControl::OnPointerUp(const PointerEvent& event) {
  if (_holder == event.pointerId) LetGo();
}

void TouchControl::LetGo() {
  // The holder is cleared first, so letting go twice releases once.
  if (!std::exchange(_holder, {})) return;
  Release();
  released();
}

void OnScreenButton::Describe(Fields& fields) {
  TouchControl::Describe(fields);
  VELKOR_FIELDS(fields, whenHeld);
}

void OnScreenButton::Press(const PointerEvent&) {
  Drive({1, 0});
  if (whenHeld) whenHeld->SetActive(true);
}

void OnScreenButton::Release() {
  Drive({});
  if (whenHeld) whenHeld->SetActive(false);
}

void Joystick::Describe(Fields& fields) {
  TouchControl::Describe(fields);
  VELKOR_FIELDS(fields, base, handle, dynamic, radiusModifier, deadZone, untouchedAlpha, touchedAlpha);
}

// The modifier counts tenths of the width: 200 units with a modifier of 5 let the handle travel
// 100.
float Joystick::Travel() const { return (base ? base->Width() : UiRect::Of(Node()).Width()) * radiusModifier / 10; }

void Joystick::ShowAxis(Vec2 axis) {
  if (handle) handle->SetAnchoredPosition(axis * Travel());
}

void Joystick::OnEnable() { Fade(untouchedAlpha); }

void Joystick::Press(const PointerEvent& event) {
  // Stored for fixed sticks too, because `Release` puts the base back in either case.
  if (base) _restPosition = base->AnchoredPosition();
  if (base && dynamic) {
    // Adding the finger's distance from the base's centre brings the base under the finger.
    base->SetAnchoredPosition(_restPosition + base->ScreenToLocal(event.position) - base->LocalRect().Center());
  }
  Fade(touchedAlpha);
  Move(event);
}

void Joystick::Move(const PointerEvent& event) {
  UiRect& origin = base ? *base : UiRect::Of(Node());
  const Vec2 offset = origin.ScreenToLocal(event.position) - origin.LocalRect().Center();
  // Limited to length 1, so the handle stays within its travel; the floor of 1 keeps a base
  // without width from dividing by zero.
  const Vec2 axis = ClampLength(offset / Max(1, Travel()), 1);
  ShowAxis(axis);
  // The rest beyond the dead zone is stretched to the full range: with `deadZone` 0.2 a length of
  // 0.6 gives 0.5, and 1 stays 1. The handle shows the unstretched axis.
  SetValue(axis.Normalized() * InverseLerp(deadZone, 1, axis.Length()));
}

void Joystick::Release() {
  if (base) base->SetAnchoredPosition(_restPosition);
  ShowAxis({});
  Fade(untouchedAlpha);
  SetValue({});
}

void Joystick::SetValue(Vec2 value) {
  _value = value;
  Drive(value);
  moved(value);
}

void Joystick::Fade(float alpha) {
  if (const auto group = GetComponent<CanvasGroup>()) group->alpha = alpha;
}

void TouchPad::Describe(Fields& fields) {
  TouchControl::Describe(fields);
  VELKOR_FIELDS(fields, sensitivity, travel, targetTapCount, tapWindow);
}

bool TouchPad::TapCountReached() const { return _tapFrame == Time::FrameCount(); }

void TouchPad::Awake() {
  // The value is passed on once a frame, when all of the frame's movement is in.
  Listen(World::On(Phase::AfterFrame), [this] {
    // With `travel` set, `Deflect` has already driven the control. Otherwise a still pad is
    // skipped, but not before one zero has gone out after the last movement.
    if (travel > 0 || (_value == Vec2{} && !_driving)) return;
    Drive(_value);
    // Emptied each frame, so the control receives that frame's movement and not a running total.
    _driving = std::exchange(_value, {}) != Vec2{};
  });
}

void TouchPad::Press(const PointerEvent&) {
  // The window runs from the previous press, not the first of the series. With a count of 2 and a
  // window of 0.3, presses at 1.0 and 1.2 reach it in the second one's frame.
  if (Time::UnscaledNow() - _lastTapTime > tapWindow) _taps = 0;
  _lastTapTime = Time::UnscaledNow();
  if (++_taps != targetTapCount) return;
  _tapFrame = Time::FrameCount();
  _taps = 0;
}

void TouchPad::Move(const PointerEvent& event) {
  UiRect& rect = UiRect::Of(Node());
  const Vec2 point = rect.ScreenToLocal(event.position);
  const Vec2 offset = point - rect.ScreenToLocal(event.pressPosition);
  // A slide of more than 24 units from the press is no tap and also voids those counted before it.
  if (offset.Length() > TAP_SLACK) _taps = 0;
  // With `travel` the pad acts as a stick measured from the press: 50 units at sensitivity 1 and
  // travel 100 give 0.5.
  if (travel > 0) return Deflect(ClampLength(offset * sensitivity / travel, 1));
  const Vec2 step = (point - rect.ScreenToLocal(event.position - event.delta)) * sensitivity;
  _value += step;
  moved(step);
}

void TouchPad::Release() {
  // Without `travel` there is nothing to reset, as the listener set in `Awake` sends the closing
  // zero.
  if (travel > 0) Deflect({});
}

void TouchPad::Deflect(Vec2 value) {
  _value = value;
  Drive(value);
  moved(value);
}

}  // namespace velkor
