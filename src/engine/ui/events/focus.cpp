/*
 * Keeps the focused control and lets keys and gamepad act on it. An update drops a control that
 * has gone inactive, feeds a field being edited, then handles cancel, submit and held directions
 * in that order. Steps and submits first go through a readiness check, which may use up the press
 * on showing the focus or moving it to a reachable control.
 */
#include "engine/ui/events/focus.h"

#include "engine/input/input.h"
#include "engine/scene/clock.h"
#include "engine/ui/events/hit_test.h"
#include "engine/ui/widgets/scroll_view.h"
#include "engine/ui/widgets/text_field.h"

namespace velkor {
namespace {

constexpr float STICK_THRESHOLD = 0.6f;
constexpr float FIRST_REPEAT_SECONDS = 0.4f;
constexpr float REPEAT_SECONDS = 0.12f;

struct Direction {
  Key key;
  PadButton button;
  Vec2 step;
};

constexpr Direction DIRECTIONS[] = {{Key::UpArrow, PadButton::DpadUp, {0, 1}},
                                    {Key::DownArrow, PadButton::DpadDown, {0, -1}},
                                    {Key::LeftArrow, PadButton::DpadLeft, {-1, 0}},
                                    {Key::RightArrow, PadButton::DpadRight, {1, 0}}};

}  // namespace

void Focus::Type(std::span<const DeviceEvent> events) {
  if (const auto field = _current.As<TextField>(); field && field->IsEditing()) field->ReadKeyboard(events);
}

void Focus::Update(std::span<const DeviceEvent> typed) {
  if (_current && !_current->IsActiveAndEnabled()) Set({});
  const auto field = _current.As<TextField>();
  const bool typing = field && field->IsEditing();
  if (typing) field->ReadKeyboard(typed);

  if (Input::WasPressed(Key::Escape) || Input::WasPressed(PadButton::East)) Cancel();
  if (!navigationEnabled) return;
  // `typing` was read before the field got its keys, so an Enter that ends the editing does not
  // also submit.
  if (Input::WasPressed(PadButton::South) || (!typing && Input::WasPressed(Key::Enter))) Submit();
  if (!typing) RepeatSteps();
}

void Focus::Set(Ref<Selectable> control) {
  if (control == _current) return;
  // `_current` is replaced before the call, so the old control's handler already sees the new
  // focus.
  if (const auto previous = std::exchange(_current, control)) previous->OnFocusLost();
  if (!shown || !control) return;
  if (const auto view = control->Node().GetComponentInParent<ScrollView>()) view->Reveal(control->Node());
}

void Focus::RepeatSteps() {
  Vec2 held;
  bool fresh = false;
  for (const auto& [key, button, step] : DIRECTIONS) {
    const bool pressed = Input::WasPressed(key) || Input::WasPressed(button);
    if (pressed || Input::IsDown(key) || Input::IsDown(button) || Dot(Input::LeftStick(), step) > STICK_THRESHOLD) {
      held = step;
      fresh = pressed || step != _heldDirection;
      // A new press wins over directions later in the table: with Right held, pressing Up steps
      // up, where going on would let Right overwrite it.
      if (pressed) break;
    }
  }
  _heldDirection = held;
  if (held == Vec2{} || (!fresh && Time::UnscaledNow() < _nextStepTime)) return;
  // A direction held from 0 s steps at once, then at about 0.4, 0.52 and 0.64 s. Unscaled time
  // keeps this pace independent of the game's time scale.
  _nextStepTime = Time::UnscaledNow() + (fresh ? FIRST_REPEAT_SECONDS : REPEAT_SECONDS);
  Step(held);
}

bool Focus::IsReady() {
  const bool wasShown = std::exchange(shown, true);
  if (_current && _current->IsInteractable() && IsReachable(_current->Node())) return wasShown;
  // This may find nothing and leave `_current` empty; returning false keeps the callers from using
  // it.
  Set(FindNeighbour({}, {}));
  return false;
}

void Focus::Step(Vec2 direction) {
  if (!IsReady() || _current->OnNavigate(direction)) return;
  if (const auto next = FindNeighbour(_current, direction)) Set(next);
}

void Focus::Submit() {
  if (IsReady()) _current->OnSubmit();
}

void Focus::Cancel() {
  for (auto object = _current ? Ref(_current->Node()) : nullptr; object; object = object->Parent()) {
    if (const auto control = object->GetComponent<Selectable>(); control && control->OnCancel()) return;
  }
  cancelled();
}

}  // namespace velkor
