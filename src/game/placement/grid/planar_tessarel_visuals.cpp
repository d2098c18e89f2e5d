/*
 * Builds, refreshes and clears four kinds of visual grid, one of each per level. Start-up first
 * runs the safety check, which may turn a display switch off, and then SetupGridVisuals, which
 * reads those switches; after that UpdateGridVisuals refreshes whatever exists. Each kind has the
 * same set of steps and a flag that records whether its building step has run. The procedural kind
 * can also be built by a task that spreads its nodes over time, and that task must allow for the
 * grid changing between its waits.
 */
#include <cstdint>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/planar_tessarel.h"
#include "game/placement/visuals/procedural_grid_random.h"

// The visual aids over the levels: the canvas, object, text and procedural grids. They are built once, at start-up,
// and shown or hidden by the levels every frame by the current mode, level and definition.

namespace velkor {
namespace {

constexpr std::string_view LAG_SPIKE_ADVICE =
    "Starting Playmode with a grid of this size may cause a significant lag spike due to the instantiation of many "
    "objects at once. ";

}  // namespace

// Must run before SetupGridVisuals, since it works by turning display switches off and not by
// removing what is built. Without a manager, or with safety messages disabled there, large grids
// are let through unchanged.
void PlanarTessarel::RunVisualGridsSafetyChecks() {
  if (!gridManager || !gridManager->GetIsEnableEditorSafetyMessages()) return;
  // Widened before multiplying, because the product of two int values can overflow: 100000 by
  // 100000 is 10000000000, beyond the 32-bit range.
  const std::int64_t cells = static_cast<std::int64_t>(gridWidth) * gridLength;
  // A grid of exactly SAFETY_CELL_COUNT cells still passes; one cell more does not.
  if (cells <= SAFETY_CELL_COUNT) return;
  // The procedural grid can spread its nodes over frames instead; the text grid cannot. One warning a start-up.
  if (displayRuntimeProceduralGrid && runtimeProceduralGridSettings.delayBetweenSpawns <= 0) {
    displayRuntimeProceduralGrid = false;
    Log::Warning(
        "{}: <color=red><b>Warning: Runtime Procedural Grid Exceeded Safety Threshold! Runtime Procedural Grid "
        "Disabled!</b></color> \nThe total cell count ({}) exceeds the safety threshold of {} cells and Delay Between "
        "Spawns is disabled. {}Consider adding a Delay Between Spawns, Disabling Runtime Procedural Grid, or reducing "
        "the grid size to avoid performance issues.",
        LogPrefix(), cells, SAFETY_CELL_COUNT, LAG_SPIKE_ADVICE);
  } else if (displayRuntimeTextGrid) {
    displayRuntimeTextGrid = false;
    Log::Warning(
        "{}: <color=red><b>Warning: Runtime Text Grid Exceeded Safety Threshold! Runtime Text Grid Disabled!</b>"
        "</color> \nThe total cell count ({}) exceeds the safety threshold of {} cells. {}Consider Disabling Runtime "
        "Text Grid, or reducing the grid size to avoid performance issues.",
        LogPrefix(), cells, SAFETY_CELL_COUNT, LAG_SPIKE_ADVICE);
  }
}

void PlanarTessarel::SetupGridVisuals() {
  SetupRuntimeCanvasGrid();
  SetupRuntimeObjectGrid();
  SetupRuntimeTextGrid();
  SetupRuntimeProceduralGrid();
}

void PlanarTessarel::UpdateGridVisuals() {
  for (int i = 0; i < static_cast<int>(gridList.size()); ++i) {
    GridLevel& level = *gridList[i];
    // Skips levels that have no canvas grid, which is the normal case when the switch is off or no
    // prefab is set.
    if (!level.runtimeCanvasGrid) continue;
    level.UpdateRuntimeCanvasGridPosition(verticalGridHeight, i, gridOriginType);
    level.UpdateRuntimeCanvasGrid(canvasGridSettings, i, activeGridMode, activeGrid);
  }
  for (int i = 0; i < static_cast<int>(gridList.size()); ++i) {
    GridLevel& level = *gridList[i];
    if (!level.runtimeObjectGrid) continue;
    // Canvas and object grids are placed anew on each pass, so a change of level height or origin
    // type reaches them here. The text and procedural loops below refresh without this step.
    level.UpdateRuntimeObjectGridPosition(verticalGridHeight, i, gridOriginType);
    level.UpdateRuntimeObjectGrid(objectGridSettings, i, activeGridMode, activeGrid, activeBuildableObjectSO,
                                  RuntimeObjectGridHeatMapModeEnabled);
  }
  for (int i = 0; i < static_cast<int>(gridList.size()); ++i) {
    if (gridList[i]->runtimeTextGrid) {
      gridList[i]->UpdateRuntimeTextGrid(runtimeTextGridSettings, i, activeGridMode, activeGrid);
    }
  }
  for (int i = 0; i < static_cast<int>(gridList.size()); ++i) {
    if (gridList[i]->runtimeProceduralGrid) {
      gridList[i]->UpdateRuntimeProceduralGrid(runtimeProceduralGridSettings, i, activeGridMode, activeGrid);
    }
  }
}

// Each kind: with its display switch on, what was built is cleared and built again; with it off, it is cleared.

void PlanarTessarel::SetupRuntimeCanvasGrid() {
  if (!displayCanvasGrid) return ClearRuntimeCanvasGrid();
  // Clearing first matters because the building step skips levels that already have a grid;
  // without it, new settings such as another prefab would not reach them.
  if (isRuntimeCanvasGridInitialized) ClearRuntimeCanvasGrid();
  InitializeRuntimeCanvasGrid();
}

void PlanarTessarel::InitializeRuntimeCanvasGrid() {
  // Set before the prefab test, so the flag means that the step has run, not that something was
  // built. With no prefab it is true while no level has a canvas grid.
  isRuntimeCanvasGridInitialized = true;
  if (!canvasGridSettings.canvasGridPrefab) return;
  for (int i = 0; i < static_cast<int>(gridList.size()); ++i) {
    GridLevel& level = *gridList[i];
    // Makes a direct second call harmless: only levels still lacking a canvas grid get one.
    if (level.runtimeCanvasGrid) continue;
    level.InitializeRuntimeCanvasGrid(canvasGridSettings, i, verticalGridHeight, activeGridMode, activeGrid,
                                      gridOriginType);
  }
}

void PlanarTessarel::ClearRuntimeCanvasGrid() {
  for (const auto& level : gridList) level->ClearRuntimeCanvasGrid();
  isRuntimeCanvasGridInitialized = false;
}

// Refreshes the canvas grids from the current settings without moving them, unlike the pass in
// UpdateGridVisuals.
void PlanarTessarel::UpdateRuntimeCanvasGrid() {
  for (int i = 0; i < static_cast<int>(gridList.size()); ++i) {
    gridList[i]->UpdateRuntimeCanvasGrid(canvasGridSettings, i, activeGridMode, activeGrid);
  }
}

void PlanarTessarel::SetupRuntimeObjectGrid() {
  if (!displayObjectGrid) return ClearRuntimeObjectGrid();
  if (isRuntimeObjectGridInitialized) ClearRuntimeObjectGrid();
  InitializeRuntimeObjectGrid();
}

void PlanarTessarel::InitializeRuntimeObjectGrid() {
  isRuntimeObjectGridInitialized = true;
  if (!objectGridSettings.objectGridPrefab) return;
  for (int i = 0; i < static_cast<int>(gridList.size()); ++i) {
    GridLevel& level = *gridList[i];
    if (level.runtimeObjectGrid) continue;
    // The active definition and heat map state are passed in at creation, so a new object grid
    // starts from the current state and does not wait for the next refresh.
    level.InitializeRuntimeObjectGrid(objectGridSettings, i, verticalGridHeight, activeGridMode, activeGrid,
                                      activeBuildableObjectSO, RuntimeObjectGridHeatMapModeEnabled, gridOriginType);
  }
}

void PlanarTessarel::ClearRuntimeObjectGrid() {
  for (const auto& level : gridList) level->ClearRuntimeObjectGrid();
  isRuntimeObjectGridInitialized = false;
}

void PlanarTessarel::UpdateRuntimeObjectGrid() {
  for (int i = 0; i < static_cast<int>(gridList.size()); ++i) {
    gridList[i]->UpdateRuntimeObjectGrid(objectGridSettings, i, activeGridMode, activeGrid, activeBuildableObjectSO,
                                         RuntimeObjectGridHeatMapModeEnabled);
  }
}

void PlanarTessarel::SetupRuntimeTextGrid() {
  if (!displayRuntimeTextGrid) return ClearRuntimeTextGrid();
  if (isRuntimeTextGridInitialized) ClearRuntimeTextGrid();
  InitializeRuntimeTextGrid();
}

void PlanarTessarel::InitializeRuntimeTextGrid() {
  isRuntimeTextGridInitialized = true;
  if (!runtimeTextGridSettings.textPrefab) return;
  for (int i = 0; i < static_cast<int>(gridList.size()); ++i) {
    GridLevel& level = *gridList[i];
    if (level.runtimeTextGrid) continue;
    level.InitializeRuntimeTextGrid(runtimeTextGridSettings, i, verticalGridHeight, activeGridMode, activeGrid);
  }
}

void PlanarTessarel::ClearRuntimeTextGrid() {
  for (const auto& level : gridList) level->ClearRuntimeTextGrid();
  isRuntimeTextGridInitialized = false;
}

void PlanarTessarel::UpdateRuntimeTextGrid() {
  for (int i = 0; i < static_cast<int>(gridList.size()); ++i) {
    gridList[i]->UpdateRuntimeTextGrid(runtimeTextGridSettings, i, activeGridMode, activeGrid);
  }
}

void PlanarTessarel::SetupRuntimeProceduralGrid() {
  if (!displayRuntimeProceduralGrid) return ClearRuntimeProceduralGrid();
  if (isRuntimeProceduralGridInitialized) ClearRuntimeProceduralGrid();
  InitializeRuntimeProceduralGrid();
}

void PlanarTessarel::InitializeRuntimeProceduralGrid() {
  isRuntimeProceduralGridInitialized = true;
  if (runtimeProceduralGridSettings.nodeObjects.empty()) return;
  // Zero builds all levels in this call. Any other delay hands the work to a task, so the flag
  // above is already true while nodes are still being added.
  if (runtimeProceduralGridSettings.delayBetweenSpawns != 0) {
    StartTask(InitializeRuntimeProceduralGridWithDelay(runtimeProceduralGridSettings.delayBetweenSpawns));
    return;
  }
  for (int i = 0; i < static_cast<int>(gridList.size()); ++i) {
    GridLevel& level = *gridList[i];
    if (level.runtimeProceduralGrid) continue;
    level.InitializeRuntimeProceduralGrid(runtimeProceduralGridSettings, i, verticalGridHeight, activeGridMode,
                                          activeGrid);
  }
}

void PlanarTessarel::ClearRuntimeProceduralGrid() {
  for (const auto& level : gridList) level->ClearRuntimeProceduralGrid();
  isRuntimeProceduralGridInitialized = false;
}

void PlanarTessarel::UpdateRuntimeProceduralGrid() {
  for (int i = 0; i < static_cast<int>(gridList.size()); ++i) {
    gridList[i]->UpdateRuntimeProceduralGrid(runtimeProceduralGridSettings, i, activeGridMode, activeGrid);
  }
}

// Fills one level after another. A level of 10 by 10 cells with a delay of 0.1 waits 100 times,
// about 10 seconds, node by node, but only 10 times, about 1 second, row by row. The delay is a
// copy fixed at the start, whereas the settings are a reference, so edits to them between waits
// take effect.
Task<> PlanarTessarel::InitializeRuntimeProceduralGridWithDelay(float seconds) {
  RuntimeProceduralGridSettings& settings = runtimeProceduralGridSettings;
  for (int i = 0; i < static_cast<int>(gridList.size()); ++i) {
    GridLevel* level = gridList[i].get();
    if (settings.nodeObjects.empty() || level->runtimeProceduralGrid) continue;
    level->ClearRuntimeProceduralGrid();
    // Ends the whole task, not just this turn: with the option on, level 0 is built and index 1
    // stops here.
    if (settings.onlySpawnFirstVerticalGrid && i != 0) co_return;
    // Seeding again for each level makes all levels draw the same two offsets for the same seed.
    // It must come before the draws below.
    SeedProceduralGridRandom(settings.seed);
    level->CreateRuntimeProceduralGridHolder();
    RandomStream& random = ProceduralGridRandom();
    // One pair of offsets serves every node of the level; a draw of 0.25 becomes 25. X is drawn
    // before Y, and swapping them would change the result for a given seed.
    const float offsetX = random.Value() * 100;
    const float offsetY = random.Value() * 100;
    // The size and the levels are read again after every wait: the grid may have been resized meanwhile.
    for (int x = 0; x < gridWidth; ++x) {
      for (int y = 0; y < gridLength; ++y) {
        // A level can vanish during a wait, so the index is tested again and the level is fetched
        // from the list each time. The pointer taken at the top of the loop may no longer be valid
        // here.
        if (i >= static_cast<int>(gridList.size())) co_return;
        gridList[i]->InstantiateNode(settings, x, y, {offsetX, offsetY});
        if (!settings.spawnRowByRow) co_await Seconds(seconds);
      }
      if (settings.spawnRowByRow) co_await Seconds(seconds);
    }
    // Leaves the shared stream seeded from the clock once a level is finished, so later draws do
    // not continue the sequence fixed by the settings' seed.
    SeedProceduralGridRandomFromClock();
  }
}

}  // namespace velkor
