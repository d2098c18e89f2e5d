#include "engine/base/enum_names.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/conquest_match.h"
#include "game/core/stage/stage.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/camera_types.h"
#include "game/hud/camera/shop_framing.h"
#include "game/hud/drone/fpv_drone_osd.h"
#include "game/hud/stage/pause_ui.h"
#include "game/input/player_input_manager.h"
#include "game/menus/screens/result_ui.h"
#include "game/units/ground/ground_unit.h"
#include "game/units/rotor/flight_controller.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/menus/menu_game.h"

namespace velkor {

class ResultFigures : public MenuGame {
 protected:
  /// The words that the result gives as the cause of a defeat; empty where it gives none.
  static std::string Cause() {
    const auto cause = FindComponent<ResultUI>()->causeText;
    return cause->Node().IsActive() ? cause->GetText() : "";
  }
};

// Whatever seat the player ended in, the result names the vehicle; a drone that he was flying as the match ended,
// not the soldier who sent it up.
TEST_F(ResultFigures, NameTheVehicleNotTheSeat) {
  const struct {
    GamePlayMode mode;
    std::string_view vehicle;
    bool flying = false;
  } cases[] = {{GamePlayMode::Classic_Navy2Air_Easy, "Frigate"},
               {GamePlayMode::Air2AirBattle, "MiG-29"},
               {GamePlayMode::TankBattle, ""},
               {GamePlayMode::FPV_Drone, "FPV Drone", true}};
  for (const auto& [mode, vehicle, flying] : cases) {
    SCOPED_TRACE(EnumName(mode));
    game.StartMatch({.mode = mode, .vehicle = mode == GamePlayMode::Air2AirBattle ? "mig-29" : ""});
    if (flying) ASSERT_TRUE(game.LaunchDrone());
    const auto player = TestGame::PlayerUnit();
    ASSERT_TRUE(player);
    OpenResult(true);
    ASSERT_EQ(Panel(), "Result");
    const auto result = FindComponent<ResultUI>();
    EXPECT_EQ(result->equipmentText->GetText(), vehicle.empty() ? player->unitName : std::string(vehicle));
    if (const auto ship = player->GetComponent<GroundUnit>(); ship && ship->ciws)
      EXPECT_NE(result->equipmentText->GetText(), ship->ciws->nameOnHUD) << "the seat is not the vehicle";
    BackToMain();
  }
}

// The intercepts tile is for modes in which munitions come at the player: not for a soldier beset by drones, nor for
// the gift event's wing, at which nothing is fired.
TEST_F(ResultFigures, ShowInterceptsOnlyWhereThereAreAnyToMake) {
  for (const auto [mode, shown] : {std::pair{GamePlayMode::DroneDefense, false},
                                   {GamePlayMode::ChristmasGiftDelivery, false},
                                   {GamePlayMode::Classic_Navy2Air_Easy, true}}) {
    SCOPED_TRACE(EnumName(mode));
    game.StartMatch({.mode = mode});
    OpenResult(true);
    ASSERT_EQ(Panel(), "Result");
    const auto result = FindComponent<ResultUI>();
    EXPECT_EQ(result->missileOrBombKillText->Node().Parent()->IsActive(), shown);
    BackToMain();
  }
}

// The result counts kills where there are any to make. The gift event's wing drops presents alone: the trucks that they
// land on are deliveries, and the farthest of them no kill. The missile shield's enemy is the missiles, which it
// tallies as intercepts: nothing is there to kill. The next match counts its kills again.
TEST_F(ResultFigures, CountKillsOnlyWhereThereAreAnyToMake) {
  const struct {
    GamePlayMode mode;
    std::string_view label;  ///< empty where the tile is left out
    bool longestKill;
  } cases[] = {{GamePlayMode::ChristmasGiftDelivery, "Presents delivered", false},
               {GamePlayMode::MissileWaveDefense, "", false},
               {GamePlayMode::TankBattle, "Kills", true}};
  for (const auto& [mode, label, longestKill] : cases) {
    SCOPED_TRACE(EnumName(mode));
    game.StartMatch({.mode = mode});
    const auto player = TestGame::PlayerUnit();
    ASSERT_TRUE(player);
    player->killCount = 2;
    OpenResult(true);
    ASSERT_EQ(Panel(), "Result");
    const auto result = FindComponent<ResultUI>();
    const auto tile = result->killText->Node().Parent();
    EXPECT_EQ(tile->IsActive(), !label.empty());
    if (!label.empty()) {
      EXPECT_EQ(tile->FindDescendant("Name")->GetComponent<Text>()->GetText(), label);
      EXPECT_EQ(result->killText->GetText(), "2");
    }
    EXPECT_EQ(result->longestKillRangeText->Node().Parent()->IsActive(), longestKill);
    BackToMain();
  }
}

// A defeat says what destroyed the player's unit, as the kill feed did a moment before; a victory says nothing of it.
TEST_F(ResultFigures, SayWhatDestroyedThePlayer) {
  game.StartMatch({.mode = GamePlayMode::Ground2Air_Drone_Wave});
  const auto player = TestGame::PlayerUnit();
  ASSERT_TRUE(game.RunUntil([] { return Panel() == "Result"; }, 200)) << "the swarm overwhelms an idle crew";
  ASSERT_TRUE(!player->IsAlive() && player->killedBy);
  EXPECT_EQ(Cause(), "Destroyed by " + player->killedBy->unitName);
  BackToMain();

  game.StartMatch({.mode = GamePlayMode::Ground2Air_Drone_Wave});
  OpenResult(true);
  ASSERT_EQ(Panel(), "Result");
  EXPECT_EQ(Cause(), "");
}

// The time shown is the match's own: a pause, frames too slow to keep up and the wait before the result all leave it
// as long as the clock that the mission ran to. The gift run fails on its clock at five minutes.
TEST_F(ResultFigures, ShowTheTimeThatTheMatchTook) {
  game.StartMatch({.mode = GamePlayMode::ChristmasGiftDelivery});
  game.Run(10);
  PauseUI::PauseGame();
  game.Run(30);
  PauseUI::ResumeGame();
  game.SetFrameRate(4);  // a quarter of a second a frame, against the tenth that the game will take at most
  game.Run(40);
  game.SetFrameRate(60);
  ASSERT_TRUE(game.RunUntil([] { return Panel() == "Result"; }, 400));
  EXPECT_FALSE(Stage::Instance->PlayerWon());
  EXPECT_EQ(FindComponent<ResultUI>()->timeText->GetText(), "00:05:00");
}

// A match decided in its first moments still ends once the shortest match has run, though its own clock has stopped.
TEST_F(ResultFigures, AMatchDecidedAtOnceStillEnds) {
  game.StartMatch({.mode = GamePlayMode::Air2AirBattle, .vehicle = "mig-29"});
  ASSERT_LT(Stage::Instance->StageDuration(), 1);
  Stage::Instance->Decide(true);
  ASSERT_TRUE(Stage::Instance->CheckIfGameOver2());
  ASSERT_TRUE(game.RunUntil([] { return Panel() == "Result"; }, 20));
  EXPECT_TRUE(Stage::Instance->PlayerWon());
  EXPECT_EQ(FindComponent<ResultUI>()->timeText->GetText(), "00:00:00");
}

// An aircraft that strikes the ground dies of no one's doing: the defeat says that it crashed, not nothing.
TEST_F(ResultFigures, SayThatTheAircraftCrashed) {
  game.StartMatch({.mode = GamePlayMode::Air2AirBattle, .vehicle = "mig-29"});
  const auto player = TestGame::PlayerUnit();
  ASSERT_TRUE(player);
  player->Dead({});  // as the ground's touch kills it
  ASSERT_TRUE(game.RunUntil([] { return Panel() == "Result"; }, 30));
  EXPECT_EQ(Cause(), "Crashed");
}

// A crew that lets the missiles through loses with its vehicle whole: the defeat says why, not nothing; nor that he
// left, if he quits from the pause screen in the seconds between the loss and its result.
TEST_F(ResultFigures, SayThatTheMissilesGotThrough) {
  for (const bool quits : {false, true}) {
    SCOPED_TRACE(quits ? "quits once lost" : "waits");
    game.StartMatch({.mode = GamePlayMode::MissileWaveDefense});
    const auto player = TestGame::PlayerUnit();
    ASSERT_TRUE(player);
    ASSERT_TRUE(game.RunUntil([] { return Stage::Instance->gameOverDone; }, 200))
        << "the missiles fall on an idle crew's target";
    if (quits) {
      ASSERT_NE(Panel(), "Result");
      PauseUI::PauseGame();
      game.Step();
      Click("Quit match");
    }
    ASSERT_TRUE(game.RunUntil([] { return Panel() == "Result"; }, 10));
    ASSERT_TRUE(player->IsAlive());
    ASSERT_FALSE(Stage::Instance->PlayerWon());
    EXPECT_EQ(Cause(), "Too many missiles got through");
    BackToMain();
  }
}

// A mode whose script decides the loss with the player's unit whole says why: the gunship's column got away, the armour
// broke through the drone operator's front once the trucks before it were stopped, the presents were not all delivered
// in time.
TEST_F(ResultFigures, SayWhyTheScriptEndedTheMatch) {
  const auto enemies = [] {
    std::vector<Ref<IUnit>> living;
    for (const auto unit : Stage::Instance->AllUnits()) {
      if (unit && unit->IsAlive() && unit->team != TestGame::PlayerUnit()->team) living.push_back(unit);
    }
    return living;
  };
  const struct {
    GamePlayMode mode;
    std::string_view said;
    bool trucksFirst = false;
  } cases[] = {{GamePlayMode::AC130_Operation, "The column got away"},
               {GamePlayMode::FPV_Drone, "The armour broke through", true},
               {GamePlayMode::ChristmasGiftDelivery, "Time ran out with presents still to deliver"}};
  for (const auto& [mode, said, trucksFirst] : cases) {
    SCOPED_TRACE(EnumName(mode));
    game.StartMatch({.mode = mode});
    const auto player = TestGame::PlayerUnit();
    ASSERT_TRUE(player);
    TestGame::MakeLasting(*player);  // the armour breaking through may fire on its way: the script ends it, no shot
    if (trucksFirst) {
      ASSERT_TRUE(game.RunUntil([&] { return !enemies().empty(); }, 30));
      for (const auto truck : enemies()) truck->Dead(nullptr);
    }
    ASSERT_TRUE(game.RunUntil([] { return Panel() == "Result"; }, 900)) << "an idle player runs out of time";
    ASSERT_TRUE(player->IsAlive());
    ASSERT_FALSE(Stage::Instance->PlayerWon());
    EXPECT_EQ(Cause(), said);
    BackToMain();
  }
}

// A point lost says how: the enemy wore the player's side down to no tickets, or the time ran out with the enemy ahead
// or level, which loses too. A player whose own tank was destroyed watches his platoon on, and the defeat says why the
// match was lost, not that he was.
TEST_F(ResultFigures, SayHowThePointWasLost) {
  const struct {
    std::string_view name;
    float friendly, enemy;
    bool timeUp = false, playerDestroyed = false;
    std::string_view said;
  } cases[] = {{"worn down", 0, 500, false, false, "The enemy wore your side down"},
               {"behind at the limit", 300, 400, true, false, "Time ran out with the enemy ahead"},
               {"level at the limit", 400, 400, true, false, "Time ran out with neither side ahead"},
               {"worn down once destroyed", 0, 500, false, true, "The enemy wore your side down"}};
  for (const auto& [name, friendly, enemy, timeUp, playerDestroyed, said] : cases) {
    SCOPED_TRACE(name);
    game.StartMatch({.mode = GamePlayMode::TankBattle});
    const auto point = ConquestMatch::Instance;
    ASSERT_TRUE(point);
    ASSERT_TRUE(game.RunUntil([&] { return point->enemy.team != Team::None; }, 5)) << "both sides found";
    if (playerDestroyed) {
      TestGame::PlayerUnit()->Dead(TestGame::NearestEnemy());
      game.Run(1);
      ASSERT_FALSE(Stage::Instance->isGameOver) << "he watches a tank of his platoon";
    }
    point->friendly.tickets = friendly;
    point->enemy.tickets = enemy;
    if (timeUp) point->elapsed = point->timeLimit;
    ASSERT_TRUE(game.RunUntil([] { return Panel() == "Result"; }, 20));
    ASSERT_FALSE(Stage::Instance->PlayerWon());
    EXPECT_EQ(Cause(), said);
    BackToMain();
  }
}

// A ground vehicle dies of no one's doing only by rolling over: the defeat says so, not nothing, whether its wreck
// stays on its back or, rolled just past its side, falls back onto its wheels.
TEST_F(ResultFigures, SayThatTheVehicleRolledOver) {
  for (const float roll : {180.0f, 110.0f}) {
    SCOPED_TRACE(roll);
    game.StartMatch({.mode = GamePlayMode::Classic_Ground2Air_Easy});
    const auto player = TestGame::PlayerUnit();
    ASSERT_TRUE(player);
    player->Node().SetPose(player->Position() + Vec3::UP * (roll < 180 ? 1.5f : 0),
                           player->Rotation() * Quat::Euler(0, 0, roll));
    ASSERT_TRUE(game.RunUntil([] { return Panel() == "Result"; }, 30));
    ASSERT_TRUE(!player->IsAlive() && !player->killedBy);
    EXPECT_EQ(Cause(), "Your vehicle rolled over");
    BackToMain();
  }
}

// Quitting from the pause screen loses the match, and the defeat says that the player left it; leaving free roam, which
// nobody loses, says nothing of it.
TEST_F(ResultFigures, SayThatThePlayerLeft) {
  for (const auto [mode, said] : {std::pair{GamePlayMode::TankBattle, true}, {GamePlayMode::Freeroam, false}}) {
    SCOPED_TRACE(EnumName(mode));
    game.StartMatch({.mode = mode});
    game.Run(1);
    PauseUI::PauseGame();
    game.Step();
    Click("Quit match");
    ASSERT_TRUE(game.RunUntil([] { return Panel() == "Result"; }, 10));
    EXPECT_EQ(Cause(), said ? "You left the match" : "");
    BackToMain();
  }
}

// A drone flown into the ground beside its operator kills him, and the kill is credited to him: the defeat says that
// his own blast caught him, not that he was destroyed by himself, by name, as if by an enemy soldier.
TEST_F(ResultFigures, SayThatTheOperatorWasCaughtInHisOwnBlast) {
  game.StartMatch({.mode = GamePlayMode::FPV_Drone});
  const Ref<IUnit> operatorSoldier = TestGame::PlayerUnit();
  ASSERT_TRUE(operatorSoldier);
  int frames = 0;  // flown
  ASSERT_TRUE(game.RunUntil(
      [&] {
        const Ref<IUnit> flying = TestGame::PlayerUnit();
        if (!IsDrone(*flying)) {
          PlayerInputManager::SetFire(frames == 0);  // launch one drone
          return frames > 0;
        }
        PlayerInputManager::SetFire(false);
        FlightController& sticks = *flying->GetComponent<FlightController>();
        sticks.pitchInput = 0.03f;  // up, and down again nearly where it rose
        sticks.liftInput = ++frames < 2 * 60 ? 0.6f : -1;
        return false;
      },
      30));
  ASSERT_FALSE(operatorSoldier->IsAlive()) << "the drone came down beside him";
  ASSERT_TRUE(game.RunUntil([] { return Panel() == "Result"; }, 30));
  EXPECT_EQ(Cause(), "Caught in your own blast");
}

// The hit rate is of rounds fired, and a match won by drones alone, with no round fired, has one of 0, in the same
// form.
TEST_F(ResultFigures, ShowTheHitRateOfRoundsFired) {
  const struct {
    int shots, hits;
    std::string_view shown;
  } cases[] = {{0, 0, "0.0 %"}, {8, 2, "25.0 %"}};
  for (const auto& [shots, hits, shown] : cases) {
    SCOPED_TRACE(shots);
    game.StartMatch({.mode = GamePlayMode::FPV_Drone});
    const auto player = TestGame::PlayerUnit();
    ASSERT_TRUE(player);
    player->shootCount = shots;
    player->hitCount = hits;
    OpenResult(true);
    ASSERT_EQ(Panel(), "Result");
    EXPECT_EQ(FindComponent<ResultUI>()->hitRateText->GetText(), shown);
    BackToMain();
  }
}

// Free roam has no goal: leaving it is no defeat.
TEST_F(ResultFigures, CallLeavingFreeRoamNeitherVictoryNorDefeat) {
  for (const auto [mode, decided] : {std::pair{GamePlayMode::Freeroam, false}, {GamePlayMode::Air2AirBattle, true}}) {
    SCOPED_TRACE(EnumName(mode));
    game.StartMatch({.mode = mode});
    OpenResult(false);
    ASSERT_EQ(Panel(), "Result");
    const auto result = FindComponent<ResultUI>();
    EXPECT_FALSE(result->victory->IsActive());
    EXPECT_EQ(result->defeat->IsActive(), decided);
    EXPECT_EQ(Cause(), "");
    BackToMain();
  }
}

// The view over the result turns for the player's vehicle, or its wreck, to stand in the middle of the open part of
// the screen beside the sheet, not at the sheet's edge half under it nor out of the picture: a jet that crashed, a tank
// still whole, an air-defence vehicle that its view holds low and to one side. A soldier who has fallen is tilted down
// to, where the view from over his shoulder would leave him at the foot of the picture.
TEST_F(ResultFigures, ShowTheWreckBesideTheSheet) {
  for (const auto& [mode, vehicle, destroyed] :
       {std::tuple{GamePlayMode::Air2AirBattle, "mig-29", true}, std::tuple{GamePlayMode::TankBattle, "t-72", false},
        std::tuple{GamePlayMode::Classic_Ground2Air_Easy, "m163-vads", true},
        std::tuple{GamePlayMode::DroneDefense, "", true}}) {
    SCOPED_TRACE(EnumName(mode));
    game.StartMatch({.mode = mode, .vehicle = vehicle});
    const Ref<IUnit> player = TestGame::PlayerUnit();
    ASSERT_TRUE(player);
    if (destroyed) {
      player->Dead({});
    } else {
      Stage::Instance->Decide(false);
    }
    ASSERT_TRUE(game.RunUntil([] { return Panel() == "Result"; }, 30));
    game.Run(ResultUI::FRAMING_SECONDS + 0.5f);
    const auto result = FindComponent<ResultUI>();
    const Rect sheet = UiRect::Of(*result->sheet).ScreenRect();
    const Vec2 screen = Camera::Main()->PixelSize();
    const float openMiddle = (sheet.Max().x + screen.x) / 2;
    const Bounds drawn = DrawnBounds(player->Node());
    const Vec3 seen = Camera::Main()->WorldToScreenPoint(drawn.IsEmpty() ? player->Position() : drawn.Center());
    EXPECT_GT(seen.x, sheet.Max().x + (screen.x - sheet.Max().x) / 4) << "clear of the sheet";
    EXPECT_LT(std::abs(seen.x - openMiddle), (screen.x - sheet.Max().x) / 4) << "about the middle of the open part";
    if (player->GetUnitType() == UnitType::Character)
      EXPECT_LT(std::abs(seen.y - screen.y / 2), screen.y / 4) << "in the middle of the height";
    BackToMain();
  }

  // Where the sheet leaves more room on its left, the view turns the other way; with no sheet, not at all.
  for (const auto& [left, right, turn] :
       {std::tuple{48.0f, 912.0f, 25.41f}, std::tuple{1008.0f, 1872.0f, -25.41f}, std::tuple{0.0f, 0.0f, 0.0f}}) {
    EXPECT_NEAR(ResultUI::FramingTurn(left, right, 1920, 1), turn, 0.01f) << left << " to " << right;
  }
  // What is seen below the middle is tilted down to, what is above up to, and what is behind not at all.
  for (const auto& [seen, tilt] : {std::pair{Vec3{0, -1, 1}, 45.0f}, {Vec3{3, 1, 1}, -45.0f}, {Vec3{0, -1, -1}, 0.0f}})
    EXPECT_NEAR(ResultUI::FramingTilt(seen), tilt, 0.01f);
}

// The result is read over a quiet scene: the goggles of a drone flown as the match ends come off with it, and the
// crew who take the soldier over send up no drone of their own to take the player's seat and camera.
TEST_F(ResultFigures, LieOverAQuietScene) {
  for (const bool flying : {true, false}) {
    SCOPED_TRACE(flying ? "ended in flight" : "ended on foot");
    game.StartMatch({.mode = GamePlayMode::FPV_Drone});
    const Ref<IUnit> soldier = TestGame::PlayerUnit();
    if (flying) {
      ASSERT_TRUE(game.LaunchDrone());
      ASSERT_TRUE(game.RunUntil([] { return FPVDroneOSD::Current() != nullptr; }, 1));
    }
    const Ref<IUnit> flown = TestGame::PlayerUnit();
    ASSERT_TRUE(game.RunUntil([] { return TestGame::NearestEnemy() != nullptr; }, 30)) << "the crew has a target";
    OpenResult(false);
    ASSERT_EQ(Panel(), "Result");
    EXPECT_FALSE(FPVDroneOSD::Current());

    bool goggles = false, handedOver = false;
    game.RunUntil(
        [&] {
          goggles |= FPVDroneOSD::Current() != nullptr;
          const Ref<IUnit> seated = TestGame::PlayerUnit(), watched = CameraManager::Instance->selectedUnit;
          handedOver |= (seated != soldier && seated != flown) || (watched != soldier && watched != flown);
          return false;
        },
        20);
    EXPECT_FALSE(goggles);
    EXPECT_FALSE(handedOver) << "to a drone sent up after the end";
    BackToMain();
  }
}

}  // namespace velkor
