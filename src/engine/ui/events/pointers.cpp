/*
 * Turns mouse and touch events into enter, exit, press, drag, click and scroll calls on pointer
 * handlers. A pointer id has its own record, made on first use, while the last press that click
 * counting relies on is shared between pointers. A press fixes the pressed object and the drag
 * target, moves may turn it into a drag, and a release clears both before it tells the handlers.
 */
#include "engine/ui/events/pointers.h"

#include "engine/input/input.h"
#include "engine/scene/clock.h"
#include "engine/scene/world_local.h"
#include "engine/ui/dev_overlay.h"
#include "engine/ui/events/hit_test.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets/selectable.h"

namespace velkor {
namespace {

constexpr float DOUBLE_CLICK_SECONDS = 0.35f;

struct DragSettings {
  float threshold = 10;  // pixels
};

WorldLocal<DragSettings> dragSettings;

using Drags = PointerHandler::Drags;

void Tell(Ref<SceneObject> object, void (PointerHandler::*method)(const PointerEvent&), const PointerEvent& event) {
  if (!object) return;
  for (const auto& handler : object->GetComponents<PointerHandler>()) {
    // Checked right before the call, so a handler that an earlier one switched off gets no event.
    if (handler && handler->IsActiveAndEnabled()) ((*handler).*method)(event);
  }
}

template <class Test>
Ref<PointerHandler> NearestHandler(Ref<SceneObject> object, Test test) {
  for (; object; object = object->Parent()) {
    for (const auto& handler : object->GetComponents<PointerHandler>()) {
      if (handler->IsEnabled() && test(*handler)) return handler;
    }
  }
  return {};
}

}  // namespace

void Ui::SetDragThreshold(float pixels) { dragSettings->threshold = pixels; }

void Pointers::Handle(const DeviceEvent& event) {
  if (const auto* touch = std::get_if<TouchEvent>(&event)) return HandleTouch(*touch);

  const bool mouseIsFree = !Input::IsCursorLocked() && !DevOverlay::WantsPointer();
  if (const auto* move = std::get_if<MouseMoveEvent>(&event); move && mouseIsFree) {
    Move(Find(PointerEvent::MOUSE), move->position);
  } else if (const auto* scroll = std::get_if<ScrollEvent>(&event); scroll && mouseIsFree) {
    Scroll(Find(PointerEvent::MOUSE), scroll->notches);
  } else if (const auto* button = std::get_if<MouseButtonEvent>(&event);
             button && button->button == MouseButton::Left) {
    // A release goes through even if the mouse is not free, only without a click; otherwise the
    // object would stay pressed.
    if (!button->down) Release(Find(PointerEvent::MOUSE), mouseIsFree);
    if (button->down && mouseIsFree) Press(Find(PointerEvent::MOUSE));
  } else if (std::holds_alternative<FocusLostEvent>(event)) {
    for (Pointer& pointer : _pointers) Release(pointer, false);
  }
}

bool Pointers::IsOverUi(int pointerId) const {
  if (pointerId == PointerEvent::MOUSE && Input::IsCursorLocked()) return false;
  const auto pointer = std::ranges::find(_pointers, pointerId, [](const Pointer& p) { return p.event.pointerId; });
  // A held pointer counts as over the UI even after it has moved off the object it pressed.
  return pointer != _pointers.end() && (pointer->pressed || Ui::Raycast(pointer->event.position));
}

Pointers::Pointer& Pointers::Find(int pointerId) {
  const auto pointer = std::ranges::find(_pointers, pointerId, [](const Pointer& p) { return p.event.pointerId; });
  return pointer != _pointers.end() ? *pointer : _pointers.emplace_back(Pointer{.event = {.pointerId = pointerId}});
}

void Pointers::HandleTouch(const TouchEvent& touch) {
  Pointer& pointer = Find(touch.finger);
  if (touch.phase == TouchPhase::Began) {
    // Ends a press this finger may still have, without a click. The position is then set directly,
    // so the jump from the last touch is not taken for a movement.
    Release(pointer, false);
    pointer.event.position = touch.position;
    if (!DevOverlay::WantsPointer()) Press(pointer);
    return;
  }
  Move(pointer, touch.position);
  if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
    Release(pointer, touch.phase == TouchPhase::Ended);
    // A lifted finger points at nothing, so the object it hovered gets its exit call.
    Hover(pointer, {});
  }
}

void Pointers::Move(Pointer& pointer, Vec2 position) {
  PointerEvent& event = pointer.event;
  event.delta = position - event.position;
  event.position = position;
  if (event.delta == Vec2{}) return;
  Hover(pointer, Ui::Raycast(position));
  // Once set, this holds until the next press, even if the pointer comes back. With a threshold of
  // 10, a move by (6, 8) is exactly 10 and does not count, but (7, 8) does.
  if (Distance(position, event.pressPosition) > dragSettings->threshold) pointer.strayed = true;
  if (pointer.dragTarget && (pointer.strayed || pointer.dragsAtOnce)) Drag(pointer);
}

void Pointers::Hover(Pointer& pointer, Ref<SceneObject> hit) {
  pointer.event.hit = hit;
  const auto target = PressTarget(hit);
  if (target == pointer.hovered) return;
  Tell(std::exchange(pointer.hovered, target), &PointerHandler::OnPointerExit, pointer.event);
  Tell(target, &PointerHandler::OnPointerEnter, pointer.event);
}

void Pointers::Drag(Pointer& pointer) {
  if (!std::exchange(pointer.event.dragging, true)) {
    // When a drag belongs to another object, such as a list around the pressed button, the button
    // is let go here. With `pressed` empty, the later release cannot click it.
    if (pointer.pressed != pointer.dragTarget) {
      Tell(std::exchange(pointer.pressed, {}), &PointerHandler::OnPointerUp, pointer.event);
    }
    Tell(pointer.dragTarget, &PointerHandler::OnBeginDrag, pointer.event);
  }
  Tell(pointer.dragTarget, &PointerHandler::OnDrag, pointer.event);
}

void Pointers::Press(Pointer& pointer) {
  PointerEvent& event = pointer.event;
  Hover(pointer, Ui::Raycast(event.position));
  pointer.pressed = pointer.hovered;
  pointer.strayed = false;

  const auto dragger = NearestHandler(event.hit, [](PointerHandler& h) { return h.TakesDrags() != Drags::No; });
  pointer.dragTarget = dragger ? Ref(dragger->Node()) : nullptr;
  // Dragging at once is limited to the pressed object itself. A handler further up waits for the
  // threshold, so small movements do not take the press away from what is inside it.
  pointer.dragsAtOnce = dragger && pointer.dragTarget == pointer.pressed && dragger->TakesDrags() == Drags::AtOnce;

  // Time is measured from the previous press, so presses on one object at 0, 0.3 and 0.6 s count
  // 1, 2 and 3, although the last is more than 0.35 s after the first.
  const bool again = pointer.pressed == _lastPressed && Time::UnscaledNow() - _lastPressTime < DOUBLE_CLICK_SECONDS;
  _clickCount = again ? _clickCount + 1 : 1;
  _lastPressed = pointer.pressed;
  _lastPressTime = Time::UnscaledNow();

  event.clickCount = _clickCount;
  event.pressPosition = event.position;
  event.delta = {};
  const auto control = pointer.pressed ? pointer.pressed->GetComponent<Selectable>() : nullptr;
  // Comes before the press is told, so what a handler does to the focus in `OnPointerDown` is not
  // overwritten here.
  Ui::SetFocus(control && control->navigable && control->IsInteractable() ? control : nullptr);
  Tell(pointer.pressed, &PointerHandler::OnPointerDown, event);
}

void Pointers::Release(Pointer& pointer, bool canClick) {
  const auto pressed = std::exchange(pointer.pressed, {});
  const auto dragTarget = std::exchange(pointer.dragTarget, {});
  // A drag that began at once but stayed within the threshold still allows a click, so the object
  // can get both `OnClick` and `OnEndDrag`.
  const bool wasDrag = pointer.event.dragging && pointer.strayed;
  // Decided before `OnPointerUp`, whose handlers could move or hide the object and so change what
  // the raycast finds.
  const bool clicks = canClick && !wasDrag && pressed && PressTarget(Ui::Raycast(pointer.event.position)) == pressed;
  Tell(pressed, &PointerHandler::OnPointerUp, pointer.event);
  if (clicks) Tell(pressed, &PointerHandler::OnClick, pointer.event);
  if (pointer.event.dragging) Tell(dragTarget, &PointerHandler::OnEndDrag, pointer.event);
  // Cleared last, so the handlers above can still see from the event that a drag was going on.
  pointer.event.dragging = false;
}

void Pointers::Scroll(Pointer& pointer, Vec2 notches) {
  // Works on a copy, so the notches do not linger in the pointer's later events.
  PointerEvent event = pointer.event;
  event.scroll = notches;
  const auto handler = NearestHandler(Ui::Raycast(event.position), [](PointerHandler& h) { return h.TakesScroll(); });
  if (handler) handler->OnScroll(event);
}

}  // namespace velkor
