#pragma once

#include "game/placement/areas/grid_area_cover.h"

namespace velkor {

class GridAreaDisabler;

/// Knows the disablers that announced themselves: answers the grid systems whether a cell of a level is blocked for a
/// definition, and tints the cells they cover where no enabler has tinted them. It sits beside the grid manager.
class GridAreaDisablerManager final : public GridAreaCoverManager {
 public:
  bool isBasicGridAreaDisablerOccupied = false;  ///< a placement preview overlaps a basic disabler volume of its kind

  void Describe(Fields&) {}

  bool IsBuildableGridObjectBlockedByGridAreaDisablers(Ref<Tessarel> tessarel, const GridLevel& grid,
                                                       Ref<BuildableGridObjectSO> definition, Int2 cell) const {
    return IsGridObjectCovered(tessarel, grid, definition, cell);
  }
  bool IsBuildableEdgeObjectBlockedByGridAreaDisablers(Ref<Tessarel> tessarel, const GridLevel& grid,
                                                       Ref<BuildableEdgeObjectSO> definition, Int2 cell,
                                                       EdgeObjectCellDirection direction) const {
    return IsEdgeObjectCovered(tessarel, grid, definition, cell, direction);
  }
  bool IsBuildableCornerObjectBlockedByGridAreaDisablers(Ref<Tessarel> tessarel, const GridLevel& grid,
                                                         Ref<BuildableCornerObjectSO> definition, Int2 cell,
                                                         CornerObjectCellDirection direction) const {
    return IsCornerObjectCovered(tessarel, grid, definition, cell, direction);
  }
  bool IsBuildableFreeObjectBlockedByGridAreaDisablers(Ref<Tessarel> tessarel, const GridLevel& grid,
                                                       Ref<BuildableFreeObjectSO> definition, Int2 cell) const {
    return IsFreeObjectCovered(tessarel, grid, definition, cell);
  }
  bool IsBuildableObjectBlockedByBasicGridAreaDisablers() const { return isBasicGridAreaDisablerOccupied; }
  const CellPositionList& GetCurrentOccupiedGridAreaDisablersCellPositionList() const { return GetTintedCells(); }
  /// Recolours that disabler.
  void UpdateGridAreaDisablerData(Ref<GridAreaDisabler> gridAreaDisabler);

 private:
  void Start() override;
  void OnDestroy() override;
  void HandleGridAreaDisablerInitialized(Ref<GridAreaDisabler> gridAreaDisabler,
                                         std::shared_ptr<GridAreaDisablerData> data);
  void HandleGridAreaDisablerUpdated(Ref<GridAreaDisabler> gridAreaDisabler);
  void HandleGridAreaDisablerDisabled(Ref<GridAreaDisabler> gridAreaDisabler);
  const CellPositionList* WinningTints() const override;

  std::vector<Connection> _connections;
};

}  // namespace velkor
