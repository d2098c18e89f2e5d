/*
 * Pins down the arithmetic beneath the placement grids, from plane geometry and cell coordinates
 * up to a single level with its cell store and textures. The first tests call pure functions with
 * tables of numbers, on the ground plane XZ and the wall plane XY. The level tests then share a
 * fixture in which one level writes through to a store that holds two. Records are read by value,
 * changed on the copy and written back, and a write that lands raises the level's change event.
 */
#include <gtest/gtest.h>

#include <unordered_map>

#include "engine/render/texture.h"
#include "engine/scene/asset.h"
#include "game/placement/areas/grid_modifier_so.h"
#include "game/placement/grid/cell_position.h"
#include "game/placement/grid/grid_level.h"
#include "game/placement/objects/buildable_object_so.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_LT(Distance(actual, expected), 1e-4f) << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST(GridPlane, LevelsRiseOnTheGroundAndRecedeOnAWall) {
  struct Case {
    GridPlane plane;
    GridOrigin origin;
    Vec3 position;
    int level;
    Vec3 expected;
  };
  // A centred grid starts half its extent before its position: 10 cells of 2 span 20, so x is 100
  // - 10 = 90, and 6 cells span 12, so z is 50 - 6 = 44. Level 2 adds 2 * 2.5 = 5, to y on the
  // ground and to -z on a wall.
  const Case cases[] = {
      {GridPlane::XZ, GridOrigin::Center, {100, 5, 50}, 0, {90, 5, 44}},
      {GridPlane::XZ, GridOrigin::Center, {100, 5, 50}, 2, {90, 10, 44}},
      {GridPlane::XZ, GridOrigin::Default, {100, 5, 50}, 1, {100, 7.5f, 50}},
      {GridPlane::XY, GridOrigin::Center, {}, 0, {-10, -6, 0}},
      {GridPlane::XY, GridOrigin::Center, {}, 1, {-10, -6, -2.5f}},
      {GridPlane::XY, GridOrigin::Center, {}, 2, {-10, -6, -5}},
      {GridPlane::XY, GridOrigin::Default, {}, 2, {0, 0, -5}},
  };
  for (const Case& c : cases) {
    ExpectNear(grid_plane::LevelOrigin(c.plane, c.position, c.origin, {10, 6}, 2, 2.5f, c.level), c.expected);
  }
}

TEST(GridPlane, ColliderLiesFlatOverTheCells) {
  // A 10 x 6 wall of cells of 2, centred on the origin.
  ExpectNear(grid_plane::ColliderCenter(GridPlane::XY, {-10, -6, 0}, {}, {10, 6}, 2), {0, 0, 0});
  ExpectNear(grid_plane::ColliderCenter(GridPlane::XY, {0, 0, 0}, {}, {10, 6}, 2), {10, 6, 0});
  ExpectNear(grid_plane::ColliderCenter(GridPlane::XY, {-10, -6, -5}, {}, {10, 6}, 2), {0, 0, -5});
  // The last argument scales the area beyond the cells: 10 * 2 * 5 = 100 by 6 * 2 * 5 = 60. The
  // axis across the plane stays at zero.
  const Vec3 wall = grid_plane::ColliderSize(GridPlane::XY, {10, 6}, 2, 5);
  EXPECT_FLOAT_EQ(wall.x, 100);
  EXPECT_FLOAT_EQ(wall.y, 60);
  EXPECT_FLOAT_EQ(wall.z, 0);
  ExpectNear(grid_plane::ColliderSize(GridPlane::XZ, {10, 6}, 2, 5), {100, 0, 60});
  // The centre is relative to the grid's position: 90 - 100 + 10 = 0 and 44 - 50 + 6 = 0.
  ExpectNear(grid_plane::ColliderCenter(GridPlane::XZ, {90, 5, 44}, {100, 5, 50}, {10, 6}, 2), {0, 0, 0});
}

// Cells are found by rounding down, not towards zero: -0.1 / 2 = -0.05 belongs to cell -1, where
// truncation would put it in cell 0 beside the real one. The 7 is the depth across the plane and
// has no say in the result.
TEST(GridPlane, APointOnABoundaryBelongsToTheLargerCell) {
  const struct {
    float x;
    int cell;
  } cases[] = {{3.9f, 1}, {4.0f, 2}, {-0.1f, -1}, {0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(grid_plane::CellOf(GridPlane::XZ, {}, 2, {c.x, 7, 0}).x, c.cell) << c.x;
    EXPECT_EQ(grid_plane::CellOf(GridPlane::XY, {}, 2, {0, c.x, 7}).y, c.cell) << c.x;
  }
  // Without a positive cell size nothing lies on the grid, and nothing divides by zero.
  const Int2 none = grid_plane::CellOf(GridPlane::XZ, {}, 0, {1, 0, 1});
  EXPECT_LT(none.x, 0);
  EXPECT_LT(none.y, 0);
}

TEST(GridPlane, TheLevelOfAThingIsItsDepthOverTheSpacingRoundedHalfToEven) {
  const struct {
    float above;
    int level;
  } cases[] = {{5.0f, 2}, {1.25f, 0}, {3.75f, 2}, {6.25f, 2}, {0, 0}, {2.6f, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(grid_plane::LevelAt(GridPlane::XZ, {3, 1, 4}, {3, 1 + c.above, 4}, 2.5f), c.level) << c.above;
    // On a wall the thing stands in front, towards -z, and the second ray runs along +z back to level 0.
    EXPECT_EQ(grid_plane::LevelAt(GridPlane::XY, {3, 4, 0}, {3, 4, -c.above}, 2.5f), c.level) << c.above;
  }
  // A spacing of zero means there is just the first level, however high the thing stands.
  EXPECT_EQ(grid_plane::LevelAt(GridPlane::XZ, {}, {0, 5, 0}, 0), 0);
  ExpectNear(grid_plane::TowardsFirstLevel(GridPlane::XZ, 9999), {0, -9999, 0});
  ExpectNear(grid_plane::TowardsFirstLevel(GridPlane::XY, 9999), {0, 0, 9999});
  EXPECT_EQ(grid_plane::LogPrefix(GridPlane::XY), "Tessarel XY: ");
}

TEST(CellPosition, ArithmeticIsComponentWiseAndAZeroDivisorGivesZero) {
  EXPECT_EQ(CellPositionXZ(3, 7).ToString(), "[3, 7]");
  // Division truncates towards zero, so -7 / 2 is -3. This differs from finding the cell of a
  // point, which rounds down.
  EXPECT_EQ(CellPositionXZ(7, -7) / CellPositionXZ(2, 2), CellPositionXZ(3, -3));
  EXPECT_EQ(CellPositionXZ(7, -7) / CellPositionXZ(0, 2), CellPositionXZ(0, -3));
  EXPECT_EQ(CellPositionXZ(7, -7) / 0, CellPositionXZ(0, 0));
  EXPECT_EQ(CellPositionXY(7, 9) / CellPositionXY(2, 0), CellPositionXY(3, 0));
  EXPECT_EQ(CellPositionXZ(1, 2) * 3 - CellPositionXZ(1, 1), CellPositionXZ(2, 5));
  // Overflow wraps round. Plain signed arithmetic would be undefined for both INT32_MAX + 1 and
  // INT32_MIN / -1, and the latter traps on some processors, so the operators have to handle them
  // on purpose.
  EXPECT_EQ(CellPositionXZ(INT32_MAX, 0) + CellPositionXZ(1, 0), CellPositionXZ(INT32_MIN, 0));
  EXPECT_EQ(CellPositionXZ(INT32_MIN, 0) / -1, CellPositionXZ(INT32_MIN, 0));

  // Cells (1, 2) and (2, 1) hash alike and stay apart.
  EXPECT_EQ(CellPositionXY(1, 2).GetHashCode(), 3);
  std::unordered_map<CellPositionXZ, int> cells{{{1, 2}, 12}, {{2, 1}, 21}};
  // Equal hashes put both keys in one bucket, so the map depends on operator== to tell them apart.
  EXPECT_EQ(std::hash<CellPositionXZ>{}({1, 2}), std::hash<CellPositionXZ>{}({2, 1}));
  EXPECT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells.at({2, 1}), 21);
}

// A level of 10 by 8 cells of 2, stored as level 1 of two so that a mix-up with level 0 shows. The
// members depend on their order: the store comes from the world, and the level takes the store.
// The constructor's body runs after them, so the level is built before the store is initialized.
class GridLevelTest : public testing::Test {
 protected:
  GridLevelTest() { store->InitializeGridDataHandler(2); }

  TestWorld world;
  Ref<GridDataHandler> store = world.Add<GridDataHandler>();
  GridXZ level{10, 8, 2, {0, 0, 0}, {}, 1, store};
};

TEST_F(GridLevelTest, ACellRecordIsSharedUntilACopyMakesACollectionOfItsOwn) {
  const auto category = Assets::Create<BuildableGridObjectCategorySO>("Buildings");
  const auto heat = Assets::Create<GridModifierSO>("Heat");

  GridCellData fresh = level.GetCellData(Int2{3, 4});
  EXPECT_TRUE(fresh.IsBlank());
  EXPECT_EQ(fresh.GetCustomModifierValue(heat), 0);

  // A collection made on a copy that is never written back is gone at the next read.
  fresh.GetBuildableGridObjectData()[category] = nullptr;
  EXPECT_FALSE(level.GetCellData(Int2{3, 4}).buildableGridObject);

  // Written back, it is shared: a later change through any copy shows in the store at once.
  level.SetCellData(Int2{3, 4}, fresh);
  GridCellData copy = level.GetCellData(Int2{3, 4});
  copy.GetBuildableEdgeObjectNorthData();  // a new collection: this copy's alone
  copy.GetBuildableGridObjectData().erase(category);
  // The erase went through a copy that was not written back, yet the store shows it, because both
  // hold the same collection. The north edge collection did not exist when the copy was taken, so
  // creating it touched the copy alone.
  EXPECT_TRUE(level.GetCellData(Int2{3, 4}).GetBuildableGridObjectData().empty());
  EXPECT_FALSE(level.GetCellData(Int2{3, 4}).buildableEdgeObjectNorth);

  // The other level's cell is another cell.
  EXPECT_TRUE(store->GetCellData(0, {3, 4}).IsBlank());
}

TEST_F(GridLevelTest, CellsOutsideTheBoundsAreNeitherStoredNorAnnounced) {
  std::vector<Int2> changed;
  const Connection listening = level.OnGridCellValueChanged.Connect([&](int x, int z) { changed.push_back({x, z}); });

  GridCellData data;
  // Creating the modifier collection makes the record count as not blank, so a write that slipped
  // through would be seen below.
  data.GetCustomModifierData();
  for (const Int2 outside : {Int2{-1, 0}, Int2{10, 0}, Int2{0, 8}}) {
    level.SetCellData(outside, data);
    EXPECT_TRUE(level.GetCellData(outside).IsBlank());
  }
  EXPECT_TRUE(changed.empty());
  EXPECT_TRUE(store->GetCellData(1, {10, 0}).IsBlank());

  // 5 / 2 = 2.5 and 3 / 2 = 1.5 round down to cell (2, 1). Writing the same record back unchanged
  // still raises the event, hence two entries.
  level.SetCellData(Vec3{5, 0, 3}, data);  // cell (2, 1)
  level.SetCellData(Int2{2, 1}, level.GetCellData(Int2{2, 1}));
  EXPECT_EQ(changed, (std::vector<Int2>{{2, 1}, {2, 1}}));

  EXPECT_TRUE(level.IsWithinGridBoundsWithOuterPadding({0, 0}, {2, 2}));
  // The padding is taken off the far side: 8 + 2 reaches the width of 10 and is refused, while
  // cell 0 passes.
  EXPECT_FALSE(level.IsWithinGridBoundsWithOuterPadding({8, 0}, {2, 2}));
  EXPECT_EQ(level.ClampToGridBounds(CellPositionXZ(-4, 99)), CellPositionXZ(0, 7));
}

TEST_F(GridLevelTest, TheGeneratedTextureIsMirroredAndTheHeatMapIsNot) {
  level.InitializeRuntimeObjectGridGeneratedTexture();
  level.SetRuntimeObjectGridGeneratedTextureCellColor({0, 0}, Color::RED);
  // Cell (0, 0) lies at texel (10 - 1 - 0, 8 - 1 - 0) = (9, 7), turned about both axes.
  EXPECT_EQ(level.runtimeObjectGridGeneratedTexture->ReadPixels().At(9, 7), Color::RED);
  level.SetRuntimeObjectGridGeneratedTextureCellColor({10, 0}, Color::RED);  // outside: dropped
  level.SetRuntimeObjectGridGeneratedTextureCellToDefault({0, 0});
  EXPECT_EQ(level.GeneratedTextureCellColor({0, 0}), Color::WHITE);

  const auto heat = Texture::Create(Image::Filled(10, 8, Color::BLACK));
  level.SetRuntimeObjectGridHeatMapTexture(heat, Color::WHITE);
  level.SetRuntimeObjectGridHeatMapTextureCellColor({0, 0}, Color::RED);
  level.SetRuntimeObjectGridHeatMapTextureCellColor({10, 8}, Color::RED);  // beyond the texture: dropped
  EXPECT_EQ(heat->ReadPixels().At(0, 0), Color::RED);
}

TEST_F(GridLevelTest, AGrownLevelKeepsATexelForEveryCellAndEachCellItsColour) {
  level.InitializeRuntimeObjectGridGeneratedTexture();
  level.SetRuntimeObjectGridGeneratedTextureCellColor({2, 3}, Color::RED);
  level.SetGridSize(12, 9);
  EXPECT_EQ(level.runtimeObjectGridGeneratedTexture->Width(), 12);
  // The mirrored texel depends on the size, so growing must move the colours: cell (2, 3) was at
  // (7, 4) in 10 by 8 and is at (9, 5) in 12 by 9.
  EXPECT_EQ(level.GeneratedTextureCellColor({2, 3}), Color::RED);
  level.SetRuntimeObjectGridGeneratedTextureCellColor({11, 8}, Color::BLUE);
  EXPECT_EQ(level.runtimeObjectGridGeneratedTexture->ReadPixels().At(0, 0), Color::BLUE);
  EXPECT_TRUE(level.IsWithinGridBounds(Int2{11, 8}));
}

}  // namespace
}  // namespace velkor
