/*
 * Keeps an offset into content larger than its window and moves the content's rect by each change
 * of that offset. Drags, the wheel and calls from code end in `MoveTo`, which clamps to `Range`
 * and raises `scrolled`; `Shift` goes round it. `LateUpdate` measures the finger's speed during a
 * drag, carries it on as a fling afterwards, and then places the thumb.
 */
#include "engine/ui/widgets/scroll_view.h"

#include <utility>

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/layout.h"

namespace velkor {
namespace {

const RegisterTypes<ScrollView> registered;

constexpr float WHEEL_STEP = 96;      // units a notch
constexpr float FLING_DECAY = 3;      // per second
constexpr float MIN_FLING_SPEED = 8;  // units per second
constexpr float SPEED_TRACKING = 20;  // per second: how soon a fling's speed follows the finger's
constexpr float MIN_THUMB_SHARE = 0.08f;
constexpr float REVEAL_MARGIN = 8;

}  // namespace

void ScrollView::Describe(Fields& fields) { VELKOR_FIELDS(fields, content, thumb, horizontal, vertical); }

UiRect& ScrollView::Window() const { return UiRect::Of(content ? *content->Parent() : Node()); }

// Content 1000 units high in a window of 600 gives 400 on y. An axis that is switched off, or on
// which the content fits, gives 0.
Vec2 ScrollView::Range() const {
  if (!content) return {};
  const Vec2 excess = Max(Vec2{}, UiRect::Of(*content).Size() - Window().Size());
  return {horizontal ? excess.x : 0, vertical ? excess.y : 0};
}

void ScrollView::SetOffset(Vec2 offset) {
  // The clamp in `MoveTo` depends on current sizes, so the layout is brought up to date first. The
  // speed is cleared so that a fling doesn't carry the content on from the new place.
  Layout::Flush();
  _velocity = {};
  MoveTo(offset);
}

Vec2 ScrollView::NormalizedPosition() const {
  const Vec2 range = Range();
  return {range.x > 0 ? _offset.x / range.x : 0, range.y > 0 ? 1 - _offset.y / range.y : 1};
}

void ScrollView::Shift(Vec2 by) {
  if (!content) return;
  UiRect& rect = UiRect::Of(*content);
  rect.SetAnchoredPosition(rect.AnchoredPosition() + Vec2{-by.x, by.y});
  // All three offsets move together: without `_lastOffset` the jump would be measured as finger
  // speed, and without `_dragStartOffset` the next `OnDrag` would undo it.
  _offset += by;
  _lastOffset += by;
  _dragStartOffset += by;
}

void ScrollView::ScrollToBottom() { SetOffset({_offset.x, INF}); }

void ScrollView::Reveal(SceneObject& item) {
  Layout::Flush();
  const Rect onScreen = UiRect::Of(item).ScreenRect();
  const Vec2 margin{REVEAL_MARGIN, REVEAL_MARGIN};
  // `before` is negative where the item starts short of the window and `after` positive where it
  // ends beyond it; otherwise they add nothing. With the window's top at 600 and the item's at
  // 660, `after.y` is 68 and the offset falls by 68, as y points up but the offset counts down
  // from the top.
  const Vec2 before = Window().ScreenToLocal(onScreen.Min()) - margin - Window().LocalRect().Min();
  const Vec2 after = Window().ScreenToLocal(onScreen.Max()) + margin - Window().LocalRect().Max();
  const Vec2 outside = Min(before, Vec2{}) + Max(after, Vec2{});
  SetOffset(_offset + Vec2{outside.x, -outside.y});
}

void ScrollView::LateUpdate() {
  const float dt = Time::UnscaledDelta();
  if (_dragging) {
    // The measured speed is blended in, a fifth of the way at a `dt` of 0.01, so that one uneven
    // frame before release doesn't decide the fling. A `dt` of zero would divide by zero.
    if (dt > 0) _velocity = Lerp(_velocity, (_offset - _lastOffset) / dt, SPEED_TRACKING * dt);
  } else {
    _velocity = _velocity.Length() > MIN_FLING_SPEED ? _velocity * std::exp(-FLING_DECAY * dt) : Vec2{};
    // Runs at zero speed too, which brings the offset back into range after the content or window
    // has changed size.
    MoveTo(_offset + _velocity * dt);
  }
  _lastOffset = _offset;
  ShowThumb();
}

void ScrollView::OnDisable() {
  _velocity = {};
  // A drag cut short still gets its `dragEnded`, to pair with `dragBegan`.
  if (std::exchange(_dragging, false)) dragEnded();
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
  _dragging = true;
  _dragStartOffset = _offset;
  // The point before this event's own movement, so that this movement counts towards the drag.
  _dragStartPoint = Window().ScreenToLocal(event.position - event.delta);
  dragBegan();
}

void ScrollView::OnEndDrag(const PointerEvent&) {
  _dragging = false;
  dragEnded();
}

void ScrollView::OnDrag(const PointerEvent& event) {
  const Vec2 moved = Window().ScreenToLocal(event.position) - _dragStartPoint;
  // Measured from the start of the drag rather than summed, so a finger that went past the end
  // must come back as far before the content follows.
  MoveTo(_dragStartOffset + Vec2{-moved.x, moved.y});
}

void ScrollView::OnScroll(const PointerEvent& event) {
  const Vec2 step = event.scroll * WHEEL_STEP;
  // A view that is only horizontal also turns the vertical wheel into sideways movement: one notch
  // down adds 96 to x.
  SetOffset(_offset + (vertical ? Vec2{step.x, -step.y} : Vec2{step.x - step.y, 0}));
}

void ScrollView::MoveTo(Vec2 offset) {
  offset = Max(Vec2{}, Min(offset, Range()));
  if (offset == _offset || !content) return;
  UiRect& rect = UiRect::Of(*content);
  // Moves by the difference, which keeps whatever position the rect had at offset zero.
  rect.SetAnchoredPosition(rect.AnchoredPosition() + Vec2{_offset.x - offset.x, offset.y - _offset.y});
  _offset = offset;
  scrolled();
}

void ScrollView::ShowThumb() {
  if (!thumb) return;
  const int axis = vertical ? 1 : 0;
  const float range = Range()[axis], window = Window().Size()[axis];
  thumb->SetActive(range > 1);
  // Also keeps the division by `range` below away from zero.
  if (range <= 1) return;
  const float share = Max(MIN_THUMB_SHARE, window / (window + range));
  const float progress = _offset[axis] / range;
  Anchors anchors = UiRect::Of(*thumb).GetAnchors();
  // Anchors count from the bottom, so the vertical progress is flipped. With a window and a range
  // of 600 each, `share` is 0.5; at offset 300 the thumb spans 0.25 to 0.75.
  anchors.min[axis] = (vertical ? 1 - progress : progress) * (1 - share);
  anchors.max[axis] = anchors.min[axis] + share;
  if (anchors != UiRect::Of(*thumb).GetAnchors()) UiRect::Of(*thumb).SetAnchors(anchors);
}

}  // namespace velkor
