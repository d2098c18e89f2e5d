/*
 * Plays through the building, moving, selecting and destroying of placed objects on a live grid,
 * with the undo history beside it. Tests place objects through the grid's own inputs, switch the
 * mode on the hub and call the mode components, then look at four things that have to agree: the
 * cells, the list of built objects, the selection and the history. Much of this takes effect over
 * frames, so inputs are followed by world steps. The last tests replace the direct calls with
 * mouse, touch and key events, which pass through the input manager and its timing rules.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/base/json.h"
#include "engine/scene/asset.h"
#include "game/placement/grid/grid_built_objects_manager.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/input/grid_input_manager.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/modes/buildable_object_mover.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/vertical/tessarel_xy.h"
#include "tests/game/placement/grid_scene.h"

namespace velkor {
namespace {

using FourWay = FourDirectionalRotation;
using EightWay = EightDirectionalRotation;

/// A ground grid of 10 by 10 cells of 2 m centred on the origin, seen from straight above, with the scene's three
/// modes and list of built objects beside the hub. Placed objects carry a trigger on their own layer, which the modes'
/// pointer ray looks for. Cell (x, y) spans x from -10 + 2x and z from -10 + 2y.
class GridModesTest : public GridScene {
 protected:
  // The prefabs carry this layer and the masks of the three modes name it. If they differ, the
  // pointer ray finds no object.
  static constexpr int OBJECT_LAYER = 10;

  // The modes sit on the hub's node and are also set on the hub itself, which is where the others
  // look them up. This is done before the grid is added, so that it registers with a complete hub.
  GridModesTest() {
    SceneObject& hub = manager->Node();
    destroyer = hub.AddComponent<BuildableObjectDestroyer>();
    selector = hub.AddComponent<BuildableObjectSelector>();
    mover = hub.AddComponent<BuildableObjectMover>();
    built = hub.AddComponent<GridBuiltObjectsManager>();
    destroyer->destructableObjectsLayerMask = LayerMask::Of(OBJECT_LAYER);
    selector->selectableObjectsLayerMask = LayerMask::Of(OBJECT_LAYER);
    mover->movableObjectsLayerMask = LayerMask::Of(OBJECT_LAYER);
    manager->buildableObjectDestroyer = destroyer;
    manager->buildableObjectSelector = selector;
    manager->buildableObjectMover = mover;
    grid = AddGrid("Ground", {});
    world.Step();
  }

  /// A definition of a footprint of `width` by `length` cells, as tall as it is long so that it covers as many on a
  /// wall as on the ground.
  Ref<BuildableGridObjectSO> Definition(int width, int length) {
    const auto definition = Assets::Create<BuildableGridObjectSO>();
    // The running number gives each template a path of its own, so that a second definition in a
    // test does not meet the first one's prefab. The trigger is 0.4 m smaller than the footprint,
    // 5.6 by 3.6 for 3 by 2 cells, so those of neighbours do not overlap.
    const auto prefab = Assets::MakeTemplate(
        fmt::format("placement-modes-test/object{}", ++_templates),
        Json::Parse(fmt::format(R"({{"layer": {}, "components": {{
              "BuildableGridObject": {{"objectScale": [{}, {}, {}]}},
              "BoxCollider": {{"center": [0, 0.5, 0], "size": [{}, 1, {}], "trigger": true}}}}}})",
                                OBJECT_LAYER, 2 * width, 2 * length, 2 * length, 2 * width - 0.4f, 2 * length - 0.4f)));
    definition->randomPrefabs = {{.objectPrefab = prefab, .probability = 1}};
    // One category is shared by the definitions, and At looks objects up by it.
    definition->buildableGridObjectCategorySO = category;
    return definition;
  }

  // Half a cell in from the corner at -10: cell (2, 2) has its centre at x = z = -5. It is fixed
  // to that corner and does not follow a change of grid size.
  static Vec3 CellCentre(Int2 cell) { return {-9.0f + 2 * cell.x, 0, -9.0f + 2 * cell.y}; }

  void Mode(GridMode mode) {
    manager->SetActiveGridModeInAllGrids(mode, false);
    world.Step();
  }

  /// Places as the player would, in build mode.
  Ref<BuildableGridObject> Place(const Ref<BuildableGridObjectSO>& definition, Int2 cell,
                                 FourWay rotation = FourWay::North) {
    Mode(GridMode::BuildMode);
    grid->SetInputActiveBuildableObjectSO(definition, std::nullopt, false);
    grid->SetActiveBuildableGridObjectRotation(rotation);
    Drop(cell);
    return At(cell);
  }

  /// The build input pressed and let go over a cell, as the input router does.
  void Drop(Int2 cell) {
    PointAt(CellCentre(cell));
    // The North passed here does not decide how the object stands. The rotation set on the grid
    // does, which is how Place gets an object that faces East.
    grid->SetInputBuildableObjectPlacement(false, true, {}, {}, FourWay::North, EightWay::North, 0, false, -1, false,
                                           false);
    grid->SetInputBuildableObjectPlacementComplete(false);
    world.Step();
  }

  Ref<BuildableGridObject> At(Int2 cell) {
    // A local copy, because asking a record without a collection creates one on it. The copy is
    // not written back, so looking at a cell does not change the grid, and it outlives the
    // reference taken from it.
    GridCellData data = grid->GetCellData(cell, 0);
    const auto& objects = data.GetBuildableGridObjectData();
    const auto found = objects.find(category);
    return found == objects.end() ? Ref<BuildableGridObject>() : found->second;
  }

  // Sorted, so that two footprints compare equal whatever order their cells were listed in.
  std::vector<Int2> CellsOf(const Ref<BuildableGridObject>& object) {
    std::vector<Int2> cells = object->GetObjectCellPositionList();
    std::sort(cells.begin(), cells.end());
    return cells;
  }

  int UndoCount() const { return static_cast<int>(manager->GetUndoCommandLinkedList()->size()); }

  bool Listed(const Ref<BuildableObject>& object) const {
    const auto& list = built->GetBuiltObjectsList();
    return std::find(list.begin(), list.end(), object) != list.end();
  }

  // The pixel of the object's pivot, which is the point that rectangle selection measures.
  Vec2 ScreenOf(const Ref<BuildableObject>& object) const {
    const Vec3 screen = camera->WorldToScreenPoint(object->Position());
    return {screen.x, screen.y};
  }

  Ref<BuildableObjectDestroyer> destroyer;
  Ref<BuildableObjectSelector> selector;
  Ref<BuildableObjectMover> mover;
  Ref<GridBuiltObjectsManager> built;
  Ref<TessarelXZ> grid;
  Ref<BuildableGridObjectCategorySO> category = Assets::Create<BuildableGridObjectCategorySO>();

 private:
  int _templates = 0;
};

TEST_F(GridModesTest, PlaceMoveAndDestroyAreUndoneAndRedoneOnTheRightCellUnderOneID) {
  const auto crate = Definition(1, 1);
  // Set to box placement so that the change to single placement during the carry, and the return
  // after it, can be seen.
  crate->placementType = GridObjectPlacementType::BoxPlacement;
  const auto placed = Place(crate, {2, 2});
  ASSERT_TRUE(placed);
  const std::string id = placed->GetUniqueID();

  // Picked up under the pointer in move mode, and dropped on another cell through the ordinary placement.
  Mode(GridMode::MoveMode);
  PointAt(CellCentre({2, 2}));
  mover->SetInputStartMoveBuildableObject();
  ASSERT_EQ(mover->GetMovingObject(), Ref<BuildableObject>(placed));
  // Picking up frees the cell at once. The grid then goes into build mode, so the drop runs
  // through the same code as a new placement.
  EXPECT_FALSE(At({2, 2}));
  EXPECT_EQ(grid->GetActiveGridMode(), GridMode::BuildMode);
  EXPECT_EQ(crate->placementType, GridObjectPlacementType::SinglePlacement);
  Drop({6, 3});
  EXPECT_EQ(At({6, 3}), placed);
  EXPECT_EQ(grid->GetActiveGridMode(), GridMode::MoveMode);
  // The definition's own placement type comes back at the end of the frame of the drop.
  EXPECT_EQ(crate->placementType, GridObjectPlacementType::BoxPlacement);

  // Destroyed by a click in destroy mode.
  Mode(GridMode::DestroyMode);
  PointAt(CellCentre({6, 3}));
  destroyer->SetInputDestroyBuildableObject();
  destroyer->SetInputDestroyBuildableObjectComplete();
  world.Step();
  EXPECT_FALSE(At({6, 3}));
  // Placing, moving and destroying make one entry each. The pick-up and the drop together count as
  // one.
  EXPECT_EQ(UndoCount(), 3);

  // Where the object stands after each step back and forth, and that it is always the same object by its id.
  struct Expected {
    std::optional<Int2> cell;
  };
  // Undoing the destroy gives (6, 3), undoing the move (2, 2), and undoing the placement leaves
  // nothing. Redoing runs through place, move and destroy in the first order.
  const std::vector<Expected> undone{{Int2{6, 3}}, {Int2{2, 2}}, {std::nullopt}};
  const std::vector<Expected> redone{{Int2{2, 2}}, {Int2{6, 3}}, {std::nullopt}};
  const auto check = [&](const Expected& expected, int step) {
    SCOPED_TRACE(step);
    // Looks at both cells at every step, so an object left behind in the old one is caught as
    // well.
    for (const Int2 cell : {Int2{2, 2}, Int2{6, 3}}) {
      const auto object = At(cell);
      if (expected.cell && cell == *expected.cell) {
        ASSERT_TRUE(object);
        // Compared by id and not by reference, since undoing a destroy may bring back another
        // instance under the same id.
        EXPECT_EQ(object->GetUniqueID(), id);
        EXPECT_NEAR(object->Position().x, CellCentre(cell).x, 1e-3);
        EXPECT_NEAR(object->Position().z, CellCentre(cell).z, 1e-3);
      } else {
        EXPECT_FALSE(object);
      }
    }
  };
  for (int i = 0; i < 3; ++i) {
    manager->GetGridCommandInvoker()->UndoCommand();
    world.Step();
    check(undone[i], i);
  }
  for (int i = 0; i < 3; ++i) {
    manager->GetGridCommandInvoker()->RedoCommand();
    world.Step();
    check(redone[i], 3 + i);
  }
}

TEST_F(GridModesTest, CancellingAMoveRestoresCellAndRotationWithoutAHistoryEntry) {
  const auto unit = Definition(2, 1);
  const auto placed = Place(unit, {3, 4}, FourWay::East);
  ASSERT_TRUE(placed);
  // The cells are taken down before the move, for a unit of two cells turned East, so that a
  // return to the right cell with the wrong turn would show.
  const std::vector<Int2> cells = CellsOf(placed);
  const int history = UndoCount();

  Mode(GridMode::MoveMode);
  mover->StartMovingObject(placed, false);
  // A carried object is off the grid: it leaves its cells and the list of built objects until it
  // is dropped or put back.
  EXPECT_FALSE(At({3, 4}));
  EXPECT_FALSE(Listed(placed));
  mover->SetInputObjectMovingReset();
  world.Step();

  EXPECT_EQ(At({3, 4}), placed);
  EXPECT_EQ(CellsOf(placed), cells);
  EXPECT_EQ(placed->GetObjectFourDirectionalRotation(), FourWay::East);
  EXPECT_NEAR(placed->Node().Rotation().EulerAngles().y, 90, 1e-2);
  EXPECT_TRUE(Listed(placed));
  // A cancelled move has changed nothing, so an entry for it would make the next undo appear to do
  // nothing.
  EXPECT_EQ(UndoCount(), history);
  EXPECT_EQ(grid->GetActiveGridMode(), GridMode::MoveMode);
  EXPECT_FALSE(mover->GetIsMovingStarted());
}

TEST_F(GridModesTest, AMoveOfAnObjectThatMayNotBeDestroyedStillFreesItsCells) {
  const auto fixed = Definition(1, 1);
  fixed->isObjectDestructable = false;
  const auto placed = Place(fixed, {1, 1});
  Mode(GridMode::MoveMode);
  mover->StartMovingObject(placed, false);
  // Picking up takes the object off its cells much as destroying does, but must not be stopped by
  // the flag that forbids destroying. Otherwise the object would hold its old cell and the new one
  // together.
  EXPECT_FALSE(At({1, 1}));
  Drop({4, 4});
  EXPECT_EQ(At({4, 4}), placed);
  EXPECT_FALSE(At({1, 1}));
}

TEST_F(GridModesTest, APutBackThatTheGridRefusesLeavesTheObjectWhereItStood) {
  const auto crate = Definition(1, 1);
  const auto placed = Place(crate, {5, 5});
  const Vec3 position = placed->Position();
  Mode(GridMode::MoveMode);
  mover->StartMovingObject(placed, false);
  // The grid shrinks under the carried object: its old cell lies outside it now.
  grid->SetGridWidthAndLength(4, 4, true);
  world.Step();
  mover->SetInputObjectMovingReset();
  world.Step();

  // Cell (5, 5) does not exist on a grid of 4 by 4, so the put-back cannot go through the cells.
  // The object must still stay in the world and in the list, and the mover must let go of it.
  EXPECT_NEAR((placed->Position() - position).Length(), 0, 1e-3);
  EXPECT_TRUE(Listed(placed));
  EXPECT_FALSE(mover->GetMovingObject());
}

TEST_F(GridModesTest, AMoveBegunFromASelectionEndsInSelectModeAfterADropOrACancel) {
  const auto crate = Definition(1, 1);
  const auto first = Place(crate, {2, 2});
  const auto second = Place(crate, {7, 7});
  // The two rounds use different objects, because the first has moved to (4, 1) by the time the
  // second runs.
  for (const bool drop : {true, false}) {
    SCOPED_TRACE(drop ? "drop" : "cancel");
    const auto object = drop ? first : second;
    Mode(GridMode::SelectMode);
    selector->SetInputSelectBuildableObject(object);
    ASSERT_EQ(selector->GetSelectedBuildableObjectsList().size(), 1u);
    selector->SetInputSelectionMove();
    EXPECT_EQ(mover->GetMovingObject(), Ref<BuildableObject>(object));
    // The selection is emptied as the move begins, so the carried object is not held by the
    // selector and the mover together.
    EXPECT_TRUE(selector->GetSelectedBuildableObjectsList().empty());
    if (drop) {
      Drop({4, 1});
      EXPECT_EQ(At({4, 1}), object);
    } else {
      mover->SetInputObjectMovingReset();
      world.Step();
      EXPECT_EQ(At({7, 7}), object);
    }
    world.Step();
    // The mode to return to is the one the move came from. A move begun in move mode ends in move
    // mode.
    EXPECT_EQ(grid->GetActiveGridMode(), GridMode::SelectMode);
  }
}

// Three by two is the awkward shape: turned about its middle, its corner has to shift by half a
// cell along both axes. Those halves must be rounded so that they cancel out over four turns, or
// the unit would creep across the grid.
TEST_F(GridModesTest, FourTurnsOfASelectedUnitOfThreeByTwoReturnItToItsCellsStillSelected) {
  const auto unit = Definition(3, 2);
  const auto placed = Place(unit, {4, 4});
  ASSERT_TRUE(placed);
  const std::vector<Int2> cells = CellsOf(placed);
  const std::string id = placed->GetUniqueID();
  Mode(GridMode::SelectMode);
  selector->SetInputSelectBuildableObject(placed);

  for (const bool clockwise : {true, false}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    for (int turn = 0; turn < 4; ++turn) {
      if (clockwise) {
        selector->SetInputSelectedBuildableObjectClockwiseRotation();
        selector->SetInputSelectedBuildableObjectClockwiseRotationComplete();
      } else {
        selector->SetInputSelectedBuildableObjectCounterClockwiseRotation();
        selector->SetInputSelectedBuildableObjectCounterClockwiseRotationComplete();
      }
      // A turn takes the object off and places it again, which is given a few frames to finish.
      world.Step(3);
      const auto& selection = selector->GetSelectedBuildableObjectsList();
      ASSERT_EQ(selection.size(), 1u);
      // Taken from the selection again after the turn, because the turned object need not be the
      // same instance. The id is what carries over.
      const auto turned = selection.front().As<BuildableGridObject>();
      ASSERT_TRUE(turned);
      EXPECT_EQ(turned->GetUniqueID(), id);
      // A quarter turn stands it across: three cells along the length, two across, overlapping where it was.
      const std::vector<Int2> now = CellsOf(turned);
      EXPECT_EQ(now.size(), 6u);
      EXPECT_TRUE(std::any_of(now.begin(), now.end(), [&](Int2 cell) { return At(cell) == turned; }));
      EXPECT_TRUE(Listed(turned));
    }
    EXPECT_EQ(CellsOf(selector->GetSelectedBuildableObjectsList().front().As<BuildableGridObject>()), cells);
  }
}

TEST_F(GridModesTest, AUnitOnAWallTurnsAboutItsMiddleToo) {
  const auto wall = AddGrid<TessarelXY>("Wall", {0, 0, 30});
  const auto unit = Definition(3, 2);
  const Vec3 corner = wall->GetCellWorldPosition(Int2{4, 4}, 0);
  // Midway between the corners of cells (4, 4) and (5, 5), so inside cell (4, 4). A corner itself
  // lies on a boundary, where rounding could pick the neighbour.
  const Vec3 inside = (corner + wall->GetCellWorldPosition(Int2{5, 5}, 0)) / 2;
  Ref<BuildableGridObject> placed;
  std::optional<RandomPrefabs> prefab;
  // Place and Drop work on the ground grid, so the wall is asked directly.
  ASSERT_TRUE(wall->TryInitializeBuildableGridObjectSinglePlacement(inside, unit, FourWay::North, true, true, 0, false,
                                                                    placed, prefab, {}));
  const std::vector<Int2> cells = CellsOf(placed);
  ASSERT_EQ(cells.size(), 6u);
  Mode(GridMode::SelectMode);
  selector->SetInputSelectBuildableObject(placed);
  std::vector<std::vector<Int2>> footprints;
  for (int turn = 0; turn < 4; ++turn) {
    selector->SetInputSelectedBuildableObjectClockwiseRotation();
    selector->SetInputSelectedBuildableObjectClockwiseRotationComplete();
    world.Step(3);
    ASSERT_EQ(selector->GetSelectedBuildableObjectsList().size(), 1u);
    footprints.push_back(CellsOf(selector->GetSelectedBuildableObjectsList().front().As<BuildableGridObject>()));
  }
  // Standing across after one and three turns, as it stood after two, and home after four.
  EXPECT_EQ(footprints[0].size(), 6u);
  EXPECT_NE(footprints[0], cells);
  EXPECT_EQ(footprints[1], cells);
  EXPECT_EQ(footprints[3], cells);
  EXPECT_EQ(placed->GetOccupiedGridSystem(), Ref<Tessarel>(wall));
}

// The destroy mode works against the grid system under the pointer, but an object leaves the cells of its own.
TEST_F(GridModesTest, ATakeOffClearsTheCellsOfTheObjectsOwnGridSystem) {
  const auto wall = AddGrid<TessarelXY>("Wall", {0, 0, 30});
  const auto crate = Definition(1, 1);
  const Vec3 middle = (wall->GetCellWorldPosition(Int2{4, 4}, 0) + wall->GetCellWorldPosition(Int2{5, 5}, 0)) / 2;
  Ref<BuildableGridObject> onWall;
  std::optional<RandomPrefabs> prefab;
  // Both crates stand on cell (4, 4), one on each grid system. A clean-up that used the wrong grid
  // would therefore empty a cell that is really in use.
  ASSERT_TRUE(wall->TryInitializeBuildableGridObjectSinglePlacement(middle, crate, FourWay::North, true, true, 0, false,
                                                                    onWall, prefab, {}));
  const auto onGround = Place(crate, {4, 4});
  ASSERT_TRUE(onGround);
  // The wall's crate must be destroyed while the ground is active, or the test would not tell the
  // two grids apart.
  ASSERT_EQ(manager->GetActiveTessarel(), Ref<Tessarel>(grid));

  EXPECT_TRUE(destroyer->TryDestroyBuildableGridObject(onWall, false, false));
  GridCellData data = wall->GetCellData(Int2{4, 4}, 0);
  EXPECT_TRUE(data.GetBuildableGridObjectData().empty());
  EXPECT_EQ(At({4, 4}), onGround);
}

TEST_F(GridModesTest, AUnitThatFitsInNoQuarterTurnTurnsHalfWayOnItsOwnCells) {
  // Two cells long on a grid two cells wide, with a neighbour filling the rest: no quarter turn fits.
  grid->SetGridWidthAndLength(2, 4, true);
  world.Step();
  // Cell (0, 0) is still found by CellCentre after the shrink, since the grid keeps its corner and
  // loses cells at the far side.
  const auto placed = Place(Definition(2, 1), {0, 0});
  ASSERT_TRUE(placed);
  // The unit fills row 0 and this neighbour rows 1 to 3, so the eight cells are full. A quarter
  // turn would need a cell of row 1, while a half turn needs just the two cells the unit already
  // has.
  ASSERT_TRUE(Place(Definition(2, 3), {0, 1}));
  Mode(GridMode::SelectMode);
  selector->SetInputSelectBuildableObject(placed);
  selector->SetInputSelectedBuildableObjectClockwiseRotation();
  selector->SetInputSelectedBuildableObjectClockwiseRotationComplete();
  world.Step(3);

  EXPECT_EQ(At({0, 0}), placed);
  EXPECT_EQ(At({1, 0}), placed);
  // From North the refused East is skipped, and the turn goes on to South.
  EXPECT_EQ(placed->GetObjectFourDirectionalRotation(), FourWay::South);
  EXPECT_EQ(selector->GetSelectedBuildableObjectsList(), std::vector<Ref<BuildableObject>>{placed});
}

TEST_F(GridModesTest, AUnitThatFitsInNoTurnAtAllStaysAsItStoodListedAndSelected) {
  const auto placed = Place(Definition(2, 1), {7, 7});
  const Vec3 position = placed->Position();
  Mode(GridMode::SelectMode);
  selector->SetInputSelectBuildableObject(placed);
  // The grid shrinks away from under it: no placement there can succeed.
  grid->SetGridWidthAndLength(4, 4, true);
  world.Step();
  // Counted after the placement, so that the attempt to turn is all that could add to it.
  const int history = UndoCount();
  selector->SetInputSelectedBuildableObjectCounterClockwiseRotation();
  selector->SetInputSelectedBuildableObjectCounterClockwiseRotationComplete();
  world.Step(3);

  EXPECT_TRUE(Listed(placed));
  EXPECT_EQ(placed->GetObjectFourDirectionalRotation(), FourWay::North);
  EXPECT_NEAR((placed->Position() - position).Length(), 0, 1e-3);
  EXPECT_EQ(selector->GetSelectedBuildableObjectsList(), std::vector<Ref<BuildableObject>>{placed});
  // Taking the object off, failing to place it and restoring it must not leave a trace in the
  // history.
  EXPECT_EQ(UndoCount(), history);
}

TEST_F(GridModesTest, ClicksReplaceTheSelectionOrWithMultiSelectToggleIt) {
  const auto crate = Definition(1, 1);
  const auto first = Place(crate, {2, 2});
  ASSERT_TRUE(Place(crate, {6, 6}));
  Mode(GridMode::SelectMode);
  // Records both events in one list, because their order matters: the old selection is let go
  // before the new one is reported. With two objects in the scene, one that is not the first is
  // the second.
  std::vector<std::string> heard;
  const Connection selected = selector->OnBuildableObjectSelected.Connect(
      [&](Ref<BuildableObject> object) { heard.push_back((object == first ? "+first" : "+second")); });
  const Connection deselected = selector->OnBuildableObjectDeselected.Connect(
      [&](Ref<BuildableObject> object) { heard.push_back((object == first ? "-first" : "-second")); });
  const auto click = [&](std::optional<Int2> cell) {
    // No cell means a point far off the grid, where the ray meets no object.
    PointAt(cell ? CellCentre(*cell) : Vec3{40, 0, 40});
    selector->SetInputSelectBuildableObject();
    selector->SetInputSelectBuildableObjectComplete();
  };
  using Heard = std::vector<std::string>;

  click(Int2{2, 2});
  click(Int2{2, 2});  // again, without multi-select: out and back in
  EXPECT_EQ(heard, (Heard{"+first", "-first", "+first"}));
  heard.clear();
  click(Int2{6, 6});
  // Without multi-select a click on another object replaces the selection. With it, below, the
  // same click leaves the first one selected.
  EXPECT_EQ(heard, (Heard{"-first", "+second"}));
  heard.clear();

  selector->SetInputMultiSelection();
  click(Int2{2, 2});
  click(std::nullopt);  // empty ground changes nothing while multi-select is held
  click(Int2{6, 6});
  // The click on the first object adds it and the click on the second takes it out. The click on
  // empty ground between them leaves no entry.
  EXPECT_EQ(heard, (Heard{"+first", "-second"}));
  selector->SetInputMultiSelectionComplete();
  heard.clear();
  click(std::nullopt);
  EXPECT_EQ(heard, (Heard{"-first"}));
  EXPECT_TRUE(selector->GetSelectedBuildableObjectsList().empty());

  // A selection that may not be destroyed stays in place and is let go.
  crate->isObjectDestructable = false;
  click(Int2{2, 2});
  selector->SetInputSelectionDestroy();
  EXPECT_EQ(At({2, 2}), first);
  // Asking to destroy ends the selection even when the object refuses and stays on its cell.
  EXPECT_TRUE(selector->GetSelectedBuildableObjectsList().empty());
}

// A selected object is kept out of the hover: the one under the pointer leaves it as it is selected, so that once let
// go it is not left looking hovered with the pointer elsewhere.
TEST_F(GridModesTest, AHoveredObjectLeavesTheHoverAsItIsSelected) {
  const auto crate = Place(Definition(1, 1), {2, 2});
  Mode(GridMode::SelectMode);
  int enters = 0, exits = 0;
  const Connection entered = selector->OnBuildableObjectHoverEnter.Connect(
      [&](Ref<BuildableObject> object) { enters += object == crate ? 1 : 0; });
  const Connection exited = selector->OnBuildableObjectHoverExit.Connect(
      [&](Ref<BuildableObject> object) { exits += object == crate ? 1 : 0; });
  PointAt(CellCentre({2, 2}));
  EXPECT_GT(enters, 0);
  EXPECT_EQ(exits, 0);
  selector->SetInputSelectBuildableObject();
  selector->SetInputSelectBuildableObjectComplete();
  world.Step(2);
  // The exit comes from the selecting, as the pointer has not moved off the object.
  EXPECT_EQ(exits, 1);
  const int hovered = enters;
  world.Step(2);
  EXPECT_EQ(enters, hovered);  // selected, it hears no more of the hover

  PointAt({40, 0, 40});
  selector->SetInputSelectBuildableObject();
  selector->SetInputSelectBuildableObjectComplete();
  world.Step();
  EXPECT_TRUE(selector->GetSelectedBuildableObjectsList().empty());
  // Still one: the object had left the hover when it was selected, so letting go of it and moving
  // the pointer away must not raise a second exit.
  EXPECT_EQ(exits, 1);
}

/// Objects at cells whose pivots are 9.5 and exactly 10 pixels beyond a dragged rectangle, with one inside it.
TEST_F(GridModesTest, ARectangleTakesPivotsUpToButNotAtItsPaddingAndTogglesWithMultiSelect) {
  const auto crate = Definition(1, 1);
  const auto inside = Place(crate, {1, 1});
  const auto right = Place(crate, {6, 2});
  const auto above = Place(crate, {2, 6});
  const Vec2 start = ScreenOf(inside) - Vec2{40, 40};
  // The padding is 10 pixels. The right object's pivot lies 9.5 beyond the edge and is taken; the
  // one above lies exactly 10 beyond and is not.
  const Vec2 end{ScreenOf(right).x - 9.5f, ScreenOf(above).y - 10};
  // Makes sure that each of the two outer objects is beyond one edge only, so that its own
  // distance decides.
  ASSERT_LT(ScreenOf(right).y, end.y);
  ASSERT_LT(ScreenOf(above).x, end.x);

  const auto drag = [&](auto press, auto release) {
    PointAtScreen(start);
    press();
    // Goes by way of the middle, so the mode sees the pointer move while pressed and treats the
    // press as a drag and not as a click.
    PointAtScreen((start + end) / 2);
    PointAtScreen(end);
    release();
    world.Step();
  };

  Mode(GridMode::SelectMode);
  drag([&] { selector->SetInputSelectBuildableObject(); }, [&] { selector->SetInputSelectBuildableObjectComplete(); });
  // Copied and sorted, since the order in which a rectangle collects its objects is not part of
  // what is tested.
  auto selected = selector->GetSelectedBuildableObjectsList();
  std::sort(selected.begin(), selected.end());
  std::vector<Ref<BuildableObject>> expected{inside, right};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(selected, expected);

  // With multi-select held the same rectangle deselects what it covers that was selected.
  selector->SetInputMultiSelection();
  drag([&] { selector->SetInputSelectBuildableObject(); }, [&] { selector->SetInputSelectBuildableObjectComplete(); });
  EXPECT_TRUE(selector->GetSelectedBuildableObjectsList().empty());
  // And selects it again, beside what was picked by a click.
  PointAt(CellCentre({2, 6}));
  selector->SetInputSelectBuildableObject();
  selector->SetInputSelectBuildableObjectComplete();
  drag([&] { selector->SetInputSelectBuildableObject(); }, [&] { selector->SetInputSelectBuildableObjectComplete(); });
  // Inside and right were deselected by the second drag, so the third selects them again. Together
  // with the clicked one above that makes three.
  EXPECT_EQ(selector->GetSelectedBuildableObjectsList().size(), 3u);
  selector->SetInputMultiSelectionComplete();

  // The destroy mode's rectangle has the same edge.
  Mode(GridMode::DestroyMode);
  drag([&] { destroyer->SetInputDestroyBuildableObject(); },
       [&] { destroyer->SetInputDestroyBuildableObjectComplete(); });
  EXPECT_FALSE(At({1, 1}));
  EXPECT_FALSE(At({6, 2}));
  EXPECT_EQ(At({2, 6}), above);
}

TEST_F(GridModesTest, AGridModeChangeDuringADragEndsItAndTheReleaseDestroysNothing) {
  const auto crate = Definition(1, 1);
  const auto placed = Place(crate, {3, 3});
  Mode(GridMode::DestroyMode);
  std::vector<Ref<BuildableObject>> exits;
  const Connection exited =
      destroyer->OnBuildableObjectHoverExit.Connect([&](Ref<BuildableObject> object) { exits.push_back(object); });
  // Drags from the upper right to the lower left, so the rectangle has to put its corners in order
  // before it can find the object in the middle.
  PointAtScreen(ScreenOf(placed) + Vec2{30, 30});
  destroyer->SetInputDestroyBuildableObject();
  PointAtScreen(ScreenOf(placed) - Vec2{30, 30});
  EXPECT_EQ(destroyer->GetDestructableObjectsList().size(), 1u);
  // Both changes are made without a step between them, unlike Mode, so the drag has to end in the
  // change itself and not in a later frame that sees the mode differ.
  manager->SetActiveGridModeInAllGrids(GridMode::SelectMode, false);
  manager->SetActiveGridModeInAllGrids(GridMode::DestroyMode, false);
  EXPECT_TRUE(destroyer->GetDestructableObjectsList().empty());
  // The object was marked as part of the drag, and the exit event is what lets a listener take its
  // highlight off again.
  EXPECT_TRUE(std::find(exits.begin(), exits.end(), Ref<BuildableObject>(placed)) != exits.end());
  // The mode is back to destroying when the button is let go, so what protects the object here is
  // that the drag was forgotten.
  destroyer->SetInputDestroyBuildableObjectComplete();
  world.Step();
  EXPECT_EQ(At({3, 3}), placed);
}

/// The grid input with the scene's own bindings, driven by device events.
class GridInputTest : public GridModesTest {
 protected:
  // Leaves the grid ready to build with the pointer resting on CELL, so a test has to add nothing
  // but the press. The input manager is spawned with its bindings and stepped before the first
  // event is queued.
  GridInputTest() {
    input =
        world.SpawnJson(R"({"components": {"GridInputManager": {"inputActionsAsset": "placement/input/grid-input"}}})")
            ->GetComponent<GridInputManager>();
    crate = Definition(1, 1);
    world.Step();
    Mode(GridMode::BuildMode);
    grid->SetInputActiveBuildableObjectSO(crate, std::nullopt, false);
    PointAt(CellCentre(CELL));
  }

  static constexpr Int2 CELL{4, 5};

  // One event per frame, so that a press and its release are seen in different frames.
  void Mouse(bool down) {
    Input::Queue(MouseButtonEvent{MouseButton::Left, down});
    world.Step();
  }

  // Uses the same finger id throughout and touches at the centre of CELL, so that taps differ in
  // their timing alone.
  void Finger(TouchPhase phase) {
    const Vec3 screen = camera->WorldToScreenPoint(CellCentre(CELL));
    Input::Queue(TouchEvent{0, phase, {screen.x, screen.y}});
    world.Step();
  }

  Ref<GridInputManager> input;
  Ref<BuildableGridObjectSO> crate;
};

TEST_F(GridInputTest, AClickPlacesAndAPressThatTravelsFivePixelsDoesNot) {
  const Vec3 screen = camera->WorldToScreenPoint(CellCentre(CELL));
  const Vec2 at{screen.x, screen.y};

  // Three pixels out and three back while pressed: six of travel, no click.
  Mouse(true);
  PointAtScreen(at + Vec2{3, 0});
  PointAtScreen(at);
  Mouse(false);
  EXPECT_FALSE(At(CELL));

  Mouse(true);
  Mouse(false);
  EXPECT_TRUE(At(CELL));
  // The press and the release of a click together place one object, not one each.
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(GridInputTest, ADragPlacesWhereItBeginsAsAHeldSecondTapWould) {
  const Vec3 screen = camera->WorldToScreenPoint(CellCentre(CELL));
  Mouse(true);
  PointAtScreen(Vec2{screen.x, screen.y} + Vec2{6, 0});
  // The object is there while the button is still down. Letting go must not place again, which the
  // single history entry below confirms.
  EXPECT_TRUE(At(CELL));
  Mouse(false);
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(GridInputTest, ASingleTapNeverPlacesAndAHeldSecondTapWithinTheDoubleTapTimeDoes) {
  const auto tap = [&] {
    Finger(TouchPhase::Began);
    Finger(TouchPhase::Ended);
  };
  // A first tap, however long it is held.
  Finger(TouchPhase::Began);
  world.Run(0.6f);
  Finger(TouchPhase::Ended);
  EXPECT_FALSE(At(CELL));

  // A second tap let go before its hold completes.
  world.Run(0.5f);
  tap();
  Finger(TouchPhase::Began);
  // 0.2 s is too short for the hold, while 0.5 s completes it in the last case below.
  world.Run(0.2f);
  Finger(TouchPhase::Ended);
  EXPECT_FALSE(At(CELL));

  // A second tap that begins later than 0.3 s after the first.
  world.Run(0.5f);
  tap();
  // 0.35 s is over the limit of 0.3 s, so the long press that follows counts as a first tap and
  // places nothing.
  world.Run(0.35f);
  Finger(TouchPhase::Began);
  world.Run(0.5f);
  Finger(TouchPhase::Ended);
  EXPECT_FALSE(At(CELL));

  world.Run(0.5f);
  tap();
  Finger(TouchPhase::Began);
  world.Run(0.5f);
  // Checked before the finger is lifted: the hold places the object when it completes, and the
  // release adds no second one.
  EXPECT_TRUE(At(CELL));
  Finger(TouchPhase::Ended);
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(GridInputTest, InputInTheTenthOfASecondAfterFocusReturnsIsDropped) {
  world.GetWorld().SetFocused(false);
  world.Step();
  world.GetWorld().SetFocused(true);
  // The click that brings a window back to the front should not also build something. These two
  // frames fall within the delay, and the same click works once it has run out.
  Mouse(true);
  Mouse(false);
  EXPECT_FALSE(At(CELL));
  world.Run(GridInputManager::FOCUSED_APPLICATION_INPUT_ENABLE_DELAY);
  Mouse(true);
  Mouse(false);
  EXPECT_TRUE(At(CELL));
}

TEST_F(GridInputTest, TheModeKeysToggleAndUndoAndRedoFollowTheHistory) {
  Mouse(true);
  Mouse(false);
  ASSERT_TRUE(At(CELL));
  const auto press = [&](Key key, bool ctrl = false) {
    // Ctrl goes down ahead of the key in the same frame, so that it is already held when the key
    // arrives. Both are let go in the next frame.
    if (ctrl) Input::Queue(KeyEvent{Key::LeftCtrl, true});
    Input::Queue(KeyEvent{key, true});
    world.Step();
    Input::Queue(KeyEvent{key, false});
    if (ctrl) Input::Queue(KeyEvent{Key::LeftCtrl, false});
    world.Step();
  };
  press(Key::Z, true);
  EXPECT_FALSE(At(CELL));
  press(Key::Y, true);
  EXPECT_TRUE(At(CELL));
  press(Key::Digit3);
  EXPECT_EQ(grid->GetActiveGridMode(), GridMode::DestroyMode);
  // The same key again leaves the mode for None and does not return to the build mode that was
  // active before.
  press(Key::Digit3);
  EXPECT_EQ(grid->GetActiveGridMode(), GridMode::None);
}

}  // namespace
}  // namespace velkor
