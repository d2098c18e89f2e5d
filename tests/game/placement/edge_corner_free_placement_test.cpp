#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/base/json.h"
#include "engine/physics/collider.h"
#include "engine/render/environment/terrain.h"
#include "engine/scene/asset.h"
#include "engine/scene/height_map.h"
#include "game/placement/grid/corner_cells.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/placement_shapes.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_free_object_snapper.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/objects/terrain_interaction_utilities.h"
#include "tests/game/placement/point_objects_scene.h"

namespace velkor {
namespace {

using FourWay = FourDirectionalRotation;
using EightWay = EightDirectionalRotation;
using Corner = CornerObjectCellDirection;
using Side = EdgeObjectCellDirection;

/// A ground grid of 10 by 10 cells of 2 m centred on the origin. Corner point (X, Z) lies at (-10 + 2X, 0, -10 + 2Z).
class EdgeCornerFreePlacementTest : public PointObjectsScene<TessarelXZ> {
 protected:
  EdgeCornerFreePlacementTest() { grid = AddGrid("Ground", {}); }

  static Vec3 CornerPoint(Int2 point) { return {-10.0f + 2 * point.x, 0, -10.0f + 2 * point.y}; }

  void Press(Vec3 at) {
    PointAt(at);
    grid->SetInputBuildableObjectPlacement(false, true, {}, {}, FourWay::North, EightWay::North, 0, false, -1, false,
                                           false);
  }
};

TEST(CornerCellsTest, EdgeAndCornerMapsFollowTheirTables) {
  using corner_cells::CornerObjectCells;
  using corner_cells::EdgeObjectCells;
  const std::vector<EdgeCellMap::Entry> north = {{{2, 3}, Side::East}, {{3, 3}, Side::West}, {{2, 4}, Side::East},
                                                 {{3, 4}, Side::West}, {{2, 5}, Side::East}, {{3, 5}, Side::West}};
  EXPECT_EQ(EdgeObjectCells({2, 2}, Corner::NorthEast, FourWay::North, 3).Entries(), north);
  // The origin's row first, whichever side of the line it lies.
  const std::vector<EdgeCellMap::Entry> south = {{{4, 1}, Side::South}, {{4, 0}, Side::North}};
  EXPECT_EQ(EdgeObjectCells({4, 1}, Corner::SouthWest, FourWay::East, 1).Entries(), south);
  const std::vector<EdgeCellMap::Entry> west = {{{-1, 0}, Side::South}, {{-1, -1}, Side::North}};
  EXPECT_EQ(EdgeObjectCells({0, 0}, Corner::SouthWest, FourWay::West, 1).Entries(), west);
  EXPECT_TRUE(EdgeObjectCells({2, 2}, Corner::NorthEast, FourWay::North, 0).empty());
  EXPECT_TRUE(EdgeObjectCells({2, 2}, static_cast<Corner>(7), FourWay::North, 2).empty());

  // One point seen from two of its cells: the same four cells, each with the same corner.
  const auto fromSouthWest = CornerObjectCells({2, 2}, Corner::NorthEast);
  const auto fromNorthEast = CornerObjectCells({3, 3}, Corner::SouthWest);
  EXPECT_EQ(fromSouthWest.Entries().front(), (CornerCellMap::Entry{{2, 2}, Corner::NorthEast}));
  EXPECT_EQ(fromNorthEast.Entries().front(), (CornerCellMap::Entry{{3, 3}, Corner::SouthWest}));
  auto a = fromSouthWest.Entries(), b = fromNorthEast.Entries();
  std::sort(a.begin(), a.end()), std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
}

TEST(PlacementShapesTest, EdgeShapesRunHalfOpenAndKeepOneFaceInward) {
  using placement_shapes::EdgeSteps;
  const auto box = EdgeSteps(EdgeObjectPlacementType::WireBoxPlacement, {2, 2}, {4, 5}, false);
  int segments = 0;
  for (const auto& step : box) segments += static_cast<int>(step.size());
  EXPECT_EQ(segments, 10);
  EXPECT_EQ(box.front(), (placement_shapes::EdgeStep{{{2, 2}, FourWay::East, false}, {{2, 5}, FourWay::East, true}}));
  EXPECT_EQ(box.back(), (placement_shapes::EdgeStep{{{2, 4}, FourWay::North, true}, {{4, 4}, FourWay::North, false}}));
  // An L that turns back along both axes flips both of its runs.
  const auto l = EdgeSteps(EdgeObjectPlacementType::LShapedPlacement, {3, 3}, {0, 1}, false);
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l.front().front(), (placement_shapes::EdgeSegment{{0, 3}, FourWay::East, true}));
  EXPECT_EQ(l.back().front(), (placement_shapes::EdgeSegment{{0, 2}, FourWay::North, true}));
}

TEST_F(EdgeCornerFreePlacementTest, CornersSnapByDistanceWithTheirTieBreak) {
  // Cell (5, 5) has its origin at the world origin.
  const Vec3 origin = grid->GetCellWorldPosition(Int2{5, 5}, 0);
  const struct {
    Vec3 at;
    Corner corner;
  } cases[] = {{{1, 0, 1}, Corner::SouthWest},
               {{1, 0, 1.6f}, Corner::NorthWest},
               {{1.6f, 0, 1}, Corner::SouthEast},
               {{1.6f, 10, 1}, Corner::SouthEast},
               {{1.9f, 0, 1.9f}, Corner::NorthEast}};
  for (const auto& [at, expected] : cases) {
    Corner corner = Corner::NorthEast;
    grid->GetClosestCorner(at, origin, corner);
    EXPECT_EQ(corner, expected) << at.x << ", " << at.z;
  }
  EXPECT_THROW(grid->GetClosestCorner(origin, static_cast<Corner>(4)), std::invalid_argument);
}

TEST_F(EdgeCornerFreePlacementTest, EdgesMustLieWithinTheGridOnAtLeastOneSide) {
  const auto wall = Edge(1);
  // Along the south border, from the south-west corner of cell (3, 0): its outer row lies off the grid.
  const auto south = PlaceEdge(wall, CornerPoint({3, 0}) + Vec3{0.1f, 0, 0.1f}, FourWay::East);
  ASSERT_TRUE(south);
  EXPECT_EQ(EdgeAt({3, 0}, Side::South), south);
  EXPECT_EQ(south->objectCellPositionList, (std::vector<Int2>{{3, 0}, {3, -1}}));
  // Two cells long from the last inner corner of row 5: its second segment runs past the east border.
  EXPECT_FALSE(PlaceEdge(Edge(2), CornerPoint({9, 5}) + Vec3{0.1f, 0, 0.1f}, FourWay::East));
  EXPECT_FALSE(EdgeAt({9, 5}, Side::South));
  // Wholly outside.
  EXPECT_FALSE(PlaceEdge(wall, CornerPoint({12, 12}), FourWay::East));

  // A rim corner is recorded in the one cell it has on the grid.
  const auto rim = PlaceCorner(Post(), CornerPoint({0, 0}) + Vec3{0.1f, 0, 0.1f});
  ASSERT_TRUE(rim);
  GridCellData data = grid->GetCellData(Int2{0, 0}, 0);
  EXPECT_EQ(data.GetBuildableCornerObjectSouthWestData()[cornerCategory], rim);
}

TEST_F(EdgeCornerFreePlacementTest, ACornerIsOneOccupantFromEachOfItsCells) {
  const auto post = Post();
  const auto first = PlaceCorner(post, CornerPoint({3, 3}) - Vec3{0.2f, 0, 0.2f});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetCornerObjectOriginCellDirection(), Corner::NorthEast);
  EXPECT_EQ(first->objectCellPositionList, (std::vector<Int2>{{2, 2}, {2, 3}, {3, 3}, {3, 2}}));
  GridCellData data = grid->GetCellData(Int2{3, 3}, 0);
  EXPECT_EQ(data.GetBuildableCornerObjectSouthWestData()[cornerCategory], first);
  EXPECT_NEAR(first->Position().x, CornerPoint({3, 3}).x, 1e-4);

  // Met from the south-west of (3, 3): refused while its definition keeps it, replaced once it lets go.
  const Vec3 fromNorthEast = CornerPoint({3, 3}) + Vec3{0.2f, 0, 0.2f};
  EXPECT_FALSE(PlaceCorner(post, fromNorthEast));
  post->isObjectReplacable = true;
  const auto second = PlaceCorner(post, fromNorthEast);
  ASSERT_TRUE(second);
  world.Step();
  EXPECT_FALSE(first);
  data = grid->GetCellData(Int2{2, 2}, 0);
  EXPECT_EQ(data.GetBuildableCornerObjectNorthEastData()[cornerCategory], second);
}

TEST_F(EdgeCornerFreePlacementTest, ARefusedEdgeReplacesNothing) {
  const auto loose = Edge(1);
  loose->isObjectReplacable = true;
  const auto fixed = Edge(1);
  // Two short walls end to end along row 5, the first replaceable.
  const auto first = PlaceEdge(loose, CornerPoint({2, 5}) + Vec3{0.1f, 0, 0.1f}, FourWay::East);
  const auto second = PlaceEdge(fixed, CornerPoint({3, 5}) + Vec3{0.1f, 0, 0.1f}, FourWay::East);
  ASSERT_TRUE(first && second);
  // A long wall over both is refused by the fixed one, and the loose one stays.
  EXPECT_FALSE(PlaceEdge(Edge(2), CornerPoint({2, 5}) + Vec3{0.1f, 0, 0.1f}, FourWay::East));
  world.Step();
  EXPECT_TRUE(first);
  EXPECT_EQ(EdgeAt({2, 5}, Side::South), first);
  // Over the loose one alone it is replaced; told not to replace, it is refused.
  EXPECT_FALSE(PlaceEdge(Edge(1), CornerPoint({2, 5}) + Vec3{0.1f, 0, 0.1f}, FourWay::East, false, true));
  const auto third = PlaceEdge(Edge(1), CornerPoint({2, 5}) + Vec3{0.1f, 0, 0.1f}, FourWay::East);
  ASSERT_TRUE(third);
  world.Step();
  EXPECT_FALSE(first);
  EXPECT_EQ(EdgeAt({2, 4}, Side::North), third);
}

TEST_F(EdgeCornerFreePlacementTest, AnEdgeTurnsToItsRunAndFlipsToItsFarEnd) {
  // 2.2 cells long: it covers 3.
  const auto wall = Assets::Create<BuildableEdgeObjectSO>();
  wall->randomPrefabs = {
      {.objectPrefab = Template("BuildableEdgeObject", R"({"objectScale": [4.4, 1, 0.2]})"), .probability = 1}};
  wall->buildableEdgeObjectCategorySO = edgeCategory;
  const auto north = PlaceEdge(wall, CornerPoint({1, 1}) + Vec3{0.1f, 0, 0.1f}, FourWay::North);
  ASSERT_TRUE(north);
  EXPECT_NEAR(north->Node().Rotation().EulerAngles().y, 270, 1e-2);
  // No surface under it: it stands at its own start corner, not where its template was.
  EXPECT_NEAR(north->Position().x, CornerPoint({1, 1}).x, 1e-4);
  EXPECT_NEAR(north->Position().z, CornerPoint({1, 1}).z, 1e-4);
  EXPECT_EQ(north->objectLengthRelativeToCellSize, 3);

  const auto flipped = PlaceEdge(wall, CornerPoint({5, 7}) + Vec3{0.1f, 0, 0.1f}, FourWay::East, true);
  ASSERT_TRUE(flipped);
  EXPECT_NEAR(flipped->Node().Rotation().EulerAngles().y, 180, 1e-2);
  EXPECT_NEAR(flipped->Position().x, CornerPoint({5, 7}).x + 6, 1e-4);
}

TEST_F(EdgeCornerFreePlacementTest, AMergedWireBoxFencesItsOutlineWithPostsAtEveryPoint) {
  const auto post = Post();
  const auto fence = Edge(1);
  fence->placementType = EdgeObjectPlacementType::WireBoxPlacement;
  fence->mergeWithBuildableCornerObject = true;
  fence->buildableCornerObjectSO = post;
  Choose(fence);
  Press(CornerPoint({2, 2}) + Vec3{0.3f, 0, 0.3f});
  PointAt(CornerPoint({4, 5}) + Vec3{1, 0, 1});
  grid->SetInputBuildableObjectPlacementComplete(false);

  const auto edges = Placed<BuildableEdgeObject>();
  const auto corners = Placed<BuildableCornerObject>();
  ASSERT_EQ(edges.size(), 10u);
  ASSERT_EQ(corners.size(), 10u);
  // Every edge shows the same face to the middle of the box.
  const Vec3 middle = (CornerPoint({2, 2}) + CornerPoint({5, 6})) * 0.5f;
  int inward = 0;
  for (const auto& edge : edges) {
    const Quat turn = edge->Node().Rotation();
    const Vec3 centre = edge->Position() + turn * Vec3{1, 0, 0};
    inward += Dot(turn * Vec3{0, 0, 1}, middle - centre) > 0 ? 1 : 0;
  }
  EXPECT_TRUE(inward == 0 || inward == 10) << inward;
  for (const auto& corner : corners) EXPECT_TRUE(corner->GetIsObjectInvokedAsSecondaryPlacement());
  EXPECT_EQ(manager->GetUndoCommandLinkedList()->size(), 20u);
}

TEST_F(EdgeCornerFreePlacementTest, ASplineLaysItsObjectsBySpacingAndTurnsThemAlongIt) {
  AddTerrain(0);
  const auto tree = Prop();
  tree->placementType = FreeObjectPlacementType::SplinePlacement;
  tree->rotationType = FreeObjectRotationType::FreeRotation;
  tree->objectBaseSpacingAlongSpline = 3;
  tree->objectMinSpacingAlongSpline = 0.5f;
  tree->objectMaxSpacingAlongSpline = 5;
  tree->objectRotateToSplineDirection = true;
  tree->splineTangetMode = SplineTangetMode::Linear;
  Choose(tree);
  const auto draw = [&](const std::vector<Vec3>& knots, float spacing) {
    placedObjects.clear();
    for (const Vec3 knot : knots) Press(knot);
    grid->buildableFreeObjectSplineObjectSpacing = spacing;
    grid->SetInputBuildableFreeObjectSplinePlacementComplete();
    return Placed<BuildableFreeObject>();
  };
  // Ten metres along (1, 1) at 3 m: at 0, 3, 6 and 9 m, turned north-east.
  const Vec3 a{-3, 0, -3}, b = a + Vec3{1, 0, 1} * (10 / std::sqrt(2.0f));
  const auto four = draw({a, b}, 3);
  ASSERT_EQ(four.size(), 4u);
  EXPECT_NEAR(Distance(four[3]->Position(), a), 9, 0.05f);
  EXPECT_NEAR(four[1]->Node().Rotation().EulerAngles().y, 45, 0.1f);
  EXPECT_EQ(draw({a, b}, 2.5f).size(), 5u);
  // Along (-1, 1) the heading is north-west, not the same as north-east.
  const auto back = draw({b, b + Vec3{-4, 0, 4}}, 2.5f);
  ASSERT_FALSE(back.empty());
  EXPECT_NEAR(back[0]->Node().Rotation().EulerAngles().y, 315, 0.1f);
  EXPECT_EQ(draw({a}, 3).size(), 1u);

  // Without a forward step nothing is laid and the drawn spline stays for a better spacing.
  EXPECT_TRUE(draw({a, b}, 0).empty());
  EXPECT_EQ(grid->buildableFreeObjectSpline.Knots().size(), 2u);
  grid->buildableFreeObjectSplineObjectSpacing = 5;
  grid->SetInputBuildableFreeObjectSplinePlacementComplete();
  EXPECT_EQ(Placed<BuildableFreeObject>().size(), 3u);
  EXPECT_TRUE(grid->buildableFreeObjectSpline.empty());
}

TEST_F(EdgeCornerFreePlacementTest, FreeObjectsShareCellsAndSnapOnlyToTheirCategories) {
  AddTerrain(0);
  const auto trees = Assets::Create<BuildableFreeObjectCategorySO>();
  const auto rocks = Assets::Create<BuildableFreeObjectCategorySO>();
  const auto tree = Prop(trees), rock = Prop(rocks);
  tree->rotationType = FreeObjectRotationType::FourDirectionalRotation;
  grid->SetActiveBuildableFreeObjectFourDirectionalRotation(FourWay::West);

  Choose(tree);
  Press({0.5f, 0, 0.5f});
  Press({1.5f, 0, 1.5f});
  const auto two = Placed<BuildableFreeObject>();
  ASSERT_EQ(two.size(), 2u);
  GridCellData data = grid->GetCellData(Int2{5, 5}, 0);
  EXPECT_EQ(data.GetBuildableFreeObjectData().size(), 2u);
  EXPECT_NEAR(two[0]->Node().Rotation().EulerAngles().y, 270, 1e-2);

  // A snapper for trees on the ground's layer, its box standing on the ground.
  const auto post = SceneObject::Create("Snapper");
  post->SetLayer(TERRAIN_LAYER);
  post->SetPosition({-4, 0.5f, 4});
  post->AddComponent<BoxCollider>()->SetShape({}, {1, 1, 1});
  const auto snapper = post->AddComponent<BuildableFreeObjectSnapper>();
  snapper->snapAllFreeObjects = false;
  snapper->snapFreeObjectCategoriesList = {trees};
  world.Step();

  const Vec3 onTop{-3.8f, 1, 4.2f};
  placedObjects.clear();
  Press(onTop);
  Choose(rock);
  Press(onTop);
  const auto snapped = Placed<BuildableFreeObject>();
  ASSERT_EQ(snapped.size(), 2u);
  EXPECT_NEAR(Distance(snapped[0]->Position(), post->Position()), 0, 1e-3);
  EXPECT_GT(Distance(snapped[1]->Position(), post->Position()), 0.1f);
}

TEST(TerrainInteractionTest, FlattenLevelsTheInnerHalfAndBlendsTheRing) {
  TestWorld world;
  const auto heights = Assets::Create<HeightMap>();
  heights->Reset(513);
  const auto ground = SceneObject::Create("Terrain");
  const auto terrain = ground->AddComponent<Terrain>();
  terrain->SetShape(heights, {1000, 100, 1000});
  const auto manager = SceneObject::Create("Terrain data")->AddComponent<TerrainDataManager>();
  world.Step();

  const BrushSquare brush = BrushSquare::Of({500, 50, 500}, {}, {1000, 100, 1000}, 513, 10);
  EXPECT_EQ(brush.r, 5);
  EXPECT_EQ(brush.ri, 3);
  EXPECT_EQ(brush.Width(), 10);
  TerrainInteractionUtilities::FlattenTerrain(terrain, {500, 50, 500}, 10);
  const int cx = brush.cx, cz = brush.cz;
  for (int z = cz - 6; z <= cz + 6; ++z) {
    for (int x = cx - 6; x <= cx + 6; ++x) {
      const float d = std::hypot(static_cast<float>(x - cx), static_cast<float>(z - cz));
      const bool inSquare = x >= cx - 5 && x < cx + 5 && z >= cz - 5 && z < cz + 5;
      const float h = heights->At(x, z);
      if (inSquare && d < 3) {
        EXPECT_FLOAT_EQ(h, 0.5f) << x << ", " << z;
      } else if (inSquare && d <= 5) {
        EXPECT_GE(h, 0) << x << ", " << z;
        EXPECT_LE(h, 0.5f) << x << ", " << z;
      } else {
        EXPECT_EQ(h, 0) << x << ", " << z;
      }
    }
  }
  EXPECT_GT(heights->At(cx + 3, cz), 0);

  // Disabling the manager puts back the heights it found.
  manager->SetEnabled(false);
  for (const float h : heights->Heights()) ASSERT_EQ(h, 0);
}

TEST(TerrainInteractionTest, ARingOfNoWidthAndAnEmptySampleStayValid) {
  // r and ri both 1: the ring has no width.
  const BrushSquare brush = BrushSquare::Of({7, 0, 7}, {}, {10, 1, 10}, 10, 1.4f);
  ASSERT_EQ(brush.r, 1);
  ASSERT_EQ(brush.ri, 1);
  std::vector<float> heights(static_cast<std::size_t>(brush.Width() * brush.Height()), 0.2f);
  TerrainInteractionUtilities::FlattenSamples(heights, brush, 0.9f);
  for (const float h : heights) EXPECT_TRUE(h == 0.2f || h == 0.9f) << h;
  std::vector<int> counts(heights.size(), 8);
  TerrainInteractionUtilities::ClearDetailSamples(counts, brush);
  for (const int c : counts) EXPECT_TRUE(c == 0 || c == 8) << c;

  // A sample whose weights all fall to 0 goes wholly to the painted layer.
  std::vector<float> weights(heights.size() * 2, 0.0f);
  TerrainInteractionUtilities::PaintSamples(weights, 2, brush, 1);
  std::size_t i = 0;
  for (int z = brush.z0; z < brush.z1; ++z) {
    for (int x = brush.x0; x < brush.x1; ++x, i += 2) {
      if (brush.DistanceTo(x, z) > static_cast<float>(brush.r)) continue;
      EXPECT_FLOAT_EQ(weights[i] + weights[i + 1], 1) << x << ", " << z;
    }
  }
  // A soft brush of half opacity and no fall-off takes the centre halfway to 0.5 before renormalising.
  const BrushSquare one = BrushSquare::Of({5, 0, 5}, {}, {10, 1, 10}, 10, 1);
  std::vector<float> square(static_cast<std::size_t>(one.Width() * one.Height()) * 2, 0.0f);
  for (std::size_t i = 1; i < square.size(); i += 2) square[i] = 1;
  TerrainInteractionUtilities::PaintSamples(square, 2, one, 0, 0.5f, BrushType::Soft, 0);
  const std::size_t centre = static_cast<std::size_t>((one.cz - one.z0) * one.Width() + (one.cx - one.x0)) * 2;
  EXPECT_NEAR(square[centre], 0.25f / 1.25f, 1e-5);
}

}  // namespace
}  // namespace velkor
