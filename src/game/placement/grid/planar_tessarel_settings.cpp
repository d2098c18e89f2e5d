/*
 * Answers questions about a grid system and changes its stored settings, mostly by reading or
 * writing one field. Cell calls go on to a level, either the active one or the one LevelAt finds
 * for an index, and do nothing or return a default value when there is none. gridList owns the
 * levels and gridOriginList holds their origins under the same index, which the nearest-level
 * search relies on. Definitions are kept in four lists by kind, and adding or removing one raises
 * an event only if a list really changed. Texture calls are likewise handed to one level or to all
 * of them.
 */
#include <algorithm>

#include "engine/base/log.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/planar_tessarel.h"

// Plain access to a grid system's settings and state, its cells, its definition lists and the object grid's textures.

namespace velkor {
namespace {

// Keeps the list free of duplicates by a linear search before the append. Adding the same
// definition twice gives true and then false, and the caller uses that answer to decide whether to
// raise the added event.
template <class Definition>
bool AddOnce(std::vector<Ref<Definition>>& list, Ref<Definition> definition) {
  if (std::ranges::find(list, definition) != list.end()) return false;
  list.push_back(definition);
  return true;
}

// Erases the first match only and keeps the order of the rest. Removing A from {A, B, A} leaves
// {B, A}; such a repeat can enter through SetBuildableObjectSOLists, which does not check for
// duplicates as AddOnce does.
template <class Definition>
bool RemoveFirst(std::vector<Ref<Definition>>& list, Ref<Definition> definition) {
  const auto found = std::ranges::find(list, definition);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

}  // namespace

bool PlanarTessarel::GetIsUpdateInEditor() { return updateInEditor; }
// This and the three list getters below return the live member, not a copy. Adding, removing,
// replacing or clearing definitions while a caller loops over the result can invalidate its
// iterators, so copy the list first if the loop body may change it.
const std::vector<Ref<BuildableGridObjectSO>>& PlanarTessarel::GetBuildableGridObjectSOList() {
  return buildableGridObjectSOList;
}
const std::vector<Ref<BuildableEdgeObjectSO>>& PlanarTessarel::GetBuildableEdgeObjectSOList() {
  return buildableEdgeObjectSOList;
}
const std::vector<Ref<BuildableCornerObjectSO>>& PlanarTessarel::GetBuildableCornerObjectSOList() {
  return buildableCornerObjectSOList;
}
const std::vector<Ref<BuildableFreeObjectSO>>& PlanarTessarel::GetBuildableFreeObjectSOList() {
  return buildableFreeObjectSOList;
}
int PlanarTessarel::GetGridWidth() { return gridWidth; }
int PlanarTessarel::GetGridLength() { return gridLength; }
float PlanarTessarel::GetCellSize() { return cellSize; }
bool PlanarTessarel::GetIsUpdateGridPositionRuntime() { return updateGridPositionRuntime; }
GridOrigin PlanarTessarel::GetGridOriginType() { return gridOriginType; }
bool PlanarTessarel::GetIsUpdateGridWidthAndLengthRuntime() { return updateGridWidthAndLengthRuntime; }
GridMode PlanarTessarel::GetActiveGridMode() { return activeGridMode; }
CameraMode PlanarTessarel::GetActiveCameraMode() { return activeCameraMode; }
int PlanarTessarel::GetVerticalGridsCount() { return verticalGridsCount; }
float PlanarTessarel::GetVerticalGridHeight() { return verticalGridHeight; }
bool PlanarTessarel::GetIsSwitchVerticalGridWithInput() { return switchVerticalGridWithInput; }
bool PlanarTessarel::GetIsAutoDetectVerticalGrid() { return autoDetectVerticalGrid; }
LayerMask PlanarTessarel::GetVerticalGridAutoDetectionLayer() { return autoDetectionLayerMask; }
float PlanarTessarel::GetColliderSizeMultiplier() { return colliderSizeMultiplier; }
bool PlanarTessarel::GetIsLockColliderAtBottomGrid() { return lockColliderAtBottomGrid; }
bool PlanarTessarel::GetIsDisplayCanvasGrid() { return displayCanvasGrid; }
// The settings getters that return a reference show later changes too: after SetCanvasGridSettings
// the same reference reads the new values. Take a copy to compare old with new.
const CanvasGridSettings& PlanarTessarel::GetCanvasGridSettings() { return canvasGridSettings; }
bool PlanarTessarel::GetIsDisplayObjectGrid() { return displayObjectGrid; }
const ObjectGridSettings& PlanarTessarel::GetObjectGridSettings() { return objectGridSettings; }
bool PlanarTessarel::GetIsDisplayRuntimeTextGrid() { return displayRuntimeTextGrid; }
const RuntimeTextGridSettings& PlanarTessarel::GetRuntimeTextGridSettings() { return runtimeTextGridSettings; }
bool PlanarTessarel::GetIsDisplayRuntimeProceduralGrid() { return displayRuntimeProceduralGrid; }
const RuntimeProceduralGridSettings& PlanarTessarel::GetRuntimeProceduralGridSettings() {
  return runtimeProceduralGridSettings;
}

void PlanarTessarel::SetUpdateInEditor(bool value) { updateInEditor = value; }
// Stores the number and nothing else: the levels are not resized here and the run-time switch is
// not consulted. SetGridWidthAndLength is the call that also passes the size to each level. No
// range is checked, so zero and negative values are stored as given.
void PlanarTessarel::SetGridWidth(int value) { gridWidth = value; }
void PlanarTessarel::SetGridLength(int value) { gridLength = value; }
void PlanarTessarel::SetCellSize(float value) { cellSize = value; }
void PlanarTessarel::SetUpdateGridPositionRuntime(bool value) { updateGridPositionRuntime = value; }
void PlanarTessarel::SetUpdateGridWidthAndLengthRuntime(bool value) { updateGridWidthAndLengthRuntime = value; }
void PlanarTessarel::SetGridOriginType(GridOrigin value) { gridOriginType = value; }
void PlanarTessarel::SetSwitchVerticalGridWithInput(bool value) { switchVerticalGridWithInput = value; }
void PlanarTessarel::SetAutoDetectVerticalGrid(bool value) { autoDetectVerticalGrid = value; }
void PlanarTessarel::SetVerticalGridAutoDetectionLayer(LayerMask value) { autoDetectionLayerMask = value; }
void PlanarTessarel::SetColliderSizeMultiplier(float value) { colliderSizeMultiplier = value; }
void PlanarTessarel::SetLockColliderAtBottomGrid(bool value) { lockColliderAtBottomGrid = value; }
// The display switches are only stored here. The matching Setup method reads its switch when it
// runs and then builds or clears that visual grid, so flipping a switch alone leaves what is
// already built in place.
void PlanarTessarel::SetDisplayCanvasGrid(bool value) { displayCanvasGrid = value; }
void PlanarTessarel::SetCanvasGridSettings(const CanvasGridSettings& value) { canvasGridSettings = value; }
void PlanarTessarel::SetDisplayObjectGrid(bool value) { displayObjectGrid = value; }
void PlanarTessarel::SetObjectGridSettings(const ObjectGridSettings& value) { objectGridSettings = value; }
void PlanarTessarel::SetDisplayRuntimeTextGrid(bool value) { displayRuntimeTextGrid = value; }
void PlanarTessarel::SetRuntimeTextGridSettings(const RuntimeTextGridSettings& value) {
  runtimeTextGridSettings = value;
}
void PlanarTessarel::SetDisplayRuntimeProceduralGrid(bool value) { displayRuntimeProceduralGrid = value; }
void PlanarTessarel::SetRuntimeProceduralGridSettings(const RuntimeProceduralGridSettings& value) {
  runtimeProceduralGridSettings = value;
}

// State.

Vec3 PlanarTessarel::GetActiveGridOrigin() { return GetActiveGridOrigin(activeVerticalGridIndex); }

// Reads the origin from the list rather than from the level. An index below zero or past the end
// logs a warning and falls back to activeGridOrigin, so the caller still gets a usable position
// but for another level than it asked for. With three origins, 0 to 2 are accepted and 3 is
// refused.
Vec3 PlanarTessarel::GetActiveGridOrigin(int verticalGridIndex) {
  if (verticalGridIndex < 0 || verticalGridIndex >= static_cast<int>(gridOriginList.size())) {
    Log::Warning("{}: no level {}", LogPrefix(), verticalGridIndex);
    return activeGridOrigin;
  }
  return gridOriginList[verticalGridIndex];
}

Ref<BuildableObjectSO> PlanarTessarel::GetActiveBuildableObjectSO() { return activeBuildableObjectSO; }
std::optional<RandomPrefabs> PlanarTessarel::GetActiveBuildableObjectSORandomPrefab() {
  return activeBuildableObjectSORandomPrefab;
}
std::optional<RandomPrefabs> PlanarTessarel::GetActiveSecondaryBuildableObjectSORandomPrefab() {
  return activeSecondaryBuildableObjectSORandomPrefab;
}
GridObjectPlacementType PlanarTessarel::GetActiveBuildableGridObjectSOPlacementType() {
  return activeBuildableGridObjectSOPlacementType;
}
EdgeObjectPlacementType PlanarTessarel::GetActiveBuildableEdgeObjectSOPlacementType() {
  return activeBuildableEdgeObjectSOPlacementType;
}
CornerObjectPlacementType PlanarTessarel::GetActiveBuildableCornerObjectSOPlacementType() {
  return activeBuildableCornerObjectSOPlacementType;
}
FreeObjectPlacementType PlanarTessarel::GetActiveBuildableFreeObjectSOPlacementType() {
  return activeBuildableFreeObjectSOPlacementType;
}
GridLevel* PlanarTessarel::GetActiveGrid() { return activeGrid; }

// Compares squared distances, which order the levels just as true distances would and spare a
// square root. With origins at 0, 3 and 6 along one axis and a point at 2, the squares are 4, 1
// and 16, so index 1 wins. The distance is taken to each level's origin point, not to the nearest
// spot on its surface, so the sideways offset from the origin counts as well.
GridLevel* PlanarTessarel::GetNearestGrid(Vec3 worldPosition) {
  // The lowest of equally near levels wins.
  std::size_t nearest = 0;
  float nearestDistance = INF;
  // Stops at the shorter of the two lists, so an origin without a level, or a level without an
  // origin, is never picked.
  for (std::size_t i = 0; i < gridOriginList.size() && i < gridList.size(); ++i) {
    const float distance = DistanceSquared(gridOriginList[i], worldPosition);
    // The strict comparison is what settles ties: a point at 1.5 between origins 0 and 3 gives
    // 2.25 twice, and the second does not replace the first.
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = i;
    }
  }
  // With no levels the loop never runs and index 0 is looked up, so the answer for an empty system
  // is whatever LevelAt gives for an index outside the levels.
  return LevelAt(static_cast<int>(nearest));
}

float PlanarTessarel::GetActiveBuildableFreeObjectSplineSpacing() { return buildableFreeObjectSplineObjectSpacing; }
bool PlanarTessarel::GetUseBuildModeActivationInput() { return useBuildModeActivationKey; }
bool PlanarTessarel::GetUseDestroyModeActivationInput() { return useDestroyModeActivationKey; }
bool PlanarTessarel::GetUseSelectModeActivationInput() { return useSelectModeActivationKey; }
bool PlanarTessarel::GetUseMoveModeActivationInput() { return useMoveModeActivationKey; }
int PlanarTessarel::GetActiveVerticalGridIndex() { return activeVerticalGridIndex; }

// Matches by address, so only a level owned by this system is found. Callers must test for -1
// before using the result as an index.
int PlanarTessarel::GetVerticalGridIndexOf(const GridLevel* grid) {
  for (std::size_t i = 0; i < gridList.size(); ++i) {
    if (gridList[i].get() == grid) return static_cast<int>(i);
  }
  return -1;
}

// The reverse of the overload above despite the shared name: an index goes in and the level comes
// out. The argument type alone selects between them.
GridLevel* PlanarTessarel::GetVerticalGridIndexOf(int verticalGridIndex) { return LevelAt(verticalGridIndex); }

// Cells, each through a level. Those of a level that does not exist read as outside every grid.

Vec3 PlanarTessarel::GetActiveGridCellWorldPosition(Int2 cell) {
  // With no active level the result is a default Vec3 rather than an error, so a caller that must
  // tell this from a real position has to test GetActiveGrid first.
  return activeGrid ? activeGrid->GetCellWorldPosition(cell) : Vec3{};
}

Vec3 PlanarTessarel::GetCellWorldPosition(Int2 cell, int verticalGridIndex) {
  const GridLevel* level = LevelAt(verticalGridIndex);
  return level ? level->GetCellWorldPosition(cell) : Vec3{};
}

Int2 PlanarTessarel::GetActiveGridCellPosition(Vec3 worldPosition) {
  return activeGrid ? activeGrid->GetCellPosition(worldPosition) : Int2{};
}

Int2 PlanarTessarel::GetCellPosition(Vec3 worldPosition, int verticalGridIndex) {
  // Looked up anew on each call and not kept, so the call stays valid when the set of levels
  // changes between two calls.
  const GridLevel* level = LevelAt(verticalGridIndex);
  return level ? level->GetCellPosition(worldPosition) : Int2{};
}

GridCellData PlanarTessarel::GetActiveGridCellData(Int2 cell) {
  // Returns the cell's data by value. Changing the result does not touch the grid until it is
  // passed to SetActiveGridCellData.
  return activeGrid ? activeGrid->GetCellData(cell) : GridCellData{};
}

GridCellData PlanarTessarel::GetCellData(Int2 cell, int verticalGridIndex) {
  const GridLevel* level = LevelAt(verticalGridIndex);
  return level ? level->GetCellData(cell) : GridCellData{};
}

void PlanarTessarel::SetActiveGridCellData(Int2 cell, const GridCellData& data) {
  // Without an active level the write is dropped silently, with no log and no return value to tell
  // the caller.
  if (activeGrid) activeGrid->SetCellData(cell, data);
}

void PlanarTessarel::SetCellData(Int2 cell, int verticalGridIndex, const GridCellData& data) {
  if (GridLevel* level = LevelAt(verticalGridIndex)) level->SetCellData(cell, data);
}

// The null test must come first: it short-circuits, so a system without an active level answers
// false for every cell instead of dereferencing null.
bool PlanarTessarel::IsWithinActiveGridBounds(Int2 cell) { return activeGrid && activeGrid->IsWithinGridBounds(cell); }

bool PlanarTessarel::IsWithinGridBounds(Int2 cell, int verticalGridIndex) {
  const GridLevel* level = LevelAt(verticalGridIndex);
  return level && level->IsWithinGridBounds(cell);
}

bool PlanarTessarel::GetIsObjectMoving() { return isObjectMoving; }
void PlanarTessarel::SetIsObjectMoving(bool value) { isObjectMoving = value; }
Ref<BuildableObject> PlanarTessarel::GetMovingBuildableObject() { return movingBuildableObject; }
void PlanarTessarel::SetMovingBuildableObject(Ref<BuildableObject> value) { movingBuildableObject = value; }
bool PlanarTessarel::GetRuntimeObjectGridHeatMapModeActiveSelf() { return RuntimeObjectGridHeatMapModeEnabled; }
void PlanarTessarel::SetRuntimeObjectGridHeatMapOnlyAffectFirstVerticalGrid(bool value) {
  isRuntimeObjectGridHeatMapOnlyAffectFirstVerticalGrid = value;
}

float PlanarTessarel::GetActiveGridCustomModifierValue(Int2 cell, Ref<GridModifierSO> gridModifierSO) {
  // Goes through the active level's cell data, so with no active level the modifier is looked up
  // in a default GridCellData.
  return GetActiveGridCellData(cell).GetCustomModifierValue(gridModifierSO);
}

// The map is returned by value, a snapshot that later changes to the cell do not reach.
std::map<Ref<GridModifierSO>, float> PlanarTessarel::GetActiveGridAllCustomModifierValue(Int2 cell) {
  return GetActiveGridCellData(cell).GetCustomModifierData();
}

void PlanarTessarel::SetActiveGridCustomModifierValue(Int2 cell, Ref<GridModifierSO> gridModifierSO, float value) {
  // Read, change, write back: the data fetched here is a copy, so without the final
  // SetActiveGridCellData the new value would be lost. Writing back the whole cell keeps its other
  // modifiers and fields as they were read.
  GridCellData data = GetActiveGridCellData(cell);
  data.GetCustomModifierData()[gridModifierSO] = value;
  SetActiveGridCellData(cell, data);
}

void PlanarTessarel::SetActiveBuildableGridObjectRotation(FourDirectionalRotation value) {
  activeBuildableGridObjectSORotation = value;
}
void PlanarTessarel::SetActiveBuildableEdgeObjectRotation(FourDirectionalRotation value) {
  activeBuildableEdgeObjectSORotation = value;
}
void PlanarTessarel::SetActiveBuildableEdgeObjectFlipped(bool value) { activeBuildableEdgeObjectSOFlipped = value; }
// Corner objects keep a four-way, an eight-way and a free rotation in separate fields, and free
// objects do the same further down. Setting one leaves the other two at their last values.
void PlanarTessarel::SetActiveBuildableCornerObjectFourDirectionalRotation(FourDirectionalRotation value) {
  activeBuildableCornerObjectSOFourDirectionalRotation = value;
}
void PlanarTessarel::SetActiveBuildableCornerObjectEightDirectionalRotation(EightDirectionalRotation value) {
  activeBuildableCornerObjectSOEightDirectionalRotation = value;
}
void PlanarTessarel::SetActiveBuildableCornerObjectFreeRotation(float degrees) {
  activeBuildableCornerObjectSOFreeRotation = degrees;
}
void PlanarTessarel::SetActiveBuildableFreeObjectFourDirectionalRotation(FourDirectionalRotation value) {
  activeBuildableFreeObjectSOFourDirectionalRotation = value;
}
void PlanarTessarel::SetActiveBuildableFreeObjectEightDirectionalRotation(EightDirectionalRotation value) {
  activeBuildableFreeObjectSOEightDirectionalRotation = value;
}
void PlanarTessarel::SetActiveBuildableFreeObjectFreeRotation(float degrees) {
  activeBuildableFreeObjectSOFreeRotation = degrees;
}

// Size.

void PlanarTessarel::SetGridWidthAndLength(int width, int length, bool bypassRuntimeSwitch) {
  // With the run-time switch off and no bypass, nothing is stored either, so the fields and the
  // levels keep agreeing on the old size. Past this point both change together.
  if (!bypassRuntimeSwitch && !updateGridWidthAndLengthRuntime) return;
  gridWidth = width;
  gridLength = length;
  // The remembered size stays, so with the run-time switch on the next frame resizes once more, to the same size.
  for (const auto& level : gridList) level->SetGridSize(width, length);
}

// Definition lists.

void PlanarTessarel::AddBuildableObjectSOToTheList(Ref<BuildableObjectSO> buildableObjectSO) {
  // Each cast tests for one kind, and the list of the matching kind takes the definition. The flag
  // holds the result of the last kind that matched, so this counts on a definition being of one
  // kind. If none matches, it stays false and the call has no effect.
  bool added = false;
  if (const auto grid = buildableObjectSO.As<BuildableGridObjectSO>()) added = AddOnce(buildableGridObjectSOList, grid);
  if (const auto edge = buildableObjectSO.As<BuildableEdgeObjectSO>()) added = AddOnce(buildableEdgeObjectSOList, edge);
  if (const auto corner = buildableObjectSO.As<BuildableCornerObjectSO>()) {
    added = AddOnce(buildableCornerObjectSOList, corner);
  }
  if (const auto free = buildableObjectSO.As<BuildableFreeObjectSO>()) added = AddOnce(buildableFreeObjectSOList, free);
  // Raised after the list has changed, so a listener that reads the list already finds the new
  // definition there. A repeat add raises nothing.
  if (added) RaiseOnBuildableObjectSOAddedEventsAndMessages(this, buildableObjectSO);
}

void PlanarTessarel::RaiseOnBuildableObjectSOAddedEventsAndMessages(Ref<Tessarel> tessarel,
                                                                    Ref<BuildableObjectSO> buildableObjectSO) {
  // The log depends only on its own message setting and comes before the manager test, so it
  // appears even when no manager is set. The definition must not be null here, as its name is
  // read.
  if (ConsoleMessagesOn(&ConsoleMessagesSettings::onBuildableObjectSOAdded)) {
    Log::Info("{}: <color=green><b>New Buildable Object SO Added! </b></color> {}", LogPrefix(),
              buildableObjectSO->Name());
  }
  if (!gridManager) return;
  // The bindable event is optional and goes first; the other one is raised either way. A listener
  // on both therefore hears of one addition twice when bindable events are enabled.
  if (gridManager->enableBindableEvents) gridManager->OnBuildableObjectSOAddedBindable(tessarel, buildableObjectSO);
  gridManager->RaiseOnBuildableObjectSOAdded(tessarel, buildableObjectSO);
}

void PlanarTessarel::RemoveBuildableObjectSOFromTheList(Ref<BuildableObjectSO> buildableObjectSO) {
  bool removed = false;
  if (const auto grid = buildableObjectSO.As<BuildableGridObjectSO>()) {
    removed = RemoveFirst(buildableGridObjectSOList, grid);
  }
  if (const auto edge = buildableObjectSO.As<BuildableEdgeObjectSO>()) {
    removed = RemoveFirst(buildableEdgeObjectSOList, edge);
  }
  if (const auto corner = buildableObjectSO.As<BuildableCornerObjectSO>()) {
    removed = RemoveFirst(buildableCornerObjectSOList, corner);
  }
  if (const auto free = buildableObjectSO.As<BuildableFreeObjectSO>()) {
    removed = RemoveFirst(buildableFreeObjectSOList, free);
  }
  // Removing a definition that is in no list leaves the flag false, so listeners hear only of real
  // removals, and only once the list no longer holds that entry.
  if (removed) RaiseOnBuildableObjectSORemovedEventsAndMessages(this, buildableObjectSO);
}

void PlanarTessarel::RaiseOnBuildableObjectSORemovedEventsAndMessages(Ref<Tessarel> tessarel,
                                                                      Ref<BuildableObjectSO> buildableObjectSO) {
  if (ConsoleMessagesOn(&ConsoleMessagesSettings::onBuildableObjectSORemoved)) {
    Log::Info("{}: <color=green><b>New Buildable Object SO Removed! </b></color> {}", LogPrefix(),
              buildableObjectSO->Name());
  }
  if (!gridManager) return;
  if (gridManager->enableBindableEvents) gridManager->OnBuildableObjectSORemovedBindable(tessarel, buildableObjectSO);
  gridManager->RaiseOnBuildableObjectSORemoved(tessarel, buildableObjectSO);
}

// An absent list leaves the current one alone, while a present but empty list empties it. Passing
// only edgeObjects thus replaces the edge definitions and keeps the other three kinds. The new
// lists are moved in whole, with no duplicate check and no added or removed events, so listeners
// are not told.
void PlanarTessarel::SetBuildableObjectSOLists(std::optional<std::vector<Ref<BuildableGridObjectSO>>> gridObjects,
                                               std::optional<std::vector<Ref<BuildableEdgeObjectSO>>> edgeObjects,
                                               std::optional<std::vector<Ref<BuildableCornerObjectSO>>> cornerObjects,
                                               std::optional<std::vector<Ref<BuildableFreeObjectSO>>> freeObjects) {
  if (gridObjects) buildableGridObjectSOList = std::move(*gridObjects);
  if (edgeObjects) buildableEdgeObjectSOList = std::move(*edgeObjects);
  if (cornerObjects) buildableCornerObjectSOList = std::move(*cornerObjects);
  if (freeObjects) buildableFreeObjectSOList = std::move(*freeObjects);
}

void PlanarTessarel::ClearBuildableObjectSOLists() {
  // As with replacing the lists, no removed events are raised. Use
  // RemoveBuildableObjectSOFromTheList for each definition when listeners must know.
  buildableGridObjectSOList.clear();
  buildableEdgeObjectSOList.clear();
  buildableCornerObjectSOList.clear();
  buildableFreeObjectSOList.clear();
}

// The object grid's textures.

void PlanarTessarel::SetAllRuntimeObjectGridGeneratedTextureToDefault() {
  for (const auto& level : gridList) level->UpdateGeneratedTexture();
}

void PlanarTessarel::SetRuntimeObjectGridGeneratedTextureCellToDefault(Int2 cell, bool affectAllVerticalGrids,
                                                                       int verticalGridIndex) {
  // White is what counts as a cell's default colour here, so resetting one cell is an ordinary
  // colour write with the same choice of levels.
  SetRuntimeObjectGridGeneratedTextureCellColor(cell, Color::WHITE, affectAllVerticalGrids, verticalGridIndex);
}

void PlanarTessarel::SetRuntimeObjectGridGeneratedTextureCellColor(Int2 cell, Color color, bool affectAllVerticalGrids,
                                                                   int verticalGridIndex) {
  // With affectAllVerticalGrids set, the index is ignored and need not be valid. Otherwise one
  // level is written, and an index without a level does nothing.
  if (affectAllVerticalGrids) {
    for (const auto& level : gridList) level->SetRuntimeObjectGridGeneratedTextureCellColor(cell, color);
  } else if (GridLevel* level = LevelAt(verticalGridIndex)) {
    level->SetRuntimeObjectGridGeneratedTextureCellColor(cell, color);
  }
}

void PlanarTessarel::SetRuntimeObjectGridHeatMapTexture(Ref<Texture> texture, int verticalGridIndex,
                                                        Color overrideColor) {
  if (GridLevel* level = LevelAt(verticalGridIndex)) level->SetRuntimeObjectGridHeatMapTexture(texture, overrideColor);
}

void PlanarTessarel::SetRuntimeObjectGridHeatMapTextureCellColor(Int2 cell, Color color) {
  // Takes no index: single heat map cells are written on the active level only, while the whole
  // texture above is set on the level the caller names.
  if (activeGrid) activeGrid->SetRuntimeObjectGridHeatMapTextureCellColor(cell, color);
}

}  // namespace velkor
