/*
 * Keeps a number between two ends and shows it by moving the anchors of `fill` and `handle`.
 * Pointer, keys and code meet in `SetValue`, which rounds, clamps, redraws and then signals a real
 * change.
 */
#include "engine/ui/widgets/slider.h"

#include "engine/scene/register.h"
#include "engine/ui/ui_rect.h"

namespace velkor {
namespace {

const RegisterTypes<Slider> registered;

constexpr float KEY_STEPS = 20;

}  // namespace

void Slider::Describe(Fields& fields) {
  Selectable::Describe(fields);
  VELKOR_FIELDS(fields, minValue, maxValue, wholeNumbers, vertical, readOnly, fill, handle, _value);
}

float Slider::Fraction() const { return InverseLerp(minValue, maxValue, _value); }

void Slider::SetValue(float value, Notify notify) {
  // NaN is unequal to itself, so once stored it would count as a change on each call.
  if (std::isnan(value)) return;
  value = Clamp(wholeNumbers ? Round(value) : value, minValue, maxValue);
  const bool differs = std::exchange(_value, value) != value;
  // Redrawn even for an equal value, since the ends may have been changed in the meantime.
  Show();
  if (differs && notify == Notify::Yes) changed(value);
}

void Slider::OnEnable() { Show(); }

void Slider::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  OnDrag(event);
}

void Slider::OnPointerUp(const PointerEvent& event) {
  Selectable::OnPointerUp(event);
  if (IsInteractable()) released();
}

void Slider::OnDrag(const PointerEvent& event) {
  if (!IsInteractable()) return;
  UiRect& track = UiRect::Of(handle ? *handle->Parent() : fill ? *fill->Parent() : Node());
  const Rect rect = track.LocalRect();
  const int axis = vertical ? 1 : 0;
  // On a track from 0 to 200 a pointer at 60 gives 0.3, which between ends of 10 and 20 becomes
  // 13.
  const float fraction = InverseLerp(rect.Min()[axis], rect.Max()[axis], track.ScreenToLocal(event.position)[axis]);
  SetValue(Lerp(minValue, maxValue, fraction));
}

bool Slider::OnNavigate(Vec2 direction) {
  const float sign = vertical ? direction.y : direction.x;
  // A step across the slider's axis is left unused for the caller.
  if (sign == 0) return false;
  const float step = (maxValue - minValue) / KEY_STEPS;
  // Whole numbers from 0 to 5 give a step of 0.25, which rounds to 0; the floor of 1 keeps the
  // keys working.
  SetValue(_value + sign * (wholeNumbers ? Max(1, Round(step)) : step));
  return true;
}

void Slider::Show() {
  // `fill` spans from 0 to the fraction, while both anchors of `handle` meet at it.
  const auto span = [this](Ref<SceneObject> object, float from) {
    if (!object) return;
    Anchors anchors = UiRect::Of(*object).GetAnchors();
    anchors.min[vertical ? 1 : 0] = from;
    anchors.max[vertical ? 1 : 0] = Fraction();
    UiRect::Of(*object).SetAnchors(anchors);
  };
  span(fill, 0);
  span(handle, Fraction());
}

}  // namespace velkor
