/*
 * Plays a custom mission, opens its script console with a key press, and checks the text shown
 * after code goes through either button. Snippets act on the running match, so their order
 * matters.
 */
#include "engine/input/input.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/core/stage/stage.h"
#include "game/mission/console/ts_console_ui.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

TEST(ScriptConsole, RunsTypedCodeAgainstTheLiveGame) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::CustomMission,
                   .missionScript = "function Init() {} function SpawnUnits() { mission.manual(); }"});
  TSConsoleUI& console = *FindComponent<TSConsoleUI>();
  Input::Queue(KeyEvent{Key::F12, true});
  game.Step(2);
  ASSERT_TRUE(console.panel->IsActive());
  // The output is read straight after the click, with no frame stepped between.
  const auto press = [&](Ref<Button> button, std::string_view code) {
    console.codeInput->SetValue(code);
    button->Click();
    return console.outputText->Value();
  };

  // Unescaped, the second snippet is '`${1}\\', whose value ends in one backslash.
  const std::pair<const char*, const char*> VALUES[] = {
      {"1+1", "2"},
      {"'`${1}\\\\'", "`${1}\\"},
      {"mission.manual()", "OK"},
      {"nothing", "ERROR: nothing is not defined"},
      {"spawn.unit('f-16', 0, 900, 0), mission.enemyCount()", "1"},
      {"JSON.parse(mission.listWeather()).includes('Cloudy 1')", "true"},
      {"void mission.loadMap('Kuwait').then(loaded => globalThis.loaded = loaded)", "OK"},
  };
  for (const auto& [code, shown] : VALUES) EXPECT_EQ(press(console.evalButton, code), shown);
  EXPECT_FALSE(Stage::Instance->winConditionManual);
  // The map loads later, so the snippet is evaluated again at each check; until the callback sets
  // the global, it gives an error.
  EXPECT_TRUE(game.RunUntil([&] { return press(console.evalButton, "loaded") == "true"; }, 5));

  EXPECT_EQ(press(console.runButton, "1"), "No lifecycle functions found");
  // Init's throw must not keep SetGoal from running.
  EXPECT_EQ(
      press(console.runButton, "function Init() { throw new Error('no'); } function SetGoal() { mission.win(); }"),
      "Init: no\nSetGoal: OK");
  EXPECT_TRUE(Stage::Instance->PlayerWon());
}

}  // namespace
}  // namespace velkor
