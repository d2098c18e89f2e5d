/*
 * Checks which cells refuse a placement and which colour they show once areas that forbid or allow
 * building lie over them. A test adds areas to the shared scene and steps the world until they
 * take effect. It then reads placement through Places and colour through Tint, or asks the
 * disabler manager directly about edges and corners. Newly added components get at least two steps
 * before the first check, while a moved area is checked after one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/placement/area_scene.h"

namespace velkor {
namespace {

using GridAreaDisablerTest = AreaScene;

const std::vector<Int2> CROSS{{4, 4}, {3, 4}, {5, 4}, {4, 3}, {4, 5}};
// These four lie inside the 3 by 3 square around (4, 4), but their centres are about 1.41 cells
// away, beyond the radius of 1.
const std::vector<Int2> DIAGONALS{{3, 3}, {5, 3}, {3, 5}, {5, 5}};

TEST_F(GridAreaDisablerTest, ACircleOfRadiusOneRefusesAndTintsFiveCellsOnItsOwnLevelOnly) {
  AddCircle<GridAreaDisabler>({4, 4}, RED);
  world.Step(2);
  const auto box = Definition();
  for (const Int2 cell : CROSS) {
    EXPECT_FALSE(Places(box, cell)) << cell.x << ", " << cell.y;
    EXPECT_EQ(Tint(cell), RED);
    EXPECT_EQ(Tint(cell, 1), Color::WHITE);
    EXPECT_TRUE(Places(box, cell, 1)) << "level 1";
  }
  for (const Int2 cell : DIAGONALS) {
    EXPECT_EQ(Tint(cell), Color::WHITE);
    EXPECT_TRUE(Places(box, cell)) << cell.x << ", " << cell.y;
  }
}

TEST_F(GridAreaDisablerTest, AnEnablerWinsInColourAndPlacementWhicheverComesFirst) {
  for (const bool enablerFirst : {false, true}) {
    // Both rounds share one scene, so their circles must not overlap: the first covers x 1 to 3,
    // the second x 5 to 7.
    const Int2 cell{enablerFirst ? 6 : 2, 2};
    if (enablerFirst) AddCircle<GridAreaEnabler>(cell, GREEN);
    AddCircle<GridAreaDisabler>(cell, RED);
    // In this round the disabler has two steps alone, so the enabler must override a cell that is
    // already blocked and tinted. In the other round both start together.
    if (!enablerFirst) {
      world.Step(2);
      AddCircle<GridAreaEnabler>(cell, GREEN);
    }
    world.Step(2);
    EXPECT_EQ(Tint(cell), GREEN) << enablerFirst;
    EXPECT_TRUE(Places(Definition(), cell)) << enablerFirst;
  }
}

TEST_F(GridAreaDisablerTest, AMovingAreaTakesItsTintAlongAndLeavesNone) {
  const auto disabler = AddCircle<GridAreaDisabler>({2, 2}, RED);
  const auto area = disabler->gridAreaList.front();
  // Both settings are needed for the area to follow its node, since a static area keeps the cells
  // it found first.
  area->isStatic = false;
  area->areaUpdateMode = AreaUpdateMode::OnPositionChanged;
  world.Step(2);
  area->Node().SetPosition(Centre({6, 6}));
  world.Step();
  EXPECT_EQ(Tint({2, 2}), Color::WHITE);
  EXPECT_EQ(Tint({6, 6}), RED);
  // Five and not ten: the cells around (2, 2) must leave the list when those around (6, 6) enter
  // it.
  EXPECT_EQ(disablers->GetCurrentOccupiedGridAreaDisablersCellPositionList().size(), 5u);

  // Onto level 1: the cells it gathered on level 0 go back to the default colour.
  area->Node().SetPosition(Centre({6, 6}, 1));
  world.Step();
  EXPECT_EQ(Tint({6, 6}), Color::WHITE);
  EXPECT_EQ(Tint({6, 6}, 1), RED);
}

TEST_F(GridAreaDisablerTest, OneThatIsDestroyedOrDisabledStopsBlockingAndTinting) {
  const auto box = Definition();
  const auto destroyed = AddCircle<GridAreaDisabler>({2, 2}, RED);
  const auto disabled = AddCircle<GridAreaDisabler>({7, 7}, RED);
  world.Step(2);
  // One loses its whole node, the other only has its component switched off while its node and
  // area stay.
  Destroy(destroyed->Node());
  disabled->SetEnabled(false);
  world.Step(2);
  EXPECT_TRUE(Places(box, {2, 2}));
  EXPECT_TRUE(Places(box, {7, 7}));
  // (2, 3) and (7, 8) are edge neighbours of the two centres, so this shows that the tint left the
  // rest of the circle too.
  EXPECT_EQ(Tint({2, 3}), Color::WHITE);
  EXPECT_EQ(Tint({7, 8}), Color::WHITE);
  EXPECT_FALSE(disablers->IsRegistered(disabled));

  // Enabled again, it blocks and tints again.
  disabled->SetEnabled(true);
  world.Step(2);
  EXPECT_FALSE(Places(box, {7, 8}));
  EXPECT_EQ(Tint({7, 8}), RED);
}

TEST_F(GridAreaDisablerTest, ADisabledEnablerGivesItsCellsBackToTheDisablerUnderIt) {
  AddCircle<GridAreaDisabler>({4, 4}, RED);
  const auto enabler = AddCircle<GridAreaEnabler>({4, 4}, GREEN);
  world.Step(2);
  // The disabler itself does not change here, so its red has to come back as a result of the
  // enabler leaving.
  enabler->SetEnabled(false);
  world.Step();
  EXPECT_EQ(Tint({4, 4}), RED);
  EXPECT_TRUE(enablers->GetCurrentOccupiedGridAreaEnablersCellPositionList().empty());
  EXPECT_FALSE(Places(Definition(), {4, 4}));
}

TEST_F(GridAreaDisablerTest, APreviewsCopyOfADisablerBlocksNothing) {
  // The disabler sits on a child of the box with a 3 by 3 area, so a placed box blocks x and y 1
  // to 3 around (2, 2), or 6 to 8 around (7, 7).
  const auto prefab = Assets::MakeTemplate("area-test/walled-box", Json::Parse(R"({
    "components": {"BuildableGridObject": {"objectScale": [1, 1, 1]}},
    "children": {"NoGo": {"position": [0, 0.5, 0], "components": {
      "GridArea": {"cellSize": 1, "width": 3, "length": 3},
      "GridAreaDisabler": {"gridAreaList": [".@GridArea"], "blockAllGridObjects": true}}}}})"));
  const auto preview = Instantiate(prefab, Centre({2, 2}) - Vec3{0, ABOVE_LEVEL, 0}, Quat());
  // The mark goes on the root's component while the disabler is on the child, and it is set before
  // the first step.
  preview->GetComponent<BuildableGridObject>()->SetIsInstantiatedByGhostObject(true);
  // The same prefab without the mark must block, which shows that the preview's free cells come
  // from the mark and not from a prefab that blocks nothing.
  Instantiate(prefab, Centre({7, 7}) - Vec3{0, ABOVE_LEVEL, 0}, Quat());
  world.Step(3);
  EXPECT_TRUE(Places(Definition(), {2, 2}));
  EXPECT_FALSE(Places(Definition(), {7, 7}));
}

TEST_F(GridAreaDisablerTest, EdgesAndCornersAreBlockedOnlyWhenOneAreaCoversEveryCellAroundThem) {
  // One area over (2, 3) alone, another over the block (2, 3) to (3, 4).
  const auto single = AddArea(Centre({2, 3}), 1, 1);
  // Half a cell along both axes puts the centre on the corner shared by four cells, so the 2 by 2
  // area covers exactly those.
  const auto block = AddArea(Centre({2, 3}) + Vec3{0.5f, 0, 0.5f}, 2, 2);
  const auto edges = Assets::Create<BuildableEdgeObjectSO>();
  const auto corners = Assets::Create<BuildableCornerObjectSO>();
  const auto singleOnly = single->Node().AddComponent<GridAreaDisabler>();
  singleOnly->gridAreaList = {single};
  singleOnly->blockAllEdgeObjects = singleOnly->blockAllCornerObjects = true;
  world.Step(2);
  const GridLevel& level = *grid->GetGridXZ(0);
  using Edge = EdgeObjectCellDirection;
  using Corner = CornerObjectCellDirection;
  // The north edge of (2, 3) also borders (2, 4), which the single area does not cover.
  EXPECT_FALSE(disablers->IsBuildableEdgeObjectBlockedByGridAreaDisablers(grid, level, edges, {2, 3}, Edge::North));

  const auto whole = block->Node().AddComponent<GridAreaDisabler>();
  whole->gridAreaList = {block};
  whole->blockAllEdgeObjects = whole->blockAllCornerObjects = true;
  world.Step(2);
  EXPECT_TRUE(disablers->IsBuildableEdgeObjectBlockedByGridAreaDisablers(grid, level, edges, {2, 3}, Edge::North));
  EXPECT_TRUE(disablers->IsBuildableEdgeObjectBlockedByGridAreaDisablers(grid, level, edges, {2, 3}, Edge::East));
  // The west edge borders (1, 3), which is outside the block, although (2, 3) itself is covered by
  // both areas.
  EXPECT_FALSE(disablers->IsBuildableEdgeObjectBlockedByGridAreaDisablers(grid, level, edges, {2, 3}, Edge::West));
  EXPECT_TRUE(
      disablers->IsBuildableCornerObjectBlockedByGridAreaDisablers(grid, level, corners, {2, 3}, Corner::NorthEast));
  // The south-east corner also touches (2, 2) and (3, 2), so only two of its four cells are
  // covered.
  EXPECT_FALSE(
      disablers->IsBuildableCornerObjectBlockedByGridAreaDisablers(grid, level, corners, {2, 3}, Corner::SouthEast));
  // Edge and corner flags leave grid objects alone.
  EXPECT_FALSE(disablers->IsBuildableGridObjectBlockedByGridAreaDisablers(grid, level, Definition(), {2, 3}));
}

TEST_F(GridAreaDisablerTest, ACategoryBlocksItsOwnDefinitionsAndNoOthers) {
  const auto area = AddArea(Centre({5, 5}), 1, 1);
  const auto disabler = area->Node().AddComponent<GridAreaDisabler>();
  disabler->gridAreaList = {area};
  // None of the blockAll flags is set, so a refusal can only come from the category.
  disabler->blockGridObjectCategoriesList = {category};
  world.Step(2);
  const auto other = Definition();
  // Only this definition gets another category. The next line still expects a refusal, so
  // Definition() has to hand out a separate object on each call.
  other->buildableGridObjectCategorySO = Assets::Create<BuildableGridObjectCategorySO>();
  EXPECT_FALSE(Places(Definition(), {5, 5}));
  EXPECT_TRUE(Places(other, {5, 5}));
}

}  // namespace
}  // namespace velkor
