#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/objects/buildable_object.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

// The crate laid out in the placement scene registers with the compound under it and makes way for a placed copy on
// the cells its footprint covers.
TEST(PlacementGrids, TheScenesCrateBecomesAPlacedObjectOnTheCompoundsCells) {
  TestWorld world;
  Scenes::Load("scenes/dev/placement-grids");
  Ref<TessarelXZ> compound;
  for (const Ref<TessarelXZ>& grid : FindComponents<TessarelXZ>()) {
    if (grid->gridUniqueID == "compound") compound = grid;
  }
  ASSERT_TRUE(compound);
  const auto placedAt = [&](Int2 cell) {
    GridCellData data = compound->GetCellData(cell, 0);
    for (const auto& [category, object] : data.GetBuildableGridObjectData()) {
      if (object) return object;
    }
    return Ref<BuildableGridObject>();
  };
  ASSERT_TRUE(world.RunUntil([&] { return static_cast<bool>(placedAt({3, 7})); }, 1));
  const auto crate = placedAt({3, 7});
  EXPECT_EQ(crate->objectCellPositionList, (std::vector<Int2>{{3, 7}, {3, 8}, {4, 7}, {4, 8}}));
  EXPECT_NEAR(crate->Position().x, -8, 1e-3);
  EXPECT_NEAR(crate->Position().z, 4, 1e-3);
  EXPECT_NEAR(crate->Position().y, 0, 1e-3);
  EXPECT_EQ(crate->Name(), "crate");
  world.Step();
  // The scene's own object is gone; the copy is the one crate left.
  EXPECT_EQ(FindComponents<BuildableGridObject>().size(), 1u);
}

}  // namespace
}  // namespace velkor
