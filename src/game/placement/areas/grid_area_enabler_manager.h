#pragma once

#include "game/placement/areas/grid_area_cover.h"

namespace velkor {

class GridAreaEnabler;

/// Knows the enablers that announced themselves: answers the grid systems whether a cell of a level is allowed for a
/// definition, and tints the cells they cover, over any disabler's tint. It sits beside the grid manager.
class GridAreaEnablerManager final : public GridAreaCoverManager {
 public:
  bool isBasicGridAreaEnablerOccupied = false;  ///< a placement preview overlaps a basic enabler volume of its kind

  void Describe(Fields&) {}

  bool IsBuildableGridObjectEnabledByGridAreaEnablers(Ref<Tessarel> tessarel, const GridLevel& grid,
                                                      Ref<BuildableGridObjectSO> definition, Int2 cell) const {
    return IsGridObjectCovered(tessarel, grid, definition, cell);
  }
  bool IsBuildableEdgeObjectEnabledByGridAreaEnablers(Ref<Tessarel> tessarel, const GridLevel& grid,
                                                      Ref<BuildableEdgeObjectSO> definition, Int2 cell,
                                                      EdgeObjectCellDirection direction) const {
    return IsEdgeObjectCovered(tessarel, grid, definition, cell, direction);
  }
  bool IsBuildableCornerObjectEnabledByGridAreaEnablers(Ref<Tessarel> tessarel, const GridLevel& grid,
                                                        Ref<BuildableCornerObjectSO> definition, Int2 cell,
                                                        CornerObjectCellDirection direction) const {
    return IsCornerObjectCovered(tessarel, grid, definition, cell, direction);
  }
  bool IsBuildableFreeObjectEnabledByGridAreaEnablers(Ref<Tessarel> tessarel, const GridLevel& grid,
                                                      Ref<BuildableFreeObjectSO> definition, Int2 cell) const {
    return IsFreeObjectCovered(tessarel, grid, definition, cell);
  }
  bool IsBuildableObjectEnabledByBasicGridAreaEnablers() const { return isBasicGridAreaEnablerOccupied; }
  const CellPositionList& GetCurrentOccupiedGridAreaEnablersCellPositionList() const { return GetTintedCells(); }
  /// Recolours that enabler.
  void UpdateGridAreaEnablerData(Ref<GridAreaEnabler> gridAreaEnabler);

 private:
  void Start() override;
  void OnDestroy() override;
  void HandleGridAreaEnablerInitialized(Ref<GridAreaEnabler> gridAreaEnabler,
                                        std::shared_ptr<GridAreaEnablerData> data);
  void HandleGridAreaEnablerUpdated(Ref<GridAreaEnabler> gridAreaEnabler);
  void HandleGridAreaEnablerDisabled(Ref<GridAreaEnabler> gridAreaEnabler);
  /// The disablers' tints come back on the cells that an enabler let go.
  void AfterCoverRemoved() override;

  std::vector<Connection> _connections;
};

}  // namespace velkor
