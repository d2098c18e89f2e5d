/*
 * Lays out the grid of heights and raises its cells under each box given; `Spread` has to set the
 * side, origin and cell size before `Raise` can find a cell.
 */
#include "engine/physics/detail/scenery_ceiling.h"

namespace velkor::physics {
namespace {

constexpr int MAX_SIDE = 128;        // cells
constexpr float MIN_CELL_SIZE = 32;  // metres

}  // namespace

void SceneryCeiling::Spread(const Bounds& area) {
  _fresh = true;
  _addedSinceDrawn = 0;
  _looseAfter = LEAST_LOOSENESS;
  if (area.IsEmpty() || !area.Size().IsFinite()) {
    // With no side, no box counts as within the grid, so `MayMeet` answers yes to all.
    _side = 0;
    _sideLength = 0;
    _ground.clear();
    _cells.clear();
    return;
  }
  const Vec2 size = area.Size().XZ();
  const float cellSize = std::max(MIN_CELL_SIZE, std::max(size.x, size.y) / MAX_SIDE);
  // An area 1000 metres long gets cells of 32 metres and int(31.25) + 1 = 32 to a side. At 8192
  // metres the cells are 64, and the 129th is cut off.
  _side = std::min(MAX_SIDE, static_cast<int>(std::max(size.x, size.y) / cellSize) + 1);
  _sideLength = static_cast<float>(_side);
  _perMetre = 1 / cellSize;
  _origin = area.min.XZ();
  _ground.assign(static_cast<std::size_t>(_side) * _side, -INF);
  _cells = _ground;
}

// What lies beyond the grid is left out: a query there is answered yes.
void SceneryCeiling::Raise(std::vector<float>& cells, const Bounds& box) const {
  // For a box wholly beyond the grid the clamped ranges come out empty, `_side` to `_side - 1` or
  // 0 to -1, so no cell is touched.
  const int fromX = std::max(Index(box.min.x, _origin.x), 0), toX = std::min(Index(box.max.x, _origin.x), _side - 1);
  const int fromZ = std::max(Index(box.min.z, _origin.y), 0), toZ = std::min(Index(box.max.z, _origin.y), _side - 1);
  for (int z = fromZ; z <= toZ; ++z) {
    for (int x = fromX; x <= toX; ++x) {
      float& cell = cells[z * _side + x];
      cell = std::max(cell, box.max.y);
    }
  }
}

}  // namespace velkor::physics
