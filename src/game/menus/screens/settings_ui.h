#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "game/core/settings/setting.h"

namespace velkor {

class Button;
class Slider;
class Text;
class Toggle;

/// The options of play, controls and sound. What can be seen or heard follows its slider at once; the rest is written
/// when the screen is left.
class SettingsUI final : public Component {
 public:
  static constexpr int HIDDEN_DEBUG_MODE_TOUCH_COUNT = 10;

  Ref<Toggle> toggleRealisticAircraft;
  Ref<Text> realisticMultiplierText;
  Ref<Toggle> toggleAircraftInvertY;
  Ref<Toggle> toggleKeepTrackingAfterKill;
  Ref<Toggle> toggleFixedJoystick;
  Ref<Toggle> toggleAutoCannon;
  Ref<Toggle> toggleCockpitHeadMotion;
  Ref<Toggle> toggleThrottleSlider;
  Ref<Toggle> toggleRudderSlider;
  Ref<Toggle> toggleShowFPS;
  Ref<Slider> sliderMobileControllerOpacity;
  Ref<Slider> sliderHudOpacity;
  Ref<Slider> sliderCamSensitivity;
  Ref<Slider> sliderSFXVolume;
  Ref<Slider> sliderUIScale;
  Ref<Button> quitButton;

  // Each hidden button shows or hides its group, once a visit.
  Ref<Button> hiddenDebugModeButton;
  Ref<SceneObject> testerModeOnly;
  Ref<Button> tarviskOnlyButton;
  Ref<SceneObject> tarviskOnly;
  Ref<Text> pkgName;

  void Describe(Fields& fields);

 private:
  struct SwitchBinding {
    Ref<Toggle> toggle;
    Setting<bool>* option;
  };

  struct SliderBinding {
    Ref<Slider> slider;
    Setting<float>* option;
    float stepsPerUnit = 10;
    bool writesAtOnce = true;
  };

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void BindOptions();
  void OnSliderChanged(const SliderBinding& binding);
  void OnHiddenButtonClicked(int& touchCount, Setting<bool>& mode);
  void UpdateFlightModeRows();
  void UpdateHiddenGroups();
  void Apply();

  std::vector<SwitchBinding> _switches;
  std::vector<SliderBinding> _sliders;
  int _hiddenDebugModeTouchCount = 0;
  int _tarviskDebugModeTouchCount = 0;
};

}  // namespace velkor
