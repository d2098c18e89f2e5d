/*
 * Checks that the grid's active vertical level follows the chosen unit in build mode, 1 for a
 * helicopter and 0 for a ground unit, and drops to 0 in another mode. The level manager learns
 * what a helicopter is from the categories component beside it, and it reacts as the world steps,
 * so a Step comes between each choice and its check.
 */
#include "game/editor/toolbar/grid_vertical_level_manager.h"

#include "game/editor/units/mission_editor_unit_categories.h"
#include "game/placement/grid/grid_manager.h"
#include "tests/game/placement/placement_fixture.h"

namespace velkor {
namespace {

class VerticalLevelTest : public GridPlacementTest {
 protected:
  VerticalLevelTest() {
    const auto holder = SceneObject::Create("editor");
    // Both components must have their fields before they wake.
    holder->SetActive(false);
    const auto categories = holder->AddComponent<MissionEditorUnitCategories>();
    categories->helicopterCategories = {rotor};
    levels = holder->AddComponent<GridVerticalLevelManager>();
    levels->gridManager = manager;
    levels->unitCategories = categories;
    holder->SetActive(true);
    heli->buildableObjectUICategorySO = rotor;
    world.Step(2);
  }

  Ref<BuildableObjectUICategorySO> rotor = Assets::Create<BuildableObjectUICategorySO>();
  Ref<BuildableGridObjectSO> heli = Definition(1, 1), tank = Definition(1, 1);
  Ref<GridVerticalLevelManager> levels;
};

TEST_F(VerticalLevelTest, BuildingFollowsTheUnitAndEveryOtherModeIsOnTheGround) {
  manager->SetActiveGridModeInAllGrids(GridMode::BuildMode, false);
  Choose(heli);
  world.Step();
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 1);
  Choose(tank);
  world.Step();
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 0);
  // Back up to level 1 first, so that the return to 0 is the work of the mode change.
  Choose(heli);
  world.Step();
  manager->SetActiveGridModeInAllGrids(GridMode::SelectMode, false);
  world.Step();
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 0);

  // Takes effect without a Step; 7 ends at 2, the highest of the levels 0 to 2.
  levels->SetVerticalLevel(7);
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 2) << "clamped to the grid's levels";
}

}  // namespace
}  // namespace velkor
