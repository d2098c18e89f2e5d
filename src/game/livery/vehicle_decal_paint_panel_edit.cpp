// The edits of the selected stamp: its size, turn and colour on sliders, mirror, flip, copy and delete, the placing
// of a new one, and the ring that marks it on the vehicle.

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/base/text.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "game/livery/vehicle_decal_paint_mode.h"
#include "game/livery/vehicle_decal_paint_panel.h"

namespace velkor {
namespace {

// Turns slider moves and button clicks into edits of the paint mode's selected stamp, and shows
// that stamp's state back on the same controls. A size or angle is snapped, then sent to the
// selected stamp or, when there is none, kept in the mode as a pending value. RefreshEditPanel
// runs the other way, from stamp to controls, and `_syncingSliders` keeps the two directions from
// feeding each other. The ring is placed apart from both, in LateUpdate, since its place depends
// on the camera.
constexpr float MIN_ANGLE = -180, MAX_ANGLE = 180;
constexpr float MARKER_SCALE = 2.6f;  ///< the ring's side, in stamp radii as the screen shows them
constexpr float RELATIVE_TOLERANCE = 1e-6f;

/// As near as a slider's value needs to be to a snapped one to be left alone.
bool Near(float a, float b) {
  const float scale = std::max(std::abs(a), std::abs(b));
  // The tolerance grows with the values, about 0.00009 at an angle of 90; the epsilon floor takes
  // over near zero, where a relative tolerance would shrink to nothing.
  return std::abs(a - b) <= std::max(RELATIVE_TOLERANCE * scale, std::numeric_limits<float>::epsilon() * 8);
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetShown(const Ref<Button>& button, bool shown) {
  if (button) button->Node().SetActive(shown);
}

void SetText(const Ref<Text>& text, std::string_view value) {
  if (text) text->SetText(value);
}

/// A colour slider's value as a byte: truncated, and wrapped into 0..255.
int Channel(float value) { return (static_cast<int>(value) % 256 + 256) % 256; }

}  // namespace

// Counts the steps, rounds the count and scales back: 1.26 by 0.1 is 12.6 steps, so 13, so about
// 1.3. The product can be off in its last bits, hence Near in ApplySizeSlider. `step` must not be
// zero.
float VehicleDecalPaintPanel::Snap(float value, float step) { return std::nearbyint(value / step) * step; }

std::string VehicleDecalPaintPanel::ColorHexOf(float red, float green, float blue) {
  // Six digits and the terminator. Channel's range keeps each part to two digits: 255, 128.9 and 0
  // give "FF8000".
  char text[7];
  std::snprintf(text, sizeof text, "%02X%02X%02X", Channel(red), Channel(green), Channel(blue));
  return text;
}

std::string VehicleDecalPaintPanel::SizeText(float value) { return FormatFixed(value, 1); }

std::string VehicleDecalPaintPanel::AngleText(float degrees) { return FormatFixed(std::nearbyint(degrees), 0) + "°"; }

// Three states are told apart: nothing to edit hides both panels, placing offers confirm and
// cancel, and a selection outside placing offers copy and delete.
void VehicleDecalPaintPanel::RefreshEditPanel() {
  const VehicleDecalPaintMode* mode = _mode ? _mode.Get() : nullptr;
  const DecalStamp* stamp = mode ? mode->SelectedStamp() : nullptr;
  const bool selected = stamp != nullptr;
  const bool placing = mode && mode->IsPlacing();
  SetShown(editPanel, placing || selected);
  if (selectionMarker) selectionMarker->Node().SetActive(selected && !placing);
  if (!placing && !selected) {
    // The return below skips the line that would otherwise hide the colours, so they are hidden
    // here.
    SetShown(colorPanel, false);
    return;
  }
  SetShown(duplicateButton, selected && !placing);
  SetShown(deleteButton, selected && !placing);
  SetShown(mirrorButton, selected);
  SetShown(confirmPlaceButton, placing);
  SetShown(cancelPlaceButton, placing);
  const bool mirrored = stamp && stamp->mirror;
  if (mirrorButton && mirrorButton->iconImage) mirrorButton->iconImage->color = mirrored ? Color::WHITE : mirrorOffTint;
  // Flip is offered only while the stamp is mirrored, so a mirror toggle has to be followed by a
  // refresh.
  SetShown(flipButton, mirrored);
  if (flipButton && flipButton->iconImage)
    flipButton->iconImage->color = stamp && stamp->flip ? Color::WHITE : mirrorOffTint;
  SetShown(colorPanel, stamp && stamp->IsShape());
  SyncSliders();
  RefreshValueTexts();
  RefreshListHighlight();
}

void VehicleDecalPaintPanel::SyncSliders() {
  const DecalStamp* stamp = _mode ? _mode->SelectedStamp() : nullptr;
  if (!stamp) return;
  // While this is set, the slider handlers return at once, so loading a stamp's values cannot
  // write snapped ones back into it.
  _syncingSliders = true;
  for (const Ref<Slider>& slider : {widthSlider, heightSlider}) {
    if (!slider) continue;
    slider->minValue = _mode->MinRadius();
    slider->maxValue = _mode->MaxRadius();
  }
  if (widthSlider) widthSlider->SetValue(stamp->Width(), Notify::No);
  if (heightSlider) heightSlider->SetValue(stamp->Height(), Notify::No);
  if (rotateSlider) {
    rotateSlider->minValue = MIN_ANGLE;
    rotateSlider->maxValue = MAX_ANGLE;
    rotateSlider->SetValue(stamp->angle, Notify::No);
  }
  if (stamp->IsShape()) {
    const Color tint = stamp->Tint();
    // Rounded because later steps truncate: a tint stored as 127/255 could come back as 126.99999
    // and lose one level on the next colour edit.
    if (redSlider) redSlider->SetValue(std::nearbyint(tint.r * 255), Notify::No);
    if (greenSlider) greenSlider->SetValue(std::nearbyint(tint.g * 255), Notify::No);
    if (blueSlider) blueSlider->SetValue(std::nearbyint(tint.b * 255), Notify::No);
  }
  _syncingSliders = false;
}

// Reads the sliders and not the stamp, so the texts also hold for pending values when nothing is
// selected.
void VehicleDecalPaintPanel::RefreshValueTexts() {
  if (widthSlider) SetText(widthValueText, SizeText(widthSlider->Value()));
  if (heightSlider) SetText(heightValueText, SizeText(heightSlider->Value()));
  if (rotateSlider) SetText(rotateValueText, AngleText(rotateSlider->Value()));
  if (redSlider) SetText(redValueText, std::to_string(static_cast<int>(redSlider->Value())));
  if (greenSlider) SetText(greenValueText, std::to_string(static_cast<int>(greenSlider->Value())));
  if (blueSlider) SetText(blueValueText, std::to_string(static_cast<int>(blueSlider->Value())));
}

// Shared by width, height and angle: `edit` is the mode's setter for a selected stamp, `pending`
// the mode's field that takes the value when there is no selection.
void VehicleDecalPaintPanel::ApplySizeSlider(const Ref<Slider>& slider, float step,
                                             void (VehicleDecalPaintMode::*edit)(float),
                                             float VehicleDecalPaintMode::* pending) {
  if (_syncingSliders || !slider) return;
  const float snapped = Snap(slider->Value(), step);
  // The handle jumps to the snapped value, without notice, as a notice would call this handler
  // again from within itself.
  if (!Near(snapped, slider->Value())) slider->SetValue(snapped, Notify::No);
  if (_mode) {
    if (_mode->HasSelection()) {
      ((*_mode).*edit)(snapped);
    } else {
      (*_mode).*pending = snapped;
    }
  }
  RefreshValueTexts();
}

void VehicleDecalPaintPanel::OnWidthSliderChanged(float) {
  ApplySizeSlider(widthSlider, WidthStep, &VehicleDecalPaintMode::SetSelectedWidth,
                  &VehicleDecalPaintMode::pendingWidth);
}

void VehicleDecalPaintPanel::OnHeightSliderChanged(float) {
  ApplySizeSlider(heightSlider, HeightStep, &VehicleDecalPaintMode::SetSelectedHeight,
                  &VehicleDecalPaintMode::pendingHeight);
}

void VehicleDecalPaintPanel::OnRotateSliderChanged(float) {
  ApplySizeSlider(rotateSlider, RotateStep, &VehicleDecalPaintMode::SetSelectedAngle,
                  &VehicleDecalPaintMode::pendingAngle);
}

void VehicleDecalPaintPanel::OnColorSliderChanged(float) {
  if (_syncingSliders || !_mode || !redSlider || !greenSlider || !blueSlider) return;
  // The three channels go as one colour, so a move of one slider also resends the other two; that
  // is why all three must exist.
  _mode->SetSelectedColor(ColorHexOf(redSlider->Value(), greenSlider->Value(), blueSlider->Value()));
  RefreshValueTexts();
  // Only this row's icon is recoloured here, without rebuilding the list. The bound matters
  // because BuildRow adds no icons when there is no list content.
  const int index = _mode->SelectedIndex;
  if (const DecalStamp* stamp = _mode->SelectedStamp(); stamp && index < std::ssize(rowIcons) && rowIcons[index])
    rowIcons[index]->color = stamp->Tint();
}

void VehicleDecalPaintPanel::OnMirrorClicked() {
  if (!_mode || !_mode->HasSelection()) return;
  _mode->ToggleSelectedMirror();
  RefreshEditPanel();
}

void VehicleDecalPaintPanel::OnFlipClicked() {
  if (!_mode || !_mode->HasSelection()) return;
  _mode->ToggleSelectedFlip();
  RefreshEditPanel();
}

void VehicleDecalPaintPanel::OnDuplicateClicked() {
  if (_mode) _mode->DuplicateSelected();
}

void VehicleDecalPaintPanel::OnDeleteClicked() {
  if (_mode) _mode->DeleteSelected();
}

void VehicleDecalPaintPanel::OnConfirmPlaceClicked() {
  if (_mode) _mode->CommitPlacement();
  RefreshEditPanel();
}

void VehicleDecalPaintPanel::OnCancelPlaceClicked() {
  if (_mode) _mode->CancelPlacement();
  RefreshEditPanel();
}

void VehicleDecalPaintPanel::LateUpdate() {
  if (_mode && _mode->HasSelection() && !_mode->IsPlacing()) PlaceSelectionMarker();
}

// Reads `_mode` unchecked: the caller must make sure that it is set, as LateUpdate does.
void VehicleDecalPaintPanel::PlaceSelectionMarker() {
  const DecalStamp* stamp = _mode->SelectedStamp();
  const auto camera = _mode->RaycastCamera();
  const auto unit = _mode->UnitTransform();
  if (!selectionMarker || !stamp || !camera || !unit) return;
  const Vec3 world = unit->TransformPoint(stamp->localPos);
  const Vec3 screen = camera->WorldToScreenPoint(world);
  SceneObject& marker = selectionMarker->Node();
  // At or behind the camera's plane the projected point means nothing, so the ring hides until the
  // stamp is in front again.
  if (screen.z <= 0) return marker.SetActive(false);
  marker.SetActive(true);
  const Ref<SceneObject> parent = marker.Parent();
  if (!parent) return;
  UiRect& area = UiRect::Of(*parent);
  const Vec2 local = area.ScreenToLocal({screen.x, screen.y});
  selectionMarker->SetAnchors(Anchors::At({0.5f, 0.5f}));
  // The anchor is the parent's centre, so the point is taken relative to it: in a parent spanning
  // x from 0 to 800, a local x of 500 becomes 100.
  selectionMarker->SetAnchoredPosition(local - area.LocalRect().Center());
  // Projects a second point, one radius to the camera's right, to learn the stamp's radius in
  // pixels at this distance. Dividing by the canvas scale gives layout units: 50 pixels at scale 2
  // make a ring of 2.6 * 50 / 2 = 65.
  const Vec3 aside = camera->WorldToScreenPoint(world + camera->Node().Right() * stamp->radius);
  const auto canvas = Canvas::RootOf(marker);
  const float scale = canvas ? canvas->ScaleFactor() : 1;
  const float side = MARKER_SCALE * Distance(Vec2{screen.x, screen.y}, Vec2{aside.x, aside.y}) / scale;
  selectionMarker->SetSizeDelta({side, side});
}

}  // namespace velkor
