#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/base/enum_names.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/asset.h"
#include "engine/scene/clock.h"
#include "game/placement/grid/grid_built_objects_manager.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/vertical/tessarel_xy.h"
#include "tests/game/placement/placement_fixture.h"

namespace velkor {
namespace {

using FourWay = FourDirectionalRotation;
using EightWay = EightDirectionalRotation;

TEST_F(GridPlacementTest, ATurnedFootprintBlocksItsOwnCategoryAndStandsOnItsHighestCorner) {
  AddTerrain(0);
  // A post under the footprint's north-east corner: the highest of the four.
  const auto post = SceneObject::Create("Post");
  post->SetLayer(TERRAIN_LAYER);
  post->SetPosition({-2, 0.75f, 2});
  post->AddComponent<BoxCollider>()->SetShape({}, {0.5f, 1.5f, 0.5f});

  const auto wide = Definition(2, 1);
  wide->customSurfaceLayerMask = LayerMask::Of(TERRAIN_LAYER);
  Choose(wide);
  grid->SetActiveBuildableGridObjectRotation(FourWay::East);
  Click({3, 4});

  const auto object = At({3, 4}, wide);
  ASSERT_TRUE(object);
  EXPECT_EQ(At({3, 5}, wide), object);
  EXPECT_FALSE(At({4, 4}, wide));
  EXPECT_EQ(object->objectCellPositionList, (std::vector<Int2>{{3, 4}, {3, 5}}));
  // Centred on cells x 3 and y 4 to 5, turned a quarter, on top of the post.
  EXPECT_NEAR(object->Position().x, -3, 1e-4);
  EXPECT_NEAR(object->Position().y, 1.5f, 1e-3);
  EXPECT_NEAR(object->Position().z, 0, 1e-4);
  EXPECT_NEAR(object->Node().Rotation().EulerAngles().y, 90, 1e-2);

  // Its own category is refused beside it; another category shares the cell.
  const auto sameCategory = Definition(1, 1);
  Choose(sameCategory);
  Click({3, 5});
  EXPECT_EQ(At({3, 5}, wide), object);
  const auto marker = Definition(1, 1, Assets::Create<BuildableGridObjectCategorySO>());
  Choose(marker);
  Click({3, 5});
  EXPECT_TRUE(At({3, 5}, marker));
  EXPECT_EQ(At({3, 5}, wide), object);
  EXPECT_EQ(UndoCount(), 2);
  EXPECT_EQ(built->GetBuiltObjectsList().size(), 2u);
}

TEST_P(EveryPlaneTest, ABoxPlacesEveryCellOnReleaseAndAClickAfterwardsOnlyItsOwn) {
  const auto crate = Definition(1, 1);
  crate->placementType = GridObjectPlacementType::BoxPlacement;
  Choose(crate);
  Press({5, 5});
  EXPECT_TRUE(placedCells.empty());
  PointAt(CellCentre({3, 7}));
  world.Step();
  EXPECT_TRUE(placedCells.empty());
  Release();
  EXPECT_EQ(placedCells, (std::vector<Int2>{{3, 5}, {3, 6}, {3, 7}, {4, 5}, {4, 6}, {4, 7}, {5, 5}, {5, 6}, {5, 7}}));
  EXPECT_EQ(UndoCount(), 9);
  EXPECT_EQ(grid->GetActiveBuildableGridObjectSOPlacementType(), GridObjectPlacementType::SinglePlacement);

  // A press and release in one pass, with no frame between them, covers the pressed cell alone: the box does not
  // stretch to where the last drag ended.
  placedCells.clear();
  Click({8, 1});
  EXPECT_EQ(placedCells, (std::vector<Int2>{{8, 1}}));
  EXPECT_EQ(UndoCount(), 10);
}

TEST_P(EveryPlaneTest, ShapesVisitTheirCellsFromTheLowerCorner) {
  const struct {
    GridObjectPlacementType type;
    Int2 start, end;
    bool endPointsOnly;
    std::vector<Int2> cells;
  } shapes[] = {
      {GridObjectPlacementType::FourDirectionWirePlacement, {0, 0}, {3, 3}, false, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {GridObjectPlacementType::FourDirectionWirePlacement, {1, 4}, {2, 1}, true, {{1, 4}, {1, 1}}},
      {GridObjectPlacementType::LShapedPlacement,
       {4, 0},
       {0, 2},
       false,
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {0, 2}}},
      {GridObjectPlacementType::LShapedPlacement, {4, 0}, {0, 2}, true, {{4, 0}, {0, 0}, {0, 2}}},
      {GridObjectPlacementType::WireBoxPlacement,
       {2, 2},
       {0, 0},
       false,
       {{0, 0}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 2}, {0, 1}, {2, 1}}},
      {GridObjectPlacementType::WireBoxPlacement, {2, 2}, {0, 0}, true, {{0, 0}, {2, 0}, {0, 2}, {2, 2}}},
      {GridObjectPlacementType::WireBoxPlacement,
       {0, 0},
       {3, 2},
       false,
       {{0, 0}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 2}, {3, 0}, {3, 2}, {0, 1}, {3, 1}}},
  };
  for (const auto& [type, start, end, endPointsOnly, cells] : shapes) {
    SCOPED_TRACE(EnumName(type));
    destroyer->SetInputDestroyAllBuildableObjectInScene(true, true, false);
    placedCells.clear();
    const auto definition = Definition(1, 1);
    definition->placementType = type;
    definition->spawnOnlyAtEndPoints = endPointsOnly;
    Choose(definition);
    Press(start);
    PointAt(CellCentre(end));
    Release();
    EXPECT_EQ(placedCells, cells);
  }
}

TEST_F(GridPlacementTest, APacedWireTakesItsIntervalForEveryCell) {
  const auto fence = Definition(1, 1);
  fence->placementType = GridObjectPlacementType::FourDirectionWirePlacement;
  fence->intervalBetweenEachPlacement = 0.5f;
  Choose(fence);
  Press({0, 3});
  PointAt(CellCentre({9, 3}));
  const float start = Time::Now();
  Release();
  world.Run(2.1f);
  EXPECT_EQ(placedCells.size(), 5u);  // at 0, 0.5, 1, 1.5 and 2 s
  ASSERT_TRUE(world.RunUntil([&] { return placedCells.size() == 10; }, 5));
  EXPECT_NEAR(Time::Now() - start, 4.5f, 0.2f);  // the last; its pause ends the shape at 5 s
  EXPECT_EQ(UndoCount(), 10);
}

TEST_P(EveryPlaneTest, AFootprintIsCheckedWholeBeforeAnythingIsReplaced) {
  const auto rubble = Definition(1, 1);
  rubble->isObjectReplacable = true;
  const auto bunker = Definition(1, 1);
  const auto fixedRubble = Definition(1, 1);
  fixedRubble->isObjectReplacable = true;
  fixedRubble->isObjectDestructable = false;
  for (const auto& [definition, cell] :
       {std::pair{rubble, Int2{3, 4}}, {bunker, Int2{4, 4}}, {fixedRubble, Int2{6, 4}}, {rubble, Int2{7, 4}}}) {
    Choose(definition);
    Click(cell);
  }
  const auto first = At({3, 4}, rubble);
  ASSERT_TRUE(first && At({4, 4}, bunker) && At({6, 4}, fixedRubble));

  // Over the rubble and the bunker: the bunker refuses, and the rubble stays where it was.
  const auto hangar = Definition(2, 1);
  Choose(hangar);
  Click({3, 4});
  EXPECT_EQ(At({3, 4}, rubble), first);
  EXPECT_TRUE(first && first->Node().IsActive());
  EXPECT_EQ(UndoCount(), 4);

  // Rubble that may not be destroyed would stay in the scene under the new object: refused too.
  Click({6, 4});
  EXPECT_EQ(At({6, 4}, fixedRubble)->GetBuildableObjectSO(), fixedRubble);
  EXPECT_EQ(UndoCount(), 4);

  // Over plain rubble the new object takes both cells: the take-off and the placement are undone one by one.
  const auto rubbleAtSeven = At({7, 4}, rubble);
  const std::string rubbleID = rubbleAtSeven->GetUniqueID();
  Click({7, 4});
  EXPECT_EQ(At({7, 4}, hangar)->GetBuildableObjectSO(), hangar);
  EXPECT_EQ(At({8, 4}, hangar), At({7, 4}, hangar));
  EXPECT_FALSE(rubbleAtSeven && rubbleAtSeven->Node().IsActive());
  EXPECT_EQ(UndoCount(), 6);
  manager->GetGridCommandInvoker()->UndoCommand();
  manager->GetGridCommandInvoker()->UndoCommand();
  EXPECT_EQ(At({7, 4}, rubble)->GetUniqueID(), rubbleID);
  EXPECT_FALSE(At({8, 4}, hangar));
}

TEST_P(EveryPlaneTest, UndoAndRedoBringBackEachObjectAtItsCellWithItsId) {
  const auto crate = Definition(1, 1);
  Choose(crate);
  std::vector<std::pair<int, int>> counts;
  const Connection changed = manager->GetGridCommandInvoker()->OnCommandStackChanged.Connect(
      [&](int undo, int redo) { counts.emplace_back(undo, redo); });
  const Int2 cells[] = {{1, 1}, {4, 2}, {7, 8}};
  std::vector<std::string> ids;
  for (const Int2 cell : cells) {
    Click(cell);
    ASSERT_TRUE(At(cell, crate));
    ids.push_back(At(cell, crate)->GetUniqueID());
  }
  EXPECT_EQ(built->GetBuiltObjectsList().size(), 3u);

  GridCommandInvoker& invoker = *manager->GetGridCommandInvoker();
  for (int i = 2; i >= 0; --i) {
    invoker.UndoCommand();
    EXPECT_FALSE(At(cells[i], crate)) << i;
  }
  EXPECT_TRUE(built->GetBuiltObjectsList().empty());
  invoker.UndoCommand();  // nothing left: no notice
  for (int i = 0; i < 3; ++i) {
    invoker.RedoCommand();
    const auto object = At(cells[i], crate);
    ASSERT_TRUE(object) << i;
    EXPECT_EQ(object->GetUniqueID(), ids[i]);
    EXPECT_EQ(object->objectOriginCellPosition, cells[i]);
    EXPECT_EQ(BuildableObjectDestroyer::FindBuildableGridObjectByID(ids[i]), object);
  }
  EXPECT_EQ(counts,
            (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}, {2, 1}, {1, 2}, {0, 3}, {1, 2}, {2, 1}, {3, 0}}));
  // A take-off of a re-made object is undone with its id again.
  destroyer->DestroyBuildableObject(At(cells[1], crate), false, false);
  EXPECT_FALSE(At(cells[1], crate));
  invoker.UndoCommand();
  EXPECT_EQ(At(cells[1], crate)->GetUniqueID(), ids[1]);
  EXPECT_EQ(built->GetBuiltObjectsList().size(), 3u);
}

TEST_F(GridPlacementTest, AnObjectOnAHigherLevelRisesWithItOrIsLoweredToTheGround) {
  AddTerrain(0.5f);
  for (const auto& [raise, height] : {std::pair{true, 0.5f + 2 * 2.5f}, {false, 0.5f - 2 * 2.5f}}) {
    const auto crate = Definition(1, 1);
    crate->customSurfaceLayerMask = LayerMask::Of(TERRAIN_LAYER);
    crate->raiseObjectWithVerticalGrids = raise;
    Ref<BuildableGridObject> object;
    std::optional<RandomPrefabs> randomPrefab;
    ASSERT_TRUE(grid->TryInitializeBuildableGridObjectSinglePlacement(
        CellCentre({raise ? 1 : 2, 1}), crate, FourWay::North, false, false, 2, false, object, randomPrefab, {}));
    EXPECT_NEAR(object->Position().y, height, 1e-3) << raise;
    EXPECT_EQ(object->GetOccupiedVerticalGridIndex(), 2);
  }
}

TEST_F(GridPlacementTest, AWallPlacesByTheSameRulesAcrossItsOwnPlane) {
  camera->Node().SetPose({0, 0, -50}, Quat{});
  const auto wall = AddGrid<TessarelXY>("Wall", {0, 0, 30}, 1, 1, {10, 6});
  world.Step();
  const auto wide = Definition(2, 1);  // 4 m along x and 1 m along y: two cells by one on a wall
  Ref<BuildableGridObject> object;
  std::optional<RandomPrefabs> randomPrefab;
  ASSERT_TRUE(wall->TryInitializeBuildableGridObjectSinglePlacement({-3, 3, 30}, wide, FourWay::East, false, false, 0,
                                                                    false, object, randomPrefab, {}));
  // Cell (3, 4) spans x -4 to -2 and y 2 to 4: turned East the object takes (3, 4) and (3, 5) and stands between them
  // on the wall's face, turned about the wall's normal.
  EXPECT_EQ(object->objectCellPositionList, (std::vector<Int2>{{3, 4}, {3, 5}}));
  EXPECT_NEAR(object->Position().x, -3, 1e-4);
  EXPECT_NEAR(object->Position().y, 4, 1e-4);
  EXPECT_NEAR(object->Position().z, 30, 1e-3);
  EXPECT_NEAR(object->Node().Rotation().EulerAngles().z, 270, 1e-2);
  EXPECT_EQ(UndoCount(), 1);
}

TEST_P(EveryPlaneTest, ATurnedObjectCoversItsCellsAndIsReplacedInTwoUndoableSteps) {
  const auto wide = Definition(2, 1);
  wide->isObjectReplacable = true;
  Choose(wide);
  grid->SetActiveBuildableGridObjectRotation(FourWay::East);
  Click({3, 4});
  const auto object = At({3, 4}, wide);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->objectCellPositionList, (std::vector<Int2>{{3, 4}, {3, 5}}));
  EXPECT_EQ(At({3, 5}, wide), object);
  const std::string id = object->GetUniqueID();

  // A crate of the same category over its second cell takes it off: the take-off and the placement are two steps.
  const auto crate = Definition(1, 1);
  Choose(crate);
  Click({3, 5});
  EXPECT_EQ(At({3, 5}, crate)->GetBuildableObjectSO(), crate);
  EXPECT_FALSE(At({3, 4}, wide));
  EXPECT_EQ(UndoCount(), 3);
  GridCommandInvoker& invoker = *manager->GetGridCommandInvoker();
  invoker.UndoCommand();
  EXPECT_FALSE(At({3, 5}, crate));
  EXPECT_FALSE(At({3, 4}, wide));
  invoker.UndoCommand();
  const auto back = At({3, 4}, wide);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetUniqueID(), id);
  EXPECT_EQ(At({3, 5}, wide), back);
}

TEST_P(EveryPlaneTest, NoticesOfTheListsAndOfRefusalsNameTheirPlane) {
  manager->enableConsoleMessages = true;
  manager->consoleMessagesSettings.onBuildableObjectSOAdded = true;
  manager->consoleMessagesSettings.onBuildableObjectSORemoved = true;
  manager->consoleMessagesSettings.onBuildableObjectPlacement = true;
  std::vector<std::string> lines;
  const Connection written = Log::Written().Connect([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
  int added = 0, removed = 0;
  const Connection onAdded =
      manager->OnBuildableObjectSOAdded.Connect([&](Ref<Tessarel>, Ref<BuildableObjectSO>) { ++added; });
  const Connection onRemoved =
      manager->OnBuildableObjectSORemoved.Connect([&](Ref<Tessarel>, Ref<BuildableObjectSO>) { ++removed; });
  const std::string prefix = fmt::format("Tessarel {}: {}: ", plane == GridPlane::XZ ? "XZ" : "XY", grid->Name());

  // A definition joins its list once and leaves it once; an absent one leaves nothing to tell.
  const auto crate = Definition(1, 1);
  grid->AddBuildableObjectSOToTheList(crate);
  grid->AddBuildableObjectSOToTheList(crate);
  grid->RemoveBuildableObjectSOFromTheList(crate);
  grid->RemoveBuildableObjectSOFromTheList(crate);
  EXPECT_EQ(std::pair(added, removed), std::pair(1, 1));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind(prefix + "<color=green><b>New Buildable Object SO Added! </b></color> ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind(prefix + "<color=green><b>New Buildable Object SO Removed! </b></color> ", 0), 0u)
      << lines[1];

  // A refusal says whether the cell is taken or the footprint leaves the grid.
  Choose(crate);
  Click({2, 2});
  lines.clear();
  Click({2, 2});
  const auto wide = Definition(2, 1);
  Choose(wide);
  Click({9, 2});
  const std::string refused = prefix + "<color=red><b>Cannot Build Here!</b></color> ";
  EXPECT_EQ(lines, (std::vector<std::string>{refused + "Grid Position Is Occupied!", refused + "Out of Grid Bounds!"}));
}

/// The fixture on a wall alone, for where a wall differs from the ground.
class WallPlacementTest : public PlacementFixture {
 protected:
  WallPlacementTest() : PlacementFixture(GridPlane::XY) {}
};

TEST_F(WallPlacementTest, AnObjectStaysOnTheWallWhereSomethingStandsInFrontOfAFootprintCorner) {
  // A post 2 m deep in front of the far corner of a 2 by 2 footprint from (3, 4), away from the pointer: the ground
  // would lift the object onto it, a wall does not look under the corners.
  const auto post = SceneObject::Create("Post");
  post->SetLayer(TERRAIN_LAYER);
  post->SetPosition({0, 2, WALL_Z - 1});
  post->AddComponent<BoxCollider>()->SetShape({}, {0.4f, 0.4f, 2});
  const auto panel = Definition(2, 2);
  panel->customSurfaceLayerMask = LayerMask::Of(TERRAIN_LAYER);
  Choose(panel);
  Click({3, 4});
  const auto object = At({3, 4}, panel);
  ASSERT_TRUE(object);
  EXPECT_EQ(At({4, 5}, panel), object);
  EXPECT_NEAR(object->objectOriginWorldPosition.z, WALL_Z, 1e-3);
  EXPECT_NEAR(object->Position().z, WALL_Z, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Planes, EveryPlaneTest, testing::Values(GridPlane::XZ, GridPlane::XY), PlaneName);

/// A command that only counts what was asked of it.
struct CountingCommand final : ICommand {
  int executed = 0, undone = 0, redone = 0;
  void Execute() override { ++executed; }
  void Undo() override { ++undone; }
  void Redo() override { ++redone; }
};

TEST(GridCommandInvoker, KeepsAHistoryOfBoundedLengthAndForgetsRedoOnANewCommand) {
  int maxCount = 100;
  GridCommandInvoker invoker(&maxCount);
  std::pair<int, int> last{-1, -1};
  const Connection changed = invoker.OnCommandStackChanged.Connect([&](int undo, int redo) { last = {undo, redo}; });
  std::vector<std::shared_ptr<CountingCommand>> commands;
  for (int i = 0; i < 101; ++i) {
    commands.push_back(std::make_shared<CountingCommand>());
    invoker.ExecuteCommand(commands.back());
    invoker.AddCommand(commands.back());
  }
  EXPECT_EQ(last, (std::pair{100, 0}));
  EXPECT_EQ(invoker.GetUndoCommandLinkedList().front(), commands[1]);
  EXPECT_EQ(commands[0]->executed, 1);

  invoker.UndoCommand();
  invoker.UndoCommand();
  EXPECT_EQ(last, (std::pair{98, 2}));
  EXPECT_EQ(commands[100]->undone, 1);
  invoker.RedoCommand();
  EXPECT_EQ(commands[99]->redone, 1);  // the last undone comes back first
  invoker.AddCommand(std::make_shared<CountingCommand>());
  EXPECT_EQ(last, (std::pair{100, 0}));

  // A lower cap shortens the history by one command at each later addition.
  maxCount = 97;
  invoker.AddCommand(std::make_shared<CountingCommand>());
  EXPECT_EQ(last, (std::pair{100, 0}));
  invoker.AddCommand(std::make_shared<CountingCommand>());
  EXPECT_EQ(last, (std::pair{100, 0}));

  // A given stack goes on top first, so that its top ends deepest.
  invoker.ClearRedoCommandStack();
  const auto a = std::make_shared<CountingCommand>(), b = std::make_shared<CountingCommand>(),
             c = std::make_shared<CountingCommand>();
  invoker.SetRedoCommandStack({a, b, c});
  EXPECT_EQ(invoker.GetRedoCommandStack(), (GridCommandInvoker::CommandList{c, b, a}));
  invoker.RedoCommand();
  EXPECT_EQ(a->redone, 1);
}

TEST_P(EveryPlaneTest, ACallOnAnotherLevelPutsTheActiveLevelBackHoweverItEnds) {
  const auto crate = Definition(1, 1);
  PointAt(CellCentre({2, 2}));
  grid->SetInputBuildableGridObjectPlacement(crate, CellCentre({2, 2}), FourWay::North, 2);
  EXPECT_TRUE(At({2, 2}, crate, 2));
  EXPECT_FALSE(At({2, 2}, crate, 0));
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 0);

  // Refused: a box definition is not for an outside call. The level still comes back.
  const auto box = Definition(1, 1);
  box->placementType = GridObjectPlacementType::BoxPlacement;
  grid->SetInputBuildableGridObjectPlacement(box, CellCentre({5, 5}), FourWay::North, 2);
  EXPECT_FALSE(At({5, 5}, box, 2));
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 0);
}

TEST_P(EveryPlaneTest, TheActiveDefinitionStepsThroughTheListsAndTurnsAsItsKindDoes) {
  const auto first = Definition(1, 1), second = Definition(1, 1);
  const auto corner = Assets::Create<BuildableCornerObjectSO>();
  const auto free = Assets::Create<BuildableFreeObjectSO>();
  grid->SetBuildableObjectSOLists(std::vector{first, second}, std::vector<Ref<BuildableEdgeObjectSO>>{},
                                  std::vector{corner}, std::vector{free});
  grid->SetActiveGridMode(GridMode::DestroyMode, false);
  grid->SetInputCycleThroughBuildableObjectsSOListUp();  // entering build mode starts again at 1
  EXPECT_EQ(grid->GetActiveBuildableObjectSO(), Ref<BuildableObjectSO>(second));
  grid->SetInputCycleThroughBuildableObjectsSOListDown();
  EXPECT_EQ(grid->GetActiveBuildableObjectSO(), Ref<BuildableObjectSO>(first));
  for (int i = 0; i < 5; ++i) grid->SetInputCycleThroughBuildableObjectsSOListUp();
  EXPECT_EQ(grid->GetActiveBuildableObjectSO(), Ref<BuildableObjectSO>(free));  // held at the last

  // Placement types wrap both ways, on the shared definition.
  Choose(first);
  first->placementType = GridObjectPlacementType::LShapedPlacement;
  grid->SetInputCycleThroughActiveBuildableObjectSOPlacementTypeUp();
  EXPECT_EQ(first->placementType, GridObjectPlacementType::SinglePlacement);
  grid->SetInputCycleThroughActiveBuildableObjectSOPlacementTypeDown();
  EXPECT_EQ(first->placementType, GridObjectPlacementType::LShapedPlacement);

  // A frozen definition's own rotation whatever the input did.
  grid->SetInputBuildableObjectClockwiseRotation(true);
  EXPECT_EQ(grid->GetActiveBuildableGridObjectRotation(), FourWay::East);
  first->freezeRotation = true;
  first->fourDirectionalRotation = FourWay::West;
  EXPECT_EQ(grid->GetActiveBuildableGridObjectRotation(), FourWay::West);

  // Eight directions wrap; a held free rotation wraps once past a turn.
  corner->rotationType = CornerObjectRotationType::EightDirectionalRotation;
  grid->SetInputActiveBuildableObjectSO(corner, std::nullopt, false);
  grid->SetActiveBuildableCornerObjectEightDirectionalRotation(EightWay::NorthWest);
  grid->SetInputBuildableObjectClockwiseRotation(true);
  EXPECT_EQ(grid->GetActiveBuildableCornerObjectEightDirectionalRotation(), EightWay::North);
  grid->SetInputBuildableObjectCounterClockwiseRotation(true);
  EXPECT_EQ(grid->GetActiveBuildableCornerObjectEightDirectionalRotation(), EightWay::NorthWest);
  free->rotationType = FreeObjectRotationType::FreeRotation;
  free->freeRotationSpeed = 90;
  grid->SetInputActiveBuildableObjectSO(free, std::nullopt, false);
  grid->SetActiveBuildableFreeObjectFreeRotation(350);
  world.SetFrameRate(10);
  grid->SetInputBuildableObjectClockwiseRotation(false);
  world.Step(2);
  EXPECT_NEAR(grid->GetActiveBuildableFreeObjectFreeRotation(), 8, 1e-3);
}

}  // namespace
}  // namespace velkor
