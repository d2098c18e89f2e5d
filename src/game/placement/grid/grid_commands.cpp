/*
 * Makes placements and take-offs repeatable in both directions. Each kind of object has a record
 * that reads its state from a live object, places it through the grid system's entry point and
 * takes it off through the destroyer. Two command templates use those three operations without
 * knowing the kind, and the named command classes only pack their arguments into a record. Since
 * objects can be destroyed and made again, the commands share an object's identity through its
 * unique id: each re-made object is stamped with the old id, so other commands in the history
 * still find it.
 */
#include "game/placement/grid/grid_commands.h"

#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/modes/buildable_object_mover.h"
#include "game/placement/modes/mode_pointer.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {
namespace {

// Looks the destroyer up afresh on each call instead of keeping it in a command. The result is
// empty when there is no grid manager or it has no destroyer to give, and callers must test it
// before dereferencing.
Ref<BuildableObjectDestroyer> Destroyer() {
  Ref<BuildableObjectDestroyer> destroyer;
  if (!GridManager::Instance || !GridManager::Instance->TryGetBuildableObjectDestroyer(destroyer)) return {};
  return destroyer;
}

// The call also demands an output list of cells; that list is dropped here, as a record needs just
// the origin.
Int2 OriginCellOf(const BuildableObject& object) {
  std::optional<std::vector<Int2>> cells;
  return object.GetObjectOriginCellPosition(cells);
}

/// The id that a re-made object carries on.
template <class Object>
void Stamp(const Ref<Object>& object, const std::string& uniqueID) {
  // The reference is empty when the placement before it failed, and then there is nothing to carry
  // the id.
  if (object) object->SetUniqueID(uniqueID);
}

/// What puts a record back: it overrides every condition and announces nothing.
constexpr PlacementFlags RESTORING{true, true, true};

}  // namespace

// The four kinds' placements.

GridObjectPlacement GridObjectPlacement::Of(const BuildableGridObject& object) {
  // Filled by position, so this list must follow the field order of the struct. The cast narrows
  // the general template reference to the grid kind that the entry point expects.
  return {object.GetOccupiedGridSystem(),
          OriginCellOf(object),
          object.GetObjectOriginWorldPosition(),
          object.GetBuildableObjectSO().As<BuildableGridObjectSO>(),
          object.GetObjectFourDirectionalRotation(),
          object.GetBuildableObjectSORandomPrefab(),
          object.GetOccupiedVerticalGridIndex()};
}

// Not const, because the random prefab entry is handed over from the record itself and a placement
// can advance it. A caller that wants to reuse the record unchanged places from a copy. The
// outcome comes back through `placed`, and `original` is the existing object to move or bring
// back, empty when a new one is wanted.
void GridObjectPlacement::Place(PlacementFlags flags, Ref<BuildableGridObject>& placed,
                                Ref<BuildableGridObject> original) {
  tessarel->InvokeTryPlaceBuildableGridObjectSinglePlacement(
      originCellPosition, worldPosition, buildableGridObjectSO, fourDirectionalDirection, buildableObjectSORandomPrefab,
      flags.ignoreCustomConditions, flags.ignoreReplacement, verticalGridIndex, flags.byPassEventsAndMessages, placed,
      original);
}

// Static, as the id alone finds the object; no record is needed. The result tells whether an
// object was taken off. With `detachInstead` the object leaves the grid but is kept, which is what
// lets a command put the very same object back.
bool GridObjectPlacement::TakeOff(BuildableObjectDestroyer& destroyer, const std::string& uniqueID,
                                  bool byPassEventsAndMessages, bool detachInstead) {
  return destroyer.TryDestroyBuildableGridObjectByUniqueID(uniqueID, byPassEventsAndMessages, detachInstead);
}

EdgeObjectPlacement EdgeObjectPlacement::Of(const BuildableEdgeObject& object) {
  // World position and offset are neighbours of the same type, so swapping them would still
  // compile and would displace each restored edge.
  return {object.GetOccupiedGridSystem(),
          OriginCellOf(object),
          object.GetObjectOriginWorldPosition(),
          object.GetObjectOffset(),
          object.GetBuildableObjectSO().As<BuildableEdgeObjectSO>(),
          object.GetObjectFourDirectionalRotation(),
          object.GetIsObjectFlipped(),
          object.GetCornerObjectOriginCellDirection(),
          object.GetBuildableObjectSORandomPrefab(),
          object.GetOccupiedVerticalGridIndex()};
}

void EdgeObjectPlacement::Place(PlacementFlags flags, Ref<BuildableEdgeObject>& placed,
                                Ref<BuildableEdgeObject> original) {
  // The entry point's order differs from the record's: the template comes second, the world
  // position after the prefab, and the offset near the end, past the output reference.
  tessarel->InvokeTryPlaceBuildableEdgeObjectSinglePlacement(
      originCellPosition, buildableEdgeObjectSO, fourDirectionalDirection, isObjectFlipped,
      buildableObjectSORandomPrefab, worldPosition, cornerObjectOriginCellDirection, flags.ignoreCustomConditions,
      flags.ignoreReplacement, verticalGridIndex, flags.byPassEventsAndMessages, placed, objectOffset, original);
}

bool EdgeObjectPlacement::TakeOff(BuildableObjectDestroyer& destroyer, const std::string& uniqueID,
                                  bool byPassEventsAndMessages, bool detachInstead) {
  return destroyer.TryDestroyBuildableEdgeObjectByUniqueID(uniqueID, byPassEventsAndMessages, detachInstead);
}

CornerObjectPlacement CornerObjectPlacement::Of(const BuildableCornerObject& object) {
  // All three forms of rotation are recorded, whichever one the object uses, so the record need
  // not know its rotation mode.
  return {object.GetOccupiedGridSystem(),
          OriginCellOf(object),
          object.GetObjectOriginWorldPosition(),
          object.GetObjectOffset(),
          object.GetBuildableObjectSO().As<BuildableCornerObjectSO>(),
          object.GetObjectFourDirectionalRotation(),
          object.GetObjectEightDirectionalRotation(),
          object.GetObjectFreeRotation(),
          object.GetCornerObjectOriginCellDirection(),
          object.GetBuildableObjectSORandomPrefab(),
          object.GetOccupiedVerticalGridIndex(),
          object.GetIsObjectInvokedAsSecondaryPlacement()};
}

void CornerObjectPlacement::Place(PlacementFlags flags, Ref<BuildableCornerObject>& placed,
                                  Ref<BuildableCornerObject> original) {
  // The secondary placement flag travels with the record, so a corner put back by undo is placed
  // with the same flag as the object it was read from.
  tessarel->InvokeTryPlaceBuildableCornerObjectSinglePlacement(
      originCellPosition, buildableCornerObjectSO, fourDirectionalDirection, eightDirectionalDirection, freeRotation,
      buildableObjectSORandomPrefab, worldPosition, cornerObjectOriginCellDirection, flags.ignoreCustomConditions,
      flags.ignoreReplacement, verticalGridIndex, flags.byPassEventsAndMessages, invokedAsSecondaryPlacement, placed,
      objectOffset, original);
}

bool CornerObjectPlacement::TakeOff(BuildableObjectDestroyer& destroyer, const std::string& uniqueID,
                                    bool byPassEventsAndMessages, bool detachInstead) {
  return destroyer.TryDestroyBuildableCornerObjectByUniqueID(uniqueID, byPassEventsAndMessages, detachInstead);
}

// Has no origin cell to read, so the world position alone locates the object.
FreeObjectPlacement FreeObjectPlacement::Of(const BuildableFreeObject& object) {
  return {object.GetOccupiedGridSystem(),
          object.GetObjectOriginWorldPosition(),
          object.GetBuildableObjectSO().As<BuildableFreeObjectSO>(),
          object.GetObjectFourDirectionalRotation(),
          object.GetObjectEightDirectionalRotation(),
          object.GetObjectFreeRotation(),
          object.GetObjectHitNormals(),
          object.GetBuildableObjectSORandomPrefab(),
          object.GetOccupiedVerticalGridIndex()};
}

void FreeObjectPlacement::Place(PlacementFlags flags, Ref<BuildableFreeObject>& placed,
                                Ref<BuildableFreeObject> original) {
  // `flags.ignoreReplacement` is not passed on, as this entry point has no parameter for it. The
  // prefab entry follows the output reference here, unlike in the other kinds.
  tessarel->InvokeTryPlaceBuildableFreeObjectSinglePlacement(
      buildableFreeObjectSO, worldPosition, fourDirectionalDirection, eightDirectionalDirection, freeRotation,
      hitNormals, flags.ignoreCustomConditions, verticalGridIndex, flags.byPassEventsAndMessages, placed,
      buildableObjectSORandomPrefab, original);
}

bool FreeObjectPlacement::TakeOff(BuildableObjectDestroyer& destroyer, const std::string& uniqueID,
                                  bool byPassEventsAndMessages, bool detachInstead) {
  return destroyer.TryDestroyBuildableFreeObjectByUniqueID(uniqueID, byPassEventsAndMessages, detachInstead);
}

// Placements.

template <class Placement>
PlaceBuildableObjectCommand<Placement>::PlaceBuildableObjectCommand(Placement placement, PlacementFlags flags,
                                                                    Ref<Object> originalObject)
    : placement(placement),
      ignoreCustomConditions(flags.ignoreCustomConditions),
      ignoreReplacement(flags.ignoreReplacement),
      byPassEventsAndMessages(flags.byPassEventsAndMessages),
      originalObject(originalObject),
      firstObjectSORandomPrefab(placement.buildableObjectSORandomPrefab) {
  // A plain placement moves nothing. Its original record then keeps an empty grid system, which is
  // what undo tests to know that there is nothing to put back.
  const Object* original = originalObject.Get();
  if (!original) return;
  // Read now, before execution moves the object and changes its cell and pose.
  originalObjectPlacement = Placement::Of(*original);
  // One put down beside the grid, as the editor puts its player units, has no origin cell to go back to: the mover
  // knows where it stood before it was picked up.
  Ref<BuildableObjectMover> mover;
  // The pose is taken only when the object holds no cells and is the very one the mover is
  // carrying; otherwise the mover's pose would belong to some other object. From here on, a set
  // pose selects the off-grid path in undo and redo.
  if (original->GetObjectCellPositionList().empty() && GridManager::Instance &&
      GridManager::Instance->TryGetBuildableObjectMover(mover) && mover->GetMovingObject() == originalObject) {
    originalOffGridPose = mover->GetMovingObjectOriginalPose();
  }
}

template <class Placement>
void PlaceBuildableObjectCommand<Placement>::Execute() {
  if (!placement.tessarel) return;
  // Places from the member record, so the prefab entry as it stands after the placement can be
  // read from the command. The entry from before it stays in `firstObjectSORandomPrefab`.
  placement.Place(Flags(), placedObject, originalObject);
  // A refused placement leaves the id as it was, which is empty on a first execution.
  if (placedObject) uniqueID = placedObject->GetUniqueID();
}

template <class Placement>
void PlaceBuildableObjectCommand<Placement>::Undo() {
  // Checked before anything is touched: without a destroyer the placed object could not be
  // removed, and putting the original back would leave two.
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  if (originalOffGridPose) {
    // Taken off its new cells and stood where it was, the very object, with nothing else about it changed.
    Placement::TakeOff(*destroyer, uniqueID, true, true);
    // This path moves the existing object instead of making one, so it can do nothing once that
    // object is gone.
    if (!originalObject) return;
    SceneObject& node = originalObject->Node();
    // The parent is set before the position and rotation, so that the pose is applied under the
    // parent it was recorded with.
    node.SetParent(originalOffGridPose->parent);
    node.SetPosition(originalOffGridPose->position);
    node.SetRotation(originalOffGridPose->rotation);
    // The other kinds fail this cast and are skipped. Emptying the list restores the state by
    // which the constructor recognised an object standing beside the grid.
    if (auto* grid = dynamic_cast<BuildableGridObject*>(originalObject.Get())) grid->SetObjectCellPositionList({});
    mode_pointer::Reattach(originalObject, GridManager::Instance);
    return;
  }
  // Must come before the restoring placement, since old and new cells can overlap. A two-cell
  // object moved from (2,0) to (3,0) covers (3,0) in both places, and that cell has to be free
  // again first.
  Placement::TakeOff(*destroyer, uniqueID, true, false);
  if (!originalObjectPlacement.tessarel) return;
  // A copy, because placing can advance the prefab entry. The record stays as first read, so each
  // later undo restores the same thing.
  Placement restoring = originalObjectPlacement;
  Ref<Object> restored;
  restoring.Place(RESTORING, restored, {});
  // Redo looks for the object under this id. For one moved from (2,3) to (5,3), undo removes it at
  // (5,3) and makes it again at (2,3) with the same id; redo then takes it off at (2,3) by that id
  // and places it at (5,3).
  Stamp(restored, uniqueID);
}

template <class Placement>
void PlaceBuildableObjectCommand<Placement>::Redo() {
  // Redo starts with a take-off too: after undoing a move, the restored original stands under the
  // recorded id and must go before the object is placed again.
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  // An object that went back beside the grid is placed again itself.
  Placement::TakeOff(*destroyer, uniqueID, true, originalOffGridPose.has_value());
  if (!placement.tessarel) return;
  // The first execution may have advanced the entry in `placement`. Going back to the saved one
  // repeats the original choice of prefab, and working on a copy leaves the member as execution
  // left it.
  Placement again = placement;
  again.buildableObjectSORandomPrefab = firstObjectSORandomPrefab;
  again.Place(Flags(), placedObject, originalObject);
  // Gives the new object the id from the first execution, so that a later take-off in the history,
  // recorded against that id, can be redone as well.
  Stamp(placedObject, uniqueID);
}

// Take-offs.

template <class Placement>
DestroyBuildableObjectCommand<Placement>::DestroyBuildableObjectCommand(Ref<Object> object,
                                                                        bool byPassEventsAndMessages,
                                                                        bool detachInstead)
    : destroyedObject(object), byPassEventsAndMessages(byPassEventsAndMessages), detachInstead(detachInstead) {
  // Id and record are read here because the object may no longer exist after execution. For an
  // empty reference both stay at their defaults, and the missing grid system makes undo return at
  // once.
  if (const Object* recorded = object.Get()) {
    uniqueID = recorded->GetUniqueID();
    placement = Placement::Of(*recorded);
  }
}

template <class Placement>
void DestroyBuildableObjectCommand<Placement>::Execute() {
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  // Redo runs through here as well. A failed repeat does not reset the flag, so it tells whether
  // the command ever took its object off, not how the last attempt went.
  if (Placement::TakeOff(*destroyer, uniqueID, byPassEventsAndMessages, detachInstead)) isDestructionSuccessful = true;
}

template <class Placement>
void DestroyBuildableObjectCommand<Placement>::Undo() {
  if (!placement.tessarel) return;
  // Placed from a copy for the same reason as in the place command: several rounds of undo and
  // redo must start from the same prefab entry.
  Placement restoring = placement;
  Ref<Object> restored;
  // Passing the recorded object lets a detached one be put back itself. If it was destroyed, the
  // record supplies what is needed to make a new one.
  restoring.Place(RESTORING, restored, destroyedObject);
  // Redo finds its target by id alone, so without this it would miss a newly made object.
  Stamp(restored, uniqueID);
}

// The template members are defined in this source file and the header declares these
// instantiations extern. A further kind needs its line in both places, or code that uses it will
// not link.
template class PlaceBuildableObjectCommand<GridObjectPlacement>;
template class PlaceBuildableObjectCommand<EdgeObjectPlacement>;
template class PlaceBuildableObjectCommand<CornerObjectPlacement>;
template class PlaceBuildableObjectCommand<FreeObjectPlacement>;
template class DestroyBuildableObjectCommand<GridObjectPlacement>;
template class DestroyBuildableObjectCommand<EdgeObjectPlacement>;
template class DestroyBuildableObjectCommand<CornerObjectPlacement>;
template class DestroyBuildableObjectCommand<FreeObjectPlacement>;

// Each kind's commands by name.

CommandPlaceBuildableGridObject::CommandPlaceBuildableGridObject(
    Ref<Tessarel> tessarel, Int2 originCellPosition, Vec3 worldPosition,
    Ref<BuildableGridObjectSO> buildableGridObjectSO, FourDirectionalRotation fourDirectionalDirection,
    std::optional<RandomPrefabs> randomPrefab, bool ignoreCustomConditions, bool ignoreReplacement,
    int verticalGridIndex, bool byPassEventsAndMessages, Ref<BuildableGridObject> originalBuildableGridObject)
    : PlaceBuildableObjectCommand({tessarel, originCellPosition, worldPosition, buildableGridObjectSO,
                                   fourDirectionalDirection, randomPrefab, verticalGridIndex},
                                  {ignoreCustomConditions, ignoreReplacement, byPassEventsAndMessages},
                                  originalBuildableGridObject) {}

// The record is built by position, so the braces must list the values in the field order of the
// edge record, not in the order of the entry point.
CommandPlaceBuildableEdgeObject::CommandPlaceBuildableEdgeObject(
    Ref<Tessarel> tessarel, Int2 originCellPosition, Vec3 worldPosition, Vec3 objectOffset,
    Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, FourDirectionalRotation fourDirectionalDirection,
    bool isObjectFlipped, CornerObjectCellDirection cornerObjectOriginCellDirection,
    std::optional<RandomPrefabs> randomPrefab, bool ignoreCustomConditions, bool ignoreReplacement,
    int verticalGridIndex, bool byPassEventsAndMessages, Ref<BuildableEdgeObject> originalBuildableEdgeObject)
    : PlaceBuildableObjectCommand(
          {tessarel, originCellPosition, worldPosition, objectOffset, buildableEdgeObjectSO, fourDirectionalDirection,
           isObjectFlipped, cornerObjectOriginCellDirection, randomPrefab, verticalGridIndex},
          {ignoreCustomConditions, ignoreReplacement, byPassEventsAndMessages}, originalBuildableEdgeObject) {}

// Four-way, eight-way and free rotation sit next to each other in the record and must stay in that
// order; the secondary placement flag closes it.
CommandPlaceBuildableCornerObject::CommandPlaceBuildableCornerObject(
    Ref<Tessarel> tessarel, Int2 originCellPosition, Vec3 worldPosition, Vec3 objectOffset,
    Ref<BuildableCornerObjectSO> buildableCornerObjectSO, FourDirectionalRotation fourDirectionalDirection,
    EightDirectionalRotation eightDirectionalDirection, float freeRotation,
    CornerObjectCellDirection cornerObjectOriginCellDirection, std::optional<RandomPrefabs> randomPrefab,
    bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
    bool invokedAsSecondaryPlacement, Ref<BuildableCornerObject> originalBuildableCornerObject)
    : PlaceBuildableObjectCommand(
          {tessarel, originCellPosition, worldPosition, objectOffset, buildableCornerObjectSO, fourDirectionalDirection,
           eightDirectionalDirection, freeRotation, cornerObjectOriginCellDirection, randomPrefab, verticalGridIndex,
           invokedAsSecondaryPlacement},
          {ignoreCustomConditions, ignoreReplacement, byPassEventsAndMessages}, originalBuildableCornerObject) {}

// Takes no replacement flag and fills that slot with false, because the free record's placement
// does not read it.
CommandPlaceBuildableFreeObject::CommandPlaceBuildableFreeObject(
    Ref<Tessarel> tessarel, Vec3 worldPosition, Ref<BuildableFreeObjectSO> buildableFreeObjectSO,
    FourDirectionalRotation fourDirectionalDirection, EightDirectionalRotation eightDirectionalDirection,
    float freeRotation, Vec3 hitNormals, std::optional<RandomPrefabs> randomPrefab, bool ignoreCustomConditions,
    int verticalGridIndex, bool byPassEventsAndMessages, Ref<BuildableFreeObject> originalBuildableFreeObject)
    : PlaceBuildableObjectCommand(
          {tessarel, worldPosition, buildableFreeObjectSO, fourDirectionalDirection, eightDirectionalDirection,
           freeRotation, hitNormals, randomPrefab, verticalGridIndex},
          {ignoreCustomConditions, false, byPassEventsAndMessages}, originalBuildableFreeObject) {}

}  // namespace velkor
