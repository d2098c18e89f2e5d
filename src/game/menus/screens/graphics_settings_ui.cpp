/*
 * Ties the controls of the picture settings to GameSettings. The handlers store what the player
 * chose and have SetResolutionAndFPS apply it, while Refresh goes the other way and copies the
 * settings into the controls with Notify::No, so that it does not set the handlers off.
 * DetectQualityPreset compares the single options with the stored preset, and Refresh shows a
 * custom caption when they differ.
 */
#include "game/menus/screens/graphics_settings_ui.h"

#include "engine/base/text.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/widgets/choice.h"
#include "engine/ui/widgets/toggle.h"
#include "game/core/settings/game_settings.h"
#include "game/core/settings/set_resolution_and_fps.h"
#include "game/core/velkor.h"

namespace velkor {
namespace {

const RegisterTypes<GraphicsSettingsUI> registered;

using Picture = SetResolutionAndFPS;

constexpr int PRESET_COUNT = 4;

}  // namespace

std::optional<int> DetectQualityPreset(const GameSettings& settings) {
  const int preset = settings.graphicsIndex;
  // An option fits when it is on from its level upwards and off below: with a level of 2 it has to
  // be off in presets 0 and 1 and on in 2 and 3.
  const auto isAsInPreset = [preset](bool option, int level) { return option == (preset >= level); };
  // Presets 0 and 1 both expect render scale index 1; presets 2 and 3 expect the index equal to
  // their own. A stored index outside 0 to 3 fits no preset.
  const bool matches = preset >= 0 && preset < PRESET_COUNT && settings.RenderScaleIndex() == std::max(preset, 1) &&
                       isAsInPreset(settings.optionBloom, Picture::QUALITY_LEVEL_BLOOM) &&
                       isAsInPreset(settings.optionRealisticCloud, Picture::QUALITY_LEVEL_REALISTIC_CLOUD) &&
                       isAsInPreset(settings.optionShadow, Picture::QUALITY_LEVEL_SHADOW) &&
                       isAsInPreset(settings.optionHBAO, Picture::QUALITY_LEVEL_HBAO) &&
                       isAsInPreset(settings.optionMotionBlur, Picture::QUALITY_LEVEL_MOTION_BLUR);
  return matches ? std::optional(preset) : std::nullopt;
}

void GraphicsSettingsUI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, qualitySelector, resolutionSelector, toggleShadow, toggleBloom, toggleMotionBlur, toggleHBAO,
                toggleRealisticCloud);
}

void GraphicsSettingsUI::Awake() {
  std::vector<std::string> scales;
  for (const float scale : Picture::RENDER_SCALES) scales.push_back(FormatFixed(scale, 1) + "x");
  // The options keep the order of RENDER_SCALES, so the selector's index is the scale index that
  // OnResolutionChanged stores.
  resolutionSelector->SetOptions(std::move(scales));

  Listen(qualitySelector->changed, &GraphicsSettingsUI::OnQualityChanged);
  Listen(resolutionSelector->changed, &GraphicsSettingsUI::OnResolutionChanged);
  Listen(Picture::OnResolutionChanged(), &GraphicsSettingsUI::Refresh);
  for (const auto toggle : {toggleShadow, toggleBloom, toggleMotionBlur, toggleHBAO, toggleRealisticCloud})
    Listen(toggle->changed, &GraphicsSettingsUI::OnVFXChanged);
}

void GraphicsSettingsUI::Refresh() {
  const GameSettings& settings = GameSettings::Instance();
  toggleShadow->SetOn(settings.optionShadow, Notify::No);
  toggleBloom->SetOn(settings.optionBloom, Notify::No);
  toggleMotionBlur->SetOn(settings.optionMotionBlur, Notify::No);
  toggleHBAO->SetOn(settings.optionHBAO, Notify::No);
  toggleRealisticCloud->SetOn(settings.optionRealisticCloud, Notify::No);
  resolutionSelector->SetIndex(settings.RenderScaleIndex(), Notify::No);
  // The stored preset stays selected even when single options differ from it; only the caption
  // then says so.
  qualitySelector->SetIndex(settings.graphicsIndex, Notify::No);
  if (!DetectQualityPreset(settings)) qualitySelector->ShowCaption(Localization::Get("Menu-Custom"));
}

// Serves all five toggles by storing every one of them, whichever was clicked. The toggles must
// therefore mirror the settings beforehand, or a click on one would overwrite the others with
// stale values.
void GraphicsSettingsUI::OnVFXChanged() {
  GameSettings& settings = GameSettings::Instance();
  settings.optionShadow.Set(toggleShadow->IsOn());
  settings.optionBloom.Set(toggleBloom->IsOn());
  settings.optionMotionBlur.Set(toggleMotionBlur->IsOn());
  settings.optionHBAO.Set(toggleHBAO->IsOn());
  settings.optionRealisticCloud.Set(toggleRealisticCloud->IsOn());
  Picture::Instance->RefreshVFX();
  Picture::Instance->RefreshShadow();
  Picture::Instance->SetSkyQuality(settings.optionRealisticCloud ? 1 : 0);
  // Compares with the preset again, so switching an option back by hand also takes the custom
  // caption away.
  Refresh();
}

void GraphicsSettingsUI::OnQualityChanged(int qualityIndex) {
  Picture::Instance->SetQuality(qualityIndex);
  Refresh();
}

void GraphicsSettingsUI::OnResolutionChanged(int scaleIndex) {
  GameSettings::Instance().SetRenderScaleIndex(scaleIndex);
  Picture::Instance->ApplyRenderScale(scaleIndex);
  Velkor::Instance->Save(false);
}

}  // namespace velkor
