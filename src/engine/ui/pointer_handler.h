#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// What a finger or the mouse is doing. Positions are pixels from the screen's lower left.
struct PointerEvent {
  static constexpr int MOUSE = -1;

  int pointerId = MOUSE;  ///< otherwise the finger's
  Vec2 position;
  Vec2 delta;  ///< since the last event
  Vec2 pressPosition;
  Vec2 scroll;  ///< notches of the wheel
  int clickCount = 0;
  bool dragging = false;
  Ref<SceneObject> hit;  ///< the frontmost thing under it
};

/// A component that hears pointers on its object's rectangle, and on what is below it that does not hear them itself.
/// Whoever hears a press also hears its release, wherever that happens, unless it has been disabled by then.
class PointerHandler : public Component {
 public:
  enum class Drags { No, AfterThreshold, AtOnce };

  virtual bool TakesPresses() const { return true; }
  virtual bool TakesScroll() const { return false; }

  /// A drag goes to the nearest handler that takes drags. If that is on another object, the press ends without a click.
  virtual Drags TakesDrags() const { return Drags::No; }

  virtual void OnPointerEnter(const PointerEvent&) {}
  virtual void OnPointerExit(const PointerEvent&) {}
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnClick(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
  virtual void OnScroll(const PointerEvent&) {}
};

/// Passes pointer events on as signals, for a listener that lives on another object.
class PointerRelay final : public PointerHandler {
 public:
  Signal<const PointerEvent&> entered, exited, pressed, released, clicked, dragBegan, dragged, dragEnded, scrolled;

 private:
  bool TakesScroll() const override { return scrolled.HasSubscribers(); }
  Drags TakesDrags() const override { return dragged.HasSubscribers() ? Drags::AfterThreshold : Drags::No; }
  void OnPointerEnter(const PointerEvent& event) override { entered(event); }
  void OnPointerExit(const PointerEvent& event) override { exited(event); }
  void OnPointerDown(const PointerEvent& event) override { pressed(event); }
  void OnPointerUp(const PointerEvent& event) override { released(event); }
  void OnClick(const PointerEvent& event) override { clicked(event); }
  void OnBeginDrag(const PointerEvent& event) override { dragBegan(event); }
  void OnDrag(const PointerEvent& event) override { dragged(event); }
  void OnEndDrag(const PointerEvent& event) override { dragEnded(event); }
  void OnScroll(const PointerEvent& event) override { scrolled(event); }
};

}  // namespace velkor
