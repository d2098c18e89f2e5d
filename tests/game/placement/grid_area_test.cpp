/*
 * Checks how an area turns its shape into sample points, finds the grid and level it lies on, and
 * lists the cells under those points. Tests set an area up, step the world, and read its cell list
 * or the shared record that holds the current and previous grid and cells. Listeners are connected
 * before the step in which the event is expected. The later tests move the area's node to see when
 * the list is refreshed and when it is kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/placement/areas/grid_area.h"
#include "tests/game/placement/area_scene.h"

namespace velkor {
namespace {

using GridAreaTest = AreaScene;

// Returns a copy, so a result does not change with later steps. The getter also reports the grid
// through its argument, which is dropped here.
std::vector<Int2> Cells(const GridArea& area) {
  Ref<Tessarel> tessarel;
  return area.GetCurrentOccupiedCellPositionList(tessarel);
}

TEST(AreaSamplePoints, ACircleOfRadiusOneKeepsTheCentreAndItsFourEdgeNeighboursInColumnOrder) {
  std::vector<Vec3> points;
  // The 3 by 3 samples lie at -0.5, 0.5 and 1.5 on both axes. The four corners are about 1.41 from
  // the centre and drop out, while those at exactly 1 stay.
  AreaSamplePoints({.centre = {0.5f, 0, 0.5f}, .cellSize = 1, .width = 3, .length = 3, .radius = 1.0f}, points);
  const std::vector<Vec3> expected{
      {-0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, 1.5f}, {1.5f, 0, 0.5f}};
  EXPECT_EQ(points, expected);

  // On a wall the rows run up the wall.
  AreaSamplePoints({.centre = {0, 0, 7}, .axis = GridAxis::XY, .cellSize = 2, .width = 1, .length = 2}, points);
  EXPECT_EQ(points, (std::vector<Vec3>{{0, -1, 7}, {0, 1, 7}}));
}

TEST_F(GridAreaTest, FindsTheGridUnderItAndTheNearestLevelAndListsItsCellsColumnByColumn) {
  // 0.5 m above level 1 and 2 m below level 2: the downward ray finds the grid, the level is the nearer.
  const auto area = AddArea(Centre({4, 4}, 1) + Vec3{0, 0, 0.5f}, 3, 2);
  Ref<GridArea> announced;
  std::shared_ptr<GridAreaData> record;
  const Connection heard = GridArea::OnGridAreaInitialized().Connect(
      [&](Ref<GridArea> a, std::shared_ptr<GridAreaData> r) { announced = a, record = std::move(r); });
  world.Step(2);

  ASSERT_EQ(announced, area);
  EXPECT_EQ(area->GetOccupiedTessarel(), Ref<Tessarel>(grid));
  EXPECT_EQ(record->currentOccupiedGrid, grid->GetGridXZ(1));
  // Before any move the previous grid equals the current one and is not null.
  EXPECT_EQ(record->previousOccupiedGrid, record->currentOccupiedGrid);
  EXPECT_EQ(Cells(*area), (std::vector<Int2>{{3, 4}, {3, 5}, {4, 4}, {4, 5}, {5, 4}, {5, 5}}));
  // The record shares the area's list rather than a copy of it.
  Ref<Tessarel> on;
  // Comparing addresses works because the getter returns a reference. A holder of the record
  // therefore sees later changes to the list.
  EXPECT_EQ(record->currentOccupiedCellPositionList.get(), &area->GetCurrentOccupiedCellPositionList(on));
}

TEST_F(GridAreaTest, SamplesFinerThanTheCellsListACellOncePerSampleAndOnceAmongAllItCovered) {
  const auto area = AddArea(Centre({2, 2}) + Vec3{0.5f, 0, 0.5f}, 4, 4);
  area->cellSize = CELL / 2;
  world.Step(2);
  const std::vector<Int2> cells = Cells(*area);
  // Duplicates are kept here, 4 samples in each of 4 cells, while the list of all cells covered
  // holds each cell once.
  EXPECT_EQ(cells.size(), 16u);
  EXPECT_EQ(std::count(cells.begin(), cells.end(), Int2{2, 2}), 4);
  EXPECT_EQ(area->GetGridAreaData()->currentGridAllOccupiedCellPositionList->size(), 4u);
}

TEST_F(GridAreaTest, OffAnyGridItAnnouncesNothingAndAStaticAreaKeepsItsFirstCellsWhereverItGoes) {
  int announced = 0;
  const Connection heard = GridArea::OnGridAreaInitialized().Connect(
      [&](Ref<GridArea>, const std::shared_ptr<GridAreaData>&) { ++announced; });
  const auto lost = AddArea({40, 0.5f, 40}, 1, 1);
  const auto still = AddArea(Centre({1, 1}), 1, 1);
  world.Step(2);
  // Only the area above the grid is announced. The other one simply has an empty cell list.
  EXPECT_EQ(announced, 1);
  EXPECT_TRUE(Cells(*lost).empty());

  still->Node().SetPosition(Centre({6, 6}));
  world.Step(2);
  EXPECT_EQ(Cells(*still), (std::vector<Int2>{{1, 1}}));
}

TEST_F(GridAreaTest, OnPositionChangedIgnoresAMicrometreAndFollowsAMillimetreOverACellEdge) {
  // Just west of the edge between cells 2 and 3.
  const auto area = AddArea(Centre({2, 2}) + Vec3{0.4999995f, 0, 0}, 1, 1);
  area->isStatic = false;
  area->areaUpdateMode = AreaUpdateMode::OnPositionChanged;
  world.Step(2);
  int updates = 0;
  const Connection heard = GridArea::OnGridAreaUpdated().Connect([&](Ref<GridArea>) { ++updates; });

  area->Node().SetPosition(area->Position() + Vec3{0.000001f, 0, 0});
  world.Step();
  EXPECT_EQ(updates, 0);
  area->Node().SetPosition(area->Position() + Vec3{0.001f, 0, 0});
  world.Step();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(Cells(*area), (std::vector<Int2>{{3, 2}}));
}

TEST_F(GridAreaTest, AContinuousAreaGathersTheCellsOfItsLevelAndStartsAfreshOnTheNext) {
  const auto area = AddArea(Centre({1, 1}), 1, 1);
  area->isStatic = false;
  area->areaUpdateMode = AreaUpdateMode::Continuous;
  world.Step(2);
  area->Node().SetPosition(Centre({2, 1}));
  // A step is needed between the moves, because cells are gathered only where the area is when the
  // world steps.
  world.Step();
  area->Node().SetPosition(Centre({3, 1}));
  world.Step();
  // The reference stays in use after the level change, as the area updates this same record.
  const GridAreaData& record = *area->GetGridAreaData();
  EXPECT_EQ(*record.currentGridAllOccupiedCellPositionList, (std::vector<Int2>{{1, 1}, {2, 1}, {3, 1}}));

  area->Node().SetPosition(Centre({3, 1}, 1));
  world.Step();
  EXPECT_EQ(record.currentOccupiedGrid, grid->GetGridXZ(1));
  EXPECT_EQ(record.previousOccupiedGrid, grid->GetGridXZ(0));
  EXPECT_TRUE(record.currentGridChangedDynamicTrigger);
  // The cells gathered on level 0 move to the previous list as a whole, so that listeners can undo
  // their work there. The current list restarts with the one cell on level 1.
  EXPECT_EQ(*record.previousGridAllOccupiedCellPositionList, (std::vector<Int2>{{1, 1}, {2, 1}, {3, 1}}));
  EXPECT_EQ(*record.currentGridAllOccupiedCellPositionList, (std::vector<Int2>{{3, 1}}));
}

}  // namespace
}  // namespace velkor
