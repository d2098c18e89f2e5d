/*
 * Ties toggles and sliders to entries of GameSettings through two tables, which Awake has built
 * before it subscribes to anything. OnEnable loads the controls from the settings, a moved slider
 * is snapped and may write at once, and Apply writes the controls back when the screen is disabled
 * or the player quits. The realistic flight toggle stays out of the tables, since a match may
 * override it. Two further buttons count presses to switch hidden modes.
 */
#include "game/menus/screens/settings_ui.h"

#include "engine/base/preferences.h"
#include "engine/base/scalar.h"
#include "engine/base/text.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/toggle.h"
#include "game/core/settings/game_settings.h"
#include "game/core/velkor.h"
#include "game/menus/screens/main_ui.h"
#include "game/menus/store/storefront.h"

namespace velkor {
namespace {

const RegisterTypes<SettingsUI> registered;

// Shows a fraction as a percentage, 0.7 as 70. The slider is set without notice because
// OnSliderChanged calls this while it answers that slider's own change.
void ShowValue(Slider& slider, float value) {
  slider.SetValue(value, Notify::No);
  if (slider.label) slider.label->SetText(FormatFixed(value * 100) + "%");
}

}  // namespace

void SettingsUI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, toggleRealisticAircraft, realisticMultiplierText, toggleAircraftInvertY,
                toggleKeepTrackingAfterKill, toggleFixedJoystick, toggleAutoCannon, toggleCockpitHeadMotion,
                toggleThrottleSlider, toggleRudderSlider, toggleShowFPS);
  VELKOR_FIELDS(fields, sliderMobileControllerOpacity, sliderHudOpacity, sliderCamSensitivity, sliderSFXVolume,
                sliderUIScale);
  VELKOR_FIELDS(fields, quitButton, hiddenDebugModeButton, testerModeOnly, tarviskOnlyButton, tarviskOnly, pkgName);
}

void SettingsUI::Awake() {
  BindOptions();
  // Each handler captures a copy of its binding, so it holds no reference into the vector.
  for (const SliderBinding& binding : _sliders)
    Listen(binding.slider->changed, [this, binding] { OnSliderChanged(binding); });
  Listen(toggleRealisticAircraft->changed, &SettingsUI::UpdateFlightModeRows);
  Listen(hiddenDebugModeButton->clicked,
         [this] { OnHiddenButtonClicked(_hiddenDebugModeTouchCount, GameSettings::Instance().testerMode); });
  Listen(tarviskOnlyButton->clicked,
         [this] { OnHiddenButtonClicked(_tarviskDebugModeTouchCount, GameSettings::Instance().tarviskMode); });
  Listen(quitButton->clicked, [this] {
    // The switches and the camera sensitivity are still only in their widgets here, so they are
    // written before the game is told to quit.
    Apply();
    Velkor::Instance->QuitGame();
  });
}

void SettingsUI::BindOptions() {
  GameSettings& settings = GameSettings::Instance();
  // The bindings point at members of the GameSettings singleton and do not own them.
  _switches = {
      {toggleAircraftInvertY, &settings.optionAircraftInvertY},
      {toggleKeepTrackingAfterKill, &settings.optionKeepTrackingAfterKill},
      {toggleFixedJoystick, &settings.optionFixedJoystick},
      {toggleAutoCannon, &settings.optionAutoCannon},
      {toggleCockpitHeadMotion, &settings.optionCockpitHeadMotion},
      {toggleThrottleSlider, &settings.optionThrottleSlider},
      {toggleRudderSlider, &settings.optionRudderSlider},
      {toggleShowFPS, &settings.showFPS},
  };
  // The first four take the defaults, steps of 0.1 written at once. Camera sensitivity moves in
  // steps of 0.2 and waits for Apply.
  _sliders = {
      {sliderMobileControllerOpacity, &settings.optionMobileControllerOpacity},
      {sliderHudOpacity, &settings.optionHudOpacity},
      {sliderSFXVolume, &settings.optionSFXVolume},
      {sliderUIScale, &settings.optionUIScale},
      {.slider = sliderCamSensitivity,
       .option = &settings.optionCamSensitivity,
       .stepsPerUnit = 5,
       .writesAtOnce = false},
  };
}

void SettingsUI::OnEnable() {
  // Counting starts afresh whenever the screen is enabled, so presses from separate visits do not
  // add up.
  _hiddenDebugModeTouchCount = _tarviskDebugModeTouchCount = 0;
  for (const auto& [toggle, option] : _switches) toggle->SetOn(*option, Notify::No);
  for (const SliderBinding& binding : _sliders) ShowValue(*binding.slider, *binding.option);

  // A room's rule is shown, but it is not the player's to change or to keep.
  const GameSettings& settings = GameSettings::Instance();
  toggleRealisticAircraft->SetOn(settings.PlayRealisticAircraft(), Notify::No);
  toggleRealisticAircraft->interactable = !settings.matchRealisticFlightOverride.has_value();
  // The toggle was set without notice, so the rows that depend on it are brought into line by
  // hand.
  UpdateFlightModeRows();
  UpdateHiddenGroups();
}

void SettingsUI::OnDisable() {
  // Apply comes first, so that the saves after it find the new values in the settings.
  Apply();
  if (Velkor::Instance) Velkor::Instance->Save(false);
  Preferences::Save();
}

void SettingsUI::OnSliderChanged(const SliderBinding& binding) {
  // Rounds to the nearest step: 0.47 with 10 steps per unit gives 4.7, then 5, then 0.5; with 5 it
  // gives 2.35, then 2, then 0.4.
  const float snapped =
      static_cast<float>(RoundToInt(binding.slider->Value() * binding.stepsPerUnit)) / binding.stepsPerUnit;
  ShowValue(*binding.slider, snapped);
  if (binding.writesAtOnce) binding.option->Set(snapped);
}

void SettingsUI::OnHiddenButtonClicked(int& touchCount, Setting<bool>& mode) {
  // Equality, not "at least": the tenth press flips the mode, and an eleventh does not flip it
  // back.
  if (++touchCount == HIDDEN_DEBUG_MODE_TOUCH_COUNT) mode.Set(!mode);
  UpdateHiddenGroups();
}

// Hiding a row leaves its toggle's value alone, and Apply still writes it.
void SettingsUI::UpdateFlightModeRows() {
  const bool realistic = toggleRealisticAircraft->IsOn();
  toggleAircraftInvertY->Node().SetActive(!realistic);
  toggleThrottleSlider->Node().SetActive(realistic);
  toggleRudderSlider->Node().SetActive(realistic);
  realisticMultiplierText->SetText(RealisticMultiplierText(realistic));
}

void SettingsUI::UpdateHiddenGroups() {
  testerModeOnly->SetActive(GameSettings::Instance().testerMode);
  tarviskOnly->SetActive(GameSettings::Instance().tarviskMode);
  if (tarviskOnly->IsActiveSelf()) pkgName->SetText(Storefront::Get().InstallerPackageName());
}

void SettingsUI::Apply() {
  for (const auto& [toggle, option] : _switches) option->Set(toggle->IsOn());
  for (const SliderBinding& binding : _sliders) binding.option->Set(binding.slider->Value());
  // While a match overrides the rule, the toggle shows the override; writing it would replace the
  // player's own choice.
  if (toggleRealisticAircraft->interactable)
    GameSettings::Instance().realisticAircraftChoice.Set(toggleRealisticAircraft->IsOn());
}

}  // namespace velkor
