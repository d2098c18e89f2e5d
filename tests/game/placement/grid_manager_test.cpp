/*
 * Tests the hub that grid systems register with, and the pointer queries that find a place on
 * them. The hub keeps the list of grids, decides which is active as the pointer moves, and hands
 * modes on to them. A query casts a ray from the pointer and, if that meets another surface first,
 * a second ray from there towards the grid. The fixture records the hub's events from before the
 * first grid is added, so the tests can check how often and in what order they are raised.
 */
#include "game/placement/grid/grid_manager.h"

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/ui/ui_rect.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "tests/game/placement/grid_scene.h"

namespace velkor {
namespace {

namespace mouse = MouseInteractionUtilities;

// The second ray as direction times length: straight down, the way back to the first level of a
// ground grid.
constexpr Vec3 DOWN = {0, -9999, 0};
constexpr float FAR = 99999;

class GridManagerTest : public GridScene {
 protected:
  GridManagerTest() {
    Hold(manager->OnActiveTessarelChanged.Connect([this](Ref<Tessarel> grid) { activated.push_back(grid); }));
    Hold(manager->OnIsMousePointerOnGridChanged.Connect([this](bool on) { onGrid.push_back(on); }));
  }

  // Keeps a connection for the length of the test. The list is declared after the vectors that the
  // handlers fill, so it is destroyed before them.
  void Hold(Connection connection) { _connections.push_back(std::move(connection)); }

  Vec3 QueryGridPoint(bool& direct, Vec3& firstHit) {
    return mouse::GetMouseWorldPositionWithCustomSurface(manager->customSurfaceLayerMask, manager->gridSystemLayerMask,
                                                         DOWN, direct, firstHit, FAR);
  }

  std::vector<Ref<Tessarel>> activated;
  std::vector<bool> onGrid;

 private:
  std::vector<Connection> _connections;
};

TEST_F(GridManagerTest, TheFirstGridToRegisterIsActiveUntilThePointerCrossesToAnother) {
  const auto a = AddGrid("A", {-20, 0, 0});
  const auto b = AddGrid("B", {20, 0, 0});
  EXPECT_EQ(manager->GetTessarelSystemsList(), (std::vector<Ref<Tessarel>>{a, b}));
  EXPECT_EQ(activated, (std::vector<Ref<Tessarel>>{a}));

  // A registering again changes nothing.
  Tessarel::RaiseOnGridSystemCreated(a);
  EXPECT_EQ(manager->GetTessarelSystemsList().size(), 2u);

  PointAt({-20, 0, 3});
  EXPECT_TRUE(manager->GetIsMousePointerOnGrid());
  PointAt({20, 0, 3});
  // Crossing to another grid is given a few frames to make it the active one.
  world.Step(3);
  EXPECT_EQ(activated, (std::vector<Ref<Tessarel>>{a, b}));

  // Leaving both keeps B, and the pointer counts as off the grid once.
  PointAt({0, 0, 3});
  world.Step(3);
  EXPECT_EQ(manager->GetActiveTessarel(), Ref<Tessarel>(b));
  EXPECT_EQ(activated.size(), 2u);
  // The jump from A to B raised nothing here: the pointer went from one grid to another without
  // being off both.
  EXPECT_EQ(onGrid, (std::vector<bool>{true, false}));
}

TEST_F(GridManagerTest, TerrainAboveABuriedGridGivesTheGridPointBelowIt) {
  const auto grid = AddGrid("Buried", {0, -4, 0});
  AddTerrain(2);
  PointAt({3, 2, 5});

  // Starts as the opposite of what is expected, so the query has to write it.
  bool direct = true;
  Vec3 firstHit;
  const Vec3 point = QueryGridPoint(direct, firstHit);
  // The second ray drops from the terrain at (3, 2, 5), so x and z stay and y becomes -4.
  // Following the slanted pointer ray on through the terrain would end at another x and z.
  EXPECT_NEAR(point.x, 3, 0.01f);
  EXPECT_NEAR(point.y, -4, 0.01f);
  EXPECT_NEAR(point.z, 5, 0.01f);
  EXPECT_NEAR(firstHit.y, 2, 0.01f);
  EXPECT_FALSE(direct);
  EXPECT_TRUE(manager->GetIsMousePointerOnGrid());
  EXPECT_EQ(mouse::GetTessarelWithCustomSurface(false, manager->customSurfaceLayerMask, manager->gridSystemLayerMask,
                                                DOWN, FAR),
            Ref<Tessarel>(grid));
}

// No second ray is needed here. The grid stands at height 1, so a point taken from the plane y = 0
// would be noticed.
TEST_F(GridManagerTest, AGridHitDirectlyIsBothTheResultAndTheFirstHit) {
  AddGrid("Open", {0, 1, 0});
  PointAt({-4, 1, 2});
  bool direct = false;
  Vec3 firstHit;
  const Vec3 point = QueryGridPoint(direct, firstHit);
  EXPECT_TRUE(direct);
  EXPECT_LT(Distance(point, firstHit), 1e-4f);
  EXPECT_NEAR(point.x, -4, 0.01f);
}

TEST_F(GridManagerTest, OverAButtonTheLastPositionStaysAndThePointerIsOffTheGrid) {
  AddGrid("Open", {0, 0, 0});
  PointAt({2, 0, 2});
  bool direct = false;
  Vec3 firstHit;
  const Vec3 onGridPoint = QueryGridPoint(direct, firstHit);
  ASSERT_TRUE(manager->GetIsMousePointerOnGrid());

  // A button of 300 by 200 pixels in the bottom left corner, which covers the screen point (100,
  // 100) used below.
  world.SpawnJson(R"({"components": {"Canvas": {}}, "children": {
    "Button": {"components": {"UiRect": {"anchor": "bottom-left", "pivot": [0, 0], "size": [300, 200]},
                              "UiImage": {}}}}})");
  world.Step();
  PointAtScreen({100, 100});
  EXPECT_TRUE(mouse::IsMousePointerOverUI());
  EXPECT_FALSE(manager->GetIsMousePointerOnGrid());
  EXPECT_EQ(onGrid, (std::vector<bool>{true, false}));
  // The grid query falls back on the last valid position, but its first hit is cleared to zero.
  // TryGetMouseWorldPosition has no such fallback: it returns false and writes MISS.
  EXPECT_LT(Distance(QueryGridPoint(direct, firstHit), onGridPoint), 1e-4f);
  EXPECT_EQ(firstHit, Vec3{});
  Vec3 position;
  EXPECT_FALSE(mouse::TryGetMouseWorldPosition(LayerMask::All(), position, FAR));
  EXPECT_EQ(position, mouse::MISS);
}

// On a phone the pointer is where a finger last touched the world, between touches and after a button's: otherwise
// every query would fall back on the one position that whichever query ran last found.
TEST_F(GridManagerTest, WithoutAMouseThePointerStaysWhereAFingerLastTouchedTheWorld) {
  // The touch setting is global. The destructor puts it back even when a failed ASSERT leaves the
  // test early, so later tests run with a mouse again.
  struct Phone {
    Phone() { Device::SetTouch(true); }
    ~Phone() { Device::SetTouch(false); }
  } phone;
  AddGrid("Open", {0, 0, 0});
  world.SpawnJson(R"({"components": {"Canvas": {}}, "children": {
    "Button": {"components": {"UiRect": {"anchor": "bottom-left", "pivot": [0, 0], "size": [300, 200]},
                              "UiImage": {}}}}})");
  world.Step();
  // The two phases need a frame each, or the touch would begin and end within one.
  const auto tap = [&](Vec2 screen) {
    Input::Queue(TouchEvent{0, TouchPhase::Began, screen});
    world.Step();
    Input::Queue(TouchEvent{0, TouchPhase::Ended, screen});
    world.Step(2);
  };
  const Vec3 screen = camera->WorldToScreenPoint({2, 0, 2});
  tap({screen.x, screen.y});
  bool direct = false;
  Vec3 firstHit;
  // The first round queries between touches, with the sentinel -1 standing for no further tap. The
  // second taps the button first, which must not move the pointer away from (2, 0, 2).
  for (const Vec2 button : {Vec2{-1, -1}, Vec2{100, 100}}) {
    if (button.x > 0) tap(button);
    mouse::SetLastValidPosition({40, 0, 40});  // as another query might have left it
    EXPECT_LT(Distance(QueryGridPoint(direct, firstHit), Vec3{2, 0, 2}), 1e-3f) << button.x;
    EXPECT_TRUE(manager->GetIsMousePointerOnGrid());
  }
}

TEST_F(GridManagerTest, InThirdPersonAShortPointerRayLooksStraightDownFromItsEnd) {
  const auto grid = AddGrid("Open", {});
  manager->activeCameraMode = CameraMode::ThirdPerson;
  manager->maximumDistance = 30;  // the pointer ray ends 20 m above the grid
  PointAt({4, 0, 4});
  bool direct = false;
  Vec3 firstHit;
  const Vec3 point = QueryGridPoint(direct, firstHit);
  EXPECT_TRUE(direct);
  // Only the height is checked, because the ray ends short of the place pointed at and the look
  // down lands nearer to the camera.
  EXPECT_NEAR(point.y, 0, 0.01f);
  EXPECT_EQ(manager->GetActiveTessarel(), Ref<Tessarel>(grid));

  // Too short even for that, the grid is not found.
  manager->maximumDistance = 20;
  manager->minimumDistance = 10;
  world.Step();
  // With 20 the ray ends about 30 m above the grid, which is further than the look down reaches
  // under these limits.
  EXPECT_FALSE(manager->GetIsMousePointerOnGrid());
}

TEST_F(GridManagerTest, TheCameraModeHandsTheAreaFormsOfDestroyingAndSelectingOut) {
  std::vector<CameraMode> modes;
  Hold(manager->OnActiveCameraModeChanged.Connect([&](CameraMode mode) { modes.push_back(mode); }));
  manager->SetActiveCameraMode(CameraMode::TopDown);  // already: nothing
  manager->SetActiveCameraMode(CameraMode::ThirdPerson);
  manager->SetActiveCameraMode(CameraMode::TopDown);  // with no destroyer or selector, still raised
  // Two entries for three calls: setting the mode that is already active raises nothing.
  EXPECT_EQ(modes, (std::vector<CameraMode>{CameraMode::ThirdPerson, CameraMode::TopDown}));

  manager->buildableObjectDestroyer = world.Add<BuildableObjectDestroyer>();
  manager->buildableObjectSelector = world.Add<BuildableObjectSelector>();
  manager->SetActiveCameraMode(CameraMode::ThirdPerson);
  EXPECT_EQ(manager->buildableObjectDestroyer->destroyMode, DestroyMode::Individual);
  EXPECT_EQ(manager->buildableObjectSelector->selectionMode, SelectionMode::Individual);

  // A grid system follows the hub and switches distance-based building on in third person.
  const auto grid = AddGrid("Open", {});
  // The grid was added after the change of mode, so it takes the mode from the hub when it
  // registers and does not depend on hearing the event.
  EXPECT_EQ(grid->activeCameraMode, CameraMode::ThirdPerson);
  EXPECT_TRUE(manager->enableDistanceBasedBuilding);
  manager->autoDisableInTopDownMode = true;
  // The flag has to be set before this switch, which is what reads it and turns distance-based
  // building off.
  manager->SetActiveCameraMode(CameraMode::TopDown);
  EXPECT_EQ(grid->activeCameraMode, CameraMode::TopDown);
  EXPECT_FALSE(manager->enableDistanceBasedBuilding);
}

TEST_F(GridManagerTest, GridSystemsThatAreGoneAreLeftOut) {
  const auto a = AddGrid("A", {-20, 0, 0});
  const auto b = AddGrid("B", {20, 0, 0});
  DestroyImmediate(&a->Node());
  world.Step();

  manager->SetActiveGridModeInAllGrids(GridMode::BuildMode, false);
  manager->SetIsObjectMovingInAllGrids(true);
  // A is still in the list as a dead reference at this point, and the calls over the grids have to
  // skip it to reach B.
  EXPECT_EQ(b->activeGridMode, GridMode::BuildMode);
  EXPECT_TRUE(b->isObjectMoving);

  // With the active one gone, the next to register makes the first that still exists active.
  const auto c = AddGrid("C", {0, 0, 40});
  EXPECT_EQ(manager->GetActiveTessarel(), Ref<Tessarel>(b));
  // The list keeps the entry of the destroyed A beside B and C, so code that walks it must test
  // each reference first.
  EXPECT_EQ(manager->GetTessarelSystemsList().size(), 3u);
  (void)c;
}

TEST_F(GridManagerTest, TryGetsTellAComponentFromNone) {
  Ref<BuildableObjectDestroyer> destroyer;
  EXPECT_FALSE(manager->TryGetBuildableObjectDestroyer(destroyer));
  manager->buildableObjectDestroyer = world.Add<BuildableObjectDestroyer>();
  EXPECT_TRUE(manager->TryGetBuildableObjectDestroyer(destroyer));
  DestroyImmediate(&destroyer->Node());
  // The hub still holds its reference, but one to a destroyed component counts as none.
  EXPECT_FALSE(manager->TryGetBuildableObjectDestroyer(destroyer));
  EXPECT_EQ(manager->GetMaxUndoRedoCount(), 100);
  EXPECT_EQ(manager->GetMaxBoxPlacementObjects(), 500);
  // Asserted before it is dereferenced: the history exists from the start, empty, and is not null
  // until the first command.
  ASSERT_NE(manager->GetUndoCommandLinkedList(), nullptr);
  EXPECT_TRUE(manager->GetUndoCommandLinkedList()->empty());
}

}  // namespace
}  // namespace velkor
