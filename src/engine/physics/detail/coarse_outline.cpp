#include "engine/physics/detail/coarse_outline.h"

#include <algorithm>

namespace velkor::physics {
namespace {

constexpr int MAX_SIDE = 64;         // cells
constexpr float MIN_CELL_SIZE = 16;  // metres
constexpr float ROOM = 256;          // metres about the boxes, into which they may move before it is drawn afresh
constexpr int MAX_QUERY_CELLS = 16;  // a query that spans more is answered yes: the tree's own search is as quick
constexpr int LEAST_LOOSENESS = 64;  // boxes added since it was drawn
constexpr float SLACK = 0.05f;       // metres, for the rounding of the tree's own tests far from the origin

}  // namespace

bool CoarseOutline::IsLoose() const {
  return !_fresh || _overflowed || _addedSinceDrawn > std::max(LEAST_LOOSENESS, _drawnCount / 2);
}

void CoarseOutline::Spread(const Bounds& area) {
  _fresh = true;
  _overflowed = false;
  if (area.IsEmpty() || !area.Size().IsFinite()) {
    _side = 0;
    _cells.clear();
    return;
  }
  const Vec2 min = area.min.XZ() - Vec2{ROOM, ROOM};
  const Vec2 size = area.Size().XZ() + Vec2{2 * ROOM, 2 * ROOM};
  _cellSize = std::max(MIN_CELL_SIZE, std::max(size.x, size.y) / MAX_SIDE);
  _side = std::min(MAX_SIDE, static_cast<int>(std::max(size.x, size.y) / _cellSize) + 1);
  _origin = min;
  _cells.assign(static_cast<std::size_t>(_side) * _side, Cell{});
}

int CoarseOutline::Column(float x) const { return FloorToInt(std::clamp((x - _origin.x) / _cellSize, -1.f, 1e6f)); }
int CoarseOutline::Row(float z) const { return FloorToInt(std::clamp((z - _origin.y) / _cellSize, -1.f, 1e6f)); }

void CoarseOutline::Add(const Bounds& box) {
  ++_addedSinceDrawn;
  if (_overflowed || !_fresh) return;
  const int firstX = Column(box.min.x), lastX = Column(box.max.x);
  const int firstZ = Row(box.min.z), lastZ = Row(box.max.z);
  if (firstX < 0 || firstZ < 0 || lastX >= _side || lastZ >= _side || !(box.min.y <= box.max.y)) {
    _overflowed = true;
    return;
  }
  for (int z = firstZ; z <= lastZ; ++z) {
    for (int x = firstX; x <= lastX; ++x) {
      Cell& cell = _cells[z * _side + x];
      cell.low = std::min(cell.low, box.min.y);
      cell.high = std::max(cell.high, box.max.y);
    }
  }
}

bool CoarseOutline::MayMeet(const Bounds& box) const {
  if (!_fresh || _overflowed || !box.Size().IsFinite()) return true;
  const Bounds wide = box.Expanded(SLACK);
  const int firstX = std::max(Column(wide.min.x), 0), lastX = std::min(Column(wide.max.x), _side - 1);
  const int firstZ = std::max(Row(wide.min.z), 0), lastZ = std::min(Row(wide.max.z), _side - 1);
  if (firstX > lastX || firstZ > lastZ) return false;  // beside the grid, where nothing lies
  if ((lastX - firstX + 1) * (lastZ - firstZ + 1) > MAX_QUERY_CELLS) return true;
  for (int z = firstZ; z <= lastZ; ++z) {
    for (int x = firstX; x <= lastX; ++x) {
      const Cell& cell = _cells[z * _side + x];
      if (wide.min.y <= cell.high && wide.max.y >= cell.low) return true;
    }
  }
  return false;
}

}  // namespace velkor::physics
