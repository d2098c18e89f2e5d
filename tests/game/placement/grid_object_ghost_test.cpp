#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/base/json.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/asset.h"
#include "game/placement/previews/buildable_grid_object_ghost.h"
#include "tests/game/placement/placement_fixture.h"

namespace velkor {
namespace {

using FourWay = FourDirectionalRotation;

/// The placement fixture with the scene's grid-object preview, and definitions whose templates have a body to tint
/// and an area's quad that keeps its own look.
class GridObjectGhostTest : public PlacementFixture, public testing::WithParamInterface<GridPlane> {
 protected:
  GridObjectGhostTest() : PlacementFixture(GetParam()) {
    ghost = SceneObject::Create("Ghost")->AddComponent<BuildableGridObjectGhost>();
    ghost->ghostObjectLayer = LayerMask::Of(3, 8);
    manager->buildableGridObjectGhost = ghost;
    world.Step(2);  // it listens from the end of its first frame
  }

  Ref<BuildableGridObjectSO> Tinted(int width, int length) {
    const auto definition = Definition(width, length);
    const std::string scale = plane == GridPlane::XZ ? fmt::format("[{}, 1, {}]", 2 * width, 2 * length)
                                                     : fmt::format("[{}, {}, 1]", 2 * width, 2 * length);
    definition->randomPrefabs[0].objectPrefab = Assets::MakeTemplate(
        fmt::format("placement-ghost-test/object{}", ++templates),
        Json::Parse(fmt::format(R"({{"components": {{"BuildableGridObject": {{"objectScale": {}}}}},
            "children": {{"Body": {{"components": {{"MeshRenderer": {{"materials": [{{"type": "Material"}}]}}}}}},
                          "GridAreaVisualGeneratorQuad": {{"components": {{"MeshRenderer": {{"materials": [{{"type": "Material"}}]}}}}}}}}}})",
                                scale)));
    definition->validPlacementMaterial = valid;
    definition->invalidPlacementMaterial = invalid;
    return definition;
  }

  /// The tint of a copy's body, and of its area quad.
  static std::pair<Ref<Material>, Ref<Material>> TintsOf(const Ref<SceneObject>& visual) {
    return {visual->FindChild("Body")->GetComponent<MeshRenderer>()->GetMaterial(),
            visual->FindChild("GridAreaVisualGeneratorQuad")->GetComponent<MeshRenderer>()->GetMaterial()};
  }

  /// A cell's corner, on the plane at `depth` from the grid.
  Vec3 Corner(Vec2 cells, float depth = 0) const {
    const float x = -10 + 2 * cells.x, y = -10 + 2 * cells.y;
    return plane == GridPlane::XZ ? Vec3{x, depth, y} : Vec3{x, y, WALL_Z - depth};
  }

  Ref<BuildableGridObjectGhost> ghost;
  Ref<Material> valid = Assets::Create<Material>(), invalid = Assets::Create<Material>();
  int templates = 0;
};

TEST_P(GridObjectGhostTest, TheCopyFollowsThePointerTurnedAndTintedByWhetherItMayGoThere) {
  const auto wide = Tinted(2, 1);
  Choose(wide);
  grid->SetActiveBuildableGridObjectRotation(FourWay::East);
  PointAt(CellCentre({3, 4}));
  world.Run(1);
  Ref<SceneObject> visual;
  ASSERT_TRUE(ghost->TryGetGhostObjectVisual(visual));
  // Turned East the pivot stands two cells along the plane's second axis from the pointed cell's corner, and the copy
  // stands at the middle of its footprint, a hundredth larger than the object.
  EXPECT_LT(Distance(ghost->Position(), Corner({3, 6})), 1e-3f);
  const Vec3 angles = ghost->Node().Rotation().EulerAngles();
  EXPECT_NEAR(plane == GridPlane::XZ ? angles.y : angles.z, plane == GridPlane::XZ ? 90 : 270, 1e-2);
  const Ref<SceneObject> parent = visual->Parent();
  EXPECT_EQ(parent->Name(), "Object");
  EXPECT_NEAR(parent->LocalScale().x, 1.01f, 1e-5);
  EXPECT_EQ(parent->LocalPosition(), plane == GridPlane::XZ ? Vec3(2, 0, 1) : Vec3(2, 1, 0));
  EXPECT_EQ(visual->Layer(), 8);
  EXPECT_EQ(TintsOf(visual).first, valid);
  EXPECT_NE(TintsOf(visual).second, valid);

  // Over an object of its own category it may not go; over a replaceable one it may, as the placement judges.
  const auto bunker = Definition(1, 1);
  const auto rubble = Definition(1, 1);
  rubble->isObjectReplacable = true;
  Ref<BuildableGridObject> placed;
  std::optional<RandomPrefabs> entry;
  for (const auto& [definition, cell] : {std::pair{bunker, Int2{3, 5}}, {rubble, Int2{6, 5}}}) {
    ASSERT_TRUE(grid->TryInitializeBuildableGridObjectSinglePlacement(CellCentre(cell), definition, FourWay::North,
                                                                      false, false, 0, false, placed, entry, {}));
  }
  Choose(wide);
  world.Step();
  ASSERT_TRUE(ghost->TryGetGhostObjectVisual(visual));
  EXPECT_EQ(TintsOf(visual).first, invalid);
  PointAt(CellCentre({6, 4}));
  EXPECT_EQ(TintsOf(visual).first, valid);
  rubble->isObjectDestructable = false;  // it would stay in the scene under the new object
  world.Step();
  EXPECT_EQ(TintsOf(visual).first, invalid);
  PointAt(CellCentre({3, 9}));  // the footprint leaves the grid
  EXPECT_EQ(TintsOf(visual).first, invalid);

  // Out of build mode the copy goes.
  grid->SetActiveGridMode(GridMode::DestroyMode, false);
  world.Step();
  EXPECT_FALSE(ghost->TryGetGhostObjectVisual(visual));
}

TEST_P(GridObjectGhostTest, ADragShowsACopyOnEveryCellOfItsShapeThatAFootprintLeavesFree) {
  const struct {
    GridObjectPlacementType type;
    Int2 size, start, end;
    int cap;
    bool endPointsOnly;
    std::vector<Int2> copies;
  } drags[] = {
      // Footprints two cells wide take every other cell of a row.
      {GridObjectPlacementType::BoxPlacement, {2, 2}, {1, 1}, {4, 1}, 500, false, {{1, 1}, {3, 1}}},
      // The cap keeps the cells nearest the start: two rows of ten from its own, then five.
      {GridObjectPlacementType::BoxPlacement,
       {1, 1},
       {0, 9},
       {9, 0},
       25,
       false,
       {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 9}, {8, 9}, {9, 9}, {0, 8}, {1, 8}, {2, 8},
        {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}, {8, 8}, {9, 8}, {0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}}},
      {GridObjectPlacementType::WireBoxPlacement, {1, 1}, {3, 2}, {0, 0}, 500, true, {{0, 0}, {3, 0}, {0, 2}, {3, 2}}},
      {GridObjectPlacementType::WireBoxPlacement, {1, 1}, {2, 2}, {2, 0}, 500, true, {{2, 0}, {2, 2}}},
      // A tie lies along x, where the placement lays it.
      {GridObjectPlacementType::FourDirectionWirePlacement,
       {1, 1},
       {0, 0},
       {2, 2},
       500,
       false,
       {{0, 0}, {1, 0}, {2, 0}}},
      {GridObjectPlacementType::LShapedPlacement,
       {1, 1},
       {3, 0},
       {0, 2},
       500,
       false,
       {{3, 0}, {2, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 2}}},
  };
  for (const auto& [type, size, start, end, cap, endPointsOnly, copies] : drags) {
    SCOPED_TRACE(fmt::format("{} from ({}, {})", static_cast<int>(type), start.x, start.y));
    manager->maxBoxPlacementObjects = cap;
    const auto definition = Tinted(size.x, size.y);
    definition->placementType = type;
    definition->spawnOnlyAtEndPoints = endPointsOnly;
    Choose(definition);
    grid->SetActiveBuildableGridObjectRotation(FourWay::North);
    world.Step();
    Press(start);
    Ref<SceneObject> visual, holder;
    EXPECT_FALSE(ghost->TryGetGhostObjectVisual(visual));
    ASSERT_TRUE(ghost->TryGetBoxPlacementHolderObject(holder));
    PointAt(CellCentre(end));
    std::map<Int2, Ref<SceneObject>> visuals;
    ASSERT_TRUE(ghost->TryGetGhostObjectVisualDictionary(visuals));
    std::vector<Int2> shown;
    for (const Int2 cell : ghost->GetBoxPlacementCells()) {
      if (visuals.contains(cell)) shown.push_back(cell);
    }
    EXPECT_EQ(shown, copies);
    // Each copy stands on its cell's corner, under the holder.
    const Ref<SceneObject> root = visuals.begin()->second->Parent()->Parent();
    EXPECT_EQ(root->Parent(), holder);
    EXPECT_LT(Distance(root->Position(), Corner(Vec2(visuals.begin()->first.x, visuals.begin()->first.y))), 1e-3f);

    Release();
    world.Step();
    EXPECT_FALSE(ghost->TryGetBoxPlacementHolderObject(holder));
    EXPECT_FALSE(ghost->TryGetGhostObjectVisualDictionary(visuals));
    EXPECT_TRUE(ghost->TryGetGhostObjectVisual(visual));
    destroyer->SetInputDestroyAllBuildableObjectInScene(true, true, false);
  }
}

TEST_P(GridObjectGhostTest, TheObjectGridsMaskTakesInADragInWholeCells) {
  const auto crate = Tinted(1, 1);
  crate->placementType = GridObjectPlacementType::BoxPlacement;
  Choose(crate);
  const auto on = [&](Vec2 point) {
    return plane == GridPlane::XZ ? Vec3{point.x, 0, point.y} : Vec3{point.x, point.y, WALL_Z};
  };
  PointAt(on({-8.5f, -8.5f}));
  grid->SetInputBuildableObjectPlacement(false, true, {}, {}, FourWay::North, EightDirectionalRotation::North, 0, false,
                                         -1, false, false);
  PointAt(on({-1.2f, -4.6f}));
  // Half as long again as the drag, rounded to cells of 2 m, and a cell more: 7.3 m gives 12, 3.9 m gives 8; about
  // its middle, (-4.85, -6.55), on whole cells.
  const Vec3 scale = ghost->GetObjectScaleForObjectGridAlphaMask();
  const Vec3 middle = ghost->GetObjectPositionForObjectGridAlphaMask();
  EXPECT_LT(Distance(scale, plane == GridPlane::XZ ? Vec3(12, 2, 8) : Vec3(12, 8, 2)), 1e-4f);
  EXPECT_LT(Distance(middle, plane == GridPlane::XZ ? Vec3(-4, 0, -6) : Vec3(-4, -6, WALL_Z)), 1e-4f);
  Release();
  world.Step();
  Ref<SceneObject> visual;
  ASSERT_TRUE(ghost->TryGetGhostObjectVisual(visual));
  EXPECT_LT(Distance(ghost->GetObjectPositionForObjectGridAlphaMask(), visual->Position()), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Planes, GridObjectGhostTest, testing::Values(GridPlane::XZ, GridPlane::XY), PlaneName);

/// The preview on a wall alone, where it finds what stands in front of the wall differently from the ground.
class WallGhostTest : public GridObjectGhostTest {};

TEST_P(WallGhostTest, TheCopyStandsOnWhatIsInFrontOfThePointedCellsMiddle) {
  // A plate half a metre in front of the middle of cell (3, 4), too small to meet the pointer at the cell's edge.
  const auto plate = SceneObject::Create("Plate");
  plate->SetLayer(TERRAIN_LAYER);
  plate->SetPosition({-3, -1, WALL_Z - 0.25f});
  plate->AddComponent<BoxCollider>()->SetShape({}, {0.4f, 0.4f, 0.5f});
  const auto panel = Tinted(1, 1);
  panel->customSurfaceLayerMask = LayerMask::Of(TERRAIN_LAYER);
  Choose(panel);
  PointAt({-3.8f, -1.8f, WALL_Z});
  world.Run(1);
  EXPECT_LT(Distance(ghost->Position(), Corner({3, 4}, 0.5f)), 1e-3f);
  // Elsewhere it stands on the wall.
  PointAt(CellCentre({6, 6}));
  world.Run(1);
  EXPECT_LT(Distance(ghost->Position(), Corner({6, 6})), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Wall, WallGhostTest, testing::Values(GridPlane::XY), PlaneName);

}  // namespace
}  // namespace velkor
