#include <gmock/gmock.h>

#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/hud/camera/spectator/spectator_switch.h"
#include "game/hud/stage/pause_ui.h"
#include "tests/game/support/test_game.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

int OrderOf(const SceneObject& object) { return object.GetComponentInParent<Canvas>()->order; }

TEST(PauseScreen, CoversTheMissionsOwnTextsAsTheSpectatorDoes) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Classic_Air2Ground, .vehicle = "a-10"});
  game.Run(2);
  const auto missionHud = SceneObject::Find("MissionHUD");
  ASSERT_TRUE(missionHud) << "the mission counts its targets on the screen";
  ASSERT_TRUE(std::ranges::any_of(missionHud->GetComponentsInChildren<Text>(),
                                  [](const Ref<Text>& text) { return text->GetText().starts_with("Targets: "); }));

  PauseUI::PauseGame();
  game.Step(1);
  const auto pause = FindComponent<PauseUI>();
  ASSERT_TRUE(pause);
  EXPECT_GT(OrderOf(pause->Node()), OrderOf(*missionHud));
  ASSERT_TRUE(SpectatorSwitch::Instance);
  EXPECT_GT(OrderOf(SpectatorSwitch::Instance->Node()), OrderOf(*missionHud));
}

// The touch controls keep to the lowest 504 units and the outer 704 at either side.
TEST(FlightPanel, KeepsItsFiguresOutOfTheTouchControlsCorners) {
  TestWorld world;
  const auto stage = world.Spawn("hud/stage/stage");
  for (const auto panel : {"Jet", "Helicopter", "Drone"}) stage->FindDescendant(panel)->SetActive(true);
  for (const auto [width, height] : {std::pair{1920, 1440}, {1920, 1080}, {2400, 1080}}) {
    Screen::SetSize(width, height);  // a pixel to a unit
    world.Step(2);
    for (const auto panel : {"JetCockpit", "HelicopterCockpit", "DroneOnBoard"}) {
      for (const auto text : stage->FindDescendant(panel)->GetComponentsInChildren<Text>(Search::IncludeInactive)) {
        const Rect area = UiRect::Of(text->Node()).ScreenRect();
        const bool inCorner = area.y < 504 && (area.x < 704 || area.Max().x > static_cast<float>(width) - 704);
        EXPECT_FALSE(inCorner) << panel << "/" << text->Name() << " at " << width << "x" << height;
      }
    }
  }
}

}  // namespace
}  // namespace velkor
