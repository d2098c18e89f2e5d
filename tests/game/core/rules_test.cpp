/*
 * Checks rules that can be tested without booting a game: rewards, the choice of map, spawn points
 * and lamp glow, and the reading and writing of settings. Most tests pass values straight to a
 * function and compare the result with worked numbers. Those that touch Preferences, maps or scene
 * objects set up a TestWorld first, and the stored text is compared literally because later runs
 * have to read it.
 */
#include <gmock/gmock.h>

#include "engine/base/preferences.h"
#include "game/core/settings/game_settings.h"
#include "game/core/settings/set_resolution_and_fps.h"
#include "game/core/settings/unit_prefs.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/rewards.h"
#include "game/core/stage/stage_environment.h"
#include "tests/support/near.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

TEST(Rewards, FollowTheRuleOfTheMode) {
  // The record holds won, unit type, then total, air and ground kills. A general loss pays half a
  // win, rounded down: 490 and 25 become 245 and 12. A lost boss fight pays nothing, even with 3
  // kills.
  const struct {
    RewardRule rule;
    MatchRecord record;
    Reward expected;
  } cases[] = {{RewardRule::General, {true, UnitType::Ground, 5, 2, 3}, {490, 25}},
               {RewardRule::General, {false, UnitType::Ground, 5, 2, 3}, {245, 12}},
               {RewardRule::General, {true, UnitType::Air, 14, 0, 14}, {500, 50}},
               {RewardRule::Wave, {false, UnitType::Ground, 3, 3, 0}, {150, 7}},
               {RewardRule::Boss, {true}, {300, 20}},
               {RewardRule::Boss, {false, UnitType::Ground, 3, 3, 0}, {}},
               {RewardRule::DroneStrike, {true}, {500, 20}}};
  for (const auto& [rule, record, expected] : cases) EXPECT_EQ(RewardFor(rule, record), expected) << expected.gold;
  // The bonus adds a fifth to both gold and experience.
  EXPECT_EQ(WithRealisticFlightBonus({500, 50}), (Reward{600, 60}));
}

TEST(MapRequest, PrefersTheForcedThenThePickedThenANewMap) {
  TestWorld world;
  const auto maps = MapSceneConfig::All();
  const auto choose = [&](const MapRequest& request) { return request.Choose(maps)->sceneName; };
  EXPECT_EQ(choose({.forcedName = "OpenSea", .pickedName = "Seoul"}), "OpenSea");
  EXPECT_EQ(choose({.pickedName = "Seoul"}), "Seoul");
  for (int playCount = 0; playCount < 20; ++playCount) {
    // The picked Seoul does not suit a naval request, so it is passed over in favour of a map with
    // sea.
    const auto first = MapRequest{.naval = true, .pickedName = "Seoul", .playCount = playCount}.Choose(maps);
    EXPECT_TRUE(first->hasSea);
    // The play count is the same as before, so only the exclusion of the previous map can change
    // the choice.
    EXPECT_NE(choose({.naval = true, .previous = first, .playCount = playCount}), first->sceneName);
  }
  // With no suitable map the result is null, which callers must check.
  EXPECT_FALSE(MapRequest{.naval = true}.Choose(std::vector{MapSceneConfig::Find("Seoul")}));
}

TEST(StageEnvironment, PutsMidAirStartsBeyondTheAirSpawnPoint) {
  TestWorld world;
  world.SpawnJson(R"({"components": {"StageEnvironment": {"airUnitSpawnPoint": "#Air"}},
                      "children": {"Air": {"position": [0, 500, 3000]}}})");
  // The start lies 5500 past the spawn point's z of 3000. The strike start below is further out,
  // and its tolerance is wider because floats of that size are about 0.002 apart.
  EXPECT_THAT(StageEnvironment::GetMidAirSpawnPointAbsolute(), Near({0, 6000, 8500}));
  EXPECT_THAT(StageEnvironment::GetMidAirStrikeSpawnPointAbsolute(), Near({0, 6000, 16484.865f}, 0.01f));
}

TEST(StageEnvironment, LampsFadeInAtDuskAndOutAtDawn) {
  // 0.505 is midway between the daytime 0.01 and the full 1, so 17.5 and 6.5 sit in the middle of
  // the two fades.
  for (const auto [hour, glow] : {std::pair{12.0f, 0.01f}, {17.5f, 0.505f}, {6.5f, 0.505f}, {18, 1}, {0, 1}}) {
    EXPECT_NEAR(StageEnvironment::GetEmissionIntensity(hour), glow, 1e-5) << hour;
  }
}

TEST(GameSettings, ReadsWhatEarlierRunsStored) {
  TestWorld world;
  Preferences::SetInt("Option_AutoCannon", 2);
  Preferences::SetInt("GraphicsIndex", 5);
  Preferences::SetString("LastRateUsTime", "7/4/2025 12:05:09 AM");
  GameSettings& settings = GameSettings::Instance();
  EXPECT_FALSE(settings.optionAutoCannon);
  // A stored index of 5 is brought down to 3.
  EXPECT_EQ(settings.RenderScaleIndex(), 3);

  // Five past midnight plus 13 hours is 13:05, written as 1:05 PM. This covers 12 AM as hour zero
  // and the hour without a leading zero.
  settings.SetLastRateUsShowTime(settings.LastRateUsShowTime().value() + std::chrono::hours(13));
  EXPECT_EQ(Preferences::GetString("LastRateUsTime"), "7/4/2025 1:05:09 PM");
  Preferences::SetString("LastRateUsTime", "yesterday");
  EXPECT_FALSE(settings.LastRateUsShowTime());
}

TEST(SetResolutionAndFPS, DrawsAShareOfTheDisplay) {
  // Both sides shrink alike: 1920 of 2400 and 864 of 1080 are 0.8. An index of -2 is accepted too
  // and gives 0.4.
  EXPECT_EQ(SetResolutionAndFPS::RenderResolution(7, {2400, 1080}), (Vec2{1920, 864}));
  EXPECT_EQ(SetResolutionAndFPS::RenderResolution(-2, {2400, 1080}), (Vec2{960, 432}));
}

TEST(UnitPrefs, ReplaceABrokenRecordAndKeepTheirFormat) {
  TestWorld world;
  Preferences::SetString("UnitTypePrefs_All", "[broken");
  // The unreadable text is dropped and a new record begun. Type and seat form the key "Air_0", so
  // each seat of a type has its own camera.
  UnitPrefs::SetType({"Air", 0, 2});
  UnitPrefs::SavePrefs();
  EXPECT_EQ(Preferences::GetString("UnitTypePrefs_All"),
            R"({"Air_0":{"unitType":"Air","seatIndex":0,"cameraIndex":2}})");
}

}  // namespace
}  // namespace velkor
