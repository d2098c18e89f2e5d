/*
 * Carries one placed object at a time from its cells to a new place. A pick-up notes where the
 * object stands, detaches it through the destroyer, and gives its definition, template and
 * rotation to the grid systems, which go into build mode. The ordinary placement then reports the
 * object through OnBuildableObjectPlaced, which ends the carry, or a reset puts it back. Both ends
 * leave the definition's changed values to a task that writes them back at the end of the frame.
 * The pick-up counter tells that task whether a newer carry has begun meanwhile.
 */
#include "game/placement/modes/buildable_object_mover.h"

#include <optional>

#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

/// Where a carried object waits, out of sight.
constexpr Vec3 OUT_OF_SIGHT{99999, 99999, 99999};

}  // namespace

void BuildableObjectMover::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, movableObjectType, movableObjectsLayerMask, blockMoveInGridModeDefault,
                blockMoveInGridModeBuild, blockMoveInGridModeDestroy, blockMoveInSGridModeSelect,
                blockMoveInGridModeMove);
}

void BuildableObjectMover::Start() { StartTask(LateStart()); }

// Waits for the end of the frame before it reads GridManager::Instance, and connects nothing when
// there is none.
Task<> BuildableObjectMover::LateStart() {
  co_await EndOfFrame();
  gridManager = GridManager::Instance;
  if (!gridManager) co_return;
  _activeTessarelChanged =
      gridManager->OnActiveTessarelChanged.Connect([this](Ref<Tessarel> tessarel) { activeTessarel = tessarel; });
  _activeGridModeChanged = gridManager->OnActiveGridModeChanged.Connect(
      [this](Ref<Tessarel>, GridMode gridMode) { OnActiveGridModeChanged(gridMode); });
  _placed = gridManager->OnBuildableObjectPlaced.Connect(
      [this](Ref<Tessarel> tessarel, Ref<BuildableObject> object) { OnBuildableObjectPlaced(tessarel, object); });
  // The event tells of changes from now on, so the grid system that is already active is fetched
  // once by hand.
  activeTessarel = gridManager->GetActiveTessarel();
}

// The connected lambdas hold a bare `this`; disconnecting keeps the grid manager from calling into
// a component that is gone.
void BuildableObjectMover::OnDestroy() {
  _activeTessarelChanged.Disconnect();
  _activeGridModeChanged.Disconnect();
  _placed.Disconnect();
}

bool BuildableObjectMover::IsMovingBlockedByActiveGridMode(GridMode gridMode) const {
  switch (gridMode) {
    case GridMode::None: return blockMoveInGridModeDefault;
    case GridMode::BuildMode: return blockMoveInGridModeBuild;
    case GridMode::DestroyMode: return blockMoveInGridModeDestroy;
    case GridMode::SelectMode: return blockMoveInSGridModeSelect;
    case GridMode::MoveMode: return blockMoveInGridModeMove;
  }
  return true;
}

bool BuildableObjectMover::IsMovingBlockedByMovableObjectType(const Ref<BuildableObject>& buildableObject) const {
  return mode_pointer::KindRefuses(static_cast<int>(movableObjectType), buildableObject);
}

bool BuildableObjectMover::PassesModeGate(const Ref<Tessarel>& tessarel) const {
  return mode_pointer::PassesModeGate(tessarel, GridMode::MoveMode,
                                      tessarel && tessarel->GetUseMoveModeActivationInput(),
                                      [this](GridMode mode) { return IsMovingBlockedByActiveGridMode(mode); });
}

void BuildableObjectMover::Update() {
  if (PassesModeGate(activeTessarel)) UpdateMoveHover();
}

void BuildableObjectMover::UpdateMoveHover() {
  _hover.Update(
      mode_pointer::Probe(movableObjectsLayerMask),
      [this](const Ref<BuildableObject>& object) {
        activeTessarel = object->GetOccupiedGridSystem();
        return !IsMovingBlockedByMovableObjectType(object);
      },
      [this](Ref<BuildableObject> object) { OnBuildableObjectHoverEnter(object); },
      [this](Ref<BuildableObject> object) { OnBuildableObjectHoverExit(object); }, {});
}

void BuildableObjectMover::ResetIndividualSelection() {
  _hover.Reset([this](Ref<BuildableObject> object) { OnBuildableObjectHoverExit(object); });
}

void BuildableObjectMover::SetInputStartMoveBuildableObject() {
  // After a drop isMovingStarted stays true until the end of the frame, so this input picks
  // nothing up while the move settles. A listener that calls StartMovingObject directly isn't held
  // back by it.
  if (!PassesModeGate(activeTessarel) || isMovingStarted) return;
  ResetIndividualSelection();
  InvokeMoveBuildableObject();
}

void BuildableObjectMover::InvokeMoveBuildableObject() {
  const Ref<BuildableObject> object = mode_pointer::Probe(movableObjectsLayerMask);
  if (!object) return;
  activeTessarel = object->GetOccupiedGridSystem();
  if (!IsMovingBlockedByMovableObjectType(object)) StartMovingObject(object, false);
}

// Everything that can refuse the pick-up is tested before the first change of state, so a refused
// call leaves the object, the grids and the counter as they were.
void BuildableObjectMover::StartMovingObject(Ref<BuildableObject> buildableObject,
                                             bool invokedByBuildableObjectSelector) {
  if (!buildableObject) return;
  const Ref<BuildableObjectSO> definition = buildableObject->GetBuildableObjectSO();
  // A call may come before LateStart has set gridManager, so the instance serves as a fallback and
  // is kept below.
  const Ref<GridManager> hub = gridManager ? gridManager : GridManager::Instance;
  Ref<BuildableObjectDestroyer> destroyer;
  if (!definition || !definition->isObjectMovable || !hub || !hub->TryGetBuildableObjectDestroyer(destroyer)) return;
  gridManager = hub;

  isMovingStarted = true;
  // Lets a settling task see that it is out of date. A drop of carry 1 starts a task with 1; a
  // pick-up in the same frame makes this 2, and the task then leaves the move state alone.
  ++_carry;
  if (invokedByBuildableObjectSelector) isMovingStartedByBuildableObjectSelector = true;
  // Raised while the object still stands in its place and before movingObject names it, so a
  // listener that asks GetMovingObject gets the value from before.
  OnBuildableObjectStartMoving(buildableObject);
  movingObject = buildableObject;

  SceneObject& node = buildableObject->Node();
  // Read before the next two lines change the parent and the position; RestoreRefusedObject
  // depends on these values.
  _originalPose = {node.Parent(), node.Position(), node.Rotation()};
  node.SetParent({});
  node.SetPosition(OUT_OF_SIGHT);
  // Detaching frees the cells and takes the object off the list of built ones, whatever its definition says about
  // being destroyed: the object stays.
  destroyer->DestroyBuildableObject(buildableObject, true, true);

  // The definition's own values have to be saved before SetBuildableObject asks the grid systems
  // for single placement.
  CacheMovingObjectOriginalValues(definition);
  // Comes back through OnActiveGridModeChanged, which lets build mode pass; a mode such as
  // SelectMode would cancel the carry just begun.
  gridManager->SetActiveGridModeInAllGrids(GridMode::BuildMode, false);
  for (const Ref<Tessarel>& tessarel : gridManager->GetTessarelSystemsList()) {
    if (tessarel) SetBuildableObject(*tessarel, buildableObject);
  }
  gridManager->SetIsObjectMovingInAllGrids(true);
  gridManager->SetMovingBuildableObjectInAllGrids(buildableObject);
}

std::optional<ObjectPose> BuildableObjectMover::GetMovingObjectOriginalPose() const {
  // Between a drop and the end of its frame isMovingStarted is still true while movingObject is
  // already empty, hence both tests.
  if (!isMovingStarted || !movingObject) return std::nullopt;
  return _originalPose;
}

void BuildableObjectMover::CacheMovingObjectOriginalValues(const Ref<BuildableObjectSO>& definition) {
  // A move of the same definition that ended this frame has not written its values back yet: they are the real ones.
  if (definition && definition == _settlingDefinition) {
    // Example: an edge definition merges with corners, and the first move sets that to false.
    // Picked up again in the frame of its drop, the definition itself still says false, while the
    // settling values say true. Reading the definition here would make the false permanent.
    originalGridObjectPlacementType = _settlingValues.grid;
    originalEdgeObjectPlacementType = _settlingValues.edge;
    originalCornerObjectPlacementType = _settlingValues.corner;
    originalFreeObjectPlacementType = _settlingValues.free;
    isOriginalBuildableEdgeObjectMergeWithBuildableCornerObject = _settlingValues.edgeMergeWithCorner;
    if (const auto edge = definition.As<BuildableEdgeObjectSO>()) edge->mergeWithBuildableCornerObject = false;
    return;
  }
  // Just the members of the definition's own kind are refreshed. The others keep values of earlier
  // moves, which StartSettling copies along but the write-back skips, since it picks by kind as
  // well.
  if (const auto grid = definition.As<BuildableGridObjectSO>()) {
    originalGridObjectPlacementType = grid->placementType;
  } else if (const auto edge = definition.As<BuildableEdgeObjectSO>()) {
    originalEdgeObjectPlacementType = edge->placementType;
    isOriginalBuildableEdgeObjectMergeWithBuildableCornerObject = edge->mergeWithBuildableCornerObject;
    edge->mergeWithBuildableCornerObject = false;
  } else if (const auto corner = definition.As<BuildableCornerObjectSO>()) {
    originalCornerObjectPlacementType = corner->placementType;
  } else if (const auto free = definition.As<BuildableFreeObjectSO>()) {
    originalFreeObjectPlacementType = free->placementType;
  }
}

void BuildableObjectMover::SetBuildableObject(Tessarel& tessarel, const Ref<BuildableObject>& object) {
  const Ref<BuildableObjectSO> definition = object->GetBuildableObjectSO();
  tessarel.SetInputActiveBuildableObjectSO(definition, object->GetBuildableObjectSORandomPrefab(), false);
  tessarel.SetActiveBuildableObjectSOPlacementType(
      GridObjectPlacementType::SinglePlacement, EdgeObjectPlacementType::SinglePlacement,
      CornerObjectPlacementType::SinglePlacement, FreeObjectPlacementType::SinglePlacement);
  const FourDirectionalRotation four = object->GetObjectFourDirectionalRotation();
  const EightDirectionalRotation eight = object->GetObjectEightDirectionalRotation();
  const float free = object->GetObjectFreeRotation();
  if (definition.Is<BuildableGridObjectSO>()) {
    tessarel.SetActiveBuildableGridObjectRotation(four);
  } else if (definition.Is<BuildableEdgeObjectSO>()) {
    tessarel.SetActiveBuildableEdgeObjectRotation(four);
    tessarel.SetActiveBuildableEdgeObjectFlipped(object->GetIsObjectFlipped());
  } else if (definition.Is<BuildableCornerObjectSO>()) {
    // Corner and free objects pass on their three rotations, since the definition's rotationType
    // decides which of them counts.
    tessarel.SetActiveBuildableCornerObjectFourDirectionalRotation(four);
    tessarel.SetActiveBuildableCornerObjectEightDirectionalRotation(eight);
    tessarel.SetActiveBuildableCornerObjectFreeRotation(free);
  } else if (definition.Is<BuildableFreeObjectSO>()) {
    tessarel.SetActiveBuildableFreeObjectFourDirectionalRotation(four);
    tessarel.SetActiveBuildableFreeObjectEightDirectionalRotation(eight);
    tessarel.SetActiveBuildableFreeObjectFreeRotation(free);
  }
}

void BuildableObjectMover::OnBuildableObjectPlaced(Ref<Tessarel>, Ref<BuildableObject> buildableObject) {
  // The event covers placements of other objects too; only the carried one coming down ends the
  // move.
  if (!isMovingStarted || !movingObject || buildableObject != movingObject) return;
  gridManager->SetIsObjectMovingInAllGrids(false);
  gridManager->SetMovingBuildableObjectInAllGrids({});
  // OnActiveGridModeChanged lets move mode pass as well, so this doesn't turn the drop into a
  // put-back.
  gridManager->SetActiveGridModeInAllGrids(GridMode::MoveMode, false);
  // Forgotten first, so that a listener may pick the next one up at once.
  movingObject = {};
  // Stands before the end event: a listener that picks up an object of the same definition at once
  // must find _settlingDefinition filled, or CacheMovingObjectOriginalValues would save the values
  // set for the move.
  StartSettling(buildableObject->GetBuildableObjectSO());
  OnBuildableObjectEndMoving(buildableObject);
}

// Values and counter are copied into the task. The members may be overwritten by a new carry
// before the task goes on.
void BuildableObjectMover::StartSettling(const Ref<BuildableObjectSO>& definition) {
  const OriginalValues values{originalGridObjectPlacementType, originalEdgeObjectPlacementType,
                              originalCornerObjectPlacementType, originalFreeObjectPlacementType,
                              isOriginalBuildableEdgeObjectMergeWithBuildableCornerObject};
  _settlingDefinition = definition;
  _settlingValues = values;
  StartTask(LateSetOriginalObjectValues(definition, values, _carry));
}

// Takes its arguments by value, because a coroutine outlives the call that started it and
// references could dangle across the wait.
Task<> BuildableObjectMover::LateSetOriginalObjectValues(Ref<BuildableObjectSO> definition, OriginalValues values,
                                                         int carry) {
  co_await EndOfFrame();
  const bool carriedSince = carry != _carry;
  // Another move may have settled in the meantime with a different definition; its entry must stay
  // for its own task.
  if (_settlingDefinition == definition) _settlingDefinition = {};
  // A pick-up in this frame of the same definition carries on with its values set for the move.
  const bool sameDefinitionCarried =
      carriedSince && isMovingStarted && movingObject && movingObject->GetBuildableObjectSO() == definition;
  // When the same definition is carried again, the write-back is left to that carry: it took over
  // these very values and settles them itself when it ends.
  if (!sameDefinitionCarried) {
    if (const auto grid = definition.As<BuildableGridObjectSO>()) {
      grid->placementType = values.grid;
    } else if (const auto edge = definition.As<BuildableEdgeObjectSO>()) {
      edge->placementType = values.edge;
      edge->mergeWithBuildableCornerObject = values.edgeMergeWithCorner;
    } else if (const auto corner = definition.As<BuildableCornerObjectSO>()) {
      corner->placementType = values.corner;
    } else if (const auto free = definition.As<BuildableFreeObjectSO>()) {
      free->placementType = values.free;
    }
  }
  // The move state is the newer carry's now.
  if (carriedSince) co_return;
  // Must be false before the change to select mode below, whose handler would otherwise enter
  // ResetMovingObject.
  isMovingStarted = false;
  if (isMovingStartedByBuildableObjectSelector && gridManager) {
    isMovingStartedByBuildableObjectSelector = false;
    gridManager->SetActiveGridModeInAllGrids(GridMode::SelectMode, false);
  }
  isMovingStartedByBuildableObjectSelector = false;
}

void BuildableObjectMover::OnActiveGridModeChanged(GridMode gridMode) {
  ResetIndividualSelection();
  // Build mode is the mode of a carry and move mode that of its end; a change to another one
  // cancels.
  if (gridMode != GridMode::BuildMode && gridMode != GridMode::MoveMode) ResetMovingObject(true);
}

void BuildableObjectMover::SetInputObjectMovingReset() {
  ResetIndividualSelection();
  ResetMovingObject(false);
}

void BuildableObjectMover::SetInputGridModeReset() {
  ResetIndividualSelection();
  ResetMovingObject(true);
}

void BuildableObjectMover::ResetMovingObject(bool invokedByGridModeReset) {
  if (!isMovingStarted) return;
  // Cleared first for two handlers that may come back during the reset: OnBuildableObjectPlaced
  // must not take the put-back for a drop, and OnActiveGridModeChanged must not start a second
  // reset.
  isMovingStarted = false;
  const Ref<BuildableObject> object = movingObject;
  if (object) {
    const Ref<BuildableObjectSO> definition = object->GetBuildableObjectSO();
    // Stays false for a definition of none of the four kinds, so such an object too goes back by
    // its saved pose.
    bool putBack = false;
    if (definition.Is<BuildableGridObjectSO>()) {
      putBack = ResetMovingBuildableGridObject(object);
    } else if (definition.Is<BuildableEdgeObjectSO>()) {
      putBack = ResetMovingBuildableEdgeObject(object);
    } else if (definition.Is<BuildableCornerObjectSO>()) {
      putBack = ResetMovingBuildableCornerObject(object);
    } else if (definition.Is<BuildableFreeObjectSO>()) {
      putBack = ResetMovingBuildableFreeObject(object);
    }
    if (!putBack) RestoreRefusedObject(object);
    StartSettling(definition);
  }
  if (gridManager) {
    gridManager->SetIsObjectMovingInAllGrids(false);
    gridManager->SetMovingBuildableObjectInAllGrids({});
    // The mode changes below come back here, and find no move under way.
    if (!invokedByGridModeReset) gridManager->SetActiveGridModeInAllGrids(GridMode::MoveMode, false);
    if (isMovingStartedByBuildableObjectSelector) {
      isMovingStartedByBuildableObjectSelector = false;
      gridManager->SetActiveGridModeInAllGrids(GridMode::SelectMode, false);
    }
  }
  isMovingStartedByBuildableObjectSelector = false;
  movingObject = {};
  // Raised last, when the move state is cleared, so a listener may start the next carry from here.
  if (object) OnBuildableObjectEndMoving(object);
}

// Putting a carried object back where it was, with its own rotation and template. The grids are still in the moving
// state, so the placement reuses the object and records nothing.

bool BuildableObjectMover::ResetMovingBuildableGridObject(const Ref<BuildableObject>& object) {
  const Ref<Tessarel> tessarel = object->GetOccupiedGridSystem();
  const auto definition = object->GetBuildableObjectSO().As<BuildableGridObjectSO>();
  if (!tessarel || !definition) return false;
  // One that stood on no cells has no origin cell to go back to: its own pose puts it back.
  const auto gridObject = object.As<BuildableGridObject>();
  if (!gridObject || gridObject->GetObjectCellPositionList().empty()) return false;
  const int level = object->GetOccupiedVerticalGridIndex();
  std::optional<std::vector<Int2>> cells;
  const Vec3 position = tessarel->GetCellWorldPosition(object->GetObjectOriginCellPosition(cells), level);
  std::optional<RandomPrefabs> prefab = object->GetBuildableObjectSORandomPrefab();
  Ref<BuildableGridObject> placed;
  return tessarel->TryInitializeBuildableGridObjectSinglePlacement(
      position, definition, object->GetObjectFourDirectionalRotation(), true, true, level, true, placed, prefab,
      object.As<BuildableGridObject>());
}

// False, here and in the three like it, sends ResetMovingObject on to RestoreRefusedObject, so a
// missing grid system or a refused placement doesn't lose the object.
bool BuildableObjectMover::ResetMovingBuildableEdgeObject(const Ref<BuildableObject>& object) {
  const Ref<Tessarel> tessarel = object->GetOccupiedGridSystem();
  const auto definition = object->GetBuildableObjectSO().As<BuildableEdgeObjectSO>();
  if (!tessarel || !definition) return false;
  std::optional<RandomPrefabs> prefab = object->GetBuildableObjectSORandomPrefab();
  Ref<BuildableEdgeObject> placed;
  return tessarel->TryInitializeBuildableEdgeObjectSinglePlacement(
      object->GetObjectModifiedOriginWorldPosition(), definition, object->GetObjectFourDirectionalRotation(),
      object->GetIsObjectFlipped(), true, true, object->GetOccupiedVerticalGridIndex(), true, placed, prefab,
      object.As<BuildableEdgeObject>());
}

bool BuildableObjectMover::ResetMovingBuildableCornerObject(const Ref<BuildableObject>& object) {
  const Ref<Tessarel> tessarel = object->GetOccupiedGridSystem();
  const auto definition = object->GetBuildableObjectSO().As<BuildableCornerObjectSO>();
  if (!tessarel || !definition) return false;
  std::optional<RandomPrefabs> prefab = object->GetBuildableObjectSORandomPrefab();
  Ref<BuildableCornerObject> placed;
  return tessarel->TryInitializeBuildableCornerObjectSinglePlacement(
      object->GetObjectOriginWorldPosition(), definition, object->GetObjectFourDirectionalRotation(),
      object->GetObjectEightDirectionalRotation(), object->GetObjectFreeRotation(), true, true,
      object->GetOccupiedVerticalGridIndex(), true, placed, prefab, object.As<BuildableCornerObject>());
}

bool BuildableObjectMover::ResetMovingBuildableFreeObject(const Ref<BuildableObject>& object) {
  const Ref<Tessarel> tessarel = object->GetOccupiedGridSystem();
  const auto definition = object->GetBuildableObjectSO().As<BuildableFreeObjectSO>();
  if (!tessarel || !definition) return false;
  Ref<BuildableFreeObject> placed;
  return tessarel->TryInitializeBuildableFreeObjectSinglePlacement(
      object->GetObjectOriginWorldPosition(), definition, object->GetObjectFourDirectionalRotation(),
      object->GetObjectEightDirectionalRotation(), object->GetObjectFreeRotation(), Vec3{}, true,
      object->GetOccupiedVerticalGridIndex(), true, placed, object->GetBuildableObjectSORandomPrefab(),
      object.As<BuildableFreeObject>());
}

// The parent is set before position and rotation, so the saved pose is applied last and a change
// of parent can't shift it. Reattach follows once the object stands in its place again.
void BuildableObjectMover::RestoreRefusedObject(const Ref<BuildableObject>& object) {
  SceneObject& node = object->Node();
  node.SetParent(_originalPose.parent);
  node.SetPosition(_originalPose.position);
  node.SetRotation(_originalPose.rotation);
  mode_pointer::Reattach(object, gridManager);
}

}  // namespace velkor
