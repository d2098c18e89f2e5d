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
  CellPositionXY GetActiveGridCellPositionXY(Vec3 worldPosition) {
    return CellPositionXY(GetActiveGridCellPosition(worldPosition));
  }

  // The cells around an edge or a corner object, asked in the wall's own cell type beside the shared forms.
  static EdgeCellMap GetEdgeObjectCellPositionDictionary(CellPositionXY originCell, CornerObjectCellDirection corner,
                                                         FourDirectionalRotation rotation, int length) {
    return corner_cells::EdgeObjectCells(originCell.AsPair(), corner, rotation, length);
  }
  static CornerCellMap GetCornerObjectCellPositionDictionary(CellPositionXY originCell,
                                                             CornerObjectCellDirection corner) {
    return corner_cells::CornerObjectCells(originCell.AsPair(), corner);
  }
  using PlanarTessarel::GetCornerObjectCellPositionDictionary;
  using PlanarTessarel::GetEdgeObjectCellPositionDictionary;
};

/// Marks a wall grid system for the authoring tool's view of its cells; the running game gives it nothing to do.
class EditorGridVisualHandlerXY final : public Component {};

}  // namespace velkor
