#pragma once

#include "game/placement/grid/plane_tessarel.h"

namespace velkor {

/// The grid system on the ground: cells (x, z), levels rising along +y. The mission editor makes one at run time.
class TessarelXZ final : public PlaneTessarel<GridXZ, CellPositionXZ> {
 public:
  TessarelXZ() : PlaneTessarel(GridPlane::XZ) {}

  void Describe(Fields& fields) { Tessarel::Describe(fields); }

  GridXZ* GetActiveGridXZ() const { return GetActivePlaneGrid(); }
  GridXZ* GetGridXZ(int verticalGridIndex) const { return GetPlaneGrid(verticalGridIndex); }
  CellPositionXZ GetCellPositionXZ(Vec3 worldPosition, int verticalGridIndex) {
    return GetCellPositionOnPlane(worldPosition, verticalGridIndex);
  }
};

}  // namespace velkor
