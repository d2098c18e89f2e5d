#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

/// Turns the graphics options into the picture: tier, resolution, effects and clouds. On the first run it picks a tier
/// by the frame rate that it measures.
class SetResolutionAndFPS final : public Component {
 public:
  static inline Ref<SetResolutionAndFPS> Instance;

  static constexpr int TARGET_FPS = 60;
  static constexpr float AUTO_QUALITY_FPS_TARGET = 50;
  static constexpr float AUTO_QUALITY_MEASURE_SECONDS = 3;
  static constexpr std::array RENDER_SCALES{0.5f, 0.7f, 0.8f, 1.0f};
  static constexpr float HIDDEN_SCALE_MULTIPLIER = 0.8f;

  // The tiers from which `SetQuality` switches each option on.
  static constexpr int QUALITY_LEVEL_BLOOM = 1;
  static constexpr int QUALITY_LEVEL_REALISTIC_CLOUD = 2;
  static constexpr int QUALITY_LEVEL_SHADOW = 3;
  static constexpr int QUALITY_LEVEL_HBAO = 3;
  static constexpr int QUALITY_LEVEL_MOTION_BLUR = 10;

  bool initializeSelf = false;  ///< for scenes without the main controller
  std::vector<Ref<SceneObject>> tier2PlusObjects;
  std::vector<Ref<SceneObject>> tier3PlusObjects;
  std::vector<Ref<SceneObject>> tier3OnlyOptions;

  void Describe(Fields& fields);

  /// Raised with "<width>x<height>".
  static Signal<std::string>& OnResolutionChanged();

  /// The size in pixels at which the world is drawn on a display.
  static Vec2 RenderResolution(int scaleIndex, Vec2 displaySize);

  void OnGameLoaded();

  /// The replay screen shows off the best graphics for a while. This brings the player's own settings back, also if the
  /// game ended meanwhile.
  static void RestoreSettingsAfterPreview();

  /// Sets a tier with its options, applies it and saves.
  void SetQuality(int qualityIndex);
  void StartQualityTransition(bool save);
  void ApplyCurrentSettings() { StartQualityTransition(false); }

  void ApplyRenderScale(int scaleIndex);
  void ApplyTierObjects();
  void RefreshVFX();
  void RefreshShadow();
  void RefreshHDR();
  void SetSkyQuality(int qualityIndex);
  void SetSkyCloudShadows(bool enabled);

 private:
  void Awake() override;
  void Start() override;
  Task<> CheckFPSAfterLoad();
  Task<bool> HoldsFrameRateAt(int qualityIndex);

  float _originalShadowDistance = 0;
};

}  // namespace velkor
