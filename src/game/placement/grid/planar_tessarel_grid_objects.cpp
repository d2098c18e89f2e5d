// The placement of grid objects, singly and in shapes, through commands of the undo history.

#include <memory>

#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/grid_commands.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/placement_shapes.h"
#include "game/placement/grid/planar_tessarel.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {

// Places one object through a command. The outcome is not returned: a refusal shows only in the
// command holding no object. TryInitializeBuildableGridObjectSinglePlacement is the variant for
// callers that need the result.
void PlanarTessarel::InitializeBuildableGridObjectSinglePlacement(Vec3 worldPosition,
                                                                  Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                                  FourDirectionalRotation direction,
                                                                  bool ignoreCustomConditions, bool ignoreReplacement,
                                                                  int verticalGridIndex, bool byPassEventsAndMessages) {
  std::optional<RandomPrefabs> randomPrefab = activeBuildableObjectSORandomPrefab;
  const Int2 originCell = GetCellPosition(worldPosition, verticalGridIndex);
  // An empty reference, as when no move is under way, leaves the active prefab choice in force.
  const Ref<BuildableGridObject> original =
      isObjectMoving ? movingBuildableObject.As<BuildableGridObject>() : Ref<BuildableGridObject>();
  // A moved object keeps its own prefab. The active choice may differ by now, and the footprint is
  // worked out from the prefab.
  if (original) randomPrefab = original->GetBuildableObjectSORandomPrefab();
  const auto command = std::make_shared<CommandPlaceBuildableGridObject>(
      this, originCell, worldPosition, buildableGridObjectSO, direction, randomPrefab, ignoreCustomConditions,
      ignoreReplacement, verticalGridIndex, byPassEventsAndMessages, original);
  GridCommandInvoker* invoker = gridManager ? gridManager->GetGridCommandInvoker() : nullptr;
  // Without a manager or an invoker the command still runs, but no history entry is made for it.
  if (!invoker) return command->Execute();
  invoker->ExecuteCommand(command);
  // Recorded after the run and only when an object came out, so a refused placement leaves no
  // empty step in the history.
  if (command->GetBuildableGridObject()) invoker->AddCommand(command);
}

// Reports through the return value and two references. randomPrefab works both ways: a filled
// value is used as given, an empty one is chosen here, and on return it holds what the placement
// left in it. spawnnedBuildableGridObject is cleared first, so a refusal cannot leave an earlier
// object in it.
bool PlanarTessarel::TryInitializeBuildableGridObjectSinglePlacement(
    Vec3 worldPosition, Ref<BuildableGridObjectSO> buildableGridObjectSO, FourDirectionalRotation direction,
    bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
    Ref<BuildableGridObject>& spawnnedBuildableGridObject, std::optional<RandomPrefabs>& randomPrefab,
    Ref<BuildableGridObject> originalBuildableGridObject) {
  spawnnedBuildableGridObject = {};
  if (!randomPrefab) {
    std::optional<RandomPrefabs> secondary;
    randomPrefab = GetUpdatedActiveBuildableObjectSORandomPrefab(buildableGridObjectSO, secondary);
  }
  const Int2 originCell = GetCellPosition(worldPosition, verticalGridIndex);
  // A move goes straight to the placement step without a command, so this method adds nothing to
  // the history for it.
  if (isObjectMoving) {
    InvokeTryPlaceBuildableGridObjectSinglePlacement(
        originCell, worldPosition, buildableGridObjectSO, direction, randomPrefab, ignoreCustomConditions, false,
        verticalGridIndex, byPassEventsAndMessages, spawnnedBuildableGridObject, originalBuildableGridObject);
    return static_cast<bool>(spawnnedBuildableGridObject);
  }
  const auto command = std::make_shared<CommandPlaceBuildableGridObject>(
      this, originCell, worldPosition, buildableGridObjectSO, direction, randomPrefab, ignoreCustomConditions,
      ignoreReplacement, verticalGridIndex, byPassEventsAndMessages, originalBuildableGridObject);
  GridCommandInvoker* invoker = gridManager ? gridManager->GetGridCommandInvoker() : nullptr;
  if (invoker) {
    invoker->ExecuteCommand(command);
  } else {
    command->Execute();
  }
  // The command holds the values that its run produced, so both outputs have to be fetched from it
  // after it has executed.
  spawnnedBuildableGridObject = command->GetBuildableGridObject();
  randomPrefab = command->GetBuildableObjectSORandomPrefab();
  if (spawnnedBuildableGridObject && invoker) invoker->AddCommand(command);
  return static_cast<bool>(spawnnedBuildableGridObject);
}

// Works out the footprint from the origin cell, tries to place it whole, then raises the placement
// events or logs the refusal. A missing settings object or an empty prefab ends it silently.
// Callers recognise success by buildableGridObject being filled.
void PlanarTessarel::InvokeTryPlaceBuildableGridObjectSinglePlacement(
    Int2 originCellPosition, Vec3 worldPosition, Ref<BuildableGridObjectSO> buildableGridObjectSO,
    FourDirectionalRotation direction, std::optional<RandomPrefabs>& randomPrefab, bool, bool ignoreReplacement,
    int verticalGridIndex, bool byPassEventsAndMessages, Ref<BuildableGridObject>& buildableGridObject,
    Ref<BuildableGridObject> originalBuildableGridObject) {
  buildableGridObject = {};
  if (!buildableGridObjectSO || !randomPrefab) return;
  // Direction, cell size and prefab all go into the footprint, so the same origin can cover other
  // cells after a turn or a prefab change.
  const std::vector<Int2> cells =
      buildableGridObjectSO->GetObjectCellPositionsList(originCellPosition, direction, cellSize, *randomPrefab, this);
  if (TryPlaceBuildableGridObjectSinglePlacement(cells, CellPositionXZ(originCellPosition), worldPosition,
                                                 buildableGridObjectSO, direction, randomPrefab, false,
                                                 ignoreReplacement, verticalGridIndex, byPassEventsAndMessages,
                                                 buildableGridObject, originalBuildableGridObject)) {
    // Comes after the cells have been written, so a handler that looks at the grid finds the new
    // object there.
    RaiseBuildableObjectPlacementEventsAndMessages(this, buildableGridObject, byPassEventsAndMessages);
    return;
  }
  if (byPassEventsAndMessages) return;
  // The flag tells a footprint that leaves the grid from one refused for another reason: with
  // three cells and one of them outside, it is false. An empty list gives true, because all_of
  // holds for an empty range.
  LogRefusedPlacement(
      std::all_of(cells.begin(), cells.end(), [&](Int2 cell) { return IsWithinGridBounds(cell, verticalGridIndex); }));
}

// Works in two passes: check the footprint, then replace and place. A cell that is out of bounds,
// holds an object that may not be replaced or is disallowed by an area ends it with false before
// the grid has changed. True means that an object was actually set up.
bool PlanarTessarel::TryPlaceBuildableGridObjectSinglePlacement(
    const std::vector<Int2>& cellPositionList, CellPositionXZ originCell, Vec3 worldPosition,
    Ref<BuildableGridObjectSO> buildableGridObjectSO, FourDirectionalRotation direction,
    std::optional<RandomPrefabs>& randomPrefab, bool ignoreBuildConditions, bool ignoreReplacement,
    int verticalGridIndex, bool byPassEventsAndMessages, Ref<BuildableGridObject>& buildableGridObject,
    Ref<BuildableGridObject> originalBuildableGridObject) {
  buildableGridObject = {};
  GridLevel* level = LevelAt(verticalGridIndex);
  // An empty footprint has to be refused here, since the loop below would find nothing to object
  // to and let it through.
  if (!level || !buildableGridObjectSO || cellPositionList.empty()) return false;
  // The category is the key within a cell. An object stored there under another category neither
  // blocks this one in the lookup below nor gets replaced.
  const auto& category = buildableGridObjectSO->buildableGridObjectCategorySO;

  // Every cell first: only a footprint that may be placed whole replaces anything.
  std::vector<Ref<BuildableObject>> replaced;
  for (const Int2 cell : cellPositionList) {
    if (!level->IsWithinGridBounds(cell)) return false;
    GridCellData data = level->GetCellData(cell);
    const auto& objects = data.GetBuildableGridObjectData();
    // AdmitsReplacement decides and is also handed the list of objects to remove. If the first
    // cell holds a replaceable object and the second a fixed one, the method returns at the second
    // and the list is dropped unused.
    if (const auto found = objects.find(category);
        found != objects.end() && !AdmitsReplacement(found->second, ignoreReplacement, replaced)) {
      return false;
    }
    if (!IsGridObjectCellAllowedByAreas(*level, buildableGridObjectSO, cell)) return false;
  }
  // Runs before the new object is entered, because old and new use the same category entry in the
  // cells they share.
  DestroyReplaced(replaced);
  InitializeBuildableGridObjectPlacement(
      originCell.AsPair(), worldPosition, buildableGridObjectSO, direction, randomPrefab, ignoreBuildConditions,
      verticalGridIndex, byPassEventsAndMessages, cellPositionList, buildableGridObject, originalBuildableGridObject);
  // The set-up can still end without an object, for instance when randomPrefab is empty, so the
  // reference decides the result.
  return static_cast<bool>(buildableGridObject);
}

// Sets up the object and enters it in the cells of the footprint. It checks neither bounds nor
// occupancy, so the caller must have done so. On an early return buildableGridObject is empty and
// no cell has been written.
void PlanarTessarel::InitializeBuildableGridObjectPlacement(
    Int2 originCell, Vec3 worldPosition, Ref<BuildableGridObjectSO> buildableGridObjectSO,
    FourDirectionalRotation direction, std::optional<RandomPrefabs>& randomPrefab, bool, int verticalGridIndex,
    bool byPassEventsAndMessages, const std::vector<Int2>& cellPositionList,
    Ref<BuildableGridObject>& buildableGridObject, Ref<BuildableGridObject> originalBuildableGridObject) {
  buildableGridObject = {};
  if (!buildableGridObjectSO || !randomPrefab) return;
  const GridPlane plane = Plane();
  const Int2 offset = buildableGridObjectSO->GetObjectRotationOffset(direction, cellSize, *randomPrefab, this);
  const Vec3 base = GetCellWorldPosition(originCell, verticalGridIndex);
  // The rotation offset counts whole cells and is scaled to world units: with a cellSize of 2 and
  // an offset of (1, 0), a base at (6, 4) gives a corner at (8, 4).
  const Vec2 corner = grid_plane::InPlane(plane, base) +
                      Vec2{cellSize * static_cast<float>(offset.x), cellSize * static_cast<float>(offset.y)};
  // Within the plane the object snaps to the grid, but its depth comes from worldPosition and not
  // from the base cell.
  const Vec3 origin = grid_plane::Along(plane, corner, grid_plane::Depth(plane, worldPosition));

  const Ref<BuildableGridObject> object = ObjectToPlaceOfKind(originalBuildableGridObject, *randomPrefab);
  if (!object) return;
  // Has to come before AdvanceRandomPrefab: the footprint and the offset were worked out from the
  // current prefab, and the object must be given that same one.
  object->SetupBuildableGridObject(this, verticalGridIndex, cellSize, buildableGridObjectSO, randomPrefab, origin,
                                   originCell, cellPositionList, direction);
  buildableGridObject = object;

  // randomPrefab is the caller's variable, so a change made here travels back and serves the next
  // placement.
  AdvanceRandomPrefab(buildableGridObjectSO, buildableGridObjectSO->intervalBetweenEachPlacement, true, randomPrefab);
  const auto& category = buildableGridObjectSO->buildableGridObjectCategorySO;
  for (const Int2 cell : cellPositionList) {
    // Read, change, write back: data is a local copy, and the new entry would be lost without
    // SetCellData.
    GridCellData data = GetCellData(cell, verticalGridIndex);
    // The cells all refer to one object, so a footprint of two by three cells gives six entries.
    // The assignment creates or overwrites the entry of this category and leaves the others alone.
    data.GetBuildableGridObjectData()[category] = object;
    SetCellData(cell, verticalGridIndex, data);
    // Raised once this cell is stored; cells later in the list may not hold the object yet.
    if (!byPassEventsAndMessages) RaiseActiveBuildableSOChangeEventsAndMessages(this, cell);
  }
}

// Wraps the active cell in the type that TryPlaceBuildableGridObjectSinglePlacement takes for its
// origin.
CellPositionXZ PlanarTessarel::GetActiveGridCellPositionXZ(Vec3 worldPosition) {
  return CellPositionXZ(GetActiveGridCellPosition(worldPosition));
}

// The shapes.

void PlanarTessarel::BoxPlacementCells(int verticalGridIndex, Int2& startCell, Int2& endCell) const {
  // The active level stands in when the index has none. With neither, startCell and endCell keep
  // the values they came in with.
  const GridLevel* level = LevelAt(verticalGridIndex);
  if (!level) level = activeGrid;
  if (!level) return;
  // Both corners go through the same level, so the two cells belong to one coordinate system.
  startCell = level->GetCellPosition(boxPlacementStartPosition);
  endCell = level->GetCellPosition(boxPlacementEndPosition);
}

// Turns the drag into two cells before the task starts. They are passed by value, so later changes
// to boxPlacementStartPosition or boxPlacementEndPosition do not reshape a placement that is still
// running.
void PlanarTessarel::InitializeBuildableGridObjectBoxPlacement(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                               FourDirectionalRotation direction,
                                                               bool ignoreBuildConditions, bool ignoreReplacement,
                                                               int verticalGridIndex, bool byPassEventsAndMessages) {
  Int2 start, end;
  BoxPlacementCells(verticalGridIndex, start, end);
  // With an interval set, cells can still be outstanding when this call returns, so a caller
  // cannot count on a complete shape.
  StartTask(PlaceBuildableGridBoxPlacementObjects(buildableGridObjectSO, direction, ignoreBuildConditions,
                                                  ignoreReplacement, verticalGridIndex, start, end,
                                                  byPassEventsAndMessages));
}

// Differs from the box version only in the task it starts; the corners become cells in the same
// way and at the same moment.
void PlanarTessarel::InitializeBuildableGridObjectWireBoxPlacement(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                                   FourDirectionalRotation direction,
                                                                   bool ignoreBuildConditions, bool ignoreReplacement,
                                                                   int verticalGridIndex,
                                                                   bool byPassEventsAndMessages) {
  Int2 start, end;
  BoxPlacementCells(verticalGridIndex, start, end);
  StartTask(PlaceBuildableGridWireBoxPlacementObjects(buildableGridObjectSO, direction, ignoreBuildConditions,
                                                      ignoreReplacement, verticalGridIndex, start, end,
                                                      byPassEventsAndMessages));
}

// The cells are not sorted on the way: start and end reach the shape code in the order of the
// drag.
void PlanarTessarel::InitializeBuildableGridObjectFourDirectionWirePlacement(
    Ref<BuildableGridObjectSO> buildableGridObjectSO, FourDirectionalRotation direction, bool ignoreBuildConditions,
    bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages) {
  Int2 start, end;
  BoxPlacementCells(verticalGridIndex, start, end);
  StartTask(PlaceBuildableGridFourDirectionalWirePlacementObjects(
      buildableGridObjectSO, direction, ignoreBuildConditions, ignoreReplacement, verticalGridIndex, start, end,
      byPassEventsAndMessages));
}

// Relies on both box placement positions being set beforehand, since it takes no position of its
// own.
void PlanarTessarel::InitializeBuildableGridObjectLShapedPlacement(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                                   FourDirectionalRotation direction,
                                                                   bool ignoreBuildConditions, bool ignoreReplacement,
                                                                   int verticalGridIndex,
                                                                   bool byPassEventsAndMessages) {
  Int2 start, end;
  BoxPlacementCells(verticalGridIndex, start, end);
  StartTask(PlaceBuildableGridLShapedPlacementObjects(buildableGridObjectSO, direction, ignoreBuildConditions,
                                                      ignoreReplacement, verticalGridIndex, start, end,
                                                      byPassEventsAndMessages));
}

// Places one cell of a shape as a command of its own. The original is always empty, so a shape
// does not move an existing object. A refused cell is not reported, and the shape goes on with the
// next.
void PlanarTessarel::PlaceIndividualBuildableGridObject(Int2 cell, Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                        FourDirectionalRotation direction,
                                                        std::optional<RandomPrefabs>& randomPrefab,
                                                        bool ignoreCustomConditions, bool ignoreReplacement,
                                                        int verticalGridIndex, bool byPassEventsAndMessages) {
  // A shape has no aimed position for each cell, so the grid's own position of the cell is used,
  // depth included.
  const Vec3 worldPosition = GetCellWorldPosition(cell, verticalGridIndex);
  const auto command = std::make_shared<CommandPlaceBuildableGridObject>(
      this, cell, worldPosition, buildableGridObjectSO, direction, randomPrefab, ignoreCustomConditions,
      ignoreReplacement, verticalGridIndex, byPassEventsAndMessages, Ref<BuildableGridObject>());
  GridCommandInvoker* invoker = gridManager ? gridManager->GetGridCommandInvoker() : nullptr;
  if (invoker) {
    invoker->ExecuteCommand(command);
  } else {
    command->Execute();
  }
  // Handed back even after a refusal, so the next cell continues from the value that the command
  // ended with.
  randomPrefab = command->GetBuildableObjectSORandomPrefab();
  // One history entry for each placed cell: a shape of five cells with one refused adds four.
  if (command->GetBuildableGridObject() && invoker) invoker->AddCommand(command);
}

// Walks the shape step by step as a coroutine. The parameters are taken by value because the body
// can go on after the caller has returned, when references to the caller's locals would dangle.
// The grid is used again after each pause, so it must outlive the task.
Task<> PlanarTessarel::PlaceBuildableGridShapeObjects(GridObjectPlacementType shape,
                                                      Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                      FourDirectionalRotation direction, bool ignoreCustomConditions,
                                                      bool ignoreReplacement, int verticalGridIndex, Int2 startCell,
                                                      Int2 endCell, bool byPassEventsAndMessages) {
  // This copy lives in the coroutine and is passed from cell to cell. Choosing another active
  // prefab during a pause does not affect a shape that has begun.
  std::optional<RandomPrefabs> randomPrefab = activeBuildableObjectSORandomPrefab;
  const bool endPointsOnly = buildableGridObjectSO && buildableGridObjectSO->spawnOnlyAtEndPoints;
  for (const auto& step : placement_shapes::CellSteps(shape, startCell, endCell, endPointsOnly)) {
    // The cells of one step are placed together, without a pause between them.
    for (const Int2 cell : step) {
      PlaceIndividualBuildableGridObject(cell, buildableGridObjectSO, direction, randomPrefab, ignoreCustomConditions,
                                         ignoreReplacement, verticalGridIndex, byPassEventsAndMessages);
    }
    // The pause is read at every step; without one the whole shape is placed at once.
    if (const float wait = buildableGridObjectSO ? buildableGridObjectSO->intervalBetweenEachPlacement : 0; wait > 0) {
      // The pause follows each step, the last included: four steps at 0.25 wait four times, one
      // second in all.
      co_await Seconds(wait);
    }
  }
}

// Not a coroutine itself: it creates the task of PlaceBuildableGridShapeObjects and returns it, so
// pausing and resuming happen entirely there.
Task<> PlanarTessarel::PlaceBuildableGridBoxPlacementObjects(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                             FourDirectionalRotation direction,
                                                             bool ignoreCustomConditions, bool ignoreReplacement,
                                                             int verticalGridIndex, Int2 startCell, Int2 endCell,
                                                             bool byPassEventsAndMessages) {
  return PlaceBuildableGridShapeObjects(GridObjectPlacementType::BoxPlacement, buildableGridObjectSO, direction,
                                        ignoreCustomConditions, ignoreReplacement, verticalGridIndex, startCell,
                                        endCell, byPassEventsAndMessages);
}

// Only the shape value sets this apart from its sibling wrappers. Changes to pacing, history or
// prefab handling belong in PlaceBuildableGridShapeObjects.
Task<> PlanarTessarel::PlaceBuildableGridWireBoxPlacementObjects(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                                 FourDirectionalRotation direction,
                                                                 bool ignoreCustomConditions, bool ignoreReplacement,
                                                                 int verticalGridIndex, Int2 startCell, Int2 endCell,
                                                                 bool byPassEventsAndMessages) {
  return PlaceBuildableGridShapeObjects(GridObjectPlacementType::WireBoxPlacement, buildableGridObjectSO, direction,
                                        ignoreCustomConditions, ignoreReplacement, verticalGridIndex, startCell,
                                        endCell, byPassEventsAndMessages);
}

Task<> PlanarTessarel::PlaceBuildableGridFourDirectionalWirePlacementObjects(
    Ref<BuildableGridObjectSO> buildableGridObjectSO, FourDirectionalRotation direction, bool ignoreCustomConditions,
    bool ignoreReplacement, int verticalGridIndex, Int2 startCell, Int2 endCell, bool byPassEventsAndMessages) {
  return PlaceBuildableGridShapeObjects(GridObjectPlacementType::FourDirectionWirePlacement, buildableGridObjectSO,
                                        direction, ignoreCustomConditions, ignoreReplacement, verticalGridIndex,
                                        startCell, endCell, byPassEventsAndMessages);
}

// The shared coroutine reads spawnOnlyAtEndPoints for this shape as for the others and leaves its
// effect to CellSteps.
Task<> PlanarTessarel::PlaceBuildableGridLShapedPlacementObjects(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                                 FourDirectionalRotation direction,
                                                                 bool ignoreCustomConditions, bool ignoreReplacement,
                                                                 int verticalGridIndex, Int2 startCell, Int2 endCell,
                                                                 bool byPassEventsAndMessages) {
  return PlaceBuildableGridShapeObjects(GridObjectPlacementType::LShapedPlacement, buildableGridObjectSO, direction,
                                        ignoreCustomConditions, ignoreReplacement, verticalGridIndex, startCell,
                                        endCell, byPassEventsAndMessages);
}

}  // namespace velkor
