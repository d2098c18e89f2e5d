// Where a placement may go: within reach of the grid's distance check, and by the areas that disable or enable it.

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "game/placement/areas/grid_area_disabler_manager.h"
#include "game/placement/areas/grid_area_enabler_manager.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/planar_tessarel.h"

namespace velkor {
namespace {

/// The grid system's area disablers, or none when it has no grid manager or no disablers.
Ref<GridAreaDisablerManager> DisablersOf(const Ref<GridManager>& grids) {
  // The reference starts empty and is filled through the out parameter. Testing grids first
  // matters, because the lookup is called through it and a grid system without a manager would
  // otherwise dereference an empty reference.
  Ref<GridAreaDisablerManager> manager;
  if (!grids || !grids->TryGetGridAreaDisablerManager(manager)) return {};
  return manager;
}

/// The grid system's area enablers, or none when it has no grid manager or no enablers.
Ref<GridAreaEnablerManager> EnablersOf(const Ref<GridManager>& grids) {
  // Works as DisablersOf does, but callers read the empty result the other way round: with no
  // disablers nothing is blocked, while with no enablers nothing is enabled.
  Ref<GridAreaEnablerManager> manager;
  if (!grids || !grids->TryGetGridAreaEnablerManager(manager)) return {};
  return manager;
}

}  // namespace

// The verdict comes entirely from CheckPlacementDistanceForGhostObject; what this adds is an
// optional console message on failure. The message settings and missing references affect only the
// logging, never the returned value.
bool PlanarTessarel::CheckPlacementDistance(Vec3 worldPosition) {
  if (CheckPlacementDistanceForGhostObject(worldPosition)) return true;
  // The message measures from distanceCheckObject, so both the grid manager and that object must
  // exist before the log line dereferences them.
  if (ConsoleMessagesOn(&ConsoleMessagesSettings::onBuildableObjectPlacement) && gridManager &&
      gridManager->distanceCheckObject) {
    Log::Info("{}: <color=red><b>Cannot Build Here!</b></color> Not Within The Provided Range! Distance: {}",
              LogPrefix(), Distance(gridManager->distanceCheckObject->Position(), worldPosition));
  }
  return false;
}

// Reads one occupied flag from the manager and takes no cell or definition, so the answer is the
// same whichever cell is being considered. Without a manager the result is false, meaning not
// disabled.
bool PlanarTessarel::IsBuildableObjectDisabledByBasicGridAreaDisablers() {
  const auto manager = DisablersOf(gridManager);
  return manager && manager->isBasicGridAreaDisablerOccupied;
}

// False here means that no basic enabler grants permission, which is also the answer when there is
// no manager. It does not by itself mean that the placement is forbidden.
bool PlanarTessarel::IsBuildableObjectEnabledByBasicGridAreaEnablers() {
  const auto manager = EnablersOf(gridManager);
  return manager && manager->isBasicGridAreaEnablerOccupied;
}

// Hands the manager this grid system together with the level, definition and cell. The
// short-circuit on an empty manager turns "no disablers" into "not blocked".
bool PlanarTessarel::IsGridObjectDisabledByGridAreaDisablers(GridLevel& grid, Ref<BuildableGridObjectSO> definition,
                                                             Int2 cell) {
  const auto manager = DisablersOf(gridManager);
  return manager && manager->IsBuildableGridObjectBlockedByGridAreaDisablers(this, grid, definition, cell);
}

// Edge queries also carry the direction, because a cell alone does not say which of its edges is
// meant.
bool PlanarTessarel::IsEdgeObjectDisabledByGridAreaDisablers(GridLevel& grid, Ref<BuildableEdgeObjectSO> definition,
                                                             Int2 cell, EdgeObjectCellDirection direction) {
  const auto manager = DisablersOf(gridManager);
  return manager && manager->IsBuildableEdgeObjectBlockedByGridAreaDisablers(this, grid, definition, cell, direction);
}

// The direction picks out the corner of the cell, as it picks out the edge in the query above.
bool PlanarTessarel::IsCornerObjectDisabledByGridAreaDisablers(GridLevel& grid, Ref<BuildableCornerObjectSO> definition,
                                                               Int2 cell, CornerObjectCellDirection direction) {
  const auto manager = DisablersOf(gridManager);
  return manager && manager->IsBuildableCornerObjectBlockedByGridAreaDisablers(this, grid, definition, cell, direction);
}

// Free objects are tested by cell, with no direction and no exact world position passed on.
bool PlanarTessarel::IsFreeObjectDisabledByGridAreaDisablers(GridLevel& grid, Ref<BuildableFreeObjectSO> definition,
                                                             Int2 cell) {
  const auto manager = DisablersOf(gridManager);
  return manager && manager->IsBuildableFreeObjectBlockedByGridAreaDisablers(this, grid, definition, cell);
}

// The enabler counterpart of the grid query above. A missing manager gives false, so a caller that
// needs an enabler's consent gets none.
bool PlanarTessarel::IsGridObjectEnabledByGridAreaEnablers(GridLevel& grid, Ref<BuildableGridObjectSO> definition,
                                                           Int2 cell) {
  const auto manager = EnablersOf(gridManager);
  return manager && manager->IsBuildableGridObjectEnabledByGridAreaEnablers(this, grid, definition, cell);
}

bool PlanarTessarel::IsEdgeObjectEnabledByGridAreaEnablers(GridLevel& grid, Ref<BuildableEdgeObjectSO> definition,
                                                           Int2 cell, EdgeObjectCellDirection direction) {
  const auto manager = EnablersOf(gridManager);
  return manager && manager->IsBuildableEdgeObjectEnabledByGridAreaEnablers(this, grid, definition, cell, direction);
}

// Cell and direction together name the corner, and they must be the same pair given to the
// disabler query if the two answers are to be combined.
bool PlanarTessarel::IsCornerObjectEnabledByGridAreaEnablers(GridLevel& grid, Ref<BuildableCornerObjectSO> definition,
                                                             Int2 cell, CornerObjectCellDirection direction) {
  const auto manager = EnablersOf(gridManager);
  return manager && manager->IsBuildableCornerObjectEnabledByGridAreaEnablers(this, grid, definition, cell, direction);
}

bool PlanarTessarel::IsFreeObjectEnabledByGridAreaEnablers(GridLevel& grid, Ref<BuildableFreeObjectSO> definition,
                                                           Int2 cell) {
  const auto manager = EnablersOf(gridManager);
  return manager && manager->IsBuildableFreeObjectEnabledByGridAreaEnablers(this, grid, definition, cell);
}

// Answers for a single cell, so an object covering several cells needs one call per cell. The
// definition is dereferenced at once and must not be empty.
bool PlanarTessarel::IsGridObjectCellAllowedByAreas(GridLevel& grid, const Ref<BuildableGridObjectSO>& definition,
                                                    Int2 cell) {
  // Both queries are passed as callables, leaving IsAllowedByAreas to decide which to run. They
  // capture the parameters by reference, so they are valid only during this call and must not be
  // stored.
  return IsAllowedByAreas(
      *definition, [&] { return IsGridObjectEnabledByGridAreaEnablers(grid, definition, cell); },
      [&] { return IsGridObjectDisabledByGridAreaDisablers(grid, definition, cell); });
}

}  // namespace velkor
