/*
 * Acts as the scene's hub for its grid systems: it collects them as they announce their creation
 * and decides on each update which one is active. The system under the pointer wins, and the last
 * active one stays when the pointer leaves every grid. Mode and moving-object changes are passed
 * on to each registered system that still exists. The rest hands out the sibling managers, tools,
 * ghosts and undo lists, and turns the Raise calls into events, so listeners can subscribe here
 * instead of to each grid system.
 */
#include "game/placement/grid/grid_manager.h"

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "game/placement/areas/grid_area_disabler_manager.h"
#include "game/placement/areas/grid_area_enabler_manager.h"
#include "game/placement/grid/grid_built_objects_manager.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/heatmap/grid_heat_map_manager.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/modes/buildable_object_mover.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/previews/buildable_object_ghosts.h"
#include "game/placement/save/grid_save_and_load_manager.h"

namespace velkor {
namespace {

const RegisterTypes<GridManager> registered;

// Handed to the pointer query together with the ray length; the length of this vector, 9999, is
// separate from that of the pointer ray.
constexpr Vec3 STRAIGHT_DOWN = {0, -9999, 0};  // the second ray, from a custom surface to the grid below
constexpr float POINTER_RAY_LENGTH = 99999;    // metres

template <class T>
bool TryGet(Ref<T> stored, Ref<T>& out) {
  out = stored;
  return static_cast<bool>(stored);
}

}  // namespace

void ConsoleMessagesSettings::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, onGridSystemCreation, onActiveCameraModeChange, onActiveGridModeChange,
                onActiveBuildableSOChange, onActiveVerticalGridChange, onCellObjectValueChange,
                onBuildableObjectPlacement, onBuildableObjectSOAdded, onBuildableObjectSORemoved);
}

// The invoker is given the address of the count, not its value, so the field has to stay in place
// for as long as the invoker may read it.
GridManager::GridManager() : _gridCommandInvoker(std::make_unique<GridCommandInvoker>(&maxUndoRedoCount)) {}
// Defaulted here, where GridCommandInvoker is a complete type, because unique_ptr needs that to
// delete it.
GridManager::~GridManager() = default;

void GridManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, gridSystemLayerMask, customSurfaceLayerMask, activeCameraMode, enableDistanceBasedBuilding,
                autoDisableInTopDownMode, distanceCheckObject, minimumDistance, maximumDistance,
                buildableGridObjectGhost, buildableEdgeObjectGhost, buildableCornerObjectGhost,
                buildableFreeObjectGhost, buildableObjectSelector, buildableObjectDestroyer, buildableObjectMover,
                maxUndoRedoCount, maxBoxPlacementObjects, enableEditorSafetyMessages, enableConsoleMessages,
                consoleMessagesSettings, enableBindableEvents);
}

void GridManager::Awake() {
  // A later hub takes over from an earlier one: the scene has one.
  Instance = this;
  // The lambda captures this, so the connection must not outlive the manager; OnDestroy cuts it.
  _gridSystemCreated =
      Tessarel::OnGridSystemCreated().Connect([this](Ref<Tessarel> tessarel) { RegisterGridSystem(tessarel); });
}

// These five references are not among the described fields but are looked up once here, so their
// TryGet accessors have nothing to hand out until this has run. A component added to the object
// later is not noticed.
void GridManager::Start() {
  _gridBuiltObjectsManager = GetComponent<GridBuiltObjectsManager>();
  _gridSaveAndLoadManager = GetComponent<GridSaveAndLoadManager>();
  _gridHeatMapManager = GetComponent<GridHeatMapManager>();
  _gridAreaDisablerManager = GetComponent<GridAreaDisablerManager>();
  _gridAreaEnablerManager = GetComponent<GridAreaEnablerManager>();
}

void GridManager::Update() { UpdateActiveGridSystem(); }

void GridManager::OnDestroy() { _gridSystemCreated.Disconnect(); }

// Adds a system once, however often it is announced, and fills the active slot if that is empty.
// The slot also counts as empty when its system has been destroyed. With a list of a destroyed A
// and a living B, registering C makes B active, not C, because the search starts at the front.
void GridManager::RegisterGridSystem(Ref<Tessarel> tessarel) {
  if (!tessarel) return;
  if (std::ranges::find(_tessarelSystemsList, tessarel) == _tessarelSystemsList.end()) {
    _tessarelSystemsList.push_back(tessarel);
  }
  if (_activeTessarel) return;
  // The first entry that still exists: one destroyed since it registered cannot be active.
  const auto first = std::ranges::find_if(_tessarelSystemsList, [](Ref<Tessarel> entry) { return bool(entry); });
  if (first == _tessarelSystemsList.end()) return;
  _activeTessarel = *first;
  OnActiveTessarelChanged(_activeTessarel);
}

void GridManager::UpdateActiveGridSystem() {
  using namespace MouseInteractionUtilities;
  // The two queries differ in their first argument alone. The second runs just when the first
  // finds nothing, so a hit of the first kind takes precedence.
  Ref<Tessarel> found = GetTessarelWithCustomSurface(false, customSurfaceLayerMask, gridSystemLayerMask, STRAIGHT_DOWN,
                                                     POINTER_RAY_LENGTH);
  if (!found) {
    found = GetTessarelWithCustomSurface(true, customSurfaceLayerMask, gridSystemLayerMask, STRAIGHT_DOWN,
                                         POINTER_RAY_LENGTH);
  }
  const bool onGrid = static_cast<bool>(found);
  // std::exchange stores the new state and returns the old one, so the event is raised on entering
  // or leaving the grids and not on every update. It comes before the active system changes:
  // moving from empty space onto B while A is active reports the pointer first, with A still
  // active, and then the change to B.
  if (std::exchange(_isMousePointerOnGrid, onGrid) != onGrid) OnIsMousePointerOnGridChanged(onGrid);
  // Leaving every grid keeps the last one active.
  const Ref<Tessarel> candidate = onGrid ? found : _activeTessarel;
  // Before any system has been active and with none under the pointer the candidate is empty, and
  // nothing is raised.
  if (candidate && candidate != _activeTessarel) {
    _activeTessarel = candidate;
    OnActiveTessarelChanged(candidate);
  }
}

void GridManager::SetActiveCameraMode(CameraMode cameraMode) {
  // Asking for the current mode returns before the destroyer and selector are touched, so it
  // cannot be used to push the mode to them again.
  if (cameraMode == activeCameraMode) return;
  const bool topDown = cameraMode == CameraMode::TopDown;
  // Any value other than the two known modes is refused before anything has been stored.
  if (!topDown && cameraMode != CameraMode::ThirdPerson) return;
  activeCameraMode = cameraMode;
  // Top-down allows work on single objects and on areas, third person on single objects alone. The
  // destroyer and the selector are optional, and each is skipped when absent.
  if (buildableObjectDestroyer) {
    buildableObjectDestroyer->SetDestroyMode(topDown ? DestroyMode::IndividualAndArea : DestroyMode::Individual);
  }
  if (buildableObjectSelector) {
    buildableObjectSelector->SetSelectionMode(topDown ? SelectionMode::IndividualAndArea : SelectionMode::Individual);
  }
  // The general switch and the message's own flag must both be on.
  if (enableConsoleMessages && consoleMessagesSettings.onActiveCameraModeChange) {
    Log::Info("Grid Manager: <color=green><b>Active Camera Mode Changed!</b></color> {}", EnumName(activeCameraMode));
  }
  // Raised last, so listeners find the mode stored and the destroyer and selector already told.
  OnActiveCameraModeChanged(activeCameraMode);
}

// Both arguments reach each system unchanged, so a toggle is resolved by each system for itself
// and not once for all.
void GridManager::SetActiveGridModeInAllGrids(GridMode gridMode, bool isAToggle) {
  for (const Ref<Tessarel> tessarel : _tessarelSystemsList) {
    // Destroyed systems stay in the list, so each entry has to be tested before use.
    if (tessarel) tessarel->SetActiveGridMode(gridMode, isAToggle);
  }
}

void GridManager::SetIsObjectMovingInAllGrids(bool isObjectMoving) {
  for (const Ref<Tessarel> tessarel : _tessarelSystemsList) {
    if (tessarel) tessarel->SetIsObjectMoving(isObjectMoving);
  }
}

// The object is not checked, so an empty reference is passed on to the systems as well.
void GridManager::SetMovingBuildableObjectInAllGrids(Ref<BuildableObject> movingBuildableObject) {
  for (const Ref<Tessarel> tessarel : _tessarelSystemsList) {
    if (tessarel) tessarel->SetMovingBuildableObject(movingBuildableObject);
  }
}

// The output is always assigned: an empty prefab gives an empty reference, which the caller can
// test. The new system is not put on the list here; that happens through the creation signal
// connected in Awake.
void GridManager::InstantiateGridSystem(Ref<Tessarel> tessarelPrefab, Vec3 worldPosition, Ref<Tessarel>& tessarel) {
  tessarel = tessarelPrefab ? Instantiate(tessarelPrefab, worldPosition, Quat()) : Ref<Tessarel>();
}

void GridManager::InstantiateGridSystem(Ref<SceneObject> prefab, Vec3 worldPosition, Ref<Tessarel>& tessarel) {
  // A missing prefab and a prefab without the component both end as an empty template, which the
  // other overload turns into an empty result.
  const Ref<Tessarel> template_ = prefab ? prefab->GetComponent<Tessarel>() : Ref<Tessarel>();
  InstantiateGridSystem(template_, worldPosition, tessarel);
}

void GridManager::ClearUndoCommandLinkedList() {
  if (_gridCommandInvoker) _gridCommandInvoker->ClearUndoCommandLinkedList();
}

void GridManager::ClearRedoCommandStack() {
  if (_gridCommandInvoker) _gridCommandInvoker->ClearRedoCommandStack();
}

// Forwards the list to the invoker, which holds both histories; the manager keeps no copy of its
// own.
void GridManager::SetUndoCommandLinkedList(CommandList commands) {
  if (_gridCommandInvoker) _gridCommandInvoker->SetUndoCommandLinkedList(commands);
}

void GridManager::SetRedoCommandStack(CommandList commands) {
  if (_gridCommandInvoker) _gridCommandInvoker->SetRedoCommandStack(commands);
}

// Gives a pointer into the invoker, not a copy: later changes to the history show through it, and
// it must not be used after the manager is gone. Null means there is no invoker.
const GridManager::CommandList* GridManager::GetUndoCommandLinkedList() const {
  return _gridCommandInvoker ? &_gridCommandInvoker->undoCommandLinkedList : nullptr;
}

const GridManager::CommandList* GridManager::GetRedoCommandStack() const {
  return _gridCommandInvoker ? &_gridCommandInvoker->redoCommandStack : nullptr;
}

// The destroyer, selector and mover come from the described fields, so they do not depend on
// Start.
bool GridManager::TryGetBuildableObjectDestroyer(Ref<BuildableObjectDestroyer>& out) const {
  return TryGet(buildableObjectDestroyer, out);
}
bool GridManager::TryGetBuildableObjectSelector(Ref<BuildableObjectSelector>& out) const {
  return TryGet(buildableObjectSelector, out);
}
bool GridManager::TryGetBuildableObjectMover(Ref<BuildableObjectMover>& out) const {
  return TryGet(buildableObjectMover, out);
}
// From here to the area enabler, the references are those that Start looked up on this object.
bool GridManager::TryGetGridBuiltObjectsManager(Ref<GridBuiltObjectsManager>& out) const {
  return TryGet(_gridBuiltObjectsManager, out);
}
bool GridManager::TryGetGridSaveAndLoadManager(Ref<GridSaveAndLoadManager>& out) const {
  return TryGet(_gridSaveAndLoadManager, out);
}
bool GridManager::TryGetGridHeatMapManager(Ref<GridHeatMapManager>& out) const {
  return TryGet(_gridHeatMapManager, out);
}
bool GridManager::TryGetGridAreaDisablerManager(Ref<GridAreaDisablerManager>& out) const {
  return TryGet(_gridAreaDisablerManager, out);
}
bool GridManager::TryGetGridAreaEnablerManager(Ref<GridAreaEnablerManager>& out) const {
  return TryGet(_gridAreaEnablerManager, out);
}
// The four ghosts are described fields again, one for each kind of buildable object, and any of
// them may be left unset.
bool GridManager::TryGetBuildableGridObjectGhost(Ref<BuildableGridObjectGhost>& out) const {
  return TryGet(buildableGridObjectGhost, out);
}
bool GridManager::TryGetBuildableEdgeObjectGhost(Ref<BuildableEdgeObjectGhost>& out) const {
  return TryGet(buildableEdgeObjectGhost, out);
}
bool GridManager::TryGetBuildableCornerObjectGhost(Ref<BuildableCornerObjectGhost>& out) const {
  return TryGet(buildableCornerObjectGhost, out);
}
bool GridManager::TryGetBuildableFreeObjectGhost(Ref<BuildableFreeObjectGhost>& out) const {
  return TryGet(buildableFreeObjectGhost, out);
}

// Like the other Raise methods, this only relays: it changes no state here and does not check that
// the system is registered or active, so the caller must have made its change already if listeners
// are to see it.
void GridManager::RaiseOnActiveGridModeChanged(Ref<Tessarel> tessarel, GridMode gridMode) {
  OnActiveGridModeChanged(tessarel, gridMode);
}
void GridManager::RaiseOnActiveBuildableSOChanged(Ref<Tessarel> tessarel, Ref<BuildableObjectSO> buildableObjectSO) {
  OnActiveBuildableSOChanged(tessarel, buildableObjectSO);
}
void GridManager::RaiseOnActiveVerticalGridChanged(Ref<Tessarel> tessarel, int activeVerticalGridIndex) {
  OnActiveVerticalGridChanged(tessarel, activeVerticalGridIndex);
}
// The cell comes as a plain pair, so a listener needs the system to know which plane it lies on.
void GridManager::RaiseOnCellObjectValueChanged(Ref<Tessarel> tessarel, Int2 cellPosition) {
  OnCellObjectValueChanged(tessarel, cellPosition);
}
void GridManager::RaiseOnBuildableObjectPlaced(Ref<Tessarel> tessarel, Ref<BuildableObject> buildableObject) {
  OnBuildableObjectPlaced(tessarel, buildableObject);
}
void GridManager::RaiseOnBuildableObjectSOAdded(Ref<Tessarel> tessarel, Ref<BuildableObjectSO> buildableObjectSO) {
  OnBuildableObjectSOAdded(tessarel, buildableObjectSO);
}
void GridManager::RaiseOnBuildableObjectSORemoved(Ref<Tessarel> tessarel, Ref<BuildableObjectSO> buildableObjectSO) {
  OnBuildableObjectSORemoved(tessarel, buildableObjectSO);
}
// The start position and placement type are sent once, here. Updates carry just the moving end and
// the closing events just the system, so a listener that draws the box has to remember the start.
void GridManager::RaiseOnGridObjectBoxPlacementStarted(Ref<Tessarel> tessarel, Vec3 boxPlacementStartPosition,
                                                       GridObjectPlacementType placementType) {
  OnGridObjectBoxPlacementStarted(tessarel, boxPlacementStartPosition, placementType);
}
void GridManager::RaiseOnGridObjectBoxPlacementUpdated(Ref<Tessarel> tessarel, Vec3 boxPlacementEndPosition) {
  OnGridObjectBoxPlacementUpdated(tessarel, boxPlacementEndPosition);
}
void GridManager::RaiseOnGridObjectBoxPlacementFinalized(Ref<Tessarel> tessarel) {
  OnGridObjectBoxPlacementFinalized(tessarel);
}
// Cancelling has its own event, so a listener must handle both endings to drop what it kept since
// the start.
void GridManager::RaiseOnGridObjectBoxPlacementCancelled(Ref<Tessarel> tessarel) {
  OnGridObjectBoxPlacementCancelled(tessarel);
}
// Edge objects follow the same sequence through separate events with their own placement type; a
// listener for grid objects hears none of it.
void GridManager::RaiseOnEdgeObjectBoxPlacementStarted(Ref<Tessarel> tessarel, Vec3 boxPlacementStartPosition,
                                                       EdgeObjectPlacementType placementType) {
  OnEdgeObjectBoxPlacementStarted(tessarel, boxPlacementStartPosition, placementType);
}
void GridManager::RaiseOnEdgeObjectBoxPlacementUpdated(Ref<Tessarel> tessarel, Vec3 boxPlacementEndPosition) {
  OnEdgeObjectBoxPlacementUpdated(tessarel, boxPlacementEndPosition);
}
void GridManager::RaiseOnEdgeObjectBoxPlacementFinalized(Ref<Tessarel> tessarel) {
  OnEdgeObjectBoxPlacementFinalized(tessarel);
}
void GridManager::RaiseOnEdgeObjectBoxPlacementCancelled(Ref<Tessarel> tessarel) {
  OnEdgeObjectBoxPlacementCancelled(tessarel);
}
void GridManager::RaiseOnCornerObjectBoxPlacementStarted(Ref<Tessarel> tessarel, Vec3 boxPlacementStartPosition,
                                                         CornerObjectPlacementType placementType) {
  OnCornerObjectBoxPlacementStarted(tessarel, boxPlacementStartPosition, placementType);
}
void GridManager::RaiseOnCornerObjectBoxPlacementUpdated(Ref<Tessarel> tessarel, Vec3 boxPlacementEndPosition) {
  OnCornerObjectBoxPlacementUpdated(tessarel, boxPlacementEndPosition);
}
void GridManager::RaiseOnCornerObjectBoxPlacementFinalized(Ref<Tessarel> tessarel) {
  OnCornerObjectBoxPlacementFinalized(tessarel);
}
void GridManager::RaiseOnCornerObjectBoxPlacementCancelled(Ref<Tessarel> tessarel) {
  OnCornerObjectBoxPlacementCancelled(tessarel);
}
// One event serves both the first point and the later ones, so a listener must keep track itself
// of whether a spline is already under way. The placement type is therefore sent each time.
void GridManager::RaiseOnFreeObjectSplinePlacementStartedAndUpdated(Ref<Tessarel> tessarel, Vec3 worldPosition,
                                                                    FreeObjectPlacementType placementType) {
  OnFreeObjectSplinePlacementStartedAndUpdated(tessarel, worldPosition, placementType);
}
// Carries no position: the points were delivered by the earlier events.
void GridManager::RaiseOnFreeObjectSplinePlacementFinalized(Ref<Tessarel> tessarel) {
  OnFreeObjectSplinePlacementFinalized(tessarel);
}
void GridManager::RaiseOnFreeObjectSplinePlacementCancelled(Ref<Tessarel> tessarel) {
  OnFreeObjectSplinePlacementCancelled(tessarel);
}

}  // namespace velkor
