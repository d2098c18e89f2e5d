#pragma once

#include <memory>

#include "game/placement/grid/planar_tessarel.h"

namespace velkor {

/// A grid system of one plane, which makes that plane's kind of level and speaks of its levels and cells in that
/// plane's own types. `TessarelXZ` and `TessarelXY` are the two.
template <class Level, class CellPosition>
class PlaneTessarel : public PlanarTessarel {
 public:
  Level* GetActivePlaneGrid() const { return static_cast<Level*>(activeGrid); }
  /// None for an index outside the levels.
  Level* GetPlaneGrid(int verticalGridIndex) const { return static_cast<Level*>(LevelAt(verticalGridIndex)); }

  // The cell-pair forms of the cell operations.
  CellPosition GetCellPositionOnPlane(Vec3 worldPosition, int verticalGridIndex) {
    return CellPosition(GetCellPosition(worldPosition, verticalGridIndex));
  }
  Vec3 GetActiveGridCellWorldPosition(CellPosition cell) { return GetActiveGridCellWorldPosition(cell.AsPair()); }
  Vec3 GetCellWorldPosition(CellPosition cell, int verticalGridIndex) {
    return GetCellWorldPosition(cell.AsPair(), verticalGridIndex);
  }
  using PlanarTessarel::GetActiveGridCellWorldPosition;
  using PlanarTessarel::GetCellWorldPosition;

 protected:
  explicit PlaneTessarel(GridPlane plane) : PlanarTessarel(plane) {}

 private:
  std::unique_ptr<GridLevel> CreateLevel(int verticalGridIndex, Vec3 originPosition) final {
    return std::make_unique<Level>(gridWidth, gridLength, cellSize, originPosition, &Node(), verticalGridIndex,
                                   gridDataHandler);
  }
};

}  // namespace velkor
