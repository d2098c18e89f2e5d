/*
 * Carries the player's graphics options over into the render settings. `SetQuality` writes a tier
 * and its options to `GameSettings` and then calls `StartQualityTransition`, which reads them back
 * from there and applies level, render scale, tier objects, effects, shadows and sky in turn.
 * `OnGameLoaded` restores an interrupted preview before it applies anything, and may then start a
 * task that tries tiers through `SetQuality`. `Awake` has to run before shadows are refreshed,
 * since it records the distance that they return to.
 */
#include "game/core/settings/set_resolution_and_fps.h"

#include "engine/base/preferences.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/environment/sky.h"
#include "engine/render/graphics.h"
#include "engine/render/properties.h"
#include "engine/scene/clock.h"
#include "engine/scene/object_lists.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/core/settings/game_settings.h"
#include "game/core/velkor.h"

namespace velkor {
namespace {

const RegisterTypes<SetResolutionAndFPS> registered;

constexpr int TOP_TIER = 3;
constexpr int FRAMES_BEFORE_FPS_CHECK = 30;
constexpr int LOW_MEMORY_MEGABYTES = 4096;

}  // namespace

void SetResolutionAndFPS::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, initializeSelf, tier2PlusObjects, tier3PlusObjects, tier3OnlyOptions);
}

Signal<std::string>& SetResolutionAndFPS::OnResolutionChanged() {
  static WorldLocal<Signal<std::string>> changed;
  return *changed;
}

Vec2 SetResolutionAndFPS::RenderResolution(int scaleIndex, Vec2 displaySize) {
  // An index outside the table is clamped to its ends. Index 1 on a 1920x1080 display gives 0.7 *
  // 0.8 = 0.56, so 1075.2 x 604.8, rounded to 1075x605.
  const float scale = RENDER_SCALES[std::clamp(scaleIndex, 0, static_cast<int>(RENDER_SCALES.size()) - 1)];
  const Vec2 size = displaySize * (scale * HIDDEN_SCALE_MULTIPLIER);
  return Max(Vec2{Round(size.x), Round(size.y)}, Vec2{1, 1});
}

void SetResolutionAndFPS::Awake() {
  Instance = this;
  // Taken before `RefreshShadow` can set the distance to 0, because switching shadows on again
  // brings this value back.
  _originalShadowDistance = Graphics::Quality().shadowDistance;
  Graphics::Quality().halveTextures = Device::MemoryMegabytes() <= LOW_MEMORY_MEGABYTES;
  // A new window height changes the ratio in `ApplyRenderScale`, so the scale is worked out again.
  Listen(Screen::Resized(), [this] { ApplyRenderScale(GameSettings::Instance().RenderScaleIndex()); });
}

void SetResolutionAndFPS::Start() {
  if (initializeSelf) OnGameLoaded();
}

// Only stores the options; the caller has to apply them afterwards, as `OnGameLoaded` does.
void SetResolutionAndFPS::RestoreSettingsAfterPreview() {
  if (!Preferences::GetFlag("UltraPreview_Active")) return;
  GameSettings& settings = GameSettings::Instance();
  settings.graphicsIndex.Set(Preferences::GetInt("UltraPreview_GraphicsIndex"));
  settings.SetRenderScaleIndex(Preferences::GetInt("UltraPreview_RenderScaleIndex"));
  settings.optionShadow.Set(Preferences::GetFlag("UltraPreview_Shadow"));
  settings.optionBloom.Set(Preferences::GetFlag("UltraPreview_Bloom"));
  settings.optionMotionBlur.Set(Preferences::GetFlag("UltraPreview_MotionBlur"));
  settings.optionHBAO.Set(Preferences::GetFlag("UltraPreview_HBAO"));
  settings.optionRealisticCloud.Set(Preferences::GetFlag("UltraPreview_Cloud"));
  // Cleared last, so that a restore cut short is repeated at the next call.
  Preferences::SetFlag("UltraPreview_Active", false);
}

void SetResolutionAndFPS::OnGameLoaded() {
  GameSettings& settings = GameSettings::Instance();
  Screen::SetTargetFrameRate(TARGET_FPS);
  RestoreSettingsAfterPreview();
  // The lowest tier is not left with the lowest scale, which would draw only 0.5 * 0.8 = 40% of
  // the display's height.
  if (settings.graphicsIndex == 0 && settings.RenderScaleIndex() == 0) settings.SetRenderScaleIndex(1);
  ApplyCurrentSettings();
  if (settings.autoQualityDone3) return;
  if (Window::Current()) {
    StartTask(CheckFPSAfterLoad());
  } else if (!Preferences::Has("GraphicsIndex")) {
    SetQuality(TOP_TIER);  // there is no frame rate to measure, and a screenshot may take its time
  }
}

void SetResolutionAndFPS::SetQuality(int qualityIndex) {
  GameSettings& settings = GameSettings::Instance();
  settings.graphicsIndex.Set(qualityIndex);
  settings.optionShadow.Set(qualityIndex >= QUALITY_LEVEL_SHADOW);
  settings.optionBloom.Set(qualityIndex >= QUALITY_LEVEL_BLOOM);
  settings.optionRealisticCloud.Set(qualityIndex >= QUALITY_LEVEL_REALISTIC_CLOUD);
  settings.optionHBAO.Set(qualityIndex >= QUALITY_LEVEL_HBAO);
  settings.optionMotionBlur.Set(qualityIndex >= QUALITY_LEVEL_MOTION_BLUR);
  // Tier 0 is raised to index 1 as well, so tiers 1 to 3 get 0.7, 0.8 and 1.0, and 0.5 is never
  // picked here.
  settings.SetRenderScaleIndex(std::max(qualityIndex, 1));
  StartQualityTransition(/*save=*/true);
}

void SetResolutionAndFPS::StartQualityTransition(bool save) {
  const GameSettings& settings = GameSettings::Instance();
  // The level has to be set before `SetSkyQuality` below, which reads it.
  Graphics::Quality().level = std::clamp(settings.graphicsIndex.Get(), 0, TOP_TIER);
  ApplyRenderScale(settings.RenderScaleIndex());
  ApplyTierObjects();
  RefreshVFX();
  RefreshShadow();
  SetSkyQuality(settings.optionRealisticCloud ? 1 : 0);
  if (save && Velkor::Instance) Velkor::Instance->Save(false);
}

// A window that is smaller than that share of the display is drawn in full.
void SetResolutionAndFPS::ApplyRenderScale(int scaleIndex) {
  // The height comes from the whole display but is divided by the window's. At index 1 on a
  // display 1080 high it is 605, so a window 720 high gets 605 / 720 = 0.84, and one 500 high is
  // capped at 1.
  const float height = RenderResolution(scaleIndex, Screen::DisplaySize()).y;
  const float scale = Graphics::Quality().renderScale = Min(height / Screen::Size().y, 1);
  OnResolutionChanged()(
      fmt::format("{0}x{1}", RoundToInt(Screen::Size().x * scale), RoundToInt(Screen::Size().y * scale)));
}

void SetResolutionAndFPS::ApplyTierObjects() {
  const int tier = GameSettings::Instance().graphicsIndex;
  // The list names count tiers from 1 and the index from 0: index 1 shows this list, and index 2
  // the other two as well.
  SetAllActive(tier2PlusObjects, tier >= 1);
  SetAllActive(tier3PlusObjects, tier >= 2);
  SetAllActive(tier3OnlyOptions, tier >= 2);
}

void SetResolutionAndFPS::RefreshVFX() {
  const GameSettings& settings = GameSettings::Instance();
  Graphics::Quality().bloom = settings.optionBloom;
  Graphics::Quality().motionBlur = settings.optionMotionBlur;
  Graphics::Quality().ambientOcclusion = settings.optionHBAO;
}

void SetResolutionAndFPS::RefreshShadow() {
  Graphics::Quality().shadowDistance = GameSettings::Instance().optionShadow ? _originalShadowDistance : 0;
  RefreshHDR();
}

// HDR follows bloom but is refreshed through `RefreshShadow`, so `RefreshVFX` alone does not carry
// a change of bloom this far.
void SetResolutionAndFPS::RefreshHDR() { Graphics::Quality().hdr = GameSettings::Instance().optionBloom; }

void SetResolutionAndFPS::SetSkyQuality(int qualityIndex) {
  // The argument acts as a switch: when it is not 0, the sky takes the quality level, raised to at
  // least 1.
  if (Sky::Instance) Sky::Instance->quality = qualityIndex == 0 ? 0 : std::max(Graphics::Quality().level, 1);
  SetSkyCloudShadows(qualityIndex != 0);
}

void SetResolutionAndFPS::SetSkyCloudShadows(bool enabled) {
  if (Sky::Instance) Sky::Instance->cloudShadows = enabled;
}

Task<> SetResolutionAndFPS::CheckFPSAfterLoad() {
  co_await Frames(FRAMES_BEFORE_FPS_CHECK);
  // Tier 1 stays if it is too slow, since there is no step down from it. If it holds, tier 2 is
  // tried and kept, or given up for tier 1 again. The outcome is thus 1 or 2, never 0 or 3.
  if (co_await HoldsFrameRateAt(1)) {
    if (!co_await HoldsFrameRateAt(2)) SetQuality(1);
  }
  // Until this line has run, each load with a window measures again.
  GameSettings::Instance().autoQualityDone3.Set(true);
}

Task<bool> SetResolutionAndFPS::HoldsFrameRateAt(int qualityIndex) {
  // The tier stays applied and saved whatever the result, so the caller has to undo it.
  SetQuality(qualityIndex);
  const int firstFrame = Time::FrameCount();
  co_await RealSeconds(AUTO_QUALITY_MEASURE_SECONDS);
  // 150 frames in 3 seconds make 50 and just pass; 149 do not.
  co_return static_cast<float>(Time::FrameCount() - firstFrame) / AUTO_QUALITY_MEASURE_SECONDS >=
      AUTO_QUALITY_FPS_TARGET;
}

}  // namespace velkor
