#include "engine/physics/detail/coarse_outline.h"

namespace velkor::physics {
namespace {

constexpr int MAX_SIDE = 64;         // cells
constexpr float MIN_CELL_SIZE = 16;  // metres
constexpr float ROOM = 256;          // metres about the boxes, into which they may move before it is drawn afresh
constexpr int LEAST_LOOSENESS = 64;  // boxes added since it was drawn

}  // namespace

void CoarseOutline::Spread(const Bounds& area, int boxes) {
  _fresh = true;
  _overflowed = false;
  _looseAfter = std::max(LEAST_LOOSENESS, boxes);
  if (area.IsEmpty() || !area.Size().IsFinite()) {
    _side = 0;
    _cells.clear();
    _owners.clear();
    return;
  }
  const Vec2 size = area.Size().XZ() + Vec2{2 * ROOM, 2 * ROOM};
  const float cellSize = std::max(MIN_CELL_SIZE, std::max(size.x, size.y) / MAX_SIDE);
  _side = std::min(MAX_SIDE, static_cast<int>(std::max(size.x, size.y) / cellSize) + 1);
  _perMetre = 1 / cellSize;
  _origin = area.min.XZ() - Vec2{ROOM, ROOM};
  _cells.assign(static_cast<std::size_t>(_side) * _side, Cell{});
  _owners.assign(_cells.size(), Owner{});
}

void CoarseOutline::Add(const Bounds& box, const void* owner) {
  ++_addedSinceDrawn;
  if (_overflowed || !_fresh) return;
  const int firstX = Index(box.min.x, _origin.x), lastX = Index(box.max.x, _origin.x);
  const int firstZ = Index(box.min.z, _origin.y), lastZ = Index(box.max.z, _origin.y);
  if (firstX < 0 || firstZ < 0 || lastX >= _side || lastZ >= _side || !(box.min.y <= box.max.y)) {
    _overflowed = true;
    return;
  }
  for (int z = firstZ; z <= lastZ; ++z) {
    for (int x = firstX; x <= lastX; ++x) {
      Cell& cell = _cells[z * _side + x];
      Owner& owners = _owners[z * _side + x];
      // A cell is empty until a box reaches into it, and its span is then never empty again.
      if (!(cell.low <= cell.high)) {
        owners.first = owner;
      } else if (owners.first != owner) {
        owners.others = {std::min(owners.others.low, box.min.y), std::max(owners.others.high, box.max.y)};
      }
      cell.low = std::min(cell.low, box.min.y);
      cell.high = std::max(cell.high, box.max.y);
    }
  }
}

}  // namespace velkor::physics
