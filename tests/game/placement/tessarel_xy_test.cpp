#include "game/placement/vertical/tessarel_xy.h"

#include "engine/ui/text.h"
#include "tests/game/placement/grid_scene.h"
#include "tests/support/near.h"

namespace velkor {
namespace {

/// The camera stands in front of the walls, 50 m towards -z, and looks along +z at them.
class WallTest : public GridScene {
 protected:
  WallTest() {
    camera->Node().SetPose({0, 0, -50}, Quat{});
    _levels =
        manager->OnActiveVerticalGridChanged.Connect([this](Ref<Tessarel>, int level) { levels.push_back(level); });
  }

  /// The 10 x 6 wall of 2 m cells with three levels, centred on the world origin.
  Ref<TessarelXY> AddWall(float colliderSizeMultiplier = 5) {
    return AddGrid<TessarelXY>("Wall", {}, 3, colliderSizeMultiplier, {10, 6});
  }

  std::vector<int> levels;

 private:
  Connection _levels;
};

TEST_F(WallTest, LevelsStandOneBehindAnotherTowardsMinusZAndTheColliderIsFlatInDepth) {
  manager->enableConsoleMessages = true;
  manager->consoleMessagesSettings.onGridSystemCreation = true;
  const auto wall = AddWall();

  ASSERT_EQ(wall->gridList.size(), 3u);
  EXPECT_THAT(wall->gridOriginList[0], Near({-10, -6, 0}));
  EXPECT_THAT(wall->gridOriginList[1], Near({-10, -6, -2.5f}));
  EXPECT_THAT(wall->gridOriginList[2], Near({-10, -6, -5}));
  EXPECT_THAT(wall->GetPlaneGrid(2)->GetOriginPosition(), Near({-10, -6, -5}));
  EXPECT_THAT(wall->gridCollider->Center(), Near({0, 0, 0}));
  EXPECT_THAT(wall->gridCollider->Size(), Near({100, 60, 0}));
  EXPECT_TRUE(
      world.Logged("Tessarel XY: Wall: <color=green><b>Grid System Created!</b></color> Vertical Grid Count: 3"));

  // Unlocked, the collider comes forward with the active level; locked, it stays on the wall.
  wall->lockColliderAtBottomGrid = false;
  wall->SetActiveVerticalGrid(2);
  world.Step();
  EXPECT_THAT(wall->gridCollider->Center(), Near({0, 0, -5}));
  wall->lockColliderAtBottomGrid = true;
  world.Step();
  EXPECT_THAT(wall->gridCollider->Center(), Near({0, 0, 0}));

  // Grown at run time, a wall keeps its minimum corner where its centre was.
  wall->updateGridWidthAndLengthRuntime = true;
  world.Step();
  EXPECT_EQ(wall->gridOriginType, GridOrigin::Default);
  EXPECT_THAT(wall->CalculateGridOrigin(1), Near({0, 0, -2.5f}));
}

TEST_F(WallTest, CellsAreFoundOnTheWallWhateverTheDepth) {
  const auto wall = AddWall();
  const struct {
    int level;
    Vec3 point;
    CellPositionXY cell;
  } cases[] = {
      {1, {-3.9f, -4.1f, 7}, {3, 0}},  // the depth plays no part
      {1, {-10.5f, 0, 0}, {-1, 3}},    // left of the wall
      {2, {-9.5f, 0.1f, 3}, {0, 3}},   //
      {2, {-10.01f, -6, 0}, {-1, 0}},  // just outside, below the first column
  };
  for (const auto& c : cases) EXPECT_EQ(wall->GetCellPositionXY(c.point, c.level), c.cell) << c.point.x;
  EXPECT_THAT(wall->GetCellWorldPosition(CellPositionXY{3, 1}, 1), Near({-4, -4, -2.5f}));
  EXPECT_THAT(wall->GetCellWorldPosition(CellPositionXY{4, 2}, 2), Near({-2, -2, -5}));
  EXPECT_FALSE(wall->IsWithinGridBounds({-1, 0}, 2));
  EXPECT_TRUE(wall->GetPlaneGrid(0)->IsWithinGridBounds(CellPositionXY{9, 5}));
  EXPECT_FALSE(wall->GetPlaneGrid(0)->IsWithinGridBounds(CellPositionXY{9, 6}));

  // Of two equally near levels the lower wins.
  EXPECT_EQ(wall->GetNearestGrid({-10, -6, -1.25f}), wall->GetPlaneGrid(0));
  EXPECT_EQ(wall->GetNearestGrid({-10, -6, -1.3f}), wall->GetPlaneGrid(1));
}

TEST_F(WallTest, ALevelThatIsNotThereReadsAsOutsideEveryGrid) {
  const auto wall = AddWall();
  GridCellData data;
  data.GetCustomModifierData()[nullptr] = 1;
  for (const int level : {-1, 3, 99}) {
    wall->SetCellData({1, 1}, level, data);
    EXPECT_FALSE(wall->IsWithinGridBounds({1, 1}, level));
    EXPECT_TRUE(wall->GetCellData({1, 1}, level).GetCustomModifierData().empty());
    EXPECT_EQ(wall->GetVerticalGridIndexOf(level), nullptr);
    EXPECT_EQ(wall->GetPlaneGrid(level), nullptr);
    wall->SetRuntimeObjectGridGeneratedTextureCellColor({1, 1}, Color::RED, false, level);
    wall->SetRuntimeObjectGridHeatMapTexture(nullptr, level, Color::RED);
  }
  for (int level = 0; level < 3; ++level) EXPECT_TRUE(wall->GetCellData({1, 1}, level).GetCustomModifierData().empty());
  EXPECT_THAT(wall->GetActiveGridOrigin(7), Near({-10, -6, 0}));
  EXPECT_TRUE(world.Logged("Tessarel XY: Wall: no level 7"));
}

TEST_F(WallTest, StepsUpWrapToTheWallButNotDownFromIt) {
  const auto wall = AddWall();
  wall->SetInputVerticalGrid(2);
  wall->SetInputMoveUpVerticalGrid();
  EXPECT_EQ(wall->GetActiveVerticalGridIndex(), 0);
  wall->SetInputMoveDownVerticalGrid();
  wall->SetInputCycleThroughVerticalGrids(Vec2{0, -1});
  EXPECT_EQ(wall->GetActiveVerticalGridIndex(), 0);
  EXPECT_EQ(levels, (std::vector<int>{2, 0}));

  wall->SetInputMoveUpVerticalGrid();
  wall->SetInputMoveDownVerticalGrid();
  EXPECT_EQ(levels, (std::vector<int>{2, 0, 1, 0}));
}

TEST_F(WallTest, PointingAtAThingOnLevelTwoActivatesIt) {
  const auto wall = AddWall();
  wall->autoDetectVerticalGrid = true;
  wall->autoDetectionLayerMask = LayerMask::Of(TERRAIN_LAYER, GRID_LAYER);
  // A crate standing out of the wall on level 2: its face is 6 m in front of the wall, 2.4 levels of 2.5 m.
  const auto crate = AddTerrain(0);
  crate->GetComponent<BoxCollider>()->SetShape({}, {2, 2, 1});
  crate->SetPosition({3, 1, -5.5f});
  PointAt({3, 1, -6});
  EXPECT_EQ(wall->GetActiveVerticalGridIndex(), 2);

  PointAt({-7, -4, 0});
  EXPECT_EQ(wall->GetActiveVerticalGridIndex(), 0);
  EXPECT_EQ(levels, (std::vector<int>{2, 0}));
}

TEST_F(WallTest, WithAFloorAndAWallOnlyTheOneUnderThePointerIsActive) {
  std::vector<Ref<Tessarel>> activated;
  const Connection activating =
      manager->OnActiveTessarelChanged.Connect([&](Ref<Tessarel> grid) { activated.push_back(grid); });
  // The floor lies before the wall, which rises from its far edge; the camera looks down at both from in front.
  camera->Node().SetPose({0, 10, -30}, Quat::Euler(20, 0, 0));
  const auto floor = AddGrid("Floor", {});
  const auto wall = AddGrid<TessarelXY>("Wall", {0, 10, 20});

  PointAt({0, 12, 20});
  world.Step(3);
  EXPECT_EQ(manager->GetActiveTessarel(), Ref<Tessarel>(wall));
  PointAt({2, 0, -4});
  world.Step(3);
  EXPECT_EQ(manager->GetActiveTessarel(), Ref<Tessarel>(floor));
  PointAt({-6, 3, 20});
  world.Step(3);
  EXPECT_EQ(activated, (std::vector<Ref<Tessarel>>{floor, wall, floor, wall}));
}

TEST_F(WallTest, ALabelStandsAtTheMiddleOfItsCellOnItsOwnLevel) {
  const auto wall = MakeGrid<TessarelXY>("Wall", {}, 2, {4, 3});
  UseShippedVisuals(*wall);
  wall->cellSize = 1;
  wall->gridOriginType = GridOrigin::Default;
  wall->displayRuntimeTextGrid = true;
  wall->runtimeTextGridSettings.displayCellPositionText = true;
  wall->runtimeTextGridSettings.onlySpawnFirstVerticalGrid = false;
  world.Step();

  const GridLevel& front = *wall->GetPlaneGrid(1);
  const SceneObject& label = *front.runtimeTextGridTextObjectArray[2][1];
  EXPECT_THAT(label.Position(), Near({2.5f, 1.5f, -2.5f}));
  EXPECT_EQ(front.runtimeTextGridLabelArray[2][1]->GetText(), "[2, 1]");
  // Its text reads from in front of the wall.
  EXPECT_THAT(front.runtimeTextGridLabelArray[2][1]->Node().Forward(), Near(Vec3::FORWARD));
}

}  // namespace
}  // namespace velkor
