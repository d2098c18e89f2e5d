#include "game/placement/grid/grid_commands.h"

#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {
namespace {

Ref<BuildableObjectDestroyer> Destroyer() {
  Ref<BuildableObjectDestroyer> destroyer;
  if (!GridManager::Instance || !GridManager::Instance->TryGetBuildableObjectDestroyer(destroyer)) return {};
  return destroyer;
}

Int2 OriginCellOf(const BuildableObject& object) {
  std::optional<std::vector<Int2>> cells;
  return object.GetObjectOriginCellPosition(cells);
}

/// The id that a re-made object carries on.
template <class Object>
void Stamp(const Ref<Object>& object, const std::string& uniqueID) {
  if (object) object->SetUniqueID(uniqueID);
}

}  // namespace

// Grid objects.

CommandPlaceBuildableGridObject::CommandPlaceBuildableGridObject(
    Ref<Tessarel> tessarel, Int2 originCellPosition, Vec3 worldPosition,
    Ref<BuildableGridObjectSO> buildableGridObjectSO, FourDirectionalRotation fourDirectionalDirection,
    std::optional<RandomPrefabs> randomPrefab, bool ignoreCustomConditions, bool ignoreReplacement,
    int verticalGridIndex, bool byPassEventsAndMessages, Ref<BuildableGridObject> originalBuildableGridObject)
    : tessarel(tessarel),
      originCellPosition(originCellPosition),
      worldPosition(worldPosition),
      buildableGridObjectSO(buildableGridObjectSO),
      fourDirectionalDirection(fourDirectionalDirection),
      buildableObjectSORandomPrefab(randomPrefab),
      ignoreCustomConditions(ignoreCustomConditions),
      ignoreReplacement(ignoreReplacement),
      verticalGridIndex(verticalGridIndex),
      byPassEventsAndMessages(byPassEventsAndMessages),
      originalBuildableGridObject(originalBuildableGridObject),
      firstObjectSORandomPrefab(randomPrefab) {
  if (const BuildableGridObject* original = originalBuildableGridObject.Get()) {
    originalObjectTessarel = original->GetOccupiedGridSystem();
    originalObjectOriginCellPosition = OriginCellOf(*original);
    originalObjectWorldPosition = original->GetObjectOriginWorldPosition();
    originalObjectBuildableGridObjectSO = original->GetBuildableObjectSO().As<BuildableGridObjectSO>();
    originalObjectFourDirectionalDirection = original->GetObjectFourDirectionalRotation();
    originalObjectBuildableObjectSORandomPrefab = original->GetBuildableObjectSORandomPrefab();
    originalObjectVerticalGridIndex = original->GetOccupiedVerticalGridIndex();
  }
}

void CommandPlaceBuildableGridObject::Execute() {
  if (!tessarel) return;
  tessarel->InvokeTryPlaceBuildableGridObjectSinglePlacement(
      originCellPosition, worldPosition, buildableGridObjectSO, fourDirectionalDirection, buildableObjectSORandomPrefab,
      ignoreCustomConditions, ignoreReplacement, verticalGridIndex, byPassEventsAndMessages, buildableGridObject,
      originalBuildableGridObject);
  if (buildableGridObject) uniqueID = buildableGridObject->GetUniqueID();
}

void CommandPlaceBuildableGridObject::Undo() {
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  destroyer->TryDestroyBuildableGridObjectByUniqueID(uniqueID, true, false);
  if (!originalObjectTessarel) return;
  std::optional<RandomPrefabs> randomPrefab = originalObjectBuildableObjectSORandomPrefab;
  Ref<BuildableGridObject> restored;
  originalObjectTessarel->InvokeTryPlaceBuildableGridObjectSinglePlacement(
      originalObjectOriginCellPosition, originalObjectWorldPosition, originalObjectBuildableGridObjectSO,
      originalObjectFourDirectionalDirection, randomPrefab, true, true, originalObjectVerticalGridIndex, true, restored,
      {});
  Stamp(restored, uniqueID);
}

void CommandPlaceBuildableGridObject::Redo() {
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  destroyer->TryDestroyBuildableGridObjectByUniqueID(uniqueID, true, false);
  if (!tessarel) return;
  std::optional<RandomPrefabs> randomPrefab = firstObjectSORandomPrefab;
  tessarel->InvokeTryPlaceBuildableGridObjectSinglePlacement(
      originCellPosition, worldPosition, buildableGridObjectSO, fourDirectionalDirection, randomPrefab,
      ignoreCustomConditions, ignoreReplacement, verticalGridIndex, byPassEventsAndMessages, buildableGridObject,
      originalBuildableGridObject);
  Stamp(buildableGridObject, uniqueID);
}

CommandDestroyBuildableGridObject::CommandDestroyBuildableGridObject(Ref<BuildableGridObject> buildableGridObject,
                                                                     bool byPassEventsAndMessages, bool detachInstead)
    : buildableGridObject(buildableGridObject),
      byPassEventsAndMessages(byPassEventsAndMessages),
      detachInstead(detachInstead) {
  if (const BuildableGridObject* object = buildableGridObject.Get()) {
    uniqueID = object->GetUniqueID();
    tessarel = object->GetOccupiedGridSystem();
    originCellPosition = OriginCellOf(*object);
    worldPosition = object->GetObjectOriginWorldPosition();
    buildableGridObjectSO = object->GetBuildableObjectSO().As<BuildableGridObjectSO>();
    fourDirectionalDirection = object->GetObjectFourDirectionalRotation();
    buildableObjectSORandomPrefab = object->GetBuildableObjectSORandomPrefab();
    verticalGridIndex = object->GetOccupiedVerticalGridIndex();
  }
}

void CommandDestroyBuildableGridObject::Execute() {
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  if (destroyer->TryDestroyBuildableGridObjectByUniqueID(uniqueID, byPassEventsAndMessages, detachInstead)) {
    isDestructionSuccessful = true;
  }
}

void CommandDestroyBuildableGridObject::Undo() {
  if (!tessarel) return;
  std::optional<RandomPrefabs> randomPrefab = buildableObjectSORandomPrefab;
  Ref<BuildableGridObject> restored;
  tessarel->InvokeTryPlaceBuildableGridObjectSinglePlacement(originCellPosition, worldPosition, buildableGridObjectSO,
                                                             fourDirectionalDirection, randomPrefab, true, true,
                                                             verticalGridIndex, true, restored, buildableGridObject);
  Stamp(restored, uniqueID);
}

// Edge objects.

CommandPlaceBuildableEdgeObject::CommandPlaceBuildableEdgeObject(
    Ref<Tessarel> tessarel, Int2 originCellPosition, Vec3 worldPosition, Vec3 objectOffset,
    Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, FourDirectionalRotation fourDirectionalDirection,
    bool isObjectFlipped, CornerObjectCellDirection cornerObjectOriginCellDirection,
    std::optional<RandomPrefabs> randomPrefab, bool ignoreCustomConditions, bool ignoreReplacement,
    int verticalGridIndex, bool byPassEventsAndMessages, Ref<BuildableEdgeObject> originalBuildableEdgeObject)
    : tessarel(tessarel),
      originCellPosition(originCellPosition),
      worldPosition(worldPosition),
      objectOffset(objectOffset),
      buildableEdgeObjectSO(buildableEdgeObjectSO),
      fourDirectionalDirection(fourDirectionalDirection),
      isObjectFlipped(isObjectFlipped),
      cornerObjectOriginCellDirection(cornerObjectOriginCellDirection),
      buildableObjectSORandomPrefab(randomPrefab),
      ignoreCustomConditions(ignoreCustomConditions),
      ignoreReplacement(ignoreReplacement),
      verticalGridIndex(verticalGridIndex),
      byPassEventsAndMessages(byPassEventsAndMessages),
      originalBuildableEdgeObject(originalBuildableEdgeObject),
      firstObjectSORandomPrefab(randomPrefab) {
  if (const BuildableEdgeObject* original = originalBuildableEdgeObject.Get()) {
    originalObjectTessarel = original->GetOccupiedGridSystem();
    originalObjectOriginCellPosition = OriginCellOf(*original);
    originalObjectWorldPosition = original->GetObjectOriginWorldPosition();
    originalObjectOffset = original->GetObjectOffset();
    originalObjectBuildableEdgeObjectSO = original->GetBuildableObjectSO().As<BuildableEdgeObjectSO>();
    originalObjectFourDirectionalDirection = original->GetObjectFourDirectionalRotation();
    isOriginalObjectFlipped = original->GetIsObjectFlipped();
    originalCornerObjectOriginCellDirection = original->GetCornerObjectOriginCellDirection();
    originalObjectBuildableObjectSORandomPrefab = original->GetBuildableObjectSORandomPrefab();
    originalObjectVerticalGridIndex = original->GetOccupiedVerticalGridIndex();
  }
}

void CommandPlaceBuildableEdgeObject::Execute() {
  if (!tessarel) return;
  tessarel->InvokeTryPlaceBuildableEdgeObjectSinglePlacement(
      originCellPosition, buildableEdgeObjectSO, fourDirectionalDirection, isObjectFlipped,
      buildableObjectSORandomPrefab, worldPosition, cornerObjectOriginCellDirection, ignoreCustomConditions,
      ignoreReplacement, verticalGridIndex, byPassEventsAndMessages, buildableEdgeObject, objectOffset,
      originalBuildableEdgeObject);
  if (buildableEdgeObject) uniqueID = buildableEdgeObject->GetUniqueID();
}

void CommandPlaceBuildableEdgeObject::Undo() {
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  destroyer->TryDestroyBuildableEdgeObjectByUniqueID(uniqueID, true, false);
  if (!originalObjectTessarel) return;
  std::optional<RandomPrefabs> randomPrefab = originalObjectBuildableObjectSORandomPrefab;
  Ref<BuildableEdgeObject> restored;
  originalObjectTessarel->InvokeTryPlaceBuildableEdgeObjectSinglePlacement(
      originalObjectOriginCellPosition, originalObjectBuildableEdgeObjectSO, originalObjectFourDirectionalDirection,
      isOriginalObjectFlipped, randomPrefab, originalObjectWorldPosition, originalCornerObjectOriginCellDirection, true,
      true, originalObjectVerticalGridIndex, true, restored, originalObjectOffset, {});
  Stamp(restored, uniqueID);
}

void CommandPlaceBuildableEdgeObject::Redo() {
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  destroyer->TryDestroyBuildableEdgeObjectByUniqueID(uniqueID, true, false);
  if (!tessarel) return;
  std::optional<RandomPrefabs> randomPrefab = firstObjectSORandomPrefab;
  tessarel->InvokeTryPlaceBuildableEdgeObjectSinglePlacement(
      originCellPosition, buildableEdgeObjectSO, fourDirectionalDirection, isObjectFlipped, randomPrefab, worldPosition,
      cornerObjectOriginCellDirection, ignoreCustomConditions, ignoreReplacement, verticalGridIndex,
      byPassEventsAndMessages, buildableEdgeObject, objectOffset, originalBuildableEdgeObject);
  Stamp(buildableEdgeObject, uniqueID);
}

CommandDestroyBuildableEdgeObject::CommandDestroyBuildableEdgeObject(Ref<BuildableEdgeObject> buildableEdgeObject,
                                                                     bool byPassEventsAndMessages, bool detachInstead)
    : buildableEdgeObject(buildableEdgeObject),
      byPassEventsAndMessages(byPassEventsAndMessages),
      detachInstead(detachInstead) {
  if (const BuildableEdgeObject* object = buildableEdgeObject.Get()) {
    uniqueID = object->GetUniqueID();
    tessarel = object->GetOccupiedGridSystem();
    originCellPosition = OriginCellOf(*object);
    objectOffset = object->GetObjectOffset();
    worldPosition = object->GetObjectOriginWorldPosition();
    buildableEdgeObjectSO = object->GetBuildableObjectSO().As<BuildableEdgeObjectSO>();
    fourDirectionalDirection = object->GetObjectFourDirectionalRotation();
    isObjectFlipped = object->GetIsObjectFlipped();
    cornerObjectOriginCellDirection = object->GetCornerObjectOriginCellDirection();
    buildableObjectSORandomPrefab = object->GetBuildableObjectSORandomPrefab();
    verticalGridIndex = object->GetOccupiedVerticalGridIndex();
  }
}

void CommandDestroyBuildableEdgeObject::Execute() {
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  if (destroyer->TryDestroyBuildableEdgeObjectByUniqueID(uniqueID, byPassEventsAndMessages, detachInstead)) {
    isDestructionSuccessful = true;
  }
}

void CommandDestroyBuildableEdgeObject::Undo() {
  if (!tessarel) return;
  std::optional<RandomPrefabs> randomPrefab = buildableObjectSORandomPrefab;
  Ref<BuildableEdgeObject> restored;
  tessarel->InvokeTryPlaceBuildableEdgeObjectSinglePlacement(
      originCellPosition, buildableEdgeObjectSO, fourDirectionalDirection, isObjectFlipped, randomPrefab, worldPosition,
      cornerObjectOriginCellDirection, true, true, verticalGridIndex, true, restored, objectOffset,
      buildableEdgeObject);
  Stamp(restored, uniqueID);
}

// Corner objects.

CommandPlaceBuildableCornerObject::CommandPlaceBuildableCornerObject(
    Ref<Tessarel> tessarel, Int2 originCellPosition, Vec3 worldPosition, Vec3 objectOffset,
    Ref<BuildableCornerObjectSO> buildableCornerObjectSO, FourDirectionalRotation fourDirectionalDirection,
    EightDirectionalRotation eightDirectionalDirection, float freeRotation,
    CornerObjectCellDirection cornerObjectOriginCellDirection, std::optional<RandomPrefabs> randomPrefab,
    bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
    bool invokedAsSecondaryPlacement, Ref<BuildableCornerObject> originalBuildableCornerObject)
    : tessarel(tessarel),
      originCellPosition(originCellPosition),
      worldPosition(worldPosition),
      objectOffset(objectOffset),
      buildableCornerObjectSO(buildableCornerObjectSO),
      fourDirectionalDirection(fourDirectionalDirection),
      eightDirectionalDirection(eightDirectionalDirection),
      freeRotation(freeRotation),
      cornerObjectOriginCellDirection(cornerObjectOriginCellDirection),
      buildableObjectSORandomPrefab(randomPrefab),
      ignoreCustomConditions(ignoreCustomConditions),
      ignoreReplacement(ignoreReplacement),
      verticalGridIndex(verticalGridIndex),
      byPassEventsAndMessages(byPassEventsAndMessages),
      originalBuildableCornerObject(originalBuildableCornerObject),
      invokedAsSecondaryPlacement(invokedAsSecondaryPlacement),
      firstObjectSORandomPrefab(randomPrefab) {
  if (const BuildableCornerObject* original = originalBuildableCornerObject.Get()) {
    originalObjectTessarel = original->GetOccupiedGridSystem();
    originalObjectOriginCellPosition = OriginCellOf(*original);
    originalObjectWorldPosition = original->GetObjectOriginWorldPosition();
    originalObjectOffset = original->GetObjectOffset();
    originalObjectBuildableCornerObjectSO = original->GetBuildableObjectSO().As<BuildableCornerObjectSO>();
    originalObjectFourDirectionalDirection = original->GetObjectFourDirectionalRotation();
    originalObjectEightDirectionalDirection = original->GetObjectEightDirectionalRotation();
    originalObjectfreeRotation = original->GetObjectFreeRotation();
    originalCornerObjectOriginCellDirection = original->GetCornerObjectOriginCellDirection();
    originalObjectBuildableObjectSORandomPrefab = original->GetBuildableObjectSORandomPrefab();
    originalObjectVerticalGridIndex = original->GetOccupiedVerticalGridIndex();
    originalObjectInvokedAsSecondaryPlacement = original->GetIsObjectInvokedAsSecondaryPlacement();
  }
}

void CommandPlaceBuildableCornerObject::Execute() {
  if (!tessarel) return;
  tessarel->InvokeTryPlaceBuildableCornerObjectSinglePlacement(
      originCellPosition, buildableCornerObjectSO, fourDirectionalDirection, eightDirectionalDirection, freeRotation,
      buildableObjectSORandomPrefab, worldPosition, cornerObjectOriginCellDirection, ignoreCustomConditions,
      ignoreReplacement, verticalGridIndex, byPassEventsAndMessages, invokedAsSecondaryPlacement, buildableCornerObject,
      objectOffset, originalBuildableCornerObject);
  if (buildableCornerObject) uniqueID = buildableCornerObject->GetUniqueID();
}

void CommandPlaceBuildableCornerObject::Undo() {
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  destroyer->TryDestroyBuildableCornerObjectByUniqueID(uniqueID, true, false);
  if (!originalObjectTessarel) return;
  std::optional<RandomPrefabs> randomPrefab = originalObjectBuildableObjectSORandomPrefab;
  Ref<BuildableCornerObject> restored;
  originalObjectTessarel->InvokeTryPlaceBuildableCornerObjectSinglePlacement(
      originalObjectOriginCellPosition, originalObjectBuildableCornerObjectSO, originalObjectFourDirectionalDirection,
      originalObjectEightDirectionalDirection, originalObjectfreeRotation, randomPrefab, originalObjectWorldPosition,
      originalCornerObjectOriginCellDirection, true, true, originalObjectVerticalGridIndex, true,
      originalObjectInvokedAsSecondaryPlacement, restored, originalObjectOffset, {});
  Stamp(restored, uniqueID);
}

void CommandPlaceBuildableCornerObject::Redo() {
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  destroyer->TryDestroyBuildableCornerObjectByUniqueID(uniqueID, true, false);
  if (!tessarel) return;
  std::optional<RandomPrefabs> randomPrefab = firstObjectSORandomPrefab;
  tessarel->InvokeTryPlaceBuildableCornerObjectSinglePlacement(
      originCellPosition, buildableCornerObjectSO, fourDirectionalDirection, eightDirectionalDirection, freeRotation,
      randomPrefab, worldPosition, cornerObjectOriginCellDirection, ignoreCustomConditions, ignoreReplacement,
      verticalGridIndex, byPassEventsAndMessages, invokedAsSecondaryPlacement, buildableCornerObject, objectOffset,
      originalBuildableCornerObject);
  Stamp(buildableCornerObject, uniqueID);
}

CommandDestroyBuildableCornerObject::CommandDestroyBuildableCornerObject(
    Ref<BuildableCornerObject> buildableCornerObject, bool byPassEventsAndMessages, bool detachInstead)
    : buildableCornerObject(buildableCornerObject),
      byPassEventsAndMessages(byPassEventsAndMessages),
      detachInstead(detachInstead) {
  if (const BuildableCornerObject* object = buildableCornerObject.Get()) {
    uniqueID = object->GetUniqueID();
    tessarel = object->GetOccupiedGridSystem();
    originCellPosition = OriginCellOf(*object);
    objectOffset = object->GetObjectOffset();
    worldPosition = object->GetObjectOriginWorldPosition();
    buildableCornerObjectSO = object->GetBuildableObjectSO().As<BuildableCornerObjectSO>();
    fourDirectionalDirection = object->GetObjectFourDirectionalRotation();
    eightDirectionalDirection = object->GetObjectEightDirectionalRotation();
    freeRotation = object->GetObjectFreeRotation();
    cornerObjectOriginCellDirection = object->GetCornerObjectOriginCellDirection();
    buildableObjectSORandomPrefab = object->GetBuildableObjectSORandomPrefab();
    verticalGridIndex = object->GetOccupiedVerticalGridIndex();
    invokedAsSecondaryPlacement = object->GetIsObjectInvokedAsSecondaryPlacement();
  }
}

void CommandDestroyBuildableCornerObject::Execute() {
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  if (destroyer->TryDestroyBuildableCornerObjectByUniqueID(uniqueID, byPassEventsAndMessages, detachInstead)) {
    isDestructionSuccessful = true;
  }
}

void CommandDestroyBuildableCornerObject::Undo() {
  if (!tessarel) return;
  std::optional<RandomPrefabs> randomPrefab = buildableObjectSORandomPrefab;
  Ref<BuildableCornerObject> restored;
  tessarel->InvokeTryPlaceBuildableCornerObjectSinglePlacement(
      originCellPosition, buildableCornerObjectSO, fourDirectionalDirection, eightDirectionalDirection, freeRotation,
      randomPrefab, worldPosition, cornerObjectOriginCellDirection, true, true, verticalGridIndex, true,
      invokedAsSecondaryPlacement, restored, objectOffset, buildableCornerObject);
  Stamp(restored, uniqueID);
}

// Free objects.

CommandPlaceBuildableFreeObject::CommandPlaceBuildableFreeObject(
    Ref<Tessarel> tessarel, Vec3 worldPosition, Ref<BuildableFreeObjectSO> buildableFreeObjectSO,
    FourDirectionalRotation fourDirectionalDirection, EightDirectionalRotation eightDirectionalDirection,
    float freeRotation, Vec3 hitNormals, std::optional<RandomPrefabs> randomPrefab, bool ignoreCustomConditions,
    int verticalGridIndex, bool byPassEventsAndMessages, Ref<BuildableFreeObject> originalBuildableFreeObject)
    : tessarel(tessarel),
      worldPosition(worldPosition),
      buildableFreeObjectSO(buildableFreeObjectSO),
      fourDirectionalDirection(fourDirectionalDirection),
      eightDirectionalDirection(eightDirectionalDirection),
      freeRotation(freeRotation),
      hitNormals(hitNormals),
      buildableObjectSORandomPrefab(randomPrefab),
      ignoreCustomConditions(ignoreCustomConditions),
      verticalGridIndex(verticalGridIndex),
      byPassEventsAndMessages(byPassEventsAndMessages),
      originalBuildableFreeObject(originalBuildableFreeObject),
      firstObjectSORandomPrefab(randomPrefab) {
  if (const BuildableFreeObject* original = originalBuildableFreeObject.Get()) {
    originalObjectTessarel = original->GetOccupiedGridSystem();
    originalObjectWorldPosition = original->GetObjectOriginWorldPosition();
    originalObjectBuildableFreeObjectSO = original->GetBuildableObjectSO().As<BuildableFreeObjectSO>();
    originalObjectFourDirectionalDirection = original->GetObjectFourDirectionalRotation();
    originalObjectEightDirectionalDirection = original->GetObjectEightDirectionalRotation();
    originalObjectFreeRotation = original->GetObjectFreeRotation();
    originalObjectHitNormals = original->GetObjectHitNormals();
    originalObjectBuildableObjectSORandomPrefab = original->GetBuildableObjectSORandomPrefab();
    originalObjectVerticalGridIndex = original->GetOccupiedVerticalGridIndex();
  }
}

void CommandPlaceBuildableFreeObject::Execute() {
  if (!tessarel) return;
  tessarel->InvokeTryPlaceBuildableFreeObjectSinglePlacement(
      buildableFreeObjectSO, worldPosition, fourDirectionalDirection, eightDirectionalDirection, freeRotation,
      hitNormals, ignoreCustomConditions, verticalGridIndex, byPassEventsAndMessages, buildableFreeObject,
      buildableObjectSORandomPrefab, originalBuildableFreeObject);
  if (buildableFreeObject) uniqueID = buildableFreeObject->GetUniqueID();
}

void CommandPlaceBuildableFreeObject::Undo() {
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  destroyer->TryDestroyBuildableFreeObjectByUniqueID(uniqueID, true, false);
  if (!originalObjectTessarel) return;
  Ref<BuildableFreeObject> restored;
  originalObjectTessarel->InvokeTryPlaceBuildableFreeObjectSinglePlacement(
      originalObjectBuildableFreeObjectSO, originalObjectWorldPosition, originalObjectFourDirectionalDirection,
      originalObjectEightDirectionalDirection, originalObjectFreeRotation, originalObjectHitNormals, true,
      originalObjectVerticalGridIndex, true, restored, originalObjectBuildableObjectSORandomPrefab, {});
  Stamp(restored, uniqueID);
}

void CommandPlaceBuildableFreeObject::Redo() {
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  destroyer->TryDestroyBuildableFreeObjectByUniqueID(uniqueID, true, false);
  if (!tessarel) return;
  tessarel->InvokeTryPlaceBuildableFreeObjectSinglePlacement(
      buildableFreeObjectSO, worldPosition, fourDirectionalDirection, eightDirectionalDirection, freeRotation,
      hitNormals, ignoreCustomConditions, verticalGridIndex, byPassEventsAndMessages, buildableFreeObject,
      firstObjectSORandomPrefab, originalBuildableFreeObject);
  Stamp(buildableFreeObject, uniqueID);
}

CommandDestroyBuildableFreeObject::CommandDestroyBuildableFreeObject(Ref<BuildableFreeObject> buildableFreeObject,
                                                                     bool byPassEventsAndMessages, bool detachInstead)
    : buildableFreeObject(buildableFreeObject),
      byPassEventsAndMessages(byPassEventsAndMessages),
      detachInstead(detachInstead) {
  if (const BuildableFreeObject* object = buildableFreeObject.Get()) {
    uniqueID = object->GetUniqueID();
    tessarel = object->GetOccupiedGridSystem();
    worldPosition = object->GetObjectOriginWorldPosition();
    buildableFreeObjectSO = object->GetBuildableObjectSO().As<BuildableFreeObjectSO>();
    fourDirectionalDirection = object->GetObjectFourDirectionalRotation();
    eightDirectionalDirection = object->GetObjectEightDirectionalRotation();
    freeRotation = object->GetObjectFreeRotation();
    hitNormals = object->GetObjectHitNormals();
    buildableObjectSORandomPrefab = object->GetBuildableObjectSORandomPrefab();
    verticalGridIndex = object->GetOccupiedVerticalGridIndex();
  }
}

void CommandDestroyBuildableFreeObject::Execute() {
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  if (!destroyer) return;
  if (destroyer->TryDestroyBuildableFreeObjectByUniqueID(uniqueID, byPassEventsAndMessages, detachInstead)) {
    isDestructionSuccessful = true;
  }
}

void CommandDestroyBuildableFreeObject::Undo() {
  if (!tessarel) return;
  Ref<BuildableFreeObject> restored;
  tessarel->InvokeTryPlaceBuildableFreeObjectSinglePlacement(
      buildableFreeObjectSO, worldPosition, fourDirectionalDirection, eightDirectionalDirection, freeRotation,
      hitNormals, true, verticalGridIndex, true, restored, buildableObjectSORandomPrefab, buildableFreeObject);
  Stamp(restored, uniqueID);
}

}  // namespace velkor
