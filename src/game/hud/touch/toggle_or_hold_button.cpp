/*
 * Lights buttons by recolouring their face and label, and makes one kind react to touch according
 * to its mode. A press or release passes through `React`, which drives the control and then
 * lights, flashes or leaves the lamp; `Update` ends a flash.
 */
#include "game/hud/touch/toggle_or_hold_button.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace velkor {
namespace {

const RegisterTypes<ToggleOrHoldButton, OnOffButton> registered;

void Grow(UiRect& rect, Vec2 eachSide) { rect.SetOffsets(rect.OffsetMin() - eachSide, rect.OffsetMax() + eachSide); }

}  // namespace

void ButtonLamp::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, background, labelOrIcon, onColor, offColor, textOnColor, textOffColor);
}

void ButtonLamp::Show(bool on) const {
  if (background) background->color = on ? onColor : offColor;
  for (const auto graphic : labelOrIcon) {
    if (graphic) graphic->color = on ? textOnColor : textOffColor;
  }
}

void ToggleOrHoldButton::Describe(Fields& fields) {
  TouchControl::Describe(fields);
  VELKOR_FIELDS(fields, mode, lamp, touchAreaExpand, flashDuration);
}

void ToggleOrHoldButton::SetOn(bool on) {
  if (std::exchange(_isOn, on) != on) RefreshUI();
}

void ToggleOrHoldButton::Flash() {
  SetOn(true);
  _flashTimer = flashDuration;
}

void ToggleOrHoldButton::Start() {
  ExpandTouchArea();
  // `SetOn` repaints only on a change, so the first state has to be painted here.
  RefreshUI();
}

void ToggleOrHoldButton::Update() {
  if (!IsFlashing()) return;
  // Unscaled time lets a flash end even while the game's time is stopped.
  _flashTimer -= Time::UnscaledDelta();
  if (!IsFlashing()) SetOn(false);
}

void ToggleOrHoldButton::React(bool held, const Signal<>& event) {
  Drive({held ? 1.0f : 0.0f, 0});
  if (mode == Mode::Hold) SetOn(held);
  if (mode == Mode::Button && event.HasSubscribers()) Flash();
}

void ToggleOrHoldButton::ExpandTouchArea() const {
  if (touchAreaExpand <= 0 || !lamp.background) return;
  UiRect& root = UiRect::Of(Node());
  // Measured before the root grows. A size of 100 with 0.2 adds 10 on each side, and the face is
  // drawn in by the same 10, so a face stretched over the root keeps its look.
  const Vec2 eachSide = root.Size() * (touchAreaExpand / 2);
  Grow(root, eachSide);
  Grow(lamp.background->GetRect(), -eachSide);
}

void OnOffButton::Describe(Fields& fields) { VELKOR_FIELDS(fields, lamp); }

void OnOffButton::SetOn(bool on) {
  if (std::exchange(_isOn, on) != on) RefreshUI();
}

}  // namespace velkor
