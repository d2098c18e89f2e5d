/*
 * Drives a panel manager by hand in a bare world, with four empty nodes standing for the panels.
 * One test follows which panel is open as the history is walked back, the other how the cursor
 * lock answers the Alt key in and out of a match.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/core/match_events.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

class Navigation : public testing::Test {
 protected:
  bool IsShown(std::string_view panel) const { return menus.Node().FindChild(panel)->IsActive(); }

  TestWorld world;
  UIStateManager& menus = *world
                               .SpawnJson(R"({"components": {"UIStateManager": {}},
      "children": {"Main": {}, "Shop": {}, "Stage": {}, "Result": {}}})")
                               ->GetComponent<UIStateManager>();
};

TEST_F(Navigation, BackRetracesTheWayButNotIntoAFinishedMatch) {
  for (const char* panel : {"Main", "Stage", "Result"}) menus.OpenPanel(panel);
  MatchEvents::Get().returningToMenu();
  menus.OpenPanel("Main");
  menus.OpenPanel("Shop");
  EXPECT_FALSE(IsShown("Main"));
  // The first Back leaves Shop for Main. The second must stay there: Stage and Result were opened
  // before the return to the menu, so they no longer count as a way back.
  menus.Back();
  menus.Back();
  EXPECT_EQ(menus.CurrentPanel(), "Main");
  EXPECT_TRUE(IsShown("Main") && !IsShown("Shop") && !IsShown("Result"));
}

TEST_F(Navigation, AltFreesTheCursorOnlyInAMatch) {
  menus.OpenPanel("Stage");
  for (const bool down : {true, false}) {
    Input::Queue(KeyEvent{Key::LeftAlt, down});
    world.Step();
    EXPECT_EQ(Input::IsCursorLocked(), !down);
  }
  menus.OpenPanel("Result");
  // Press and release both reach the one step below, so a lock set by either would still show.
  Input::Queue(KeyEvent{Key::LeftAlt, true});
  Input::Queue(KeyEvent{Key::LeftAlt, false});
  world.Step();
  EXPECT_FALSE(Input::IsCursorLocked());
}

}  // namespace
}  // namespace velkor
