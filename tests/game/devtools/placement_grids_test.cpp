#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/files.h"
#include "engine/scene/scene.h"
#include "game/placement/grid/grid_built_objects_manager.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/save/tessarel_save_system.h"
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

/// What the scene holds of one placed object, as a player would see it again after a load.
struct PlacedObject {
  std::string id;
  std::string kind;
  Vec3 position;
  Vec3 angles;
  std::string grid;
  std::vector<Int2> cells;
};

std::vector<PlacedObject> PlacedObjects() {
  Ref<GridBuiltObjectsManager> built;
  std::vector<PlacedObject> placed;
  if (!GridManager::Instance || !GridManager::Instance->TryGetGridBuiltObjectsManager(built)) return placed;
  for (const Ref<BuildableObject>& object : built->GetBuiltObjectsList()) {
    if (!object) continue;
    placed.push_back({object->GetUniqueID(), std::string(object->Type().name), object->Position(),
                      object->Node().Rotation().EulerAngles(), object->GetOccupiedGridSystem()->GetGridUniqueID(),
                      object->GetObjectCellPositionList()});
  }
  std::ranges::sort(placed, {}, &PlacedObject::id);
  return placed;
}

// What the player saved comes back after the game is started again: the same objects of every kind under the same ids
// and poses on the same cells, the yard at the width it was given, and nothing to undo.
TEST(PlacementGrids, ASaveOfEveryKindLoadsAfterARestart) {
  std::vector<PlacedObject> saved;
  std::string file;
  {
    TestWorld world;
    ASSERT_TRUE(LoadCompound());
    world.Run(0.5f);
    const auto yard = FindComponents<TessarelXZ>();
    for (const Ref<TessarelXZ>& grid : yard) {
      if (grid->gridUniqueID == "yard") grid->SetGridWidthAndLength(10, 8, true);
    }
    ASSERT_TRUE(TessarelSaveSystem::Save().succeeded);
    saved = PlacedObjects();
    file = Files::Read(TessarelSaveSystem::SaveFileName()).value_or("");
  }
  ASSERT_EQ(saved.size(), 5u);  // a crate, a fence, its post and another, and a drum
  TestWorld world;
  ASSERT_TRUE(LoadCompound());
  world.Run(0.5f);
  ASSERT_TRUE(Files::Write(TessarelSaveSystem::SaveFileName(), file));
  const SaveOutcome outcome = TessarelSaveSystem::Load();
  EXPECT_TRUE(outcome.succeeded) << outcome.error;
  EXPECT_EQ(outcome.placedObjects, 5);
  EXPECT_EQ(outcome.skippedObjects, 0);
  world.Step();

  const std::vector<PlacedObject> loaded = PlacedObjects();
  ASSERT_EQ(loaded.size(), saved.size());
  for (std::size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(loaded[i].id, saved[i].id);
    EXPECT_EQ(loaded[i].kind, saved[i].kind) << saved[i].id;
    EXPECT_NEAR(Distance(loaded[i].position, saved[i].position), 0, 1e-3) << saved[i].kind;
    EXPECT_NEAR(Distance(loaded[i].angles, saved[i].angles), 0, 1e-2) << saved[i].kind;
    EXPECT_EQ(loaded[i].grid, saved[i].grid);
    EXPECT_EQ(loaded[i].cells, saved[i].cells) << saved[i].kind;
  }
  for (const Ref<TessarelXZ>& grid : FindComponents<TessarelXZ>()) {
    if (grid->gridUniqueID == "yard") EXPECT_EQ(grid->GetGridWidth(), 10);
    if (grid->gridUniqueID != "compound") continue;
    // The crate holds its cells again.
    GridCellData data = grid->GetCellData(Int2{4, 8}, 0);
    const auto& crates = data.GetBuildableGridObjectData();
    ASSERT_EQ(crates.size(), 1u);
    const auto crate = std::ranges::find(saved, std::string("BuildableGridObject"), &PlacedObject::kind);
    EXPECT_EQ(crates.begin()->second->GetUniqueID(), crate->id);
  }
  EXPECT_TRUE(GridManager::Instance->GetUndoCommandLinkedList()->empty());
}

}  // namespace
}  // namespace velkor
