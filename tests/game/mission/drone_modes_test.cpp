// The drone modes, played from start to finish by a steady hand on the real controls.

#include <gmock/gmock.h>

#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "game/core/match_events.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/camera_types.h"
#include "game/hud/stage/small_readouts.h"
#include "game/input/player_input_manager.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/mission_world.h"
#include "game/units/infantry/character_kel.h"
#include "game/units/infantry/soldier_weapon.h"
#include "game/units/infantry/soldier_weapon_database.h"
#include "game/units/rotor/flight_controller.h"
#include "game/weapons/sensors/unit_sensor.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using enum GamePlayMode;

int LivingEnemies() {
  const Ref<IUnit> player = TestGame::PlayerUnit();
  return static_cast<int>(std::ranges::count_if(Stage::Instance->AllUnits(), [&](Ref<IUnit> unit) {
    return unit && unit->IsAlive() && unit->team != player->team;
  }));
}

/// Keeps the sight on the nearest enemy, and fires within `reach` metres.
void Shoot(float reach) {
  constexpr float MUZZLE_SPEED = 900;
  const auto target = TestGame::NearestEnemy();
  const Vec3 line = target ? target->AimPoint() - Camera::Main()->Position() : Vec3{};
  PlayerInputManager::SetFire(target && line.Length() < reach);
  if (!target) return;
  AimAlong(CameraManager::Instance->CurrentVirtualCamera(), line + target->Velocity() * (line.Length() / MUZZLE_SPEED));
}

/// Cruises above the trees to the nearest enemy, and dives on it.
void Steer(IUnit& drone) {
  constexpr float CRUISE_HEIGHT = 35, DIVE_RANGE = 45;
  const auto target = TestGame::NearestEnemy();
  if (!target) return;
  const Vec3 line = target->AimPoint() + target->Velocity() * 0.3f - drone.Position();
  const float range = line.Horizontal().Length();
  const float height = drone.Position().y - TerrainSurface::PointBelow(drone.Position(), 500).y;
  const Vec3 cruise = (line.Horizontal().Normalized() * Min(height, 25)).WithY(CRUISE_HEIGHT - height);
  const Vec3 wanted = range > DIVE_RANGE ? cruise : line.Normalized() * 15;
  const Vec3 demand = Quat::LookRotation(drone.Forward().Horizontal()).Inverse() * (wanted - drone.Velocity());
  FlightController& sticks = *drone.GetComponent<FlightController>();
  sticks.pitchInput = Clamp(demand.z / 2, -1, 1);
  sticks.rollInput = Clamp(-demand.x / 2, -1, 1);
  sticks.liftInput = Clamp(demand.y / 2, -1, 1);
}

/// Launches one drone after another.
void FlySorties() {
  if (IsDrone(*TestGame::PlayerUnit())) return Steer(*TestGame::PlayerUnit());
  PlayerInputManager::SetFire(static_cast<bool>(TestGame::NearestEnemy()));
}

class DroneMode : public testing::Test {
 protected:
  /// True if the player wins.
  bool Play(const MatchRequest& request, const std::function<void()>& hands = [] {}) {
    game.StartMatch(request);
    return PlayOn(hands);
  }

  /// True if the player wins the match under way.
  bool PlayOn(const std::function<void()>& hands) {
    const auto isOver = [&] {
      if (!Stage::Instance->isGameOver) hands();
      return Stage::Instance->gameOverDone;
    };
    EXPECT_TRUE(game.RunUntil(isOver, 400));
    return Stage::Instance->PlayerWon();
  }

  TestGame game;
};

TEST_F(DroneMode, SwarmIsBeatenByAGunnerWhoIsToldWhatIsLeft) {
  std::vector<std::string> lines;
  int living = 0;
  const auto shootAndRead = [&] {
    Shoot(300);
    const std::string& line = FindComponent<WaveStatusText>()->GetComponent<Text>()->GetText();
    // The HUD may have read the wave before a drone fell in the same frame; a wave that has just been beaten reads 0
    // until the next is sent.
    const int livingBefore = std::exchange(living, LivingEnemies());
    if (line.empty()) return;
    if (!line.ends_with(": 0") && !line.ends_with(fmt::format(": {}", living))) {
      EXPECT_THAT(line, testing::EndsWith(fmt::format(": {}", livingBefore)));
    }
    if (lines.empty() || lines.back() != line) lines.push_back(line);
  };
  EXPECT_TRUE(Play({.mode = Ground2Air_Drone_Wave}, shootAndRead));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Wave 1 of 5  \u00b7  Hostiles: 5");
  EXPECT_THAT(lines, testing::Contains("Wave 5 of 5  \u00b7  Hostiles: 1"));
  EXPECT_EQ(FindComponent<WaveStatusText>()->GetComponent<Text>()->GetText(), "") << "the line outlives the match";
}

TEST_F(DroneMode, SwarmLineIsWrittenInThePlayersLanguage) {
  std::vector<std::string> notices;
  const Connection listening =
      MatchEvents::Get().hudMessage.Connect([&](std::string_view text, float) { notices.emplace_back(text); });
  struct BackToTheDefault {
    ~BackToTheDefault() { Localization::SetLocale(Localization::DEFAULT_LOCALE); }
  } atTheEnd;  // whatever fails below
  ASSERT_TRUE(Localization::SetLocale("fr"));
  game.StartMatch({.mode = Ground2Air_Drone_Wave});
  const auto line = [] { return FindComponent<WaveStatusText>()->GetComponent<Text>()->GetText(); };
  ASSERT_TRUE(game.RunUntil([&] { return !line().empty(); }, 20));
  EXPECT_THAT(notices, testing::Contains("Vague 1 sur 5")) << "the notice of a new wave";
  ASSERT_TRUE(Localization::SetLocale("de"));
  game.Step(1);
  EXPECT_EQ(line(), "Welle 1 von 5  \u00b7  Feinde: 5");
  Localization::SetLocale(Localization::DEFAULT_LOCALE);
  game.Step(1);
  EXPECT_EQ(line(), "Wave 1 of 5  \u00b7  Hostiles: 5");
}

/// What the mission script has written on the screen.
std::vector<std::string> ScriptLines() {
  std::vector<std::string> lines;
  const Ref<MissionWorld> world = MissionApi::CurrentWorld();
  if (!world) return lines;
  for (const auto label : world->Node().GetComponentsInChildren<Text>()) {
    if (!label->GetText().empty()) lines.push_back(label->GetText());
  }
  return lines;
}

TEST_F(DroneMode, BannerAndWaveLineOfAScriptAreWrittenInThePlayersLanguage) {
  ASSERT_TRUE(Localization::SetLocale("de"));
  game.StartMatch({.mode = DroneDefense});
  ASSERT_TRUE(game.RunUntil([] { return ScriptLines().size() == 2; }, 20));
  EXPECT_THAT(ScriptLines(),
              testing::UnorderedElementsAre("Drohne voraus. Hör genau hin", "Welle 1 von 3  \u00b7  Feinde: 1"));
  Localization::SetLocale(Localization::DEFAULT_LOCALE);
  game.Step(1);
  EXPECT_THAT(ScriptLines(),
              testing::UnorderedElementsAre("Drone ahead. Listen for it", "Wave 1 of 3  \u00b7  Hostiles: 1"));
}

TEST_F(DroneMode, SwarmOverwhelmsAnIdleCrew) { EXPECT_FALSE(Play({.mode = Ground2Air_Drone_Wave})); }

TEST_F(DroneMode, RiflemanHoldsOffTheDrones) {
  EXPECT_TRUE(Play({.mode = DroneDefense}, [] { Shoot(160); }));
}

TEST_F(DroneMode, DronesKillAnIdleRifleman) { EXPECT_FALSE(Play({.mode = DroneDefense})); }

/// The seconds of the match at which each drone came within `close` metres of a lasting player, who downs it there.
std::vector<double> ArrivalsOfDrones(std::uint64_t seed, float close) {
  TestGame game(seed);
  game.StartMatch({.mode = DroneDefense});
  const Ref<IUnit> player = TestGame::PlayerUnit();
  TestGame::MakeLasting(*player);
  const double start = Time::Now();
  std::vector<double> arrivals;
  game.RunUntil(
      [&] {
        for (const auto unit : Stage::Instance->AllUnits()) {
          if (!unit || !unit->IsAlive() || unit->team == player->team) continue;
          if (Distance(unit->Position(), player->Position()) > close) continue;
          arrivals.push_back(Time::Now() - start);
          unit->Dead(nullptr);
        }
        return Stage::Instance->gameOverDone;
      },
      300);
  EXPECT_TRUE(Stage::Instance->PlayerWon()) << "seed " << seed;
  return arrivals;
}

// A new player meets a wave's drones one at a time. Sent out a few seconds apart, two of a wave still came within his
// reach together, from either side, when a quick one caught up with a slow one.
TEST(NewRifleman, MeetsEachDroneOfAWaveInTurn) {
  constexpr float CLOSE = 60;      // metres from him
  constexpr double LEAST_GAP = 8;  // seconds between two drones' coming that close: time to find the next and aim
  constexpr int DRONES = 1 + 2 + 3, SEEDS = 8;
  for (std::uint64_t seed = 1; seed <= SEEDS; ++seed) {
    const std::vector<double> arrivals = ArrivalsOfDrones(seed, CLOSE);
    EXPECT_EQ(arrivals.size(), DRONES) << "seed " << seed;
    for (std::size_t i = 1; i < arrivals.size(); ++i)
      EXPECT_GE(arrivals[i] - arrivals[i - 1], LEAST_GAP) << "seed " << seed << ", drone " << i + 1 << " of " << DRONES;
  }
}

// The first drone that reaches a new player teaches him what to look and listen for, and leaves him the match to win:
// he lives through its strike, however late he starts to shoot. The next one to reach him finishes him.
TEST_F(DroneMode, NewRiflemanLivesThroughTheFirstStrikeAndWinsAfterIt) {
  game.StartMatch({.mode = DroneDefense});
  const Ref<IUnit> rifleman = TestGame::PlayerUnit();
  const float unhurt = rifleman->currentHp;
  const double start = Time::Now();
  ASSERT_TRUE(game.RunUntil([&] { return rifleman->currentHp < unhurt || !rifleman->IsAlive(); }, 120));
  EXPECT_TRUE(rifleman->IsAlive()) << "the first drone killed him";
  EXPECT_GT(Time::Now() - start, 25) << "it came too soon to be heard and looked for";
  EXPECT_TRUE(PlayOn([] { Shoot(160); }));
}

// Once the waves have grown, a wave's drones are out together.
TEST_F(DroneMode, WavesOfALaterMatchComeTogether) {
  game.Boot();
  Velkor::SetPlayCount(5);
  game.StartMatch({.mode = DroneDefense});
  EXPECT_TRUE(game.RunUntil([] { return LivingEnemies() >= 2; }, 10));
}

// The operator fires no round of his own: the strikes are his shots and hits, and the result has a hit rate to show.
TEST_F(DroneMode, SortiesStopTheColumn) {
  EXPECT_TRUE(Play({.mode = FPV_Drone}, FlySorties));
  EXPECT_GT(Stage::RewardUnit()->HitRate(), 0);
}

// The armour moves up on him as its time runs out: it does not wait where it came in, 700 m off.
TEST_F(DroneMode, ArmourOverrunsAnOperatorWhoStopsAfterTheTrucks) {
  EXPECT_FALSE(Play({.mode = FPV_Drone}, [] {
    if (Stage::RewardUnit()->killCount < 2) FlySorties();
  }));
  const auto tank = TestGame::NearestEnemy();
  ASSERT_TRUE(tank);
  EXPECT_LT(Distance(tank->Position(), TestGame::PlayerUnit()->Position()), 550);
}

TEST_F(DroneMode, SortiesClearTheOutpost) { EXPECT_TRUE(Play({.mode = FPV_Infantry}, FlySorties)); }
TEST_F(DroneMode, OutpostFindsAnIdleOperator) { EXPECT_FALSE(Play({.mode = FPV_Infantry})); }

// The garrison holds beyond its rifles' reach, so that the operator can fly in peace until it traces his signal.
TEST_F(DroneMode, OutpostLeavesTheOperatorUnhurtUntilItTracesHim) {
  constexpr float SECONDS_BEFORE_TRACED = 70;
  game.StartMatch({.mode = FPV_Infantry});
  const Ref<IUnit> operatorSoldier = TestGame::PlayerUnit();
  ASSERT_TRUE(game.RunUntil([] { return LivingEnemies() > 0; }, 10));
  const float unhurt = operatorSoldier->currentHp;
  for (const auto unit : Stage::Instance->AllUnits()) {
    const auto guard = unit ? unit->GetComponent<CharacterKel>() : nullptr;
    if (!guard || unit->team == operatorSoldier->team) continue;
    ASSERT_TRUE(guard->weapon);
    EXPECT_GT(Distance(unit->Position(), operatorSoldier->Position()), guard->weapon->fireRange);
  }
  game.Run(SECONDS_BEFORE_TRACED);
  EXPECT_TRUE(operatorSoldier->IsAlive());
  EXPECT_EQ(operatorSoldier->currentHp, unhurt) << "the garrison fired on him";
}

// The land hides the garrison from where he stands, so that his rifle takes none of it while it holds its fire.
TEST_F(DroneMode, OperatorsRifleCannotReachTheHeldGarrison) {
  constexpr float SECONDS_HELD = 70;
  game.StartMatch({.mode = FPV_Infantry});
  ASSERT_TRUE(game.RunUntil([] { return LivingEnemies() > 0; }, 10));
  const int garrison = LivingEnemies();
  const auto rifleman = TestGame::PlayerUnit().As<CharacterKel>();
  ASSERT_TRUE(rifleman);
  rifleman->SwitchToNextWeapon();  // from the drone in his hands
  game.Run(1.5f);
  ASSERT_EQ(rifleman->weapon, SoldierWeaponDatabase::Resolve("rifle"));
  const Vec3 standing = rifleman->Position();
  bool seen = false;
  game.RunUntil(
      [&] {
        Shoot(1000);
        seen = seen || !rifleman->sensor->allDetectedEnemyUnits.empty();
        return false;
      },
      SECONDS_HELD);
  EXPECT_FALSE(seen) << "his eyes found the garrison";
  EXPECT_LT(Distance(rifleman->Position(), standing), 1) << "he went elsewhere";
  EXPECT_GT(rifleman->shootCount, 0) << "he never fired";
  EXPECT_EQ(LivingEnemies(), garrison);
}

// Nor does any map leave a guard of the garrison in his sight where he stands, the land or the buildings between, with
// the largest garrison standing all round its bunker.
TEST_F(DroneMode, GarrisonIsOutOfTheOperatorsSightOnEveryMap) {
  constexpr float SECONDS_LOOKING = 3;
  constexpr int VETERAN = 15, LARGEST_GARRISON = 8;  // matches played, guards
  game.Boot();
  Velkor::SetPlayCount(VETERAN);
  int maps = 0;
  for (const auto map : MapSceneConfig::All()) {
    if (!MapRequest{.naval = false}.Fits(*map)) continue;
    SCOPED_TRACE(map->sceneName);
    ++maps;
    game.StartMatch({.mode = FPV_Infantry, .choices = {.userMapName = map->sceneName}});
    ASSERT_TRUE(game.RunUntil([] { return LivingEnemies() > 0; }, 10));
    EXPECT_EQ(LivingEnemies(), LARGEST_GARRISON);
    game.Run(SECONDS_LOOKING);
    EXPECT_THAT(TestGame::PlayerUnit()->sensor->allDetectedEnemyUnits, testing::IsEmpty());
    Velkor::Instance->ToMain();
    ASSERT_TRUE(game.RunUntil([] { return !Velkor::Instance->IsInTransition(); }, 10));
  }
  EXPECT_GE(maps, 5);
}

}  // namespace
}  // namespace velkor
