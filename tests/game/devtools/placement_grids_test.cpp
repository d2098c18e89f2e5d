#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "engine/scene/scene.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/objects/buildable_object.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

/// The placement scene, loaded, and its compound's grid system.
Ref<TessarelXZ> LoadCompound() {
  Scenes::Load("scenes/dev/placement-grids");
  for (const Ref<TessarelXZ>& grid : FindComponents<TessarelXZ>()) {
    if (grid->gridUniqueID == "compound") return grid;
  }
  return {};
}

// The crate laid out in the placement scene registers with the compound under it and makes way for a placed copy on
// the cells its footprint covers.
TEST(PlacementGrids, TheScenesCrateBecomesAPlacedObjectOnTheCompoundsCells) {
  TestWorld world;
  const Ref<TessarelXZ> compound = LoadCompound();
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

// The fence, its post and the fuel drum laid out in the scene take their places on the compound too: the fence runs
// north along the west edge of cell (10, 4) with a post at its start, a second post stands at (8, 0, -4).
TEST(PlacementGrids, TheScenesFencePostsAndDrumArePlacedOnTheCompound) {
  TestWorld world;
  const Ref<TessarelXZ> compound = LoadCompound();
  ASSERT_TRUE(compound);
  const auto placedOn = [&]<class Kind>(std::type_identity<Kind>) {
    std::vector<Ref<Kind>> placed;
    for (const Ref<Kind>& object : FindComponents<Kind>()) {
      if (object->GetOccupiedGridSystem() == Ref<Tessarel>(compound)) placed.push_back(object);
    }
    return placed;
  };
  ASSERT_TRUE(world.RunUntil([&] { return placedOn(std::type_identity<BuildableFreeObject>{}).size() == 1; }, 1));
  world.Step();
  const auto fences = FindComponents<BuildableEdgeObject>();
  ASSERT_EQ(fences.size(), 1u);
  ASSERT_EQ(fences[0]->GetOccupiedGridSystem(), Ref<Tessarel>(compound));
  EXPECT_NEAR(fences[0]->Position().x, 4, 1e-3);
  EXPECT_NEAR(fences[0]->Position().z, -4, 1e-3);
  EXPECT_EQ(fences[0]->objectCellPositionList, (std::vector<Int2>{{10, 4}, {9, 4}}));
  GridCellData data = compound->GetCellData(Int2{10, 4}, 0);
  EXPECT_EQ(data.GetBuildableEdgeObjectWestData().size(), 1u);
  // The post merged with the fence and the scene's own post.
  EXPECT_EQ(placedOn(std::type_identity<BuildableCornerObject>{}).size(), 2u);
  EXPECT_EQ(FindComponents<BuildableCornerObject>().size(), 2u);
  ASSERT_EQ(FindComponents<BuildableFreeObject>().size(), 1u);
  const auto drum = FindComponents<BuildableFreeObject>()[0];
  EXPECT_NEAR(drum->Position().x, 1.3f, 1e-3);
  EXPECT_NEAR(drum->Position().z, 5.6f, 1e-3);
  EXPECT_NEAR(drum->Node().Rotation().EulerAngles().y, 20, 1e-2);
}

}  // namespace
}  // namespace velkor
