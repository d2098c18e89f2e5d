/*
 * Drives a grid system through its inputs and setters and checks the resulting state together with
 * the events raised on the way. The fixture listens to the grid manager and adds a line to one
 * list for each event it follows; a test acts, takes the list, which empties it, and compares both
 * content and order. Changes made by writing a field, such as the width or the collider lock, show
 * only after a world step, while the setters and inputs are checked straight after the call. The
 * last test covers the global tick timer in a world of its own.
 */
#include "game/placement/grid/tessarel_xz.h"

#include "engine/scene/asset.h"
#include "game/placement/grid/global_time_tick_manager.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/objects/buildable_object_so.h"
#include "tests/game/placement/grid_scene.h"

namespace velkor {
namespace {

// Compares by distance, as sums of floats need not come out exact, and prints the actual point on
// failure.
void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_LT(Distance(actual, expected), 1e-4f) << actual.x << ", " << actual.y << ", " << actual.z;
}

/// What a grid system announced, in order.
class TessarelTest : public GridScene {
 protected:
  TessarelTest() {
    _connections.push_back(manager->OnActiveGridModeChanged.Connect(
        [this](Ref<Tessarel>, GridMode mode) { heard.push_back(fmt::format("mode {}", EnumName(mode))); }));
    _connections.push_back(
        manager->OnActiveBuildableSOChanged.Connect([this](Ref<Tessarel>, Ref<BuildableObjectSO> so) {
          heard.push_back(so ? "definition " + so->Name() : "definition none");
        }));
    _connections.push_back(manager->OnActiveVerticalGridChanged.Connect(
        [this](Ref<Tessarel>, int level) { heard.push_back(fmt::format("level {}", level)); }));
    // The four events share one word, so a test can tell how many placements were cancelled but
    // not of which kind.
    for (auto* event :
         {&manager->OnGridObjectBoxPlacementCancelled, &manager->OnEdgeObjectBoxPlacementCancelled,
          &manager->OnCornerObjectBoxPlacementCancelled, &manager->OnFreeObjectSplinePlacementCancelled}) {
      _connections.push_back(event->Connect([this](Ref<Tessarel>) { heard.push_back("cancelled"); }));
    }
  }

  // Hands over the lines and leaves the list empty, so the next call returns only what was
  // announced in between.
  std::vector<std::string> Take() { return std::exchange(heard, {}); }

  std::vector<std::string> heard;

 private:
  // Declared after the list the handlers write to, and so destroyed before it.
  std::vector<Connection> _connections;
};

using Strings = std::vector<std::string>;

TEST_F(TessarelTest, StartUpBuildsTheLevelsAndTheColliderAndAnnouncesTheGridOnce) {
  int created = 0;
  // Connected before the grid exists, because the announcement comes during its start-up.
  const Connection counting = Tessarel::OnGridSystemCreated().Connect([&](Ref<Tessarel>) { ++created; });
  const auto object = SceneObject::Create("Ground");
  object->SetPosition({100, 5, 50});
  const auto grid = object->AddComponent<TessarelXZ>();
  grid->gridWidth = 10;
  grid->gridLength = 6;
  grid->cellSize = 2;
  grid->verticalGridsCount = 3;
  // Two frames, so that an announcement repeated in the second one would be counted.
  world.Step(2);

  EXPECT_EQ(created, 1);
  ASSERT_EQ(grid->gridList.size(), 3u);
  // Ten cells of 2 m by six make 20 x 12 m around {100, 5, 50}, so the minimum corner is 100 - 10
  // = 90 and 50 - 6 = 44. Level 2 stands two steps of 2.5 m above 5.
  ExpectNear(grid->gridOriginList[0], {90, 5, 44});
  ExpectNear(grid->gridOriginList[2], {90, 10, 44});
  EXPECT_EQ(grid->GetActiveGrid(), grid->gridList[0].get());
  EXPECT_EQ(grid->GetVerticalGridIndexOf(grid->gridList[2].get()), 2);
  EXPECT_EQ(grid->GetVerticalGridIndexOf(nullptr), -1);
  // Given an index, the lookup returns the level, and a null pointer for 3, one past the last.
  // Given a level, it returns the index, and -1 for null.
  EXPECT_EQ(grid->GetVerticalGridIndexOf(3), nullptr);
  ASSERT_TRUE(grid->gridCollider);
  EXPECT_TRUE(grid->gridCollider->IsTrigger());
  ExpectNear(grid->gridCollider->Center(), {0, 0, 0});
  // Five times the 20 x 12 m of the cells and without height, centred on the object.
  ExpectNear(grid->gridCollider->Size(), {100, 0, 60});
  EXPECT_EQ(manager->GetActiveTessarel(), Ref<Tessarel>(grid));
  EXPECT_TRUE(grid->GetComponent<GridDataHandler>());

  // Unlocked, the collider follows the active level up.
  grid->lockColliderAtBottomGrid = false;
  grid->SetActiveVerticalGrid(2);
  world.Step();
  ExpectNear(grid->gridCollider->Center(), {0, 5, 0});
}

TEST_F(TessarelTest, ActivationInputsToggleModesOnlyWhenTheirKeyIsUsed) {
  const auto grid = AddGrid("Ground", {});
  // No activation key has been set yet, so the request is dropped whole: the mode stays and not
  // even the definition is cleared.
  grid->SetInputActiveGridMode(GridMode::BuildMode);
  EXPECT_EQ(grid->activeGridMode, GridMode::None);
  EXPECT_TRUE(Take().empty());

  grid->SetInputGridModeVariables(true, true, false, false);
  grid->SetInputActiveGridMode(GridMode::BuildMode);
  EXPECT_EQ(Take(), (Strings{"definition none", "mode BuildMode"}));
  // The same input again switches the mode off. The order of events turns round too: on entering,
  // the definition is cleared before the mode is announced, on leaving, after it.
  grid->SetInputActiveGridMode(GridMode::BuildMode);
  EXPECT_EQ(grid->activeGridMode, GridMode::None);
  EXPECT_EQ(Take(), (Strings{"mode None", "definition none"}));

  grid->SetInputGridModeReset();  // already None: only the definition is cleared again
  EXPECT_EQ(Take(), (Strings{"definition none"}));

  // With false as the second argument, asking for the active mode again keeps it; with true it
  // toggles back to None.
  grid->SetActiveGridMode(GridMode::MoveMode, false);
  grid->SetActiveGridMode(GridMode::MoveMode, false);
  EXPECT_EQ(grid->activeGridMode, GridMode::MoveMode);
  grid->SetActiveGridMode(GridMode::MoveMode, true);
  EXPECT_EQ(grid->activeGridMode, GridMode::None);
  // A number that names no mode must not end up stored as the active one.
  grid->SetActiveGridMode(static_cast<GridMode>(7), false);
  EXPECT_EQ(grid->activeGridMode, GridMode::None);
}

TEST_F(TessarelTest, AChangeIsLoggedAndBoundOnlyUnderItsSwitches) {
  const auto grid = AddGrid("Ground", {}, 2);
  int bound = 0;
  const Connection binding = manager->OnActiveVerticalGridChangedBindable.Connect([&](Ref<Tessarel>, int) { ++bound; });
  // Both the message and the bindable event are off at first, yet the plain event is raised
  // regardless, as the list at the end shows with "level 1".
  grid->SetActiveVerticalGrid(1);
  EXPECT_FALSE(world.Logged("Active Vertical Grid Changed!"));
  EXPECT_EQ(bound, 0);

  manager->enableConsoleMessages = true;
  // A message needs two switches: the general one and the one for its own kind of event.
  manager->consoleMessagesSettings.onActiveVerticalGridChange = true;
  manager->enableBindableEvents = true;
  grid->SetActiveVerticalGrid(0);
  EXPECT_TRUE(world.Logged(
      "Tessarel XZ: Ground: <color=green><b>Active Vertical Grid Changed!</b></color> Vertical Grid Index: 0"));
  EXPECT_EQ(bound, 1);
  EXPECT_EQ(Take(), (Strings{"level 1", "level 0"}));

  manager->consoleMessagesSettings.onActiveCameraModeChange = true;
  manager->SetActiveCameraMode(CameraMode::ThirdPerson);
  EXPECT_TRUE(world.Logged("Grid Manager: <color=green><b>Active Camera Mode Changed!</b></color> ThirdPerson"));
}

TEST_F(TessarelTest, CyclingThroughModesWrapsAndAZeroDirectionStepsBack) {
  const auto grid = AddGrid("Ground", {});
  const struct {
    GridMode from;
    float direction;
    GridMode to;
  } cases[] = {
      {GridMode::DestroyMode, 0, GridMode::BuildMode}, {GridMode::None, 0, GridMode::MoveMode},
      {GridMode::MoveMode, 1, GridMode::None},         {GridMode::BuildMode, -1, GridMode::None},
      {GridMode::SelectMode, 1, GridMode::MoveMode},
  };
  for (const auto& c : cases) {
    // Written straight to the field, so each case starts from its own mode whatever the one before
    // left behind.
    grid->activeGridMode = c.from;
    grid->SetInputCycleThroughGridModes(Vec2{0, c.direction});
    EXPECT_EQ(grid->activeGridMode, c.to) << EnumName(c.from) << " " << c.direction;
  }
  grid->activeGridMode = GridMode::MoveMode;
  // Without a direction the step goes forward: from MoveMode over the end to None, then on to
  // BuildMode.
  grid->SetInputCycleThroughGridModes();
  EXPECT_EQ(grid->activeGridMode, GridMode::None);
  // Cycling needs no activation key.
  grid->SetInputCycleThroughGridModes();
  EXPECT_EQ(grid->activeGridMode, GridMode::BuildMode);
}

TEST_F(TessarelTest, ThreeLevelsWrapByStepButNotByScrolling) {
  const auto grid = AddGrid("Ground", {}, 3);
  grid->SetInputVerticalGrid(2);
  EXPECT_EQ(Take(), (Strings{"level 2"}));
  // Stepping wraps at both ends: up from level 2 gives 0, and down from 0 gives 2.
  grid->SetInputMoveUpVerticalGrid();
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 0);
  grid->SetInputMoveDownVerticalGrid();
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 2);
  Take();
  // Scrolling up stops at the top level and announces nothing, while a zero direction counts as
  // down and goes from 2 to 1.
  grid->SetInputCycleThroughVerticalGrids(Vec2{0, 1});
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 2);
  EXPECT_TRUE(Take().empty());
  grid->SetInputCycleThroughVerticalGrids(Vec2{0, 0});
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 1);
  ExpectNear(grid->GetActiveGridOrigin(), grid->gridOriginList[1]);

  // Indices outside the levels, and the active one, change nothing and say nothing.
  Take();
  for (const int index : {-1, 3, 1}) grid->SetInputVerticalGrid(index);
  EXPECT_TRUE(Take().empty());

  // This switch governs the input methods only; setting the level directly still works.
  grid->switchVerticalGridWithInput = false;
  grid->SetInputVerticalGrid(0);
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 1);
  grid->SetActiveVerticalGrid(0);
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 0);
}

TEST_F(TessarelTest, PointingAtAThingOnAHigherLevelActivatesThatLevel) {
  const auto grid = AddGrid("Ground", {}, 3, 5);
  grid->autoDetectVerticalGrid = true;
  grid->autoDetectionLayerMask = LayerMask::Of(TERRAIN_LAYER, GRID_LAYER);
  // A crate on the grid whose top stands 5 m up, two levels of 2.5 m.
  const auto crate = AddTerrain(5);
  crate->GetComponent<BoxCollider>()->SetShape({}, {2, 1, 2});
  // Centred at 4.5 m with a height of 1 m, the crate reaches from 4 to 5 m. Its top is at 5 / 2.5
  // = level 2.
  crate->SetPosition({3, 4.5f, 3});
  PointAt({3, 5, 3});
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 2);

  // Beside the crate the pointer meets the ground at height 0, which brings level 0 back.
  PointAt({-7, 0, -7});
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 0);

  // Pointing at nothing at all tells nothing of a height: the level stays.
  PointAt({3, 5, 3});
  // The level has to be above 0 first, or staying there would look the same as falling back to the
  // bottom.
  ASSERT_EQ(grid->GetActiveVerticalGridIndex(), 2);
  PointAtScreen({-5000, -5000});
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 2);
}

TEST_F(TessarelTest, AResetCancelsTheMultiPlacementsInProgressButNotASplineBeingCompleted) {
  const auto grid = AddGrid("Ground", {});
  const auto corner = Assets::Create<BuildableCornerObjectSO>("Post");
  const auto fence = Assets::Create<BuildableEdgeObjectSO>("Fence");
  fence->mergeWithBuildableCornerObject = true;
  fence->buildableCornerObjectSO = corner;
  // The fence is merged with a corner post, so both have a box placement in progress and the reset
  // announces two cancellations, one for each.
  grid->activeBuildableObjectSO = fence;
  grid->activeBuildableEdgeObjectSOPlacementType = EdgeObjectPlacementType::WireBoxPlacement;
  grid->activeBuildableCornerObjectSOPlacementType = CornerObjectPlacementType::WireBoxPlacement;
  grid->SetInputPlacementReset(false);
  EXPECT_EQ(Take(), (Strings{"cancelled", "cancelled"}));
  EXPECT_EQ(grid->activeBuildableEdgeObjectSOPlacementType, EdgeObjectPlacementType::SinglePlacement);

  const auto road = Assets::Create<BuildableFreeObjectSO>("Lamps");
  road->objectBaseSpacingAlongSpline = 4;
  grid->activeBuildableObjectSO = road;
  grid->activeBuildableFreeObjectSOPlacementType = FreeObjectPlacementType::SplinePlacement;
  grid->buildableFreeObjectSplineContainer = SceneObject::Create("Spline");
  // Differs on purpose from the definition's 4, so that the return to it after the reset can be
  // seen.
  grid->buildableFreeObjectSplineObjectSpacing = 9;
  // True means that the spline is being completed: its container is kept and nothing is cancelled.
  // With false, the container goes and the event is raised.
  grid->SetInputPlacementReset(true);
  EXPECT_TRUE(grid->buildableFreeObjectSplineContainer);
  EXPECT_TRUE(Take().empty());
  grid->SetInputPlacementReset(false);
  EXPECT_FALSE(grid->buildableFreeObjectSplineContainer);
  EXPECT_EQ(grid->buildableFreeObjectSplineObjectSpacing, 4);
  EXPECT_EQ(Take(), (Strings{"cancelled"}));

  // Entering a mode forgets the definition.
  grid->SetActiveGridMode(GridMode::DestroyMode, false);
  EXPECT_FALSE(grid->activeBuildableObjectSO);
}

TEST_F(TessarelTest, TheNearestLevelIsTheLowestOfEquallyNearOnes) {
  const auto grid = AddGrid("Ground", {}, 3);
  const Vec3 corner = grid->gridOriginList[0];
  // The levels stand at 0, 2.5 and 5 m above the corner. 3.6 is 1.1 from the middle one and 1.4
  // from the top; 3.75 is 1.25 from both, and the lower wins. Any height above the top belongs to
  // the top level.
  EXPECT_EQ(grid->GetNearestGrid(corner + Vec3{0, 3.6f, 0}), grid->gridList[1].get());
  EXPECT_EQ(grid->GetNearestGrid(corner + Vec3{0, 3.75f, 0}), grid->gridList[1].get());
  EXPECT_EQ(grid->GetNearestGrid(corner + Vec3{0, 40, 0}), grid->gridList[2].get());
}

TEST_F(TessarelTest, ADefinitionIsListedOnceByItsKind) {
  const auto grid = AddGrid("Ground", {});
  int added = 0;
  int removed = 0;
  const Connection adding =
      manager->OnBuildableObjectSOAdded.Connect([&](Ref<Tessarel>, Ref<BuildableObjectSO>) { ++added; });
  const Connection removing =
      manager->OnBuildableObjectSORemoved.Connect([&](Ref<Tessarel>, Ref<BuildableObjectSO>) { ++removed; });
  const auto tank = Assets::Create<BuildableGridObjectSO>("Tank");
  grid->AddBuildableObjectSOToTheList(tank);
  // A definition already listed and a null one are both ignored without an event, which is why one
  // addition is counted.
  grid->AddBuildableObjectSOToTheList(tank);
  grid->AddBuildableObjectSOToTheList(nullptr);
  EXPECT_EQ(grid->buildableGridObjectSOList.size(), 1u);
  EXPECT_EQ(added, 1);
  // The fence was never listed, so its removal changes nothing and raises no event; the single
  // removal counted is the tank's.
  grid->RemoveBuildableObjectSOFromTheList(Assets::Create<BuildableEdgeObjectSO>("Fence"));
  grid->RemoveBuildableObjectSOFromTheList(tank);
  EXPECT_TRUE(grid->buildableGridObjectSOList.empty());
  EXPECT_EQ(removed, 1);
}

TEST_F(TessarelTest, ResizingAtRunTimeNeedsItsSwitchAndGrowsFromTheCorner) {
  const auto grid = AddGrid("Ground", {}, 2);
  // Writing the field is not enough: with the switch off, a frame passes and the levels keep their
  // width of 10.
  grid->gridWidth = 12;
  world.Step();
  EXPECT_EQ(grid->gridList[1]->GetWidth(), 10);

  grid->updateGridWidthAndLengthRuntime = true;
  world.Step();
  // Growing at run time changes the origin type, so that new cells are added away from the minimum
  // corner instead of around the centre.
  EXPECT_EQ(grid->gridOriginType, GridOrigin::Default);
  EXPECT_EQ(grid->gridList[0]->GetWidth(), 12);
  EXPECT_EQ(grid->gridList[1]->GetWidth(), 12);

  grid->SetGridWidthAndLength(8, 8, true);
  EXPECT_EQ(grid->gridList[1]->GetLength(), 8);
  grid->updateGridWidthAndLengthRuntime = false;
  // With the switch off and false as the last argument the new size is refused, and the length
  // stays at 8.
  grid->SetGridWidthAndLength(20, 20, false);
  EXPECT_EQ(grid->gridList[1]->GetLength(), 8);
}

TEST_F(TessarelTest, AGridWithoutAHubStillBuildsItsLevels) {
  // The hub has to be gone before the grid is made, so that the grid's start-up finds no manager.
  DestroyImmediate(&manager->Node());
  const auto object = SceneObject::Create("Lonely");
  const auto grid = object->AddComponent<TessarelXZ>();
  grid->gridWidth = 4;
  grid->gridLength = 4;
  grid->cellSize = 1;
  world.Step(2);
  EXPECT_TRUE(world.Logged("no grid manager"));
  ASSERT_EQ(grid->gridList.size(), 1u);
  grid->SetActiveGridMode(GridMode::BuildMode, false);
  // Nothing is expected of this call except that it returns without a manager to pass the camera
  // mode to.
  grid->SetActiveCameraMode(CameraMode::ThirdPerson);
  EXPECT_EQ(grid->activeGridMode, GridMode::BuildMode);
}

TEST(GlobalTimeTickManager, TicksAtMostOnceAFrameAndCarriesTheRest) {
  TestWorld world;
  // Ten frames a second make each step 0.1 s long, more than two tick intervals.
  world.SetFrameRate(10);
  int ticks = 0;
  const Connection counting = GlobalTimeTickManager::OnGlobalTimeTickManagerTick().Connect([&] { ++ticks; });
  const auto ticker = world.Add<GlobalTimeTickManager>();
  ticker->tickInterval = 0.04f;
  world.Step(3);
  // Each frame of 0.1 s holds two intervals and more, yet ticks once: 0.06, 0.12 and 0.18 s are left over.
  EXPECT_EQ(ticks, 3);
  // Three frames add 0.3 s and three ticks take off 0.12 s. A timer set back to zero at each tick
  // would end at 0 instead.
  EXPECT_NEAR(ticker->tickTimer, 0.18f, 1e-4f);
}

}  // namespace
}  // namespace velkor
