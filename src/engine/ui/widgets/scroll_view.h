#pragma once

#include "engine/ui/pointer_handler.h"

namespace velkor {

class UiRect;

/// Moves content that is larger than its window by drag, wheel and fling. The content's parent is the window.
class ScrollView final : public PointerHandler {
 public:
  Ref<SceneObject> content;
  Ref<SceneObject> thumb;  ///< anchored within its parent to show the position; hidden when everything fits
  bool horizontal = false;
  bool vertical = true;

  void Describe(Fields& fields);

  /// Units by which the content is moved from its left and its top, and how far that can go.
  Vec2 Offset() const { return _offset; }
  Vec2 Range() const;
  void SetOffset(Vec2 offset);
  /// Where the offset lies in its range: x 0 at the left, y 1 at the top; 0 and 1 on an axis that cannot move.
  Vec2 NormalizedPosition() const;

  /// The content's rows have moved within it by `by` units (as an offset), as when a row is taken from one end to the
  /// other: the content moves the other way, so that what the window shows stays put and a fling goes on.
  void Shift(Vec2 by);
  bool IsDragging() const { return _dragging; }

  void ScrollToTop() { SetOffset({}); }
  void ScrollToBottom();

  /// Scrolls just enough to show an object of the content.
  void Reveal(SceneObject& item);

  Signal<> scrolled;
  Signal<> dragBegan, dragEnded;

 private:
  void LateUpdate() override;
  void OnDisable() override;
  bool TakesScroll() const override { return true; }
  Drags TakesDrags() const override { return Drags::AfterThreshold; }
  void OnPointerDown(const PointerEvent&) override { _velocity = {}; }
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent&) override;
  void OnScroll(const PointerEvent& event) override;
  UiRect& Window() const;
  void MoveTo(Vec2 offset);
  void ShowThumb();

  Vec2 _offset;
  Vec2 _lastOffset;
  Vec2 _velocity;
  Vec2 _dragStartOffset;
  Vec2 _dragStartPoint;
  bool _dragging = false;
};

}  // namespace velkor
