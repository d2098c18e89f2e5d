#include <gmock/gmock.h>

#include "engine/base/enum_names.h"
#include "engine/render/environment/sky.h"
#include "engine/ui/widgets/button.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/spawn_manager.h"
#include "tests/game/menus/menu_game.h"

namespace velkor {
namespace {

using MenuScene = MenuGame;

/// Every unit in the world, those put away included, but for the one that the menu shows.
std::vector<std::string> UnitsBesideTheShownOne() {
  std::vector<std::string> names;
  for (const auto unit : FindComponents<IUnit>(Search::IncludeInactive)) {
    if (unit != SpawnManager::Instance->PreviewUnit()) names.push_back(unit->unitName);
  }
  return names;
}

// The gift run sets its first truck down on the spot where the menu shows the vehicle; other modes leave aircraft and
// drones that fly on, and soldiers beside it. A boss round's return loads a map, and must not start a battle on it.
TEST_F(MenuScene, AfterEveryModeHoldsTheChosenVehicleAlone) {
  game.Run(2);
  ASSERT_TRUE(SpawnManager::Instance->PreviewUnit());
  EXPECT_THAT(UnitsBesideTheShownOne(), testing::IsEmpty()) << "at start";

  for (int value = static_cast<int>(GamePlayMode::Classic_Ground2Air_Easy);
       value <= static_cast<int>(GamePlayMode::TankBattle); ++value) {
    const auto mode = static_cast<GamePlayMode>(value);
    SCOPED_TRACE(EnumName(mode));
    game.StartMatch({.mode = mode, .autopilot = true});
    game.Run(10);
    OpenResult(true);
    game.Run(1);
    const auto map = MapLoader::Get().CurrentMapConfig();
    const Ref<Weather> weather = Sky::Instance->TargetWeather();
    const int minute = Sky::Instance->Hour() * 60 + Sky::Instance->Minute();
    const bool bossRound = Velkor::Instance->IsBossRound();
    if (CountShown("OK") > 0) Click("OK");  // a prize, over the result

    Click("Back");
    EXPECT_EQ(Velkor::Instance->IsInTransition(), bossRound) << "only a boss round's return loads";
    ASSERT_TRUE(game.RunUntil([] { return Panel() == "Main" && !Velkor::Instance->IsInTransition(); }, 10));
    game.Run(1);
    ASSERT_TRUE(SpawnManager::Instance->PreviewUnit());
    EXPECT_THAT(UnitsBesideTheShownOne(), testing::IsEmpty());
    EXPECT_FALSE(Stage::Instance->HasStarted());
    if (!bossRound) {
      EXPECT_EQ(MapLoader::Get().CurrentMapConfig(), map) << "the map stays";
      EXPECT_EQ(Sky::Instance->TargetWeather(), weather) << "and so does the sky";
      EXPECT_EQ(Sky::Instance->Hour() * 60 + Sky::Instance->Minute(), minute);
    }
  }
  EXPECT_FALSE(game.Logged("[error]"));
}

// The spectator's Restart starts a battle on a fresh stage, with no mode start; once it is over, Back leaves it, and
// it goes from behind the menu as the player's own match does.
TEST_F(MenuScene, HoldsTheChosenVehicleAloneAfterABattleRestartedFromTheSpectator) {
  game.Run(2);
  game.StartMatch({.mode = GamePlayMode::Classic_Ground2Air_Easy});
  game.Run(2);
  const Ref<Stage> played = Stage::Instance;
  Press(Key::Escape);
  Click("Spectate");
  // Pressed from here: in a match the cursor is locked while Alt is not held.
  const auto buttons = FindComponents<Button>();
  const auto restart = std::ranges::find_if(buttons, [](auto button) { return button->Node().Name() == "Restart"; });
  ASSERT_NE(restart, buttons.end());
  (*restart)->Click();
  ASSERT_TRUE(game.RunUntil([&] { return Stage::Instance != played && Stage::Instance->HasStarted(); }, 10));
  game.Run(3);
  ASSERT_THAT(UnitsBesideTheShownOne(), testing::Not(testing::IsEmpty())) << "the battle restarted";

  OpenResult(false);
  game.Run(1);
  if (CountShown("OK") > 0) Click("OK");
  Click("Back");
  ASSERT_TRUE(game.RunUntil([] { return Panel() == "Main" && !Velkor::Instance->IsInTransition(); }, 10));
  game.Run(1);
  EXPECT_THAT(UnitsBesideTheShownOne(), testing::IsEmpty());
  EXPECT_FALSE(Stage::Instance->HasStarted());
}

// Escape in the spectator's panel is its way to the main menu, and the one way out once a restart has left the player
// no vehicle to pause from: the menu opens alone, with the chosen vehicle alone before it.
TEST_F(MenuScene, EscapeFromTheSpectatorLeavesTheMatchForTheMenu) {
  game.Run(2);
  game.StartMatch({.mode = GamePlayMode::Classic_Ground2Air_Easy});
  game.Run(2);
  Press(Key::Escape);
  Click("Spectate");
  game.Run(1);
  Press(Key::Escape);
  ASSERT_TRUE(game.RunUntil([] { return Panel() == "Main" && !Velkor::Instance->IsInTransition(); }, 10));
  game.Run(1);
  EXPECT_EQ(Velkor::CurrentState(), GameState::Main);
  EXPECT_EQ(CountShown("Restart"), 0) << "the spectator's panel closes";
  EXPECT_THAT(UnitsBesideTheShownOne(), testing::IsEmpty());
  EXPECT_NO_THROW(Click("Play")) << "nothing lies over the menu";
}

}  // namespace
}  // namespace velkor
