/*
 * Gathers the live scene's grid settings and built objects into save records, and applies such
 * records back to a scene. Saving copies each object's state into a record through its getters.
 * Loading runs the other way: grid settings are applied first, because the objects are then placed
 * again on those grids, and each placed object finally has its saved state written over it. The
 * hub, GridManager::Instance, supplies the grids, the list of built objects and the destroyer, so
 * without it both saving and loading do nothing. The input methods only start the save system,
 * which comes back here through the hub.
 */
#include "game/placement/save/grid_save_and_load_manager.h"

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_built_objects_manager.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

const RegisterTypes<GridSaveAndLoadManager> registered;

/// The registered grid system of that id; the last of several.
Ref<Tessarel> GridSystemOf(std::string_view gridUniqueID) {
  // The loop has no early exit, so a later grid with the same id replaces an earlier match. The
  // result is empty when no grid matches, and the loader then skips the record.
  Ref<Tessarel> found;
  for (const Ref<Tessarel>& grid : GridManager::Instance->GetTessarelSystemsList()) {
    if (grid && grid->GetGridUniqueID() == gridUniqueID) found = grid;
  }
  return found;
}

// Level indices count from 0: a grid with 3 levels accepts 0, 1 and 2, and refuses 3 and -1. The
// loader asks this before it destroys anything, so a record for a level the grid lacks never
// reaches the placement.
bool HasLevel(Tessarel& grid, int verticalGridIndex) {
  return verticalGridIndex >= 0 && verticalGridIndex < grid.GetVerticalGridsCount();
}

/// A record whose grid system and definition of a placeable kind this scene has.
struct ResolvedRecord {
  // Borrowed from the caller's list of records, which must neither change nor go away until the
  // load has finished with it.
  const BuiltObjectSaveData* record;
  Ref<Tessarel> gridSystem;
};

// The kinds accepted here must stay the same as the branches of PlaceAgain. A kind accepted here
// without a branch there would pass the check, have the scene cleared for it and then come back as
// no object.
bool IsPlaceableKind(const Ref<BuildableObjectSO>& definition) {
  return definition.Is<BuildableGridObjectSO>() || definition.Is<BuildableEdgeObjectSO>() ||
         definition.Is<BuildableCornerObjectSO>() || definition.Is<BuildableFreeObjectSO>();
}

/// Places a new object of the record's kind through its grid system's single-placement initialiser, bypassing the
/// build conditions, events and messages, at the saved origin plus offset.
Ref<BuildableObject> PlaceAgain(const BuiltObjectSaveData& o, Tessarel& grid) {
  // The origin and the offset are saved apart and added here: an origin of (4, 0, 2) with an
  // offset of (0.5, 0, 0) places at (4.5, 0, 2). ApplyTo later writes the two back separately.
  const Vec3 at = o.objectOriginWorldPosition + o.objectOffset;
  const int level = o.occupiedVerticalGridIndex;
  // A local copy, since the record is const and the initialisers are handed this variable itself.
  // It is empty when the saved entry could not be found in the definition's list.
  std::optional<RandomPrefabs> entry = o.buildableObjectSORandomPrefab;
  if (const auto definition = o.buildableObjectSO.As<BuildableGridObjectSO>()) {
    Ref<BuildableGridObject> placed;
    // The initialiser's own result is not looked at. Success is judged by whether `placed` was
    // filled in, and the caller counts an empty reference as a skipped object. The other three
    // kinds work the same way.
    grid.TryInitializeBuildableGridObjectSinglePlacement(at, definition, o.objectFourDirectionalRotation, true, true,
                                                         level, true, placed, entry, {});
    return placed;
  }
  if (const auto definition = o.buildableObjectSO.As<BuildableEdgeObjectSO>()) {
    Ref<BuildableEdgeObject> placed;
    grid.TryInitializeBuildableEdgeObjectSinglePlacement(at, definition, o.objectFourDirectionalRotation,
                                                         o.isObjectFlipped, true, true, level, true, placed, entry, {});
    return placed;
  }
  // Corner and free objects are handed the four-way, eight-way and free rotations together, where
  // grid and edge objects take the four-way rotation alone.
  if (const auto definition = o.buildableObjectSO.As<BuildableCornerObjectSO>()) {
    Ref<BuildableCornerObject> placed;
    grid.TryInitializeBuildableCornerObjectSinglePlacement(at, definition, o.objectFourDirectionalRotation,
                                                           o.objectEightDirectionalRotation, o.objectFreeRotation, true,
                                                           true, level, true, placed, entry, {});
    return placed;
  }
  if (const auto definition = o.buildableObjectSO.As<BuildableFreeObjectSO>()) {
    Ref<BuildableFreeObject> placed;
    grid.TryInitializeBuildableFreeObjectSinglePlacement(at, definition, o.objectFourDirectionalRotation,
                                                         o.objectEightDirectionalRotation, o.objectFreeRotation,
                                                         o.hitNormals, true, level, true, placed, entry, {});
    return placed;
  }
  // Reached only by a definition of none of the four kinds, which the loader has already filtered
  // out with IsPlaceableKind.
  return {};
}

/// A grid object that holds none of the grid's cells was set down beside it, where the grid could not take it; it
/// comes back so, where it stood.
bool StoodBesideGrid(const BuiltObjectSaveData& o) {
  // The test is limited to grid objects, so an edge, corner or free object with an empty cell list
  // still goes through PlaceAgain.
  return o.buildableObjectSO.Is<BuildableGridObjectSO>() && o.objectCellPositionList.empty();
}

/// A new copy of the record's template beside the grid, holding no cells, listed as built like the others.
Ref<BuildableObject> PutBesideGrid(const BuiltObjectSaveData& o) {
  const auto definition = o.buildableObjectSO.As<BuildableGridObjectSO>();
  std::optional<RandomPrefabs> entry = o.buildableObjectSORandomPrefab;
  // A record without a usable entry falls back on the first one in the definition's list, so the
  // object still comes back, though perhaps with another template than it had.
  if (!entry && definition && !definition->randomPrefabs.empty()) entry = definition->randomPrefabs.front();
  if (!entry || !entry->objectPrefab) return {};
  // The rotation was saved as Euler angles by BuiltObjectSaveData::Of and is turned back into a
  // quaternion here. It has to be given now, because ApplyTo restores the position but not the
  // turn.
  const Ref<SceneObject> copy =
      Instantiate(entry->objectPrefab, o.savedTransformLocalPosition, Quat::Euler(o.savedTransformLocalRotation));
  if (!copy) return {};
  const auto placed = copy->GetComponent<BuildableGridObject>();
  if (!placed) {
    // A template without the grid object component cannot be tracked as a built object, so its
    // copy is removed at once instead of staying in the scene as a stray.
    DestroyImmediate(copy);
    return {};
  }
  Ref<GridBuiltObjectsManager> built;
  // No grid initialiser runs for this object, so it is listed by hand. Save walks that list, and
  // an object left out of it would be missing from the next save.
  if (GridManager::Instance->TryGetGridBuiltObjectsManager(built)) built->AddBuiltObject(placed);
  return placed;
}

}  // namespace

void GridSaveAndLoadManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, localSavePath, saveFileName, saveExtention, saveAndLoadGridSystemData,
                saveAndLoadBuiltObjectsData);
}

// The save system asks the hub for the scene's manager, so the settings and switches used are
// those of the manager the hub knows. The outcome is dropped here; the save system has already
// logged it.
void GridSaveAndLoadManager::SetInputSave() { TessarelSaveSystem::Save(); }
void GridSaveAndLoadManager::SetInputLoad() { TessarelSaveSystem::Load(); }

// Saving.

BuiltObjectSaveData BuiltObjectSaveData::Of(const BuildableObject& object) {
  BuiltObjectSaveData o;
  o.buildableObjectUniqueID = object.GetUniqueID();
  o.gridAxis = object.GetGridAxis();
  o.activateGizmos = object.GetIsActivateGizmos();
  o.lockAutoGenerationAndValues = object.GetLockAutoGenerationAndValues();
  o.objectScale = object.GetObjectScale();
  o.objectCenter = object.GetObjectCenter();
  o.objectCustomPivot = object.GetObjectCustomPivot();
  o.debugCellSize = object.GetDebugCellSize();
  o.objectSizeRelativeToCellSize = object.GetObjectSizeRelativeToCellSize();
  // One call fills two fields: it returns the flag and writes the scene object's definition
  // through its argument.
  o.activeSceneObject = object.GetIsActiveSceneObject(o.sceneObjectBuildableCornerObjectSO);
  object.GetSceneObjectRotation(o.sceneObjectFourDirectionalRotation, o.sceneObjectEightDirectionalRotation,
                                o.sceneObjectFreeRotation);
  o.verticalGridIndex = object.GetSceneObjectVerticalGridIndex();
  o.isInstantiatedByGhostObject = object.GetIsInstantiatedByGhostObject();
  // An object that stands on no grid leaves the id at its default.
  if (const Ref<Tessarel> grid = object.GetOccupiedGridSystem()) o.occupiedGridSystemUniqueID = grid->GetGridUniqueID();
  o.occupiedVerticalGridIndex = object.GetOccupiedVerticalGridIndex();
  o.occupiedCellSize = object.GetOccupiedCellSize();
  o.buildableObjectSO = object.GetBuildableObjectSO();
  o.buildableObjectSORandomPrefab = object.GetBuildableObjectSORandomPrefab();
  o.objectOriginWorldPosition = object.GetObjectOriginWorldPosition();
  o.objectModifiedOriginWorldPosition = object.GetObjectModifiedOriginWorldPosition();
  o.objectOffset = object.GetObjectOffset();
  o.savedTransformLocalPosition = object.Node().LocalPosition();
  o.savedTransformLocalRotation = object.Node().LocalRotation().EulerAngles();
  // The cells come back through an optional argument. When it stays empty, so does the saved list,
  // which for a grid object is the mark that StoodBesideGrid looks for on loading.
  std::optional<std::vector<Int2>> cells;
  o.objectOriginCellPosition = object.GetObjectOriginCellPosition(cells);
  if (cells) o.objectCellPositionList = std::move(*cells);
  o.cornerObjectOriginCellDirection = object.GetCornerObjectOriginCellDirection();
  o.objectFourDirectionalRotation = object.GetObjectFourDirectionalRotation();
  o.objectEightDirectionalRotation = object.GetObjectEightDirectionalRotation();
  o.objectFreeRotation = object.GetObjectFreeRotation();
  o.isObjectFlipped = object.GetIsObjectFlipped();
  o.hitNormals = object.GetObjectHitNormals();
  o.objectPlacementInvokedAsSecondaryPlacement = object.GetIsObjectInvokedAsSecondaryPlacement();
  return o;
}

// Only a part whose switch is on is cleared and filled again. A part that is switched off keeps
// what the caller's record already held, and that is what the save system then writes to the file.
void GridSaveAndLoadManager::Save(GridSystemsSaveData& gridSystems, BuildableObjectsSaveData& builtObjects) const {
  if (!GridManager::Instance) return;
  if (saveAndLoadGridSystemData) {
    gridSystems.gridSaveDataList.clear();
    for (const Ref<Tessarel>& grid : GridManager::Instance->GetTessarelSystemsList()) {
      if (!grid) continue;
      gridSystems.gridSaveDataList.push_back({
          .gridUniqueID = grid->GetGridUniqueID(),
          .gridPosition = grid->Position(),
          .gridWidth = grid->GetGridWidth(),
          .gridLength = grid->GetGridLength(),
          .cellSize = grid->GetCellSize(),
          .updateGridPositionRuntime = grid->GetIsUpdateGridPositionRuntime(),
          .updateGridWidthAndLengthRuntime = grid->GetIsUpdateGridWidthAndLengthRuntime(),
          .gridOriginType = grid->GetGridOriginType(),
          .buildableGridObjectSOList = grid->GetBuildableGridObjectSOList(),
          .buildableEdgeObjectSOList = grid->GetBuildableEdgeObjectSOList(),
          .buildableCornerObjectSOList = grid->GetBuildableCornerObjectSOList(),
          .buildableFreeObjectSOList = grid->GetBuildableFreeObjectSOList(),
      });
    }
  }
  if (saveAndLoadBuiltObjectsData) {
    builtObjects.builtObjectSaveDataList.clear();
    Ref<GridBuiltObjectsManager> built;
    // The list has been cleared by this point, so a scene without a built objects manager gives an
    // empty list and not the objects of an earlier save.
    if (!GridManager::Instance->TryGetGridBuiltObjectsManager(built)) return;
    for (const Ref<BuildableObject>& object : built->GetBuiltObjectsList()) {
      if (object) builtObjects.builtObjectSaveDataList.push_back(BuiltObjectSaveData::Of(*object));
    }
  }
}

// Loading.

void GridSaveAndLoadManager::Load(const std::vector<GridSaveData>& gridSystems,
                                  const std::vector<BuiltObjectSaveData>& builtObjects, SaveOutcome& outcome) const {
  if (!GridManager::Instance) return;
  // Grids come before objects, since a changed size, cell size or position decides where and
  // whether the objects placed next will fit.
  if (saveAndLoadGridSystemData) HandleLoadGridSystemData(gridSystems);
  if (saveAndLoadBuiltObjectsData) HandleLoadBuiltObjectsData(builtObjects, outcome);
}

void GridSaveAndLoadManager::HandleLoadGridSystemData(const std::vector<GridSaveData>& gridSystems) {
  for (const GridSaveData& saved : gridSystems) {
    for (const Ref<Tessarel>& grid : GridManager::Instance->GetTessarelSystemsList()) {
      // There is no break after a match, so every grid sharing the id receives the settings. A
      // saved grid that this scene lacks is passed over without a message.
      if (!grid || grid->GetGridUniqueID() != saved.gridUniqueID) continue;
      grid->Node().SetPosition(saved.gridPosition);
      // Whatever its runtime switch says: the saved size is the size.
      grid->SetGridWidthAndLength(saved.gridWidth, saved.gridLength, true);
      grid->SetCellSize(saved.cellSize);
      grid->SetUpdateGridPositionRuntime(saved.updateGridPositionRuntime);
      grid->SetUpdateGridWidthAndLengthRuntime(saved.updateGridWidthAndLengthRuntime);
      grid->SetGridOriginType(saved.gridOriginType);
      grid->SetBuildableObjectSOLists(saved.buildableGridObjectSOList, saved.buildableEdgeObjectSOList,
                                      saved.buildableCornerObjectSOList, saved.buildableFreeObjectSOList);
    }
  }
}

// Runs after the object has been placed, to overwrite what the placement worked out with what was
// saved. A field added to the record needs a line here, one in Of, and one each in the save
// system's WriteObject and ReadObject.
void BuiltObjectSaveData::ApplyTo(BuildableObject& object, const Ref<Tessarel>& gridSystem) const {
  object.SetUniqueID(buildableObjectUniqueID);
  object.SetGridAxis(gridAxis);
  object.SetIsActivateGizmos(activateGizmos);
  object.SetLockAutoGenerationAndValues(lockAutoGenerationAndValues);
  object.SetObjectScale(objectScale);
  object.SetObjectCenter(objectCenter);
  object.SetObjectCustomPivot(objectCustomPivot);
  object.SetDebugCellSize(debugCellSize);
  object.SetObjectSizeRelativeToCellSize(objectSizeRelativeToCellSize);
  object.SetIsActiveSceneObject(activeSceneObject);
  // An empty reference is not passed on, so the object keeps whatever scene definition it has.
  if (sceneObjectBuildableCornerObjectSO) object.SetSceneObjectBuildableObjectSO(sceneObjectBuildableCornerObjectSO);
  object.SetSceneObjectRotation(sceneObjectFourDirectionalRotation, sceneObjectEightDirectionalRotation,
                                sceneObjectFreeRotation);
  object.SetSceneObjectVerticalGridIndex(verticalGridIndex);
  object.SetIsInstantiatedByGhostObject(isInstantiatedByGhostObject);
  // The live grid is passed in because the record holds only its id.
  object.SetOccupiedGridSystem(gridSystem);
  object.SetOccupiedVerticalGridIndex(occupiedVerticalGridIndex);
  object.SetOccupiedCellSize(occupiedCellSize);
  object.SetBuildableObjectSO(buildableObjectSO);
  object.SetBuildableObjectSORandomPrefab(buildableObjectSORandomPrefab);
  object.SetObjectOriginWorldPosition(objectOriginWorldPosition);
  object.SetObjectModifiedOriginWorldPosition(objectModifiedOriginWorldPosition);
  object.SetObjectOffset(objectOffset);
  object.SetObjectOriginCellPosition(objectOriginCellPosition);
  object.SetObjectCellPositionList(objectCellPositionList);
  object.SetCornerObjectOriginCellDirection(cornerObjectOriginCellDirection);
  object.SetObjectFourDirectionalRotation(objectFourDirectionalRotation);
  object.SetObjectEightDirectionalRotation(objectEightDirectionalRotation);
  object.SetObjectFreeRotation(objectFreeRotation);
  object.SetIsObjectFlipped(isObjectFlipped);
  object.SetObjectHitNormals(hitNormals);
  object.SetIsObjectInvokedAsSecondaryPlacement(objectPlacementInvokedAsSecondaryPlacement);
  // The saved local position has the last word on where the object stands, over the point worked
  // out from origin and offset. The turn is left as the placement or the copy set it.
  object.Node().SetLocalPosition(savedTransformLocalPosition);
}

void GridSaveAndLoadManager::HandleLoadBuiltObjectsData(const std::vector<BuiltObjectSaveData>& builtObjects,
                                                        SaveOutcome& outcome) {
  Ref<BuildableObjectDestroyer> destroyer;
  // The destroyer is looked up first, because without it the old objects would stay in place and
  // block or duplicate the loaded ones.
  if (!GridManager::Instance->TryGetBuildableObjectDestroyer(destroyer)) {
    outcome.succeeded = false;
    outcome.error = "No destroy mode in the scene: the saved objects cannot replace the placed ones";
    return;
  }
  // Every record is matched to this scene before anything is taken away, so that a save this scene cannot place
  // leaves the scene as it was.
  std::vector<ResolvedRecord> resolved;
  for (const BuiltObjectSaveData& record : builtObjects) {
    const Ref<Tessarel> grid = GridSystemOf(record.occupiedGridSystemUniqueID);
    if (grid && IsPlaceableKind(record.buildableObjectSO) && HasLevel(*grid, record.occupiedVerticalGridIndex)) {
      // Stores the address of the record in the caller's list, which avoids copying its vectors
      // and definitions.
      resolved.push_back({&record, grid});
    }
  }
  // With 5 records of which 4 match the scene, the count starts at 1. If one of those 4 then fails
  // to be placed, the load ends with 2 skipped and 3 placed.
  outcome.skippedObjects = static_cast<int>(builtObjects.size() - resolved.size());
  // An empty save is told apart from one that does not fit. With no records at all the load goes
  // on, and the scene ends up without built objects.
  if (resolved.empty() && !builtObjects.empty()) {
    outcome.succeeded = false;
    outcome.error = "None of the saved objects belongs to this scene";
    return;
  }
  // The old objects have to go before the first record is placed, or they would still hold the
  // cells that the saved ones need.
  destroyer->SetInputDestroyAllBuildableObjectInScene(true, true, false);
  for (const auto& [record, grid] : resolved) {
    const Ref<BuildableObject> placed = StoodBesideGrid(*record) ? PutBesideGrid(*record) : PlaceAgain(*record, *grid);
    if (!placed) {
      ++outcome.skippedObjects;
      continue;
    }
    record->ApplyTo(*placed, grid);
    ++outcome.placedObjects;
  }
  // Steps recorded before the load concern objects that have now been replaced, so neither undo
  // nor redo may reach back past it. A load that returned early keeps both histories.
  GridManager::Instance->ClearUndoCommandLinkedList();
  GridManager::Instance->ClearRedoCommandStack();
}

}  // namespace velkor
