#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/base/vector.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

/// The cells that an edge or corner object touches, each with the side or corner of it that the object takes, in the
/// order they were first entered. Entering a cell again replaces its direction and keeps its place.
template <class Direction>
class CellDirectionMap {
 public:
  using Entry = std::pair<Int2, Direction>;

  void Add(Int2 cell, Direction direction) {
    for (Entry& entry : _entries) {
      if (entry.first == cell) {
        entry.second = direction;
        return;
      }
    }
    _entries.emplace_back(cell, direction);
  }

  const std::vector<Entry>& Entries() const { return _entries; }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }
  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }

 private:
  std::vector<Entry> _entries;
};

using EdgeCellMap = CellDirectionMap<EdgeObjectCellDirection>;
using CornerCellMap = CellDirectionMap<CornerObjectCellDirection>;

// The geometry of cell corners in whole cells of one plane: x across and y along, North towards +y.
namespace corner_cells {

/// The corner point of cell `cell` for `corner`, counted in cells.
Int2 CornerPoint(Int2 cell, CornerObjectCellDirection corner);
/// From a cell's origin to its corner, counted in cells; zero for a value outside the four corners.
Int2 CornerOffset(CornerObjectCellDirection corner);

/// An edge object of `length` cells that starts at `corner` of `origin` and runs towards `rotation`: for each segment
/// the two cells on either side of its line, the one in the origin's row or column first, each with the side that the
/// line runs along. Empty for a length below 1 or a value outside the enumerations.
EdgeCellMap EdgeObjectCells(Int2 origin, CornerObjectCellDirection corner, FourDirectionalRotation rotation,
                            int length);

/// The four cells that share `corner` of `origin`, the origin first, each with the corner that the point is for it.
CornerCellMap CornerObjectCells(Int2 origin, CornerObjectCellDirection corner);
/// Whether an edge object lies on a level, by the rows of cells on either side of its line: a row with a cell on the
/// level must lie on it whole, and one row at least must, so that an edge along the border passes while one that runs
/// past it does not.
bool EdgeLiesOnLevel(const EdgeCellMap& cells, const std::function<bool(Int2)>& onLevel);

}  // namespace corner_cells
}  // namespace velkor
