/*
 * Keeps the player's options in the preferences store. Most are Setting members, which
 * LoadSettings reads again together; the render scale, the unit types and the time of the rating
 * prompt are read from and written to Preferences directly on each call. Save asks the store to
 * write itself out.
 */
#include "game/core/settings/game_settings.h"

#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/base/preferences.h"
#include "engine/platform/screen.h"
#include "engine/scene/world_local.h"
#include "game/core/settings/set_resolution_and_fps.h"

namespace velkor {
namespace {

constexpr std::string_view RENDER_SCALE_KEY = "RenderScaleIndex";
constexpr std::string_view LAST_PLAYED_KEY = "LastPlayedUnitType";
constexpr std::string_view QUICK_PLAY_KEY = "QuickPlayAircraftOrHeli";
constexpr std::string_view RATE_US_TIME_KEY = "LastRateUsTime";

UnitType ReadUnitType(std::string_view key, UnitType fallback) {
  return static_cast<UnitType>(Preferences::GetInt(key, static_cast<int>(fallback)));
}

// Loads in the order of the arguments.
void LoadAll(auto&... settings) { (settings.Load(), ...); }

}  // namespace

GameSettings& GameSettings::Instance() {
  static WorldLocal<GameSettings> settings;
  return *settings;
}

// The handler captures `this`, so its connection is a member. Being declared after
// optionSFXVolume, it is made once the option exists and goes before the option does.
GameSettings::GameSettings()
    : _volumeChanged(optionSFXVolume.changed.Connect([this] { Audio::SetListenerVolume(optionSFXVolume); })) {}

int GameSettings::RenderScaleIndex() const {
  // A stored value below zero means no choice was made, and the scale then follows the current
  // graphicsIndex.
  const int stored = Preferences::GetInt(RENDER_SCALE_KEY, -1);
  return stored >= 0 ? stored : DefaultRenderScaleIndex(graphicsIndex);
}

void GameSettings::SetRenderScaleIndex(int index) { Preferences::SetInt(RENDER_SCALE_KEY, index); }

// The quality index serves directly as the scale index, held within the table: with four scales, 6
// would give 3 and -1 would give 0.
int GameSettings::DefaultRenderScaleIndex(int qualityIndex) {
  return std::clamp(qualityIndex, 0, static_cast<int>(SetResolutionAndFPS::RENDER_SCALES.size()) - 1);
}

UnitType GameSettings::LastPlayedUnitType() const { return ReadUnitType(LAST_PLAYED_KEY, UnitType::Undefined); }
void GameSettings::SetLastPlayedUnitType(UnitType type) {
  Preferences::SetInt(LAST_PLAYED_KEY, static_cast<int>(type));
}
UnitType GameSettings::QuickPlayAircraftOrHeli() const { return ReadUnitType(QUICK_PLAY_KEY, UnitType::Air); }
void GameSettings::SetQuickPlayAircraftOrHeli(UnitType type) {
  Preferences::SetInt(QUICK_PLAY_KEY, static_cast<int>(type));
}

// Stored the American way: "7/4/2025 9:05:00 PM".
std::optional<std::chrono::local_seconds> GameSettings::LastRateUsShowTime() const {
  using namespace std::chrono;
  unsigned m, d, y, h, min, s;
  char half;
  const std::string text = Preferences::GetString(RATE_US_TIME_KEY);
  // All seven values must be read. An empty or damaged string gives fewer and so counts as never
  // shown.
  if (std::sscanf(text.c_str(), "%2u/%2u/%4u %2u:%2u:%2u %cM", &m, &d, &y, &h, &min, &s, &half) != 7) return {};
  const year_month_day date{year(static_cast<int>(y)), month(m), day(d)};
  // Refuses dates that do not exist, such as 2/30.
  if (!date.ok()) return {};
  // Taking the hour modulo 12 sets both twelves right: 12 AM gives 0, 12 PM gives 12, and 9 PM
  // gives 21.
  return local_days(date) + hours(h % 12 + (half == 'P' ? 12 : 0)) + minutes(min) + seconds(s);
}

// Must write just what LastRateUsShowTime parses. 21:05:00 becomes "9:05:00 PM", and midnight is
// written as 12 with AM.
void GameSettings::SetLastRateUsShowTime(std::chrono::local_seconds time) {
  using namespace std::chrono;
  const year_month_day date(floor<days>(time));
  const hh_mm_ss clock(time - floor<days>(time));
  Preferences::SetString(RATE_US_TIME_KEY,
                         fmt::format("{}/{}/{} {}:{:02}:{:02} {}", unsigned(date.month()), unsigned(date.day()),
                                     int(date.year()), make12(clock.hours()).count(), clock.minutes().count(),
                                     clock.seconds().count(), is_pm(clock.hours()) ? "PM" : "AM"));
}

// A new Setting has to be added to this list, or it keeps its old value when the store is
// replaced. The room's flight rule and optionEnableRadarSystem are absent because they are not
// stored.
void GameSettings::LoadSettings() {
  LoadAll(optionKeepTrackingAfterKill, optionAircraftInvertY, optionFixedJoystick, optionAutoCannon,
          optionCockpitHeadMotion, optionThrottleSlider, optionRudderSlider, optionCamSensitivity,
          optionRWRMissileTrackingSound, optionRWRMissileComingSound, optionRWRAutoChaffFlare, optionVWSGeneral,
          optionReplayVWS, optionReplayRWR, optionSFXVolume, graphicsIndex, autoQualityDone3, optionBloom,
          optionMotionBlur, optionHBAO, optionShadow, optionRealisticCloud, optionMobileControllerOpacity,
          optionHudOpacity, optionUIScale, showFPS, testerMode, tarviskMode, profilePlayerName, profileFlagString,
          rateUsShowCount, realisticAircraftChoice);
}

void GameSettings::Save() { Preferences::Save(); }

// Supplies the default of optionUIScale while GameSettings is being constructed, so the screen
// size must be known by the first call to Instance. 1920 by 1080 is about 1.78 and gives 0.9; 1024
// by 768 is about 1.33 and gives 0.8.
float GameSettings::DefaultUIScale() {
  constexpr float WIDE_SCREEN = 1.666f;
  return Screen::Size().x / Screen::Size().y >= WIDE_SCREEN ? 0.9f : 0.8f;
}

}  // namespace velkor
