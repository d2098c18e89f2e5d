#pragma once

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "game/core/services/online.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "tests/game/support/test_game.h"

namespace velkor {

/// An account whose server answers when the test says so.
struct FakeAccount final : CloudSave {
  bool IsLoggedIn() const override { return true; }

  void SaveProfileData(std::string_view key, std::string_view value, std::function<void(std::string)> done) override {
    profile[std::string(key)] = value;
    done("");
  }

  void ExecuteFunction(std::string_view, const Json&, std::function<void(const Json*)> done) override {
    calls.push_back(done);
  }

  std::map<std::string, std::string> profile;
  std::vector<std::function<void(const Json*)>> calls;
};

/// The whole game at its main menu, worked with a real pointer.
class MenuGame : public testing::Test {
 protected:
  MenuGame() { game.Boot(); }

  void Click(std::string_view control) {
    game.Step(2);
    Input::Queue(MouseMoveEvent{Ui::LocateControl(control)});
    for (const bool down : {true, false}) {
      Input::Queue(MouseButtonEvent{MouseButton::Left, down});
      game.Step(2);
    }
  }

  void Press(Key key) {
    for (const bool down : {true, false}) Input::Queue(KeyEvent{key, down});
    game.Step(2);
  }

  static const std::string& Panel() { return UIStateManager::Instance->CurrentPanel(); }

  /// Ends the running match at once, won or lost, as its stage does once the outcome is paid for: the result opens.
  static void OpenResult(bool won) {
    Stage::Instance->won = won;
    Stage::Instance->isGameOver = Stage::Instance->gameOverDone = true;
    Velkor::Instance->OnGameOver(won, false);
  }

  /// From the result back to the main menu, where the next match starts.
  void BackToMain() {
    Click("Back");
    ASSERT_TRUE(game.RunUntil([] { return Panel() == "Main"; }, 10));
  }

  static int CountShown(std::string_view words) {
    return static_cast<int>(
        std::ranges::count_if(FindComponents<Text>(), [&](auto text) { return text->GetText() == words; }));
  }

  TestGame game;
};

}  // namespace velkor
