/*
 * Copies the current graphics settings into the preferences, sets a flag beside them and switches
 * to quality index 3. The way back goes through SetResolutionAndFPS, ending in a quality
 * transition that saves. The flag is the only record that a preview is running, so nothing here
 * has to be remembered in memory.
 */
#include "game/replay/ui/graphics_preview.h"

#include "engine/base/preferences.h"
#include "game/core/settings/game_settings.h"
#include "game/core/settings/set_resolution_and_fps.h"

namespace velkor::GraphicsPreview {
namespace {

constexpr int ULTRA_QUALITY_INDEX = 3;

}  // namespace

bool IsAtLeastUltra() {
  const GameSettings& settings = GameSettings::Instance();
  return settings.graphicsIndex >= ULTRA_QUALITY_INDEX && settings.RenderScaleIndex() >= ULTRA_QUALITY_INDEX &&
         settings.optionShadow && settings.optionBloom && settings.optionHBAO && settings.optionRealisticCloud;
}

bool IsActive() { return Preferences::GetFlag("UltraPreview_Active"); }

void Start() {
  // A second start would copy the preview's settings over the player's own, so it returns while
  // one is active.
  if (IsActive() || !SetResolutionAndFPS::Instance) return;
  const GameSettings& settings = GameSettings::Instance();
  Preferences::SetInt("UltraPreview_GraphicsIndex", settings.graphicsIndex);
  Preferences::SetInt("UltraPreview_RenderScaleIndex", settings.RenderScaleIndex());
  Preferences::SetFlag("UltraPreview_Shadow", settings.optionShadow);
  Preferences::SetFlag("UltraPreview_Bloom", settings.optionBloom);
  Preferences::SetFlag("UltraPreview_MotionBlur", settings.optionMotionBlur);
  Preferences::SetFlag("UltraPreview_HBAO", settings.optionHBAO);
  Preferences::SetFlag("UltraPreview_Cloud", settings.optionRealisticCloud);
  // The flag follows the values it vouches for, and Save comes before SetQuality changes anything.
  Preferences::SetFlag("UltraPreview_Active", true);
  Preferences::Save();
  SetResolutionAndFPS::Instance->SetQuality(ULTRA_QUALITY_INDEX);
}

void RestoreGraphicsSettings() {
  if (!IsActive() || !SetResolutionAndFPS::Instance) return;
  SetResolutionAndFPS::RestoreSettingsAfterPreview();
  SetResolutionAndFPS::Instance->StartQualityTransition(/*save=*/true);
}

}  // namespace velkor::GraphicsPreview
