#include "engine/base/enum_names.h"
#include "engine/physics/physics.h"
#include "engine/ui/text.h"
#include "game/core/play_modes.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/conquest_match.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/hud/stage/small_readouts.h"
#include "game/mission/mission_sandbox.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using enum GamePlayMode;

bool IsEnemy(Ref<IUnit> unit) { return unit && unit->IsAlive() && unit->team != TestGame::PlayerUnit()->team; }

class BuiltInMode : public testing::TestWithParam<GamePlayMode> {
 protected:
  void Start(int playCount, const std::string& map) {
    Velkor::SetPlayCount(playCount);
    game.StartMatch({.mode = GetParam(), .choices = {.userMapName = map}});
    game.Run(2);
    EXPECT_FALSE(Stage::Instance->isGameOver);
    EXPECT_TRUE(std::ranges::any_of(Stage::Instance->AllUnits(), IsEnemy));
  }

  void ReturnToMenu() {
    game.RunUntil([] { return Velkor::CurrentState() == GameState::Result; }, 10);
    Velkor::Instance->ToMain();
    game.RunUntil([] { return !Velkor::Instance->IsInTransition(); }, 10);
  }

  TestGame game;
};

TEST_P(BuiltInMode, IsWonByKillingAllOnEveryMapAndLostByDying) {
  game.Boot();
  int playCount = 0;
  for (const auto map : MapSceneConfig::All()) {
    if (!MapRequest{.naval = IsNavalMode(GetParam())}.Fits(*map)) continue;
    SCOPED_TRACE(map->sceneName);
    Start(std::exchange(playCount, playCount + 12), map->sceneName);
    const auto killEnemies = [] {
      for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
        if (IsEnemy(unit)) unit->Dead({});
      }
      return Stage::Instance->gameOverDone;
    };
    EXPECT_TRUE(game.RunUntil(killEnemies, 30) && Stage::Instance->PlayerWon());
    ReturnToMenu();
  }

  Start(0, "");
  for (const auto unit : std::vector(Stage::Instance->AllUnits())) {
    if (!IsEnemy(unit)) unit->Dead({});
  }
  EXPECT_TRUE(game.RunUntil([] { return Stage::Instance->gameOverDone; }, 3) && !Stage::Instance->PlayerWon());
  EXPECT_FALSE(game.Logged("[error]") || game.Logged("[TessarelJSConverter]"));
}

// Where the middle of the field lay in a hollow behind a fold, a tank that held the point showed the player no more
// than its roof, and every round laid on its marker went into the crest in front of it. There the point stands on the
// high ground by the middle.
TEST(TankBattleField, ShowsAHullOnThePointToThePlayersGunOnEveryMap) {
  constexpr float HULL_MIDDLE = 1.2f;  // metres over the ground
  TestGame game;
  game.Boot();
  Velkor::SetPlayCount(0);
  for (const auto map : MapSceneConfig::All()) {
    if (!MapRequest{}.Fits(*map)) continue;
    SCOPED_TRACE(map->sceneName);
    game.StartMatch({.mode = TankBattle, .choices = {.userMapName = map->sceneName}});
    game.Run(1);
    const auto seat = TestGame::PlayerUnit()->seatSystem->GetPlayerSeat();
    ASSERT_TRUE(seat && seat->argumentedWeaponSystem && ConquestMatch::Instance);
    const Vec3 muzzle = seat->argumentedWeaponSystem->alwaysReadyTurrets.front()->Muzzle().Position();
    const Vec3 hull = ConquestMatch::Instance->Position() + Vec3::UP * HULL_MIDDLE;
    EXPECT_FALSE(Physics::LinecastAny(muzzle, hull, TerrainSurface::FILTER))
        << "the point's middle is hidden by the ground";
    const auto killEnemies = [] {
      for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
        if (IsEnemy(unit)) unit->Dead({});
      }
      return Stage::Instance->gameOverDone;
    };
    ASSERT_TRUE(game.RunUntil(killEnemies, 30));
    game.RunUntil([] { return Velkor::CurrentState() == GameState::Result; }, 10);
    Velkor::Instance->ToMain();
    game.RunUntil([] { return !Velkor::Instance->IsInTransition(); }, 10);
  }
}

// Tank Battle fielded T-72 against T-72 and a dogfight MiG-29 against MiG-29, and the kill feed read "T-72 killed by
// T-72". The enemy fields no vehicle of the player's own, and his side fields no other, but in a newcomer's first Tank
// Battle.
TEST(BuiltInModes, FieldFriendAndFoeInVehiclesThatLookApart) {
  TestGame game;
  game.Boot();
  for (const auto& [mode, playCount] :
       {std::pair{TankBattle, 4}, std::pair{TankBattle, 12}, std::pair{Air2AirBattle, 0}, std::pair{Air2AirBattle, 4},
        std::pair{Air2AirBattle, 12}}) {
    SCOPED_TRACE(std::string(EnumName(mode)) + " after " + std::to_string(playCount) + " matches");
    Velkor::SetPlayCount(playCount);
    game.StartMatch({.mode = mode});
    ASSERT_TRUE(game.RunUntil([] { return std::ranges::any_of(Stage::Instance->AllUnits(), IsEnemy); }, 20));
    const IUnit& own = *TestGame::PlayerUnit();
    for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
      if (!unit || !unit->IsAlive()) continue;
      if (IsEnemy(unit))
        EXPECT_NE(unit->unitName, own.unitName);
      else
        EXPECT_EQ(unit->unitName, own.unitName);
    }
    for (const auto unit : std::vector(Stage::Instance->AllUnitsExceptPlayer())) {
      if (IsEnemy(unit)) unit->Dead({});
    }
    game.RunUntil([] { return Velkor::CurrentState() == GameState::Result; }, 30);
    Velkor::Instance->ToMain();
    game.RunUntil([] { return !Velkor::Instance->IsInTransition(); }, 10);
  }
}

TEST(DuelMode, OnlyTheFirstAircraftAgainstAPlayerOnTheGroundIsTheBoss) {
  TestGame game;
  game.Boot();
  Velkor::SetPlayCount(0);
  game.StartMatch({.mode = Classic_Ground2Air_1vs1});
  game.Run(1);
  ASSERT_TRUE(IsSurface(TestGame::PlayerUnit()->GetUnitType()));
  const auto aircraft = [] {
    std::vector<Ref<IUnit>> found;
    std::ranges::copy_if(Stage::Instance->airUnits, std::back_inserter(found), IsEnemy);
    return found;
  };
  ASSERT_EQ(aircraft().size(), 1u);
  const IUnit& ace = *aircraft()[0];
  const float asBuilt = ace.sourcePrefab->GetComponent<IUnit>()->maxHp;
  EXPECT_TRUE(ace.isBoss);
  EXPECT_FLOAT_EQ(ace.maxHp, asBuilt + 110);
  EXPECT_FLOAT_EQ(ace.currentHp, ace.maxHp);

  MissionSandbox::Current()->Eval("mission.spawnUnit('su-25', 0, 600, 3000, 180, TEAM.RED)");
  ASSERT_EQ(aircraft().size(), 2u);
  EXPECT_FALSE(aircraft()[1]->isBoss);
  EXPECT_FLOAT_EQ(aircraft()[1]->maxHp, aircraft()[1]->sourcePrefab->GetComponent<IUnit>()->maxHp);
  EXPECT_FALSE(TestGame::PlayerUnit()->isBoss);
}

// The flagship's second missile often strikes a beat after its first has called for the kill: the call must not outlive
// the ship, shown over its burning hull until the result.
TEST(DuelMode, ABossKilledTakesDownTheCallToFinishIt) {
  TestGame game;
  game.Boot();
  Velkor::SetPlayCount(0);
  game.StartMatch({.mode = Classic_Air2Navy_1vs1});
  game.Run(6);  // past the opening banner
  const auto shown = [](std::string_view words) {
    return std::ranges::any_of(FindComponents<Text>(),
                               [&](Ref<Text> text) { return text->GetText().find(words) != std::string::npos; });
  };
  Ref<IUnit> flagship;
  for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
    if (IsEnemy(unit) && unit->isBoss) flagship = unit;
  }
  ASSERT_TRUE(flagship);
  flagship->currentHp = flagship->maxHp * 0.4f;
  game.Run(0.6f);
  ASSERT_TRUE(shown("Finish it"));
  flagship->Dead({});
  game.Run(0.6f);
  EXPECT_FALSE(shown("Finish it")) << "the call outlived the flagship";
  EXPECT_FALSE(Stage::Instance->isGameOver && !Stage::Instance->PlayerWon());
}

// The flying tank's match has no script, so nothing wrote what wins it. The stage's own line counts the enemies where
// killing them all is the goal and no script writes a line of its own.
TEST(GoalLine, CountsTheEnemiesWhereOnlyTheirDeathsWinAndNoScriptSaysSo) {
  const auto line = [] { return FindComponent<WaveStatusText>()->GetComponent<Text>()->GetText(); };
  const auto enemies = [] { return std::ranges::count_if(Stage::Instance->AllUnits(), IsEnemy); };
  struct Case {
    GamePlayMode mode;
    bool counted;
  };
  for (const auto [mode, counted] :
       {Case{T72AprilsFool, true}, Case{Freeroam, false}, Case{Classic_Air2Ground, false}, Case{TankBattle, false}}) {
    SCOPED_TRACE(EnumName(mode));
    TestGame game;
    game.StartMatch({.mode = mode});
    game.Run(2);
    if (!counted) {
      EXPECT_EQ(line(), "");
      continue;
    }
    ASSERT_GT(enemies(), 1);
    EXPECT_EQ(line(), fmt::format("Hostiles: {}", enemies()));
    for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
      if (IsEnemy(unit)) {
        unit->Dead({});
        break;
      }
    }
    game.Run(0.5f);
    EXPECT_EQ(line(), fmt::format("Hostiles: {}", enemies()));
    for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
      if (IsEnemy(unit)) unit->Dead({});
    }
    ASSERT_TRUE(game.RunUntil([] { return Stage::Instance->isGameOver; }, 5));
    EXPECT_TRUE(Stage::Instance->PlayerWon());
    game.Step(1);
    EXPECT_EQ(line(), "") << "the line outlives the match " << enemies();
  }
}

// Free roam is no empty field: his side's vehicles stand parked by him, a column drives off on its patrol and
// helicopters go round overhead. Nothing of it is hostile, and nothing ends the match while he looks round.
TEST(FreeRoam, HisSideIsAboutHimAndNothingEndsIt) {
  TestGame game;
  game.StartMatch({.mode = Freeroam});
  game.Run(2);
  const Ref<IUnit> player = TestGame::PlayerUnit();
  const auto others = Stage::Instance->AllUnitsExceptPlayer();
  EXPECT_FALSE(std::ranges::any_of(Stage::Instance->AllUnits(), IsEnemy));
  const auto near = [&](Ref<IUnit> unit) { return unit && Distance(unit->Position(), player->Position()) < 150; };
  const auto kind = [&](UnitType type) {
    return std::ranges::count_if(others, [&](Ref<IUnit> unit) { return unit && unit->GetUnitType() == type; });
  };
  EXPECT_GE(std::ranges::count_if(others, near), 5) << "nothing parked by him";
  EXPECT_GE(kind(UnitType::Heli), 1);
  std::map<const IUnit*, Vec3> startedAt;
  for (const auto unit : others) startedAt[unit.Get()] = unit->Position();
  game.Run(60);
  EXPECT_TRUE(std::ranges::any_of(others, [&](Ref<IUnit> unit) {
    return unit->GetUnitType() == UnitType::Ground && Distance(unit->Position(), startedAt[unit.Get()]) > 100;
  })) << "no patrol drove off";
  game.Run(240);
  EXPECT_FALSE(Stage::Instance->isGameOver);
  EXPECT_TRUE(std::ranges::all_of(others, [](Ref<IUnit> unit) { return unit && unit->IsAlive(); }));
}

// A new pilot's air battle is a duel and then a fight against a pair, not two duels that are over in a minute.
TEST(AirBattle, ANewPilotMeetsOneBanditAndThenAPair) {
  TestGame game;
  game.Boot();
  Velkor::SetPlayCount(0);
  game.StartMatch({.mode = Air2AirBattle, .vehicle = "mig-29"});
  game.Run(2);
  const auto enemies = [] { return std::ranges::count_if(Stage::Instance->AllUnits(), IsEnemy); };
  ASSERT_EQ(enemies(), 1);
  for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
    if (IsEnemy(unit)) unit->Dead({});
  }
  ASSERT_TRUE(game.RunUntil([&] { return enemies() > 0; }, 10));
  EXPECT_EQ(enemies(), 2);
  EXPECT_FALSE(Stage::Instance->isGameOver);
}

INSTANTIATE_TEST_SUITE_P(Scripted, BuiltInMode,
                         testing::Values(Classic_Ground2Air_Easy, Classic_Ground2Air_1vs1, Classic_Air2Ground,
                                         Classic_Air2Navy, Classic_Air2Navy_1vs1, Classic_Navy2Air_Easy,
                                         Classic_Navy2Air_1vs1, Air2AirBattle, TankBattle, FPV_Drone, FPV_Infantry,
                                         DroneDefense, ChristmasGiftDelivery),
                         [](const auto& test) { return std::string(EnumName(test.param)); });

}  // namespace
}  // namespace velkor
