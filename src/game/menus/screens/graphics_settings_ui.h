#pragma once

#include <optional>

#include "engine/scene/component.h"

namespace velkor {

class GameSettings;
class Selector;
class Toggle;

/// The preset whose options are exactly those that are set.
std::optional<int> DetectQualityPreset(const GameSettings& settings);

/// The settings of the picture, each of which takes effect at once.
class GraphicsSettingsUI final : public Component {
 public:
  Ref<Selector> qualitySelector;  ///< an option for each preset
  Ref<Selector> resolutionSelector;
  Ref<Toggle> toggleShadow;
  Ref<Toggle> toggleBloom;
  Ref<Toggle> toggleMotionBlur;
  Ref<Toggle> toggleHBAO;
  Ref<Toggle> toggleRealisticCloud;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Start() override { Refresh(); }
  void OnEnable() override { Refresh(); }
  void Refresh();
  void OnVFXChanged();
  void OnQualityChanged(int qualityIndex);
  void OnResolutionChanged(int scaleIndex);
};

}  // namespace velkor
