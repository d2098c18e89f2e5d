#pragma once

#include "game/placement/grid/plane_tessarel.h"

namespace velkor {

/// The grid system on a wall: cells (x, y) on the world's XY plane, the levels one behind the other towards -z, each
/// `verticalGridHeight` further. Seen from in front of it, that is from -z, a higher level stands nearer the viewer.
/// It is the ground's grid system in every other respect, and so the same code (`PlanarTessarel`) with its plane.
class TessarelXY final : public PlaneTessarel<GridXY, CellPositionXY> {
 public:
  TessarelXY() : PlaneTessarel(GridPlane::XY) {}

  void Describe(Fields& fields) { Tessarel::Describe(fields); }

  CellPositionXY GetCellPositionXY(Vec3 worldPosition, int verticalGridIndex) {
    return GetCellPositionOnPlane(worldPosition, verticalGridIndex);
  }
};

/// Marks a wall grid system for the authoring tool's view of its cells; the running game gives it nothing to do.
class EditorGridVisualHandlerXY final : public Component {};

}  // namespace velkor
