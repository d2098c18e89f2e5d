#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/base/json.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/asset.h"
#include "game/placement/previews/buildable_object_ghosts.h"
#include "tests/game/placement/placement_fixture.h"

namespace velkor {
namespace {

using FourWay = FourDirectionalRotation;
using EightWay = EightDirectionalRotation;

/// The placement fixture with the scene's edge, corner and free-object previews, and definitions of those kinds whose
/// templates have a body to tint.
class PointObjectGhostTest : public PlacementFixture, public testing::WithParamInterface<GridPlane> {
 protected:
  PointObjectGhostTest() : PlacementFixture(GetParam()) {
    const auto previews = SceneObject::Create("Previews");
    edgeGhost = SceneObject::Create("Edge", previews)->AddComponent<BuildableEdgeObjectGhost>();
    cornerGhost = SceneObject::Create("Corner", previews)->AddComponent<BuildableCornerObjectGhost>();
    freeGhost = SceneObject::Create("Free", previews)->AddComponent<BuildableFreeObjectGhost>();
    manager->buildableEdgeObjectGhost = edgeGhost;
    manager->buildableCornerObjectGhost = cornerGhost;
    manager->buildableFreeObjectGhost = freeGhost;
    placed.Disconnect();  // the fixture's record of placements knows grid objects only
    world.Step(2);        // they listen from the end of their first frame
  }

  /// A template of a placed object of `kind` with a body, `length` cells long along its own x.
  Ref<SceneObject> Template(std::string_view kind, float length = 0.2f) {
    return Assets::MakeTemplate(fmt::format("point-ghost-test/object{}", ++templates),
                                Json::Parse(fmt::format(R"({{"components": {{"{}": {{"objectScale": [{}, 1, 0.2]}}}},
            "children": {{"Body": {{"components": {{"MeshRenderer": {{"materials": [{{"type": "Material"}}]}}}}}}}}}})",
                                                        kind, 2 * length)));
  }
  template <class Definition>
  Ref<Definition> Tinted(std::string_view kind, float length = 0.1f) {
    const auto definition = Assets::Create<Definition>();
    definition->randomPrefabs = {{.objectPrefab = Template(kind, length), .probability = 1}};
    definition->objectName = "Object";
    definition->validPlacementMaterial = valid;
    definition->invalidPlacementMaterial = invalid;
    return definition;
  }
  Ref<BuildableEdgeObjectSO> Fence(int cells) {
    const auto fence = Tinted<BuildableEdgeObjectSO>("BuildableEdgeObject", static_cast<float>(cells));
    fence->buildableEdgeObjectCategorySO = fences;
    return fence;
  }
  Ref<BuildableCornerObjectSO> Post() {
    const auto post = Tinted<BuildableCornerObjectSO>("BuildableCornerObject");
    post->buildableCornerObjectCategorySO = posts;
    return post;
  }

  void Choose(const Ref<BuildableObjectSO>& definition) {
    grid->SetInputActiveBuildableObjectSO(definition, std::nullopt, false);
    world.Step();
  }
  void PressHere() {
    grid->SetInputBuildableObjectPlacement(false, true, {}, {}, FourWay::North, EightWay::North, 0, false, -1, false,
                                           false);
  }

  /// A point `cells` along the plane from the grid's corner, at `depth` in front of it.
  Vec3 At(Vec2 cells, float depth = 0) const {
    const float x = -10 + 2 * cells.x, y = -10 + 2 * cells.y;
    return plane == GridPlane::XZ ? Vec3{x, depth, y} : Vec3{x, y, WALL_Z - depth};
  }
  /// The preview's turn in its plane: about up on the ground, about depth on a wall.
  static float TurnOf(const PlacementPreview& preview, GridPlane plane) {
    const Vec3 angles = preview.Node().Rotation().EulerAngles();
    return plane == GridPlane::XZ ? angles.y : angles.z;
  }
  static Ref<Material> TintOf(const Ref<SceneObject>& visual) {
    return visual->FindChild("Body")->GetComponent<MeshRenderer>()->GetMaterial();
  }

  Ref<BuildableEdgeObjectGhost> edgeGhost;
  Ref<BuildableCornerObjectGhost> cornerGhost;
  Ref<BuildableFreeObjectGhost> freeGhost;
  Ref<BuildableEdgeObjectCategorySO> fences = Assets::Create<BuildableEdgeObjectCategorySO>();
  Ref<BuildableCornerObjectCategorySO> posts = Assets::Create<BuildableCornerObjectCategorySO>();
  Ref<Material> valid = Assets::Create<Material>(), invalid = Assets::Create<Material>();
  int templates = 0;
};

TEST_P(PointObjectGhostTest, AnEdgeStandsOnTheNearestCornerTurnedAndFlippedToItsFarEnd) {
  const auto fence = Fence(2);
  Choose(fence);
  PointAt(At({3.2f, 4.3f}));  // nearest to the south-west corner of cell (3, 4)
  world.Run(1);
  Ref<SceneObject> visual;
  ASSERT_TRUE(edgeGhost->TryGetGhostObjectVisual(visual));
  EXPECT_LT(Distance(edgeGhost->Position(), At({3, 4})), 1e-3f);
  // North runs along the plane's second axis: 270 on the ground, and the other way round on a wall.
  EXPECT_NEAR(TurnOf(*edgeGhost, plane), plane == GridPlane::XZ ? 270 : 90, 0.05f);
  EXPECT_EQ(visual->Parent()->Name(), "Object");
  EXPECT_EQ(TintOf(visual), valid);

  // Flipped while running East, it stands at its far end, two cells on, and looks the other way.
  grid->SetActiveBuildableEdgeObjectRotation(FourWay::East);
  grid->SetActiveBuildableEdgeObjectFlipped(true);
  world.Run(1);
  EXPECT_LT(Distance(edgeGhost->Position(), At({5, 4})), 1e-3f);
  EXPECT_NEAR(TurnOf(*edgeGhost, plane), 180, 0.05f);
  grid->SetActiveBuildableEdgeObjectFlipped(false);

  // Over a fence of its own category it may not go; along the grid's rim, with its outer row off the grid, it may.
  Ref<BuildableEdgeObject> placed;
  std::optional<RandomPrefabs> entry;
  ASSERT_TRUE(grid->TryInitializeBuildableEdgeObjectSinglePlacement(At({4.1f, 4.1f}), fence, FourWay::East, false,
                                                                    false, false, 0, false, placed, entry, {}));
  world.Step();
  ASSERT_TRUE(edgeGhost->TryGetGhostObjectVisual(visual));  // built again for the next placement
  EXPECT_EQ(TintOf(visual), invalid);
  PointAt(At({3.2f, 0.1f}));
  EXPECT_EQ(TintOf(visual), valid);
  PointAt(At({8.9f, 0.1f}));  // the second segment runs past the east border, where the grid system refuses it
  EXPECT_EQ(TintOf(visual), invalid);
}

TEST_P(PointObjectGhostTest, AWireDragHidesTheEdgeUntilItEnds) {
  const auto fence = Fence(1);
  fence->placementType = EdgeObjectPlacementType::WireBoxPlacement;
  Choose(fence);
  PointAt(At({2.2f, 2.2f}));
  Ref<SceneObject> visual;
  ASSERT_TRUE(edgeGhost->TryGetGhostObjectVisual(visual));
  // The grid system lays a drag's edges itself, and the copy stays away however the drag goes.
  PressHere();
  EXPECT_FALSE(edgeGhost->TryGetGhostObjectVisual(visual));
  PointAt(At({5.5f, 4.5f}));
  world.Step();
  EXPECT_FALSE(edgeGhost->TryGetGhostObjectVisual(visual));
  grid->SetInputBuildableObjectPlacementComplete(false);
  world.Step();
  EXPECT_TRUE(edgeGhost->TryGetGhostObjectVisual(visual));
}

TEST_P(PointObjectGhostTest, ACornerTurnsByItsRotationTypeAndShowsForAnEdgeThatBringsIt) {
  const auto post = Post();
  post->rotationType = CornerObjectRotationType::EightDirectionalRotation;
  grid->SetActiveBuildableCornerObjectEightDirectionalRotation(EightWay::SouthEast);
  Choose(post);
  PointAt(At({3.8f, 4.7f}));  // nearest to the north-east corner of cell (3, 4)
  world.Run(1);
  Ref<SceneObject> visual;
  ASSERT_TRUE(cornerGhost->TryGetGhostObjectVisual(visual));
  EXPECT_LT(Distance(cornerGhost->Position(), At({4, 5})), 1e-3f);
  // As the placed object turns: by plus the angle on a wall too.
  EXPECT_NEAR(TurnOf(*cornerGhost, plane), 135, 0.05f);
  EXPECT_EQ(TintOf(visual), valid);

  post->rotationType = CornerObjectRotationType::FreeRotation;
  grid->SetActiveBuildableCornerObjectFreeRotation(20);
  world.Run(1);
  EXPECT_NEAR(TurnOf(*cornerGhost, plane), 20, 0.05f);

  // The point is met from the south-west of (4, 5) too: taken there, it may not go.
  Ref<BuildableCornerObject> placed;
  std::optional<RandomPrefabs> entry;
  ASSERT_TRUE(grid->TryInitializeBuildableCornerObjectSinglePlacement(
      At({4.2f, 5.2f}), post, FourWay::North, EightWay::North, 0, false, false, 0, false, placed, entry, {}));
  world.Step();
  ASSERT_TRUE(cornerGhost->TryGetGhostObjectVisual(visual));
  EXPECT_EQ(TintOf(visual), invalid);

  // An edge that merges its posts shows its post; one without a post to bring shows none.
  const auto fence = Fence(1);
  fence->mergeWithBuildableCornerObject = true;
  fence->buildableCornerObjectSO = Post();
  Choose(fence);
  EXPECT_TRUE(cornerGhost->TryGetGhostObjectVisual(visual));
  EXPECT_TRUE(edgeGhost->TryGetGhostObjectVisual(visual));
  fence->buildableCornerObjectSO = {};
  Choose(fence);
  EXPECT_FALSE(cornerGhost->TryGetGhostObjectVisual(visual));
}

TEST_P(PointObjectGhostTest, ACornerDragPutsACopyOnTheStartsCornerOfEveryCellColumnByColumn) {
  manager->maxBoxPlacementObjects = 5;
  const auto post = Post();
  post->placementType = CornerObjectPlacementType::BoxPlacement;
  Choose(post);
  PointAt(At({1.8f, 1.9f}));  // by the north-east corner of cell (1, 1)
  PressHere();
  Ref<SceneObject> visual, holder;
  EXPECT_FALSE(cornerGhost->TryGetGhostObjectVisual(visual));
  ASSERT_TRUE(cornerGhost->TryGetBoxPlacementHolderObject(holder));
  PointAt(At({3.5f, 3.5f}));
  std::map<Int2, Ref<SceneObject>> visuals;
  ASSERT_TRUE(cornerGhost->TryGetGhostObjectVisualDictionary(visuals));
  // Capped at five, column by column from the lowest corner of the drag.
  EXPECT_EQ(cornerGhost->GetBoxPlacementCells(), (std::vector<Int2>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}}));
  ASSERT_EQ(visuals.size(), 5u);
  for (const auto& [cell, copy] : visuals) {
    EXPECT_LT(Distance(copy->Position(), At(Vec2(cell.x + 1, cell.y + 1))), 1e-3f) << cell.x << ", " << cell.y;
    EXPECT_EQ(copy->Parent()->Parent()->Parent(), holder);
  }
  grid->SetInputBuildableObjectPlacementComplete(false);
  world.Step();
  EXPECT_FALSE(cornerGhost->TryGetBoxPlacementHolderObject(holder));
  EXPECT_TRUE(cornerGhost->TryGetGhostObjectVisual(visual));
}

TEST_P(PointObjectGhostTest, AFreeObjectFollowsThePointerAndASplineShowsACopyAtEveryStep) {
  const auto drum = Tinted<BuildableFreeObjectSO>("BuildableFreeObject");
  drum->rotationType = FreeObjectRotationType::FreeRotation;
  grid->SetActiveBuildableFreeObjectFreeRotation(30);
  Choose(drum);
  PointAt(At({4.3f, 6.6f}));
  world.Run(1);
  Ref<SceneObject> visual;
  ASSERT_TRUE(freeGhost->TryGetGhostObjectVisual(visual));
  EXPECT_LT(Distance(freeGhost->Position(), At({4.3f, 6.6f})), 1e-3f);
  EXPECT_NEAR(TurnOf(*freeGhost, plane), 30, 0.05f);
  EXPECT_EQ(TintOf(visual), valid);

  // A spline of 10 m: copies at 0, 3, 6 and 9 m; at 2.5 m a fifth on its end.
  const auto line = Tinted<BuildableFreeObjectSO>("BuildableFreeObject");
  line->placementType = FreeObjectPlacementType::SplinePlacement;
  line->splineTangetMode = SplineTangetMode::Linear;
  line->objectBaseSpacingAlongSpline = 3;
  line->objectMinSpacingAlongSpline = 0.5f;
  line->objectMaxSpacingAlongSpline = 5;
  Choose(line);
  const Vec3 a = At({1, 2}), b = At({6, 2});
  PointAt(a);
  PressHere();
  PointAt(b);
  PressHere();
  world.Step();
  const auto& copies = freeGhost->GetSplineVisuals();
  ASSERT_EQ(copies.size(), 4u);
  EXPECT_NEAR(Distance(copies[3]->Position(), a), 9, 0.05f);
  Ref<SceneObject> holder;
  ASSERT_TRUE(freeGhost->TryGetBoxPlacementHolderObject(holder));
  EXPECT_EQ(copies[0]->Parent(), holder);
  EXPECT_EQ(TintOf(copies[1]), valid);
  grid->buildableFreeObjectSplineObjectSpacing = 2.5f;
  world.Step();
  EXPECT_EQ(freeGhost->GetSplineVisuals().size(), 5u);

  // Its end takes the copies away, and the single copy is back until the next rebuild.
  grid->SetInputBuildableFreeObjectSplinePlacementComplete();
  world.Step();
  EXPECT_TRUE(freeGhost->GetSplineVisuals().empty());
  EXPECT_FALSE(freeGhost->TryGetBoxPlacementHolderObject(holder));
  EXPECT_TRUE(freeGhost->TryGetGhostObjectVisual(visual));
}

INSTANTIATE_TEST_SUITE_P(Planes, PointObjectGhostTest, testing::Values(GridPlane::XZ, GridPlane::XY), PlaneName);

}  // namespace
}  // namespace velkor
