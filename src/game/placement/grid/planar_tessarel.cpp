/*
 * Runs a grid system: it builds the levels, keeps track of the active one, moves origins and
 * collider, switches modes and cancels placements in progress. Start finds the grid manager and
 * prepares the data stores before it hands over to Tessarel::Start. gridList and gridOriginList
 * run in parallel, index for index, and activeGrid points at a level held by gridList. Changes of
 * mode, buildable and level store the new state first and then announce it by log, bindable event
 * and regular event. Without a grid manager the state still changes, but these announcements are
 * left out.
 */
#include "game/placement/grid/planar_tessarel.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/heatmap/grid_heat_map.h"

// Set-up, the per-frame steps, the modes and the levels of a grid system.

namespace velkor {
namespace {

constexpr float SECOND_RAY_LENGTH = 9999;    // metres
constexpr float POINTER_RAY_LENGTH = 99999;  // metres

}  // namespace

// Returns null for an index outside the list, negative ones included, which is how
// SetActiveVerticalGrid refuses a step past either end. With three levels, 0 to 2 give a level
// while -1 and 3 give null.
GridLevel* PlanarTessarel::LevelAt(int verticalGridIndex) const {
  if (verticalGridIndex < 0 || verticalGridIndex >= static_cast<int>(gridList.size())) return nullptr;
  return gridList[verticalGridIndex].get();
}

// The pointer to member picks one topic's flag, so a single test serves every kind of message. The
// master switch and the topic must both be on, and without a grid manager the answer is no.
bool PlanarTessarel::ConsoleMessagesOn(bool ConsoleMessagesSettings::* topic) const {
  return gridManager && gridManager->enableConsoleMessages && gridManager->consoleMessagesSettings.*topic;
}

std::string PlanarTessarel::LogPrefix() const { return fmt::format("{}{}", grid_plane::LogPrefix(_plane), Name()); }

void PlanarTessarel::Start() {
  gridManager = GridManager::Instance;
  if (gridManager) {
    // The callback captures `this`, so the connection is kept and OnDestroy drops it; otherwise a
    // later camera change could call into a grid that is gone.
    _cameraModeChanged = gridManager->OnActiveCameraModeChanged.Connect(
        [this](CameraMode cameraMode) { OnActiveCameraModeChanged(cameraMode); });
  } else {
    Log::Warning("{}: no grid manager in the scene: the grid announces nothing", LogPrefix());
  }
  gridDataHandler = Node().GetOrAddComponent<GridDataHandler>();
  // As many level stores as levels, and a grid system always has its first.
  gridDataHandler->InitializeGridDataHandler(std::max(verticalGridsCount, 1));
  activeBuildableObjectSO = nullptr;
  builtBuildableGridObjectList.clear();
  builtBuildableEdgeObjectList.clear();
  builtBuildableCornerObjectList.clear();
  builtBuildableFreeObjectList.clear();
  previousGridWidth = gridWidth;
  previousGridLength = gridLength;
  // The signal tells only of changes from now on, so the mode already in force has to be copied
  // once by hand.
  if (gridManager) activeCameraMode = gridManager->activeCameraMode;
  UpdateActiveCameraModeProperties();
  // Comes last so that the base class starts with the manager, the data stores and the camera mode
  // already in place.
  Tessarel::Start();
}

void PlanarTessarel::OnDestroy() { _cameraModeChanged.Disconnect(); }

// Writes to the grid manager rather than to this grid, so the result holds for everything that
// reads the setting. Top-down turns distance-based building off only if autoDisableInTopDownMode
// is set; the other mode turns it on whenever it is off.
void PlanarTessarel::UpdateActiveCameraModeProperties() {
  if (!gridManager) return;
  GridManager& manager = *gridManager;
  if (activeCameraMode == CameraMode::TopDown) {
    if (manager.enableDistanceBasedBuilding && manager.autoDisableInTopDownMode) {
      manager.enableDistanceBasedBuilding = false;
    }
  } else if (!manager.enableDistanceBasedBuilding) {
    manager.enableDistanceBasedBuilding = true;
  }
}

void PlanarTessarel::OnActiveCameraModeChanged(CameraMode cameraMode) { SetActiveCameraMode(cameraMode); }

void PlanarTessarel::SetActiveCameraMode(CameraMode cameraMode) {
  if (cameraMode == activeCameraMode) return;
  // Values other than the two known modes are dropped before anything is stored.
  if (cameraMode != CameraMode::TopDown && cameraMode != CameraMode::ThirdPerson) return;
  activeCameraMode = cameraMode;
  UpdateActiveCameraModeProperties();
}

// Computed afresh from the current position, size and origin type, so callers get the new place
// after a move or a resize and must store it themselves.
Vec3 PlanarTessarel::CalculateGridOrigin(int verticalGridIndex) const {
  return grid_plane::LevelOrigin(_plane, Position(), gridOriginType, {gridWidth, gridLength}, cellSize,
                                 verticalGridHeight, verticalGridIndex);
}

void PlanarTessarel::SetupVerticalGrids() {
  // Once the list is cleared, activeGrid no longer points at a level that the list holds, so it
  // has to be set again below. The loop makes at least one level, which keeps both front() calls
  // valid.
  gridOriginList.clear();
  gridList.clear();
  // A grid system always has a level: fewer than one would leave nothing to make active.
  const int count = std::max(verticalGridsCount, 1);
  for (int i = 0; i < count; ++i) {
    gridOriginList.push_back(CalculateGridOrigin(i));
    gridList.push_back(CreateLevel(i, gridOriginList.back()));
  }
  activeGrid = gridList.front().get();
  activeGridOrigin = gridOriginList.front();
  // Raised after the lists and the active level are complete, so a subscriber can use the grid at
  // once.
  RaiseGridSystemCreationEventsAndMessages(this, static_cast<int>(gridList.size()));
}

void PlanarTessarel::RaiseGridSystemCreationEventsAndMessages(Ref<Tessarel> tessarel, int verticalGridCount) {
  if (ConsoleMessagesOn(&ConsoleMessagesSettings::onGridSystemCreation)) {
    Log::Info("{}: <color=green><b>Grid System Created!</b></color> Vertical Grid Count: {}", LogPrefix(),
              verticalGridCount);
  }
  if (gridManager && gridManager->enableBindableEvents) gridManager->OnGridSystemCreatedBindable(tessarel);
  // Outside the test for a grid manager, unlike the bindable event: this call is made even in a
  // scene without one.
  RaiseOnGridSystemCreated(tessarel);
}

// Needs SetupVerticalGrids to have run, because it reads the first origin. A box collider already
// on the node is reused and reshaped rather than doubled.
void PlanarTessarel::SetupGridCollider() {
  gridCollider = Node().GetOrAddComponent<BoxCollider>();
  // A trigger does not block moving bodies, and the pointer queries ask for triggers, so they
  // still find the grid.
  gridCollider->SetTrigger(true);
  gridCollider->SetShape(
      grid_plane::ColliderCenter(_plane, gridOriginList.front(), Position(), {gridWidth, gridLength}, cellSize),
      grid_plane::ColliderSize(_plane, {gridWidth, gridLength}, cellSize, colliderSizeMultiplier));
}

void PlanarTessarel::UpdateGridOrigin() {
  // Both lists are updated together, each level getting the origin stored under its own index, so
  // that data and visuals do not drift apart.
  if (updateGridPositionRuntime) {
    for (std::size_t i = 0; i < gridList.size(); ++i) {
      gridOriginList[i] = CalculateGridOrigin(static_cast<int>(i));
      gridList[i]->SetOriginPosition(gridOriginList[i]);
    }
  }
  // activeGridOrigin is a copy and does not follow the list by itself, so it is refreshed on every
  // call, even when the origins were not recomputed.
  if (activeVerticalGridIndex >= 0 && activeVerticalGridIndex < static_cast<int>(gridOriginList.size())) {
    activeGridOrigin = gridOriginList[activeVerticalGridIndex];
  }
}

void PlanarTessarel::UpdateGriCollider() {
  if (!gridCollider || gridOriginList.empty()) return;
  // The box follows the active level unless it is locked to the bottom one; an index outside the
  // list falls back to level 0 as well.
  const bool onActive = !lockColliderAtBottomGrid && activeVerticalGridIndex >= 0 &&
                        activeVerticalGridIndex < static_cast<int>(gridOriginList.size());
  const Vec3 origin = gridOriginList[onActive ? activeVerticalGridIndex : 0];
  gridCollider->SetShape(grid_plane::ColliderCenter(_plane, origin, Position(), {gridWidth, gridLength}, cellSize),
                         grid_plane::ColliderSize(_plane, {gridWidth, gridLength}, cellSize, colliderSizeMultiplier));
}

// While resizing at run time is on, any other origin type is overwritten with Default. The earlier
// choice is not kept, so turning the flag off later does not bring it back.
void PlanarTessarel::UpdateGridOriginType() {
  if (updateGridWidthAndLengthRuntime && gridOriginType != GridOrigin::Default) gridOriginType = GridOrigin::Default;
}

// Compares with the size last passed to the levels, so an unchanged grid costs two comparisons.
// Origins and collider are left to UpdateGridOrigin and UpdateGriCollider, which read the new size
// when they run.
void PlanarTessarel::UpdateGridWidthAndLength() {
  if (!updateGridWidthAndLengthRuntime) return;
  if (gridWidth == previousGridWidth && gridLength == previousGridLength) return;
  previousGridWidth = gridWidth;
  previousGridLength = gridLength;
  for (const auto& level : gridList) level->SetGridSize(gridWidth, gridLength);
}

// Modes.

void PlanarTessarel::SetInputGridModeVariables(bool useBuildModeActivationKey, bool useDestroyModeActivationKey,
                                               bool useSelectModeActivationKey, bool useMoveModeActivationKey) {
  this->useBuildModeActivationKey = useBuildModeActivationKey;
  this->useDestroyModeActivationKey = useDestroyModeActivationKey;
  this->useSelectModeActivationKey = useSelectModeActivationKey;
  this->useMoveModeActivationKey = useMoveModeActivationKey;
}

// None has no key of its own and gives false, so SetInputActiveGridMode cannot be used to ask for
// it; leaving a mode goes through its own key or a reset.
bool PlanarTessarel::IsActivationKeyUsed(GridMode gridMode) const {
  switch (gridMode) {
    case GridMode::BuildMode: return useBuildModeActivationKey;
    case GridMode::DestroyMode: return useDestroyModeActivationKey;
    case GridMode::SelectMode: return useSelectModeActivationKey;
    case GridMode::MoveMode: return useMoveModeActivationKey;
    case GridMode::None: return false;
  }
  return false;
}

void PlanarTessarel::SetInputActiveGridMode(GridMode gridMode) {
  if (!IsActivationKeyUsed(gridMode)) return;
  // The key of the mode that is already active works as a toggle and leads back to None.
  if (gridMode == activeGridMode) return ResetBuildablesAndGridMode();
  ResetBuildables();
  activeGridMode = gridMode;
  RaiseActiveGridModeChangeEventsAndMessages(this, gridMode);
}

// Does not look at the activation keys, so code can enter a mode whose key is switched off. Asking
// for the current mode does nothing unless isAToggle is set.
void PlanarTessarel::SetActiveGridMode(GridMode gridMode, bool isAToggle) {
  if (gridMode == activeGridMode) {
    if (isAToggle) ResetBuildablesAndGridMode();
    return;
  }
  if (gridMode == GridMode::None) return ResetBuildablesAndGridMode();
  const int value = static_cast<int>(gridMode);
  // An enum can carry a number outside its enumerators after a cast; such a value is refused here
  // before any placement is cancelled.
  if (value < 0 || value >= GRID_MODE_COUNT) return;
  // Buildables are reset while the old mode still stands: a subscriber to the buildable change
  // reads the mode being left, and the mode change is announced with nothing selected any more.
  ResetBuildables();
  activeGridMode = gridMode;
  RaiseActiveGridModeChangeEventsAndMessages(this, gridMode);
}

void PlanarTessarel::SetInputCycleThroughGridModes() {
  // The remainder closes the circle: with a count of 5, mode 4 gives (4 + 1) % 5 = 0, which means
  // None.
  CycleThroughGridModes((static_cast<int>(activeGridMode) + 1) % GRID_MODE_COUNT);
}

// Adding the count before the remainder keeps a backward step from going negative: with a count of
// 5, mode 0 gives (0 - 1 + 5) % 5 = 4.
void PlanarTessarel::SetInputCycleThroughGridModes(Vec2 direction) {
  const int current = static_cast<int>(activeGridMode);
  // A direction of zero steps backwards.
  CycleThroughGridModes(direction.y > 0 ? (current + 1) % GRID_MODE_COUNT
                                        : (current - 1 + GRID_MODE_COUNT) % GRID_MODE_COUNT);
}

void PlanarTessarel::CycleThroughGridModes(int nextGridModeIndex) {
  // Index 0 goes through the reset rather than the code below, so that entering None takes the
  // same path from everywhere.
  if (nextGridModeIndex == 0) return ResetBuildablesAndGridMode();
  if (nextGridModeIndex < 0 || nextGridModeIndex >= GRID_MODE_COUNT) return;
  ResetBuildables();
  activeGridMode = static_cast<GridMode>(nextGridModeIndex);
  RaiseActiveGridModeChangeEventsAndMessages(this, activeGridMode);
}

void PlanarTessarel::SetInputGridModeReset() { ResetBuildablesAndGridMode(); }

// The order is the reverse of entering a mode: None is stored and announced first, while the
// active buildable is still set. If the mode is None already, only the buildables are reset.
void PlanarTessarel::ResetBuildablesAndGridMode() {
  if (activeGridMode != GridMode::None) {
    activeGridMode = GridMode::None;
    RaiseActiveGridModeChangeEventsAndMessages(this, GridMode::None);
  }
  ResetBuildables();
}

void PlanarTessarel::ResetBuildables() {
  // Has to come before the definition is cleared, because it reads the definition to find out
  // which placement to cancel; afterwards it would return at once.
  ResetBoxPlacementTypes();
  selectedBuildableSOIndex = 1;
  activeBuildableObjectSO = nullptr;
  // Announced even if nothing was selected before, so subscribers must cope with repeated nulls.
  RaiseActiveBuildableSOChangeEventsAndMessages(this, nullptr);
}

void PlanarTessarel::RaiseActiveGridModeChangeEventsAndMessages(Ref<Tessarel> tessarel, GridMode gridMode) {
  if (ConsoleMessagesOn(&ConsoleMessagesSettings::onActiveGridModeChange)) {
    Log::Info("{}: <color=green><b>Active Grid Mode Changed!</b></color> {}", LogPrefix(), EnumName(gridMode));
  }
  if (!gridManager) return;
  if (gridManager->enableBindableEvents) gridManager->OnActiveGridModeChangedBindable(tessarel, gridMode);
  gridManager->RaiseOnActiveGridModeChanged(tessarel, gridMode);
}

void PlanarTessarel::RaiseActiveBuildableSOChangeEventsAndMessages(Ref<Tessarel> tessarel,
                                                                   Ref<BuildableObjectSO> buildableObjectSO) {
  if (ConsoleMessagesOn(&ConsoleMessagesSettings::onActiveBuildableSOChange)) {
    // A cleared selection is logged with an empty name, since there is no definition to ask.
    Log::Info("{}: <color=green><b>Active Buildable Object SO Changed!</b></color> {}", LogPrefix(),
              buildableObjectSO ? buildableObjectSO->Name() : std::string());
  }
  if (!gridManager) return;
  if (gridManager->enableBindableEvents) gridManager->OnActiveBuildableSOChangedBindable(tessarel, buildableObjectSO);
  gridManager->RaiseOnActiveBuildableSOChanged(tessarel, buildableObjectSO);
}

// Multi-placements in progress.

bool PlanarTessarel::IsActiveBuildableGridObjectSOPlacementTypeOneOfTheBoxPlacementTypes() const {
  // Relies on the order of the enumerators: every type from BoxPlacement on counts as a dragged
  // shape. A new type that is placed singly has to be declared before it.
  return activeBuildableGridObjectSOPlacementType >= GridObjectPlacementType::BoxPlacement;
}

bool PlanarTessarel::IsActiveBuildableEdgeObjectSOPlacementTypeOneOfTheBoxPlacementTypes() const {
  // Edges start the comparison at WireBoxPlacement, so the same rule on order applies to that
  // enumerator.
  return activeBuildableEdgeObjectSOPlacementType >= EdgeObjectPlacementType::WireBoxPlacement;
}

bool PlanarTessarel::IsActiveBuildableCornerObjectSOPlacementTypeOneOfTheBoxPlacementTypes() const {
  return activeBuildableCornerObjectSOPlacementType >= CornerObjectPlacementType::BoxPlacement;
}

bool PlanarTessarel::IsActiveBuildableFreeObjectSOPlacementTypeOneOfTheBoxPlacementTypes() const {
  return activeBuildableFreeObjectSOPlacementType == FreeObjectPlacementType::SplinePlacement;
}

// Without an active definition nothing is cancelled. Otherwise a cancel runs only if the
// definition's kind and the placement type of that kind both match, so a single or paint placement
// raises no cancel event.
void PlanarTessarel::ResetBoxPlacementTypes() {
  if (!activeBuildableObjectSO) return;
  // Each test reads the definition afresh: a cancel's subscriber may have changed it.
  if (activeBuildableObjectSO.Is<BuildableGridObjectSO>() &&
      IsActiveBuildableGridObjectSOPlacementTypeOneOfTheBoxPlacementTypes()) {
    CancelGridObjectBoxPlacement();
  }
  if (const auto edge = activeBuildableObjectSO.As<BuildableEdgeObjectSO>();
      edge && IsActiveBuildableEdgeObjectSOPlacementTypeOneOfTheBoxPlacementTypes()) {
    CancelEdgeObjectBoxPlacement();
    // An edge object can bring corner objects along; their shape was dragged together with it and
    // has to be given up with it, whatever their own placement type says.
    if (edge->mergeWithBuildableCornerObject && edge->buildableCornerObjectSO) CancelCornerObjectBoxPlacement();
  }
  if (activeBuildableObjectSO.Is<BuildableCornerObjectSO>() &&
      IsActiveBuildableCornerObjectSOPlacementTypeOneOfTheBoxPlacementTypes()) {
    CancelCornerObjectBoxPlacement();
  }
  if (activeBuildableObjectSO.Is<BuildableFreeObjectSO>() &&
      activeBuildableFreeObjectSOPlacementType == FreeObjectPlacementType::SplinePlacement) {
    CancelFreeObjectSplinePlacement();
  }
}

void PlanarTessarel::CancelGridObjectBoxPlacement() {
  // The type is set back before the event, so a subscriber that asks whether a box is still in
  // progress already gets no.
  activeBuildableGridObjectSOPlacementType = GridObjectPlacementType::SinglePlacement;
  if (gridManager) gridManager->RaiseOnGridObjectBoxPlacementCancelled(this);
}

void PlanarTessarel::CancelEdgeObjectBoxPlacement() {
  activeBuildableEdgeObjectSOPlacementType = EdgeObjectPlacementType::SinglePlacement;
  RaiseOnEdgeObjectBoxPlacementCancelledEvent(this);
}

void PlanarTessarel::CancelCornerObjectBoxPlacement() {
  activeBuildableCornerObjectSOPlacementType = CornerObjectPlacementType::SinglePlacement;
  RaiseOnCornerObjectBoxPlacementCancelledEvent(this);
}

void PlanarTessarel::CancelFreeObjectSplinePlacement() {
  // The container is destroyed only if there is one, then the reference and the points are cleared
  // so that the next spline starts empty.
  if (buildableFreeObjectSplineContainer) Destroy(buildableFreeObjectSplineContainer);
  buildableFreeObjectSplineContainer = nullptr;
  buildableFreeObjectSpline.clear();
  activeBuildableFreeObjectSOPlacementType = FreeObjectPlacementType::SinglePlacement;
  // Puts back the spacing that the definition gives, undoing changes made during the spline. This
  // needs the definition to be still active; with another kind or none the spacing stays.
  if (const auto free = activeBuildableObjectSO.As<BuildableFreeObjectSO>()) {
    buildableFreeObjectSplineObjectSpacing = free->objectBaseSpacingAlongSpline;
  }
  if (gridManager) gridManager->RaiseOnFreeObjectSplinePlacementCancelled(this);
}

void PlanarTessarel::SetInputPlacementReset(bool blockedByFreeObjectSplinePlacementComplete) {
  // A spline being completed is not cancelled.
  if (blockedByFreeObjectSplinePlacementComplete && activeBuildableObjectSO.Is<BuildableFreeObjectSO>() &&
      activeBuildableFreeObjectSOPlacementType == FreeObjectPlacementType::SplinePlacement) {
    return;
  }
  ResetBoxPlacementTypes();
}

// Levels.

void PlanarTessarel::SetInputVerticalGrid(int verticalGridIndex) {
  // Gates every change that comes through the input functions; SetActiveVerticalGrid itself
  // ignores this flag, so code and auto-detection can still switch levels.
  if (!switchVerticalGridWithInput) return;
  SetActiveVerticalGrid(verticalGridIndex);
}

void PlanarTessarel::SetActiveVerticalGrid(int verticalGridIndex) {
  GridLevel* level = LevelAt(verticalGridIndex);
  // An index outside the list and the level already active are both ignored without an event, so
  // this may be called again and again with the same index.
  if (!level || level == activeGrid) return;
  // Level, origin and index describe one choice and are stored together before the announcement; a
  // subscriber never sees a mix of old and new.
  activeGrid = level;
  activeGridOrigin = gridOriginList[verticalGridIndex];
  activeVerticalGridIndex = verticalGridIndex;
  RaiseActiveVerticalGridChangeEventsAndMessages(this, verticalGridIndex);
}

void PlanarTessarel::RaiseActiveVerticalGridChangeEventsAndMessages(Ref<Tessarel> tessarel, int verticalGridIndex) {
  if (ConsoleMessagesOn(&ConsoleMessagesSettings::onActiveVerticalGridChange)) {
    Log::Info("{}: <color=green><b>Active Vertical Grid Changed!</b></color> Vertical Grid Index: {}", LogPrefix(),
              verticalGridIndex);
  }
  if (!gridManager) return;
  if (gridManager->enableBindableEvents) gridManager->OnActiveVerticalGridChangedBindable(tessarel, verticalGridIndex);
  gridManager->RaiseOnActiveVerticalGridChanged(tessarel, verticalGridIndex);
}

void PlanarTessarel::SetInputMoveUpVerticalGrid() {
  const int count = static_cast<int>(gridList.size());
  if (count == 0) return;
  // Wraps from the top to the bottom: with three levels, level 2 gives (2 + 1) % 3 = 0.
  SetInputVerticalGrid((GetVerticalGridIndexOf(activeGrid) + 1) % count);
}

// With three levels on the ground, level 0 gives (0 - 1 + 3) % 3 = 2. On a wall it asks for -1,
// for which LevelAt returns null, so the level stays.
void PlanarTessarel::SetInputMoveDownVerticalGrid() {
  const int count = static_cast<int>(gridList.size());
  if (count == 0) return;
  const int current = GetVerticalGridIndexOf(activeGrid);
  // On the ground, stepping down from level 0 wraps to the top; on a wall level 0 is the wall itself, and stepping
  // down from it is refused.
  SetInputVerticalGrid(Plane() == GridPlane::XZ ? (current - 1 + count) % count : current - 1);
}

void PlanarTessarel::SetInputCycleThroughVerticalGrids(Vec2 direction) {
  const int count = static_cast<int>(gridList.size());
  if (count == 0) return;
  const int current = GetVerticalGridIndexOf(activeGrid);
  // Clamped instead of wrapped, so scrolling stops at either end: with three levels, 2 + 1 is held
  // at 2, which is already active and changes nothing. A direction of zero counts as down.
  SetInputVerticalGrid(std::clamp(direction.y > 0 ? current + 1 : current - 1, 0, count - 1));
}

void PlanarTessarel::UpdateAutoDetectAndSetVerticalGrid() {
  // An empty detection mask also turns detection off, since there would be no surface to read a
  // height from.
  if (!autoDetectVerticalGrid || autoDetectionLayerMask == LayerMask{}) return;
  const LayerMask gridLayers = gridManager ? gridManager->gridSystemLayerMask : LayerMask{};
  bool hitGridDirectly = false;
  Vec3 firstHit;
  bool found = false;
  // The query returns two points: the landing on the grid and, through firstHit, the place where
  // the pointer ray first met something. The level is worked out from both together with the
  // height of a level.
  const Vec3 landing = MouseInteractionUtilities::GetMouseWorldPositionWithCustomSurface(
      autoDetectionLayerMask, customSurfaceLayerMask | gridLayers,
      grid_plane::TowardsFirstLevel(_plane, SECOND_RAY_LENGTH), hitGridDirectly, firstHit, found, POINTER_RAY_LENGTH);
  // Pointing at something on the grid picks the level at its height over the grid below it; pointing at a grid itself
  // gives level 0. Finding nothing leaves the level as it is: a miss carries no height to read.
  if (!found) return;
  // Goes past the input switch on purpose of the call alone, and is silent while the pointer stays
  // on one level, because the active level is ignored.
  SetActiveVerticalGrid(grid_plane::LevelAt(_plane, landing, firstHit, verticalGridHeight));
}

void PlanarTessarel::AddVerticalGrid() {}
void PlanarTessarel::RemoveVerticalGrid() {}

// The heat map of the object grid.

void PlanarTessarel::SetInputToggleHeatMapMode() {
  // The heat map modes need a GridHeatMap on this grid; without one the three functions leave
  // levels and flag untouched.
  if (!GetComponent<GridHeatMap>()) return;
  for (const auto& level : gridList) {
    if (level->runtimeObjectGrid) {
      bool enabled = false;
      // The call reports the new state through `enabled`, and the mode flag takes it over. With
      // several levels the flag holds the state of the last one visited.
      level->SetRuntimeObjectGridHeatMapActiveSelfToggle(enabled);
      RuntimeObjectGridHeatMapModeEnabled = enabled;
    }
    if (isRuntimeObjectGridHeatMapOnlyAffectFirstVerticalGrid) break;
  }
}

void PlanarTessarel::SetInputEnableHeatMapMode() {
  if (!GetComponent<GridHeatMap>()) return;
  for (const auto& level : gridList) {
    if (level->runtimeObjectGrid) {
      level->SetRuntimeObjectGridHeatMapActiveSelf(true);
      RuntimeObjectGridHeatMapModeEnabled = true;
    }
    // Tested after the first level whether or not it has an object grid, so with the flag set the
    // higher levels are never reached.
    if (isRuntimeObjectGridHeatMapOnlyAffectFirstVerticalGrid) break;
  }
}

void PlanarTessarel::SetInputDisableHeatMapMode() {
  if (!GetComponent<GridHeatMap>()) return;
  for (const auto& level : gridList) {
    if (level->runtimeObjectGrid) {
      level->SetRuntimeObjectGridHeatMapActiveSelf(false);
      // The flag changes only along with a level that has an object grid; if none was visited, it
      // keeps its old value.
      RuntimeObjectGridHeatMapModeEnabled = false;
    }
    if (isRuntimeObjectGridHeatMapOnlyAffectFirstVerticalGrid) break;
  }
}

}  // namespace velkor
