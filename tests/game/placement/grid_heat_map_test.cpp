/*
 * Covers heat maps: textures that show the value of a grid modifier cell by cell and can be
 * painted with a round brush. The arithmetic of texels, colours and brush strokes is tested on its
 * own first. The fixture then paints on a real grid through the input methods, and checks both the
 * value stored in the cell and the colour of its texel. The last tests put a manager beside the
 * grid, which passes brush sizes on to the heat maps and raises events with the values under the
 * pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "game/placement/heatmap/grid_heat_map.h"
#include "game/placement/heatmap/grid_heat_map_manager.h"
#include "tests/game/placement/area_scene.h"

namespace velkor {
namespace {

TEST(GridHeatMapArithmetic, CellsMapToRoundedTexelsHeldToTheTexture) {
  struct Case {
    Int2 cell;
    float multiplier;
    Int2 texel;
  };
  // Halves go to the even texel: 1 * 2.5 = 2.5 gives 2, and 3 * 2.5 = 7.5 gives 8. Cells 40 and -3
  // are held to the edges 9 and 0 of a texture 10 wide.
  for (const Case c : {Case{{3, 4}, 1, {3, 4}}, Case{{1, 0}, 2.5f, {2, 0}}, Case{{2, 0}, 2.5f, {5, 0}},
                       Case{{3, 0}, 2.5f, {8, 0}}, Case{{40, 2}, 1, {9, 2}}, Case{{-3, 0}, 1, {0, 0}}}) {
    EXPECT_EQ(GridHeatMap::CellToTextureCoord(c.cell, c.multiplier, {10, 10}), c.texel)
        << c.cell.x << " x " << c.multiplier;
  }
}

TEST(GridHeatMapArithmetic, ColoursFollowTheRangeAndABrushFadesToTheMinimum) {
  GridHeatMap::HeatMap map;
  map.gridModifierSO = Assets::Create<GridModifierSO>("Heat");
  map.gridModifierSO->maximumValue = 10;
  map.modifierValueMinColor = {0, 0, 1, 0};
  map.modifierValueMaxColor = {1, 0, 0, 1};
  // 5 is half of the range up to 10, so each channel is midway between the two colours, alpha
  // included. 30 is held to the top of the range.
  EXPECT_EQ(GridHeatMap::ValueColor(map, 5), (Color{0.5f, 0, 0.5f, 0.5f}));
  EXPECT_EQ(GridHeatMap::ValueColor(map, 30), map.modifierValueMaxColor);
  map.gridModifierSO->maximumValue = 0;  // an empty range shows the low colour, not 0 / 0
  EXPECT_EQ(GridHeatMap::ValueColor(map, 5), map.modifierValueMinColor);

  EXPECT_EQ(GridHeatMap::BrushAmount(10, 0, 1, 1, 1.5f), 10);
  // Between the radii 1 and 1.5 the amount falls off linearly: (1.414 - 1) / 0.5 = 0.83 of the way
  // out leaves 10 * 0.17 = 1.72. With both radii zero there is no ring to divide by, and the
  // centre takes the full amount.
  EXPECT_NEAR(GridHeatMap::BrushAmount(10, 0, std::sqrt(2.0f), 1, 1.5f), 1.72f, 0.01f);
  EXPECT_EQ(GridHeatMap::BrushAmount(10, 0, 0, 0, 0), 10);
  using enum ValueChangeType;
  // The arguments after the current value are the faded amount and the full one. Addition uses the
  // faded 4, and 9 + 4 = 13 is held to 10. Multiplication gives 2 * 3 = 6.
  EXPECT_EQ(GridHeatMap::StrokedValue(Addition, 9, 4, 4, 0, 10), 10);
  EXPECT_EQ(GridHeatMap::StrokedValue(Multiplication, 0, 1, 3, 0, 10), 0);  // nothing times anything
  EXPECT_EQ(GridHeatMap::StrokedValue(Multiplication, 2, 1, 3, 0, 10), 6);  // the full factor, not the fall-off
}

/// The area scene's grid with three heat maps of one 10 by 10 texture each over a heat of range [0, 10]: blue when
/// cold, red when hot.
class GridHeatMapTest : public AreaScene {
 protected:
  static constexpr Color COLD{0, 0, 1, 1};
  static constexpr Color HOT{1, 0, 0, 1};

  GridHeatMapTest() {
    heat->maximumValue = 10;
    heatMaps = grid->Node().AddComponent<GridHeatMap>();
    heatMaps->enableBrushPainting = true;
    for (const char* id : {"heat", "second", "third"}) {
      GridHeatMap::HeatMap map;
      map.heatMapID = id;
      map.textureSize = {10, 10};
      map.gridModifierSO = heat;
      map.modifierValueMinColor = COLD;
      map.modifierValueMaxColor = HOT;
      map.paintingMethod = PaintingMethod::OnClick;
      map.holdInterval = 0;
      map.valueChangeType = ValueChangeType::Fixed;
      map.modifierValueChangeAmount = 10;
      heatMaps->heatMapList.push_back(map);
    }
    // Stepping comes after the list is filled, so the textures that the tests read are made for
    // three maps.
    world.Step(2);
  }

  float Heat(Int2 cell) { return grid->GetCellData(cell, 0).GetCustomModifierValue(heat); }

  /// The texel that shows a cell, where the object grid reads it: turned about both axes.
  Color Shown(Int2 cell, int map = 0) {
    const Image pixels = heatMaps->GetTexture(map, 0)->ReadPixels();
    return pixels.At(9 - cell.x, 9 - cell.y);
  }

  // Centre gives a point raised by ABOVE_LEVEL, which is taken off again here so that the pointer
  // aims at the plane of the cells.
  void PointAtCell(Int2 cell) { PointAt(Centre(cell) - Vec3{0, ABOVE_LEVEL, 0}); }

  Ref<GridModifierSO> heat = Assets::Create<GridModifierSO>("Heat");
  Ref<GridHeatMap> heatMaps;
};

TEST_F(GridHeatMapTest, AFixedStrokeFillsTheInnerCircleAndFadesOnTheDiagonals) {
  PointAtCell({5, 5});
  heatMaps->SetInputHeatMapPainting();
  // The brush has an inner radius of 1 and an outer one of 1.5. Direct neighbours at distance 1
  // still get 10, the diagonals at 1.414 get 1.72, and cells at distance 2 are out of reach.
  for (const Int2 cell : {Int2{5, 5}, Int2{4, 5}, Int2{6, 5}, Int2{5, 4}, Int2{5, 6}}) EXPECT_EQ(Heat(cell), 10);
  for (const Int2 cell : {Int2{4, 4}, Int2{6, 6}, Int2{4, 6}, Int2{6, 4}}) EXPECT_NEAR(Heat(cell), 1.72f, 0.01f);
  for (const Int2 cell : {Int2{3, 5}, Int2{7, 5}, Int2{5, 3}}) EXPECT_EQ(Heat(cell), 0);

  EXPECT_EQ(Shown({5, 5}), HOT);
  // A texel no stroke has reached stays clear; it does not take the cold colour, although its
  // value of 0 is the coldest.
  EXPECT_EQ(Shown({7, 5}), (Color{0, 0, 0, 0}));
}

TEST_F(GridHeatMapTest, AStrokeIsRefusedOffTheFirstLevelAndWithoutTheHeldInput) {
  PointAtCell({2, 2});
  heatMaps->SetInputHeatMapPaintCancelled();
  grid->SetActiveVerticalGrid(1);
  world.Step();
  heatMaps->SetInputHeatMapPainting();
  // The same call on the same cell gives 0 here and 10 below; between them the active vertical
  // grid goes from 1 back to 0.
  EXPECT_EQ(Heat({2, 2}), 0);
  grid->SetActiveVerticalGrid(0);
  world.Step();
  heatMaps->SetInputHeatMapPainting();
  EXPECT_EQ(Heat({2, 2}), 10);
}

TEST_F(GridHeatMapTest, SwitchingByIdMakesThatMapTheOneThatIsPaintedAndSteppedFrom) {
  heatMaps->SetInputHeatMapSwitch("third");
  EXPECT_EQ(heatMaps->GetActiveHeatMapIndex(), 2);
  EXPECT_EQ(grid->GetGridXZ(0)->runtimeObjectGridGeneratedHeatMapTexture, heatMaps->GetTexture(2, 0));
  PointAtCell({1, 1});
  heatMaps->SetInputHeatMapPainting();
  EXPECT_EQ(Shown({1, 1}, 2), HOT);
  // The three maps share one modifier, so the cell is hot for each of them, but a stroke recolours
  // the texture of the active map alone.
  EXPECT_EQ(Shown({1, 1}, 0), (Color{0, 0, 0, 0}));

  heatMaps->SetInputHeatMapSwitch("none of them");
  EXPECT_EQ(heatMaps->GetActiveHeatMapIndex(), 2);
  // Stepping wraps at both ends of the three maps, from 2 to 0 and back. An unknown id or a scroll
  // of 0.7 leaves the index as it is.
  heatMaps->SetInputSwitchNextHeatMap();
  EXPECT_EQ(heatMaps->GetActiveHeatMapIndex(), 0);
  heatMaps->SetInputSwitchPreviousHeatMap();
  EXPECT_EQ(heatMaps->GetActiveHeatMapIndex(), 2);
  heatMaps->SetInputHeatMapSwitchScroll({0, 0.7f});
  EXPECT_EQ(heatMaps->GetActiveHeatMapIndex(), 2);
}

TEST_F(GridHeatMapTest, AnAreaModifiersCellsAreRepaintedWhereTheyLie) {
  const auto area = AddArea(Centre({1, 8}), 1, 1);
  const auto modifier = area->Node().AddComponent<GridAreaModifier>();
  modifier->gridAreaList = {area};
  modifier->gridModifierSO = heat;
  modifier->valueChangeType = ValueChangeType::Addition;
  modifier->modifierValueChangeAmount = 5;
  world.Step(5);
  // Five frames have passed and the value is 5, so the addition is applied once and not per frame.
  // 5 of 10 gives the colour midway between cold and hot.
  EXPECT_EQ(Heat({1, 8}), 5);
  const Color warm = Shown({1, 8});
  EXPECT_NEAR(warm.r, 0.5f, 0.01f);
  EXPECT_NEAR(warm.b, 0.5f, 0.01f);
  // Drawn where the object grid shows cell (1, 8), not at its mirror image's texel.
  EXPECT_EQ(Shown({8, 1}), (Color{0, 0, 0, 0}));
}

TEST_F(GridHeatMapTest, TheManagerKeepsTheInnerRingsShareThroughSizeChanges) {
  const auto heatMapManager = manager->Node().AddComponent<GridHeatMapManager>();
  heatMapManager->brushMinimumChangeRadius = 0.5f;
  heatMapManager->brushMaximumChangeRadius = 6;
  heatMapManager->OnGridSystemCreated(grid);
  heatMapManager->brushOuterCircleRadius = 3;
  heatMapManager->SetBrushSize();
  // The inner radius keeps two thirds of the outer one, so 3 gives 2.
  EXPECT_FLOAT_EQ(heatMapManager->brushInnerCircleRadius, 2);
  EXPECT_FLOAT_EQ(heatMaps->GetPaintBrushOuterCircleRadius(), 3);
  heatMapManager->brushOuterCircleRadius = 30;
  heatMapManager->SetBrushSize();
  EXPECT_FLOAT_EQ(heatMapManager->brushOuterCircleRadius, 6);
  // Two thirds of the 30 asked for is 20, which is then held to the maximum 6. Scaling from the
  // outer radius after it was held would give 4.
  EXPECT_FLOAT_EQ(heatMapManager->brushInnerCircleRadius, 6);
  EXPECT_FLOAT_EQ(heatMaps->GetPaintBrushInnerCircleRadius(), 6);
}

TEST_F(GridHeatMapTest, ReadingRaisesThePointedCellsValuesOnlyInTheModeAndWithinTheGrid) {
  const auto reader = manager->Node().AddComponent<GridHeatMapManager>();
  reader->enableHeatMapValueReading = true;
  reader->heatMapValueReadMethod = HeatMapValueReadMethod::Both;
  reader->specificGridModifierSO = heat;
  world.Step();
  reader->OnGridSystemCreated(grid);
  // The events belong to the class and not to this reader. The connections are declared after the
  // vectors their handlers write to, and so are destroyed before them.
  std::vector<std::map<Ref<GridModifierSO>, float>> all;
  std::vector<float> one;
  const Connection allRead = GridHeatMapManager::OnGridHeatMapReadAllValues().Connect(
      [&](const std::map<Ref<GridModifierSO>, float>& values) { all.push_back(values); });
  const Connection oneRead = GridHeatMapManager::OnGridHeatMapReadValue().Connect([&](float v) { one.push_back(v); });
  PointAtCell({5, 5});
  heatMaps->SetInputHeatMapPainting();
  reader->SetInputReadHeatMapValue();
  EXPECT_TRUE(all.empty());  // not in the heat-map mode

  reader->SetInputEnableHeatMapMode();
  reader->SetInputReadHeatMapValue();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], (std::map<Ref<GridModifierSO>, float>{{heat, 10}}));
  // The method Both raises the two events on one read: one with a map of the modifiers of the
  // cell, the other with the value of the chosen modifier.
  EXPECT_EQ(one, std::vector<float>{10});

  PointAt({40, 0, 40});  // off the grid
  reader->SetInputReadHeatMapValue();
  EXPECT_EQ(all.size(), 1u);
}

}  // namespace
}  // namespace velkor
