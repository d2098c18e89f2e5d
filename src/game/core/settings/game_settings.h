#pragma once

#include <chrono>

#include "game/core/game_types.h"
#include "game/core/settings/setting.h"

namespace velkor {

/// The player's options and a few small marks of progress. The keys are a stored format. Whatever follows an option
/// listens to its `changed`.
class GameSettings {
 public:
  static GameSettings& Instance();
  GameSettings();

  Setting<bool> optionKeepTrackingAfterKill{"Option_KeepTrackingAfterKill", false};
  Setting<bool> optionAircraftInvertY{"Option_AircraftInvertY", false};
  Setting<bool> optionFixedJoystick{"Option_FixedJoystick", true};
  Setting<bool> optionAutoCannon{"Option_AutoCannon", true};
  Setting<bool> optionCockpitHeadMotion{"Option_CockpitHeadMotion", true};
  Setting<bool> optionThrottleSlider{"Option_ThrottleSlider", true};
  Setting<bool> optionRudderSlider{"Option_RudderSlider", true};
  Setting<float> optionCamSensitivity{"Option_CamSensitivity", 1};

  Setting<bool> optionRWRMissileTrackingSound{"Option_RWR_MissileTrackingSound", false};
  Setting<bool> optionRWRMissileComingSound{"Option_RWR_MissileComingSound", true};
  Setting<bool> optionRWRAutoChaffFlare{"Option_RWR_AutoChaffFlare", true};
  Setting<bool> optionVWSGeneral{"Option_VWS_General", true};
  Setting<bool> optionReplayVWS{"Option_Replay_VWS", true};
  Setting<bool> optionReplayRWR{"Option_Replay_RWR", true};
  Setting<float> optionSFXVolume{"Option_SFXVolume", 0.8f};  ///< setting it sets the listener's volume

  Setting<int> graphicsIndex{"GraphicsIndex", 0};
  Setting<bool> autoQualityDone3{"Auto_Quality_Done3", false};
  Setting<bool> optionBloom{"Option_Bloom", false};
  Setting<bool> optionMotionBlur{"Option_MotionBlur", false};
  Setting<bool> optionHBAO{"Option_HBAO", false};
  Setting<bool> optionShadow{"Option_Shadow", true};
  Setting<bool> optionRealisticCloud{"Option_RealisticCloud", false};

  Setting<float> optionMobileControllerOpacity{"Option_MobileControllerOpacity", 1};
  Setting<float> optionHudOpacity{"Option_HudOpacity", 0.3f};
  Setting<float> optionUIScale{"Option_UI_Scale", DefaultUIScale()};
  Setting<bool> showFPS{"ShowFPS", false};  ///< a developer's readout, off until asked for
  Setting<bool> testerMode{"TesterMode", false};
  Setting<bool> tarviskMode{"TarviskMode", false};  ///< the settings screen's hidden diagnostics

  Setting<std::string> profilePlayerName{"Profile_PlayerName", ""};
  Setting<std::string> profileFlagString{"Profile_Flag_String", ""};
  Setting<int> rateUsShowCount{"RateUsShowCount", 0};

  /// The player's own choice. Ask `PlayRealisticAircraft` for what holds in this match.
  Setting<bool> realisticAircraftChoice{"PlayRealisticAircraft", true};
  std::optional<bool> matchRealisticFlightOverride;  ///< a room's rule; not stored
  bool PlayRealisticAircraft() const { return matchRealisticFlightOverride.value_or(realisticAircraftChoice.Get()); }

  bool optionEnableRadarSystem = true;  ///< not stored

  int RenderScaleIndex() const;
  void SetRenderScaleIndex(int index);
  static int DefaultRenderScaleIndex(int qualityIndex);

  UnitType LastPlayedUnitType() const;
  void SetLastPlayedUnitType(UnitType type);

  /// What the air modes are flown in: `Heli`, or else a jet.
  UnitType QuickPlayAircraftOrHeli() const;
  void SetQuickPlayAircraftOrHeli(UnitType type);

  /// Local time; none if the prompt was never shown.
  std::optional<std::chrono::local_seconds> LastRateUsShowTime() const;
  void SetLastRateUsShowTime(std::chrono::local_seconds time);

  /// Reads every setting again, as after the store has been replaced.
  void LoadSettings();
  void Save();

  static float DefaultUIScale();

 private:
  Connection _volumeChanged;
};

}  // namespace velkor
