/*
 * Reaches the replay screen through a short real match and checks playback, the list of saved
 * replays and the handling of cut files. The fixture's constructor leaves a test with the replay
 * just opened from the result panel; from there a test either works its controls or saves it and
 * goes back to the menu through SaveAndLeave. The screens are driven by clicks on named controls,
 * and Settle stands between a click that starts a transition and the checks that follow it.
 */
#include "engine/audio/audio.h"
#include "engine/base/files.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/environment/sky.h"
#include "engine/scene/clock.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/core/settings/set_resolution_and_fps.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/replay/files/replay_files.h"
#include "game/replay/runtime/game_replay_manager.h"
#include "tests/game/menus/menu_game.h"

namespace velkor {
namespace {

class ReplayScreen : public MenuGame {
 protected:
  /// Flies for a while, gives up, and opens the replay.
  ReplayScreen() {
    game.StartMatch({.mode = GamePlayMode::Air2AirBattle,
                     .vehicle = "f-16",
                     .choices = {"Kuwait", 17.5f, "Rain"},
                     .autopilot = true});
    game.Run(6);
    Stage::Instance->forceQuitFlag = true;
    game.RunUntil([] { return Panel() == "Result"; }, 10);
    game.Run(1);
    // Quality 1 differs from the index 3 that Ultra sets in the first test, so a return to 1 can
    // be told from a setting that was simply left alone.
    SetResolutionAndFPS::Instance->SetQuality(1);
    Click("Replay");
  }

  // One step comes first so that a transition just asked for can begin; otherwise the wait could
  // end before it started. A timeout leaves only this function, and the test goes on.
  void Settle() {
    game.Step();
    ASSERT_TRUE(game.RunUntil([] { return !Velkor::Instance->IsInTransition(); }, 20));
    game.Run(1);
  }

  std::string SaveAndLeave() {
    for (const auto control : {"Save", "Back"}) Click(control);
    game.Run(1);
    Click("Back");
    Settle();
    return ReplayFiles::ListSavedReplays().at(0);
  }

  static GameReplayManager& Replays() { return *GameReplayManager::Instance; }
};

TEST_F(ReplayScreen, PlaysPausesSeeksAndGivesTheMatchBack) {
  ASSERT_EQ(Velkor::CurrentState(), GameState::Replay);
  Click("Speed");
  const float start = Replays().PlaybackTime();
  game.Run(2);
  // Two seconds of game time move the playback by 0.2, so one click on Speed has slowed it to a
  // tenth.
  EXPECT_NEAR(Replays().PlaybackTime() - start, 0.2f, 0.01f);
  Click("PlayPause");
  Click("Seek");
  EXPECT_NEAR(Replays().PlaybackTimeNormalized(), 0.5f, 0.01f);
  EXPECT_TRUE(Audio::IsListenerPaused());
  for (const auto control : {"Speed", "Speed", "Speed", "PlayPause", "Ultra", "Flyby", "FreeCamera", "Hide"})
    Click(control);
  EXPECT_EQ(GameSettings::Instance().graphicsIndex, 3);
  game.Run(10);
  EXPECT_FALSE(Replays().IsReplayPlaying()) << "it holds at the end";

  Press(Key::Escape);
  EXPECT_EQ(Panel(), "Replay") << "that only brought the interface back";
  Press(Key::Escape);
  EXPECT_EQ(Panel(), "Result");
  EXPECT_EQ(Velkor::CurrentState(), GameState::Result);
  EXPECT_EQ(Time::Scale(), 1);
  EXPECT_FALSE(Audio::IsListenerPaused());
  EXPECT_EQ(GameSettings::Instance().graphicsIndex, 1);
  EXPECT_EQ(CameraManager::Instance->selectedUnit, TestGame::PlayerUnit());
  EXPECT_GT(TestGame::PlayerUnit()->rigidbody->Velocity().Length(), 100) << "it flies on";
}

TEST_F(ReplayScreen, ASavedReplayOpensFromTheListUnderItsOwnSkyAndLeavesAWorkingMenu) {
  const std::string name = SaveAndLeave();
  EXPECT_TRUE(name.starts_with("Kuwait 20"));
  // A match with another map, hour and weather comes between, so that Kuwait, 17.5 and Rain cannot
  // be left over from the recorded match when they are checked.
  game.StartMatch({.mode = GamePlayMode::TankBattle, .choices = {"Mostar", 9, "Clear Sky"}});
  Velkor::Instance->ToMain();
  Settle();
  for (const auto control : {"Modes", "Replays", "Open"}) {
    game.Run(1);
    Click(control);
  }
  Settle();
  ASSERT_EQ(Panel(), "Replay");
  EXPECT_EQ(MapLoader::Get().CurrentMapConfig()->sceneName, "Kuwait");
  EXPECT_EQ(Sky::Instance->TargetWeather()->Name(), "Rain");
  EXPECT_FLOAT_EQ(Sky::Instance->Conditions().rain, Sky::Instance->TargetWeather()->conditions.rain)
      << "the rain falls from the first frame, not after a change of weather";
  EXPECT_NEAR(Sky::Instance->TimeOfDay(), 17.5f, 0.05f);
  EXPECT_EQ(CameraManager::Instance->selectedUnit->unitName, "F-16");
  EXPECT_FALSE(game.Logged("[ReplaySave]"));

  Click("Back");
  Settle();
  EXPECT_EQ(Velkor::CurrentState(), GameState::Main);
  for (const auto control : {"Back", "Play"}) {
    Click(control);
    Settle();
  }
  EXPECT_EQ(Velkor::CurrentState(), GameState::Stage);
}

TEST_F(ReplayScreen, ADamagedFileLeadsBackToTheMenu) {
  const std::string name = SaveAndLeave();
  // The second pass cuts the .json of the same save, whose .replay stays cut from the first, so
  // its own warning must come although both are damaged.
  for (const auto [ending, warning] : {std::pair{".replay", "Failed to read storage"}, {".json", "No save data"}}) {
    std::filesystem::resize_file(ReplayFiles::PathOf(name, ending), 200);
    Velkor::Instance->StartReplayFileSession(name);
    Settle();
    EXPECT_TRUE(game.Logged(warning));
    EXPECT_EQ(Panel(), "Main");
    EXPECT_EQ(Velkor::CurrentState(), GameState::Main);
  }
}

}  // namespace
}  // namespace velkor
