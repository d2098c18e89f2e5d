#pragma once

#include "game/placement/grid/planar_tessarel.h"

namespace velkor {

/// The grid system on the ground: cells (x, z), levels rising along +y. The mission editor makes one at run time.
class TessarelXZ final : public PlanarTessarel {
 public:
  TessarelXZ() : PlanarTessarel(GridPlane::XZ) {}

  void Describe(Fields& fields) { Tessarel::Describe(fields); }

  GridXZ* GetActiveGridXZ() const { return static_cast<GridXZ*>(activeGrid); }
  GridXZ* GetGridXZ(int verticalGridIndex) const { return static_cast<GridXZ*>(LevelAt(verticalGridIndex)); }

  // The cell-pair forms of the cell operations.
  CellPositionXZ GetCellPositionXZ(Vec3 worldPosition, int verticalGridIndex) {
    return CellPositionXZ(GetCellPosition(worldPosition, verticalGridIndex));
  }
  Vec3 GetActiveGridCellWorldPosition(CellPositionXZ cell) { return GetActiveGridCellWorldPosition(cell.AsPair()); }
  Vec3 GetCellWorldPosition(CellPositionXZ cell, int verticalGridIndex) {
    return GetCellWorldPosition(cell.AsPair(), verticalGridIndex);
  }
  using PlanarTessarel::GetActiveGridCellWorldPosition;
  using PlanarTessarel::GetCellWorldPosition;

 private:
  std::unique_ptr<GridLevel> CreateLevel(int verticalGridIndex, Vec3 originPosition) override;
};

}  // namespace velkor
