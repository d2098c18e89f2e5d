/*
 * Turns a finger's position along a track into a value from 0 to 1 and places the handle there.
 */
#include "game/hud/touch/line_slider.h"

#include "engine/scene/register.h"
#include "engine/ui/ui_rect.h"

namespace velkor {
namespace {
const RegisterTypes<LineSlider> registered;
}  // namespace

void LineSlider::Describe(Fields& fields) {
  TouchControl::Describe(fields);
  VELKOR_FIELDS(fields, track, handle, vertical);
}

void LineSlider::SetValue(float value) {
  // The value is stored clamped, so 1.3 becomes 1, and the handle moves only if that differs from
  // the old value.
  if (std::exchange(_value, Clamp01(value)) != Clamp01(value)) PlaceHandle();
}

void LineSlider::Move(const PointerEvent& event) {
  UiRect& path = track ? *track : UiRect::Of(Node());
  const Vec2 point = path.ScreenToLocal(event.position);
  const Rect rect = path.LocalRect();
  SetValue(vertical ? InverseLerp(rect.y, rect.y + rect.height, point.y)
                    : InverseLerp(rect.x, rect.x + rect.width, point.x));
  // Raised on every move, even when the value stays the same.
  moved(_value);
}

void LineSlider::PlaceHandle() const {
  if (!handle) return;
  Anchors anchors = handle->GetAnchors();
  if (vertical) {
    // Equal anchors pin the handle to a share of its parent, so it keeps its place when the track
    // is resized.
    anchors.min.y = anchors.max.y = _value;
  } else {
    anchors.min.x = anchors.max.x = _value;
  }
  handle->SetAnchors(anchors);
}

}  // namespace velkor
