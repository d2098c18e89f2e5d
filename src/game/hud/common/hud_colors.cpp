/*
 * Paints HUD graphics in shared colours and fades them to a target colour over time. ShapeColorSO
 * copies the asset's value when it is enabled, when SetColorSO swaps the asset and, if asked to,
 * when the opacity option changes; a value edited inside the asset shows at the next ApplyColor.
 */
#include "game/hud/common/hud_colors.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/graphic.h"
#include "game/core/settings/game_settings.h"

namespace velkor {
namespace {
const RegisterTypes<ColorSO, ShapeColorSO> registered;
}  // namespace

void ColorSO::Describe(Fields& fields) { VELKOR_FIELDS(fields, value); }

void ShapeColorSO::Describe(Fields& fields) { VELKOR_FIELDS(fields, colorSO, shapeRenderer, applyHudOpacity); }

void ShapeColorSO::SetColorSO(Ref<ColorSO> color) {
  colorSO = color;
  ApplyColor();
}

void ShapeColorSO::ApplyColor() const {
  const auto graphic = shapeRenderer ? shapeRenderer : GetComponent<Graphic>();
  if (!colorSO || !graphic) return;
  // Starting from the asset's own alpha keeps repeated calls from compounding: 0.8 at opacity 0.5
  // gives 0.4 however often this runs.
  graphic->color = colorSO->value;
  if (applyHudOpacity) graphic->color.a *= GameSettings::Instance().optionHudOpacity;
}

void ShapeColorSO::OnEnable() {
  if (applyHudOpacity)
    _opacityChanged = GameSettings::Instance().optionHudOpacity.changed.Connect([this] { ApplyColor(); });
  ApplyColor();
}

std::optional<Color> HDRColorHelper::TryParseHDRColor(std::string_view text, float intensity) {
  const auto color = Color::Parse(text);
  if (!color) return {};
  return *color * Color{intensity, intensity, intensity, intensity};
}

Task<> HDRColorHelper::FadeToHDRColor(Ref<Graphic> graphic, Color target, float seconds) {
  const Color start = graphic ? graphic->color : target;
  // The graphic is tested again after each frame, as it may go away during the fade. Zero seconds
  // skips the loop and goes straight to the target.
  for (float elapsed = 0; graphic && start != target && elapsed < seconds; co_await NextFrame()) {
    elapsed += Time::Delta();
    graphic->color = Lerp(start, target, elapsed / seconds);
  }
  if (graphic) graphic->color = target;
}

}  // namespace velkor
