/*
 * Turns touches on on-screen knobs into axis values that flight code can poll. Pointer events, or
 * a free finger in free-touch mode, set a control's input target, and Update publishes that target
 * every frame into a state shared by all controls of the kind. The same state counts the pressed
 * pointers, which is how a free-touch area tells a spare finger from one that is already on a
 * knob.
 */
#include "game/input/input_mobile_flight.h"

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "engine/ui/ui_rect.h"

namespace velkor {
namespace {

const RegisterTypes<InputMobileFlight, DroneInputMobile> registered;

template <class Place>
float ShareOfTravel(Place place) {
  // Serves both the return and the start enum; Center, and None where it exists, give 0.
  return place == Place::Top ? 1.0f : place == Place::Bottom ? -1.0f : 0.0f;
}

}  // namespace

void MobileFlightControl::Travel::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, allow, factor, input, returnTo, start, normalize);
}

void MobileFlightControl::Published::Set(AxisInput input, float value) {
  switch (input) {
    case AxisInput::None: break;
    case AxisInput::Pitch: pitchInput = value; break;
    case AxisInput::Roll: rollInput = value; break;
    case AxisInput::Yaw: yawInput = value; break;
    case AxisInput::Throttle: throttleInput = value; break;
    case AxisInput::ThrustForward: thrustForwardInput = value; break;
    case AxisInput::ThrustLateral: thrustLateralInput = value; break;
  }
}

void MobileFlightControl::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, x, y, freeTouchMode, hatMode, allowDrag, maxDelta, centerBackground, printInputTarget);
}

void MobileFlightControl::OnEnable() { StartTask(TakeStartPosition()); }

void MobileFlightControl::OnDisable() {
  _inputTarget = {};
  // This clears the axes of the whole kind. Other controls that are still enabled write theirs
  // again in their next Update.
  Kind().values = {};
}

Task<> MobileFlightControl::TakeStartPosition() {
  // Taken once and kept, because by a later enable the knob may have been dragged away from its
  // place.
  if (!_home) {
    co_await EndOfFrame();  // by when the layout has placed it
    _home = Node().LocalPosition();
  }
  ReturnToRest();
  if (x.returnTo == AxisReturnTo::None) RestAxis(0, ShareOfTravel(x.start));
  if (y.returnTo == AxisReturnTo::None) RestAxis(1, ShareOfTravel(y.start));
}

// These two are in the space of the knob's parent.
Vec2 MobileFlightControl::Center() const {
  if (centerBackground) return Node().Parent()->InverseTransformPoint(centerBackground->Position()).XY();
  return _home.value_or(Node().LocalPosition()).XY();
}

// With maxDelta 15 and a scale of (1, 1, 1), whose length is about 1.73, the knob reaches about 26
// units to each side.
float MobileFlightControl::Reach() const { return maxDelta * Node().LocalScale().Length(); }

Vec2 MobileFlightControl::PointerAt(const PointerEvent& event) const {
  return UiRect::Of(*Node().Parent()).ScreenToLocal(event.position);
}

void MobileFlightControl::RestAxis(int axis, float share) {
  Vec3 knob = Node().LocalPosition();
  knob[axis] = Center()[axis] + Reach() * share;
  Node().SetLocalPosition(knob);
  // The target is set along with the knob, so what is published matches what is seen: resting at
  // the bottom with factor 1 gives -1.
  _inputTarget[axis] = (axis == 0 ? x : y).factor * share;
}

void MobileFlightControl::ReturnToRest() {
  // An axis that returns to None is left where the finger put it, as a throttle slider needs.
  if (x.returnTo != AxisReturnTo::None) RestAxis(0, ShareOfTravel(x.returnTo));
  if (y.returnTo != AxisReturnTo::None) RestAxis(1, ShareOfTravel(y.returnTo));
}

void MobileFlightControl::OnPointerDown(const PointerEvent& event) {
  ++Kind().total;
  // Outside hat mode the grip offset is kept, so the knob does not jump when it is touched off its
  // middle.
  _offSet = hatMode ? Vec2{} : PointerAt(event) - Node().LocalPosition().XY();
  if (hatMode) CalculateInput(PointerAt(event));
}

void MobileFlightControl::OnDrag(const PointerEvent& event) {
  CalculateInput(PointerAt(event));
  PrintTarget();
}

void MobileFlightControl::OnPointerUp(const PointerEvent&) {
  // The count may already be 0, as FollowFreeTouch clears it once no touches are left.
  if (Kind().total > 0) --Kind().total;
  ReturnToRest();
}

void MobileFlightControl::CalculateInput(Vec2 pointer) {
  const float reach = Reach();
  const Vec2 pull = pointer - _offSet - Center();
  // With a reach of 20 and factor 1, a pull of 30 is cut to 20 and gives 1, while a pull of -5
  // gives -0.25.
  const Vec2 delta{x.allow ? Clamp(pull.x, -reach, reach) : 0, y.allow ? Clamp(pull.y, -reach, reach) : 0};
  if (const Vec2 knob = Center() + delta; allowDrag) Node().SetLocalPosition({knob.x, knob.y, 0});
  // Without any travel there is nothing to divide by, and the target keeps its last value.
  if (reach == 0) return;
  if (x.allow) _inputTarget.x = x.factor * delta.x / reach;
  if (y.allow) _inputTarget.y = y.factor * delta.y / reach;
}

void MobileFlightControl::Update() {
  if (freeTouchMode) FollowFreeTouch();
  // Normalizing maps -1 to 0, 0 to 0.5 and 1 to 1.
  Kind().values.Set(x.input, x.normalize ? InverseLerp(-1, 1, _inputTarget.x) : _inputTarget.x);
  Kind().values.Set(y.input, y.normalize ? InverseLerp(-1, 1, _inputTarget.y) : _inputTarget.y);
}

void MobileFlightControl::FollowFreeTouch() {
  const auto touches = Input::Touches();
  if (touches.empty()) {
    _touchDragger.reset();
    Kind().total = 0;
  }
  const bool returns = x.returnTo != AxisReturnTo::None || y.returnTo != AxisReturnTo::None;
  for (const Touch& touch : touches) {
    if (touch.phase == TouchPhase::Began) {
      // A new finger is taken only if there are more touches than presses on knobs. One touch with
      // one knob pressed is refused; a second touch makes 1 < 2 and is followed.
      if (!_touchDragger && Kind().total < std::ssize(touches)) _touchDragger = touch.finger;
    } else if (touch.finger != _touchDragger) {
      continue;
    } else if (touch.phase == TouchPhase::Moved) {
      // This is the movement of one frame, limited to maxDelta and not to 1: with factor 1 and
      // maxDelta 15, a swipe of 40 gives 15.
      if (x.allow) _inputTarget.x = Clamp(x.factor * touch.delta.x, -maxDelta, maxDelta);
      if (y.allow) _inputTarget.y = Clamp(y.factor * touch.delta.y, -maxDelta, maxDelta);
      PrintTarget();
    } else {
      // A resting finger is still followed, but it has no movement to give, so the target is
      // zeroed below unless neither axis returns.
      if (touch.phase != TouchPhase::Stationary) _touchDragger.reset();
      if (returns) _inputTarget = {};
    }
  }
}

void MobileFlightControl::PrintTarget() const {
  if (printInputTarget) Log::Info("{} inputTarget  X = {} Y = {}", LogName(), _inputTarget.x, _inputTarget.y);
}

void InputMobileFlight::Describe(Fields& fields) {
  MobileFlightControl::Describe(fields);
  VELKOR_FIELDS(fields, ignoreModes, allowAll, allowManual, allowFlyByWire, allowNavigation, allowTargeting);
}

void InputMobileFlight::CheckMode(FlightScript::ControlType mode) const {
  const bool allowed[] = {allowManual, allowFlyByWire, allowNavigation, allowTargeting};
  // The mode's numeric value is the index, so the array must keep the order of the ControlType
  // enumerators.
  if (!ignoreModes) Node().Parent()->SetActive(allowAll || allowed[static_cast<int>(mode)]);
}

InputMobileFlight::Shared& InputMobileFlight::State() {
  // Held apart from the drone state below, so neither kind overwrites the other's axes or pointer
  // count.
  static WorldLocal<Shared> state;
  return *state;
}

DroneInputMobile::Shared& DroneInputMobile::State() {
  static WorldLocal<Shared> state;
  return *state;
}

}  // namespace velkor
