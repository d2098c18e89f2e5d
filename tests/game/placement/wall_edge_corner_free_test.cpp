#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/base/json.h"
#include "engine/scene/asset.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/input/grid_input_manager.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/vertical/tessarel_xy.h"
#include "tests/game/placement/point_objects_scene.h"
#include "tests/support/near.h"

namespace velkor {
namespace {

/// A wall of 10 by 6 cells of 2 m at z 30, centred on the z axis and seen straight on from 80 m in front, driven by
/// the grid input on the scene's own bindings, with console messages of placements on. Corner point (X, Y) lies at
/// (-10 + 2X, -6 + 2Y, 30).
class WallObjectsTest : public PointObjectsScene<TessarelXY> {
 protected:
  static constexpr float WALL_Z = 30;  // metres

  WallObjectsTest() {
    camera->Node().SetPose({0, 0, -50}, Quat{});
    manager->enableConsoleMessages = true;
    manager->consoleMessagesSettings.onBuildableObjectPlacement = true;
    grid = AddGrid<TessarelXY>("Wall", {0, 0, WALL_Z}, 1, 2, {10, 6});
    input =
        world.SpawnJson(R"({"components": {"GridInputManager": {"inputActionsAsset": "placement/input/grid-input"}}})")
            ->GetComponent<GridInputManager>();
    world.Step();
  }

  static Vec3 CornerPoint(Vec2 point) { return {-10.0f + 2 * point.x, -6.0f + 2 * point.y, WALL_Z}; }

  Ref<BuildableFreeObject> PlaceFree(const Ref<BuildableFreeObjectSO>& free, Vec3 at, FourWay four = FourWay::North) {
    Ref<BuildableFreeObject> object;
    grid->TryInitializeBuildableFreeObjectSinglePlacement(at, free, four, EightWay::North, 0, {0, 0, -1}, false, 0,
                                                          false, object, std::nullopt, {});
    return object;
  }

  bool RefusedAs(std::string_view reason) const {
    return world.Logged(fmt::format("Tessarel XY: Wall: <color=red><b>Cannot Build Here!</b></color> {}", reason));
  }

  /// In build mode, as the input would have it.
  void Choose(const Ref<BuildableObjectSO>& definition) {
    manager->SetActiveGridModeInAllGrids(GridMode::BuildMode, false);
    PointObjectsScene::Choose(definition);
  }

  void Mouse(bool down) {
    Input::Queue(MouseButtonEvent{MouseButton::Left, down});
    world.Step();
  }
  void Key(velkor::Key key) {
    Input::Queue(KeyEvent{key, true});
    world.Step();
    Input::Queue(KeyEvent{key, false});
    world.Step();
  }
  /// A click of the mouse at a place on the wall.
  void Click(Vec3 at) {
    PointAt(at);
    Mouse(true);
    Mouse(false);
  }
  /// A drag of the mouse from one place on the wall to another.
  void Drag(Vec3 from, Vec3 to) {
    PointAt(from);
    Mouse(true);
    PointAt(to);
    Mouse(false);
  }

  /// Where an object's own axis points in the world.
  static Vec3 Axis(const BuildableObject& object, Vec3 local) { return object.Node().Rotation() * local; }

  Ref<GridInputManager> input;
};

TEST_F(WallObjectsTest, AnEdgeRunsUpOrAcrossTheWallAndFlipsToItsFarEnd) {
  const auto conduit = Edge(1);
  // North from the south-west corner of cell (2, 1): up the wall, recorded on both cells beside its line.
  const auto up = PlaceEdge(conduit, CornerPoint({2.1f, 1.1f}), FourWay::North);
  ASSERT_TRUE(up);
  EXPECT_THAT(up->Position(), Near(CornerPoint({2, 1})));
  EXPECT_THAT(Axis(*up, {1, 0, 0}), Near({0, 1, 0}));
  EXPECT_THAT(Axis(*up, {0, 0, 1}), Near({0, 0, 1}));  // its face still looks out of the wall
  EXPECT_EQ(EdgeAt({2, 1}, Side::West), up);
  EXPECT_EQ(EdgeAt({1, 1}, Side::East), up);

  // Two cells east, flipped: it starts from its far end and runs back, still on the wall's face.
  const auto across = PlaceEdge(Edge(2), CornerPoint({5.1f, 3.1f}), FourWay::East, true);
  ASSERT_TRUE(across);
  EXPECT_THAT(across->Position(), Near(CornerPoint({7, 3})));
  EXPECT_THAT(Axis(*across, {1, 0, 0}), Near({-1, 0, 0}));
  EXPECT_THAT(Axis(*across, {0, 0, 1}), Near({0, 0, 1}));
  EXPECT_EQ(across->objectCellPositionList, (std::vector<Int2>{{5, 3}, {5, 2}, {6, 3}, {6, 2}}));
}

TEST_F(WallObjectsTest, AnEdgeAlongTheBottomBorderFitsButOnePastTheSideDoesNot) {
  const auto conduit = Edge(3);
  const auto bottom = PlaceEdge(conduit, CornerPoint({0.1f, 0.1f}), FourWay::East);
  ASSERT_TRUE(bottom);
  for (const int x : {0, 1, 2}) EXPECT_EQ(EdgeAt({x, 0}, Side::South), bottom) << x;
  EXPECT_EQ(bottom->objectCellPositionList.size(), 6u);  // the row below the wall is listed, not recorded

  EXPECT_FALSE(PlaceEdge(conduit, CornerPoint({8.1f, 0.1f}), FourWay::East));
  EXPECT_FALSE(EdgeAt({8, 0}, Side::South));
  EXPECT_TRUE(RefusedAs("Out of Grid Bounds!"));

  // Part of the same run again is occupied, whichever piece it starts from.
  EXPECT_FALSE(PlaceEdge(Edge(1), CornerPoint({1.1f, 0.2f}), FourWay::East));
  EXPECT_EQ(EdgeAt({1, 0}, Side::South), bottom);
}

TEST_F(WallObjectsTest, ACornerTakesTheNearestPointOfItsCellAndIsOneOccupantOfAllFour) {
  const auto bracket = Post();
  bracket->rotationType = CornerObjectRotationType::EightDirectionalRotation;
  // In cell (3, 5), nearest its south-east corner.
  const auto first = PlaceCorner(bracket, CornerPoint({3.9f, 5.2f}), EightWay::SouthWest);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetCornerObjectOriginCellDirection(), Corner::SouthEast);
  EXPECT_THAT(first->Position(), Near(CornerPoint({4, 5})));
  EXPECT_EQ(first->objectCellPositionList, (std::vector<Int2>{{3, 5}, {3, 4}, {4, 4}, {4, 5}}));
  const std::vector<CornerCellMap::Entry> shared = {{{3, 5}, Corner::SouthEast},
                                                    {{3, 4}, Corner::NorthEast},
                                                    {{4, 4}, Corner::NorthWest},
                                                    {{4, 5}, Corner::SouthWest}};
  EXPECT_EQ(TessarelXY::GetCornerObjectCellPositionDictionary(CellPositionXY{3, 5}, Corner::SouthEast).Entries(),
            shared);
  EXPECT_EQ(CornerAt({3, 4}, Corner::NorthEast), first);
  EXPECT_EQ(CornerAt({4, 4}, Corner::NorthWest), first);
  EXPECT_EQ(CornerAt({4, 5}, Corner::SouthWest), first);
  // Turned about the wall's normal, by the angle as it stands.
  EXPECT_NEAR(first->Node().Rotation().EulerAngles().z, 225, 1e-2);

  // The north-east corner of (2, 2) is met again from the south-west of (3, 3): refused, then replaced.
  const auto second = PlaceCorner(bracket, CornerPoint({2.9f, 2.9f}));
  ASSERT_TRUE(second);
  EXPECT_FALSE(PlaceCorner(bracket, CornerPoint({3.1f, 3.1f})));
  EXPECT_TRUE(RefusedAs("Grid Position Is Occupied!"));
  bracket->isObjectReplacable = true;
  const auto third = PlaceCorner(bracket, CornerPoint({3.1f, 3.1f}));
  ASSERT_TRUE(third);
  world.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(CornerAt({2, 2}, Corner::NorthEast), third);

  // The wall's top right corner has one cell on the wall; a point beyond it has none.
  const auto rim = PlaceCorner(bracket, CornerPoint({9.9f, 5.9f}));
  ASSERT_TRUE(rim);
  EXPECT_EQ(CornerAt({9, 5}, Corner::NorthEast), rim);
  EXPECT_FALSE(PlaceCorner(bracket, CornerPoint({11.5f, 6.5f})));
  EXPECT_TRUE(RefusedAs("Out of Grid Bounds!"));
}

TEST_F(WallObjectsTest, FreeObjectsShareACellAndTurnAboutTheWallsNormal) {
  const auto sign = Prop();
  sign->rotationType = FreeObjectRotationType::FourDirectionalRotation;
  const auto first = PlaceFree(sign, CornerPoint({4.3f, 2.5f}), FourWay::West);
  const auto second = PlaceFree(sign, CornerPoint({4.6f, 2.7f}));
  ASSERT_TRUE(first && second);
  GridCellData data = grid->GetCellData(Int2{4, 2}, 0);
  EXPECT_EQ(data.GetBuildableFreeObjectData(), (std::vector<Ref<BuildableFreeObject>>{first, second}));
  EXPECT_THAT(first->Position(), Near(CornerPoint({4.3f, 2.5f})));
  EXPECT_NEAR(first->Node().Rotation().EulerAngles().z, 270, 1e-2);
  EXPECT_EQ(grid->GetActiveGridCellPositionXY(first->Position()), (CellPositionXY{4, 2}));

  EXPECT_FALSE(PlaceFree(sign, CornerPoint({-0.5f, 0.5f})));
  EXPECT_TRUE(RefusedAs("Out of Grid Bounds!"));
  EXPECT_EQ(manager->GetUndoCommandLinkedList()->size(), 2u);
}

TEST_F(WallObjectsTest, ASplineOnTheWallLaysItsObjectsBySpacingAndPointsThemAlongIt) {
  const auto lamp = Prop();
  lamp->placementType = FreeObjectPlacementType::SplinePlacement;
  lamp->rotationType = FreeObjectRotationType::FreeRotation;
  lamp->objectBaseSpacingAlongSpline = 3;
  lamp->objectMinSpacingAlongSpline = 0.5f;
  lamp->objectMaxSpacingAlongSpline = 5;
  lamp->objectRotateToSplineDirection = true;
  lamp->splineTangetMode = SplineTangetMode::Linear;
  Choose(lamp);
  // Knots clicked on the wall; Enter completes the spline.
  const auto draw = [&](const std::vector<Vec3>& knots, float spacing) {
    placedObjects.clear();
    for (const Vec3 knot : knots) Click(knot);
    grid->buildableFreeObjectSplineObjectSpacing = spacing;
    Key(Key::Enter);
    return Placed<BuildableFreeObject>();
  };
  const Vec3 a = CornerPoint({1.5f, 0.5f}), b = a + Vec3{1, 1, 0} * (10 / std::sqrt(2.0f));
  const auto four = draw({a, b}, 3);
  ASSERT_EQ(four.size(), 4u);
  EXPECT_NEAR(Distance(four[3]->Position(), a), 9, 0.05f);
  const Vec3 along = Vec3{1, 1, 0}.Normalized();
  for (const auto& object : four) EXPECT_THAT(Axis(*object, {0, 1, 0}), Near(along, 1e-3f));
  EXPECT_EQ(draw({a, b}, 2.5f).size(), 5u);
  // Up and to the left is not up and to the right.
  const auto back = draw({b, b + Vec3{-4, 0.5f, 0}}, 2.5f);
  ASSERT_FALSE(back.empty());
  EXPECT_THAT(Axis(*back[0], {0, 1, 0}), Near(Vec3{-4, 0.5f, 0}.Normalized(), 1e-3f));
  EXPECT_EQ(draw({a}, 3).size(), 1u);
  EXPECT_TRUE(grid->buildableFreeObjectSpline.empty());
}

TEST_F(WallObjectsTest, TheKeysTurnAndFlipWhatAClickPlacesOnTheWall) {
  const auto conduit = Edge(1);
  const auto bracket = Post();
  grid->SetBuildableObjectSOLists(std::vector<Ref<BuildableGridObjectSO>>{}, std::vector{conduit}, std::vector{bracket},
                                  std::vector<Ref<BuildableFreeObjectSO>>{});
  Choose(conduit);
  Key(Key::E);  // East
  Key(Key::F);
  Click(CornerPoint({3.2f, 2.2f}));
  const auto edges = Placed<BuildableEdgeObject>();
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_EQ(edges[0]->GetObjectFourDirectionalRotation(), FourWay::East);
  EXPECT_TRUE(edges[0]->GetIsObjectFlipped());
  EXPECT_THAT(edges[0]->Position(), Near(CornerPoint({4, 2})));

  // The corner keeps its own rotation: two steps back from north.
  Choose(bracket);
  Key(Key::Q);
  Key(Key::Q);
  Click(CornerPoint({6.8f, 1.8f}));
  const auto corners = Placed<BuildableCornerObject>();
  ASSERT_EQ(corners.size(), 1u);
  EXPECT_EQ(corners[0]->GetObjectFourDirectionalRotation(), FourWay::South);
  EXPECT_EQ(CornerAt({6, 1}, Corner::NorthEast), corners[0]);
}

TEST_F(WallObjectsTest, AWireBoxOnTheWallOutlinesItsCellsWithOneFaceInwardAndPostsAtItsPoints) {
  const auto conduit = Edge(1);
  conduit->placementType = EdgeObjectPlacementType::WireBoxPlacement;
  conduit->mergeWithBuildableCornerObject = true;
  conduit->buildableCornerObjectSO = Post();
  Choose(conduit);
  Drag(CornerPoint({0.2f, 0.2f}), CornerPoint({2.5f, 1.5f}));

  const auto edges = Placed<BuildableEdgeObject>();
  ASSERT_EQ(edges.size(), 6u);
  // The bottom and left runs as drawn, the top and right ones flipped: every piece's +y looks into the box.
  const Vec3 middle = (CornerPoint({0, 0}) + CornerPoint({2, 1})) * 0.5f;
  int flipped = 0;
  for (const auto& edge : edges) {
    flipped += edge->GetIsObjectFlipped() ? 1 : 0;
    const Vec3 centre = edge->Position() + Axis(*edge, {1, 0, 0});
    EXPECT_GT(Dot(Axis(*edge, {0, 1, 0}), middle - centre), 0) << edge->Position().x << ", " << edge->Position().y;
  }
  EXPECT_EQ(flipped, 3);
  EXPECT_EQ(EdgeAt({0, 1}, Side::South), edges[1]);
  EXPECT_TRUE(edges[1]->GetIsObjectFlipped());
  EXPECT_EQ(Placed<BuildableCornerObject>().size(), 6u);
  EXPECT_EQ(manager->GetUndoCommandLinkedList()->size(), 12u);
}

TEST_F(WallObjectsTest, ACornerBoxStandsEveryObjectOnTheCornerWhereTheDragBegan) {
  const auto bracket = Post();
  bracket->placementType = CornerObjectPlacementType::BoxPlacement;
  Choose(bracket);
  // Begun near the north-east corner of (0, 0), ended in (2, 1).
  Drag(CornerPoint({0.9f, 0.8f}), CornerPoint({2.5f, 1.5f}));
  const auto corners = Placed<BuildableCornerObject>();
  ASSERT_EQ(corners.size(), 6u);
  for (const auto& corner : corners) {
    EXPECT_EQ(corner->GetCornerObjectOriginCellDirection(), Corner::NorthEast);
    const Int2 cell = corner->objectCellPositionList.front();
    EXPECT_EQ(CornerAt(cell, Corner::NorthEast), corner);
    EXPECT_THAT(corner->Position(), Near(CornerPoint({cell.x + 1.0f, cell.y + 1.0f})));
  }
  // Each is one step of the history.
  for (int i = 0; i < 6; ++i) manager->GetGridCommandInvoker()->UndoCommand();
  world.Step();
  EXPECT_FALSE(CornerAt({0, 0}, Corner::NorthEast));
}

TEST_F(WallObjectsTest, AHeldSecondTapDrawsAWireBoxAndAButtonOverTheInterfaceLaysASpline) {
  const auto conduit = Edge(1);
  conduit->placementType = EdgeObjectPlacementType::WireBoxPlacement;
  Choose(conduit);
  const auto finger = [&](TouchPhase phase, Vec3 at) {
    const Vec3 screen = camera->WorldToScreenPoint(at);
    Input::Queue(TouchEvent{0, phase, {screen.x, screen.y}});
    world.Step();
  };
  // A tap, then a second one held past the hold time and dragged to cell (2, 1): the lift ends the box there.
  const Vec3 from = CornerPoint({0.2f, 0.2f}), to = CornerPoint({2.5f, 1.5f});
  finger(TouchPhase::Began, from);
  finger(TouchPhase::Ended, from);
  finger(TouchPhase::Began, from);
  world.Run(0.5f);
  finger(TouchPhase::Moved, (from + to) * 0.5f);
  finger(TouchPhase::Moved, to);
  EXPECT_TRUE(Placed<BuildableEdgeObject>().empty());
  finger(TouchPhase::Ended, to);
  EXPECT_EQ(Placed<BuildableEdgeObject>().size(), 6u);

  // A spline of two knots finished with the pointer on a button of the interface.
  const auto sign = Prop();
  sign->placementType = FreeObjectPlacementType::SplinePlacement;
  sign->objectBaseSpacingAlongSpline = 2;
  Choose(sign);
  Click(CornerPoint({1.5f, 4.5f}));
  Click(CornerPoint({4.5f, 4.5f}));
  world.SpawnJson(R"({"components": {"Canvas": {}}, "children": {
    "Button": {"components": {"UiRect": {"anchor": "bottom-left", "pivot": [0, 0], "size": [300, 200]},
                              "UiImage": {}}}}})");
  PointAtScreen({100, 100});
  ASSERT_FALSE(manager->GetIsMousePointerOnGrid());
  Key(Key::Enter);
  EXPECT_EQ(Placed<BuildableFreeObject>().size(), 4u);  // 6 m at 2 m, both ends included
  EXPECT_TRUE(grid->buildableFreeObjectSpline.empty());
}

}  // namespace
}  // namespace velkor
