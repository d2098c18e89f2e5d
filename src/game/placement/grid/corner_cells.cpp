/*
 * Turns a corner of a grid cell into the cells around it: those on either side of an edge object's
 * line, or the four that meet at the point. The results are insertion-ordered maps, so the order
 * of the Add calls is part of what callers receive. EdgeLiesOnLevel takes such an edge map and
 * tells its two rows apart by the side stored with each cell. No state is kept between calls.
 */
#include "game/placement/grid/corner_cells.h"

namespace velkor::corner_cells {

Int2 CornerOffset(CornerObjectCellDirection corner) {
  switch (corner) {
    case CornerObjectCellDirection::NorthEast: return {1, 1};
    case CornerObjectCellDirection::SouthEast: return {1, 0};
    case CornerObjectCellDirection::SouthWest: return {0, 0};
    case CornerObjectCellDirection::NorthWest: return {0, 1};
  }
  return {0, 0};
}

Int2 CornerPoint(Int2 cell, CornerObjectCellDirection corner) {
  const Int2 offset = CornerOffset(corner);
  return {cell.x + offset.x, cell.y + offset.y};
}

namespace {

bool IsCorner(CornerObjectCellDirection corner) {
  // A range test, so the other two corners must be numbered between NorthEast and NorthWest.
  return corner >= CornerObjectCellDirection::NorthEast && corner <= CornerObjectCellDirection::NorthWest;
}

}  // namespace

EdgeCellMap EdgeObjectCells(Int2 origin, CornerObjectCellDirection corner, FourDirectionalRotation rotation,
                            int length) {
  EdgeCellMap map;
  // CornerOffset gives zero for an unknown value, which would otherwise pass here as the
  // south-west corner.
  if (!IsCorner(corner)) return map;
  const Int2 p = CornerPoint(origin, corner);
  for (int i = 0; i < length; ++i) {
    // The two cells beside segment i: `low` on the west (or south) of the line, `high` on the east (or north).
    Int2 low, high;
    EdgeObjectCellDirection lowSide, highSide;
    bool acrossX;  // the line runs along y, so its two cells differ in x
    switch (rotation) {
      case FourDirectionalRotation::North:
      case FourDirectionalRotation::South: {
        // A cell's row starts at its own y, so running backwards begins one cell lower: from p.y =
        // 5, North covers rows 5, 6, 7 and South covers 4, 3, 2.
        const int y = rotation == FourDirectionalRotation::North ? p.y + i : p.y - 1 - i;
        low = {p.x - 1, y}, high = {p.x, y};
        lowSide = EdgeObjectCellDirection::East, highSide = EdgeObjectCellDirection::West;
        acrossX = true;
        break;
      }
      case FourDirectionalRotation::East:
      case FourDirectionalRotation::West: {
        const int x = rotation == FourDirectionalRotation::East ? p.x + i : p.x - 1 - i;
        low = {x, p.y - 1}, high = {x, p.y};
        lowSide = EdgeObjectCellDirection::North, highSide = EdgeObjectCellDirection::South;
        acrossX = false;
        break;
      }
      default: return map;
    }
    // From origin (2, 3) a north-east corner puts the line at x = 3, so `low` has x = 2 and goes
    // first. A north-west corner puts it at x = 2, so `low` has x = 1 and `high` goes first.
    const bool lowFirst = acrossX ? low.x == origin.x : low.y == origin.y;
    if (lowFirst) {
      map.Add(low, lowSide);
      map.Add(high, highSide);
    } else {
      map.Add(high, highSide);
      map.Add(low, lowSide);
    }
  }
  return map;
}

CornerCellMap CornerObjectCells(Int2 origin, CornerObjectCellDirection corner) {
  using C = CornerObjectCellDirection;
  CornerCellMap map;
  map.Add(origin, corner);
  const int x = origin.x, y = origin.y;
  switch (corner) {
    case C::NorthEast:
      // For origin (0, 0) the shared point is (1, 1), which is the south-west corner of cell (1,
      // 1).
      map.Add({x, y + 1}, C::SouthEast), map.Add({x + 1, y + 1}, C::SouthWest), map.Add({x + 1, y}, C::NorthWest);
      break;
    case C::SouthEast:
      map.Add({x, y - 1}, C::NorthEast), map.Add({x + 1, y - 1}, C::NorthWest), map.Add({x + 1, y}, C::SouthWest);
      break;
    case C::SouthWest:
      map.Add({x, y - 1}, C::NorthWest), map.Add({x - 1, y - 1}, C::NorthEast), map.Add({x - 1, y}, C::SouthEast);
      break;
    case C::NorthWest:
      map.Add({x, y + 1}, C::SouthWest), map.Add({x - 1, y + 1}, C::SouthEast), map.Add({x - 1, y}, C::NorthEast);
      break;
  }
  return map;
}

bool EdgeLiesOnLevel(const EdgeCellMap& cells, const std::function<bool(Int2)>& onLevel) {
  bool inside = false;
  for (const auto& [cell, side] : cells) {
    if (!onLevel(cell)) continue;
    inside = true;
    for (const auto& [other, otherSide] : cells) {
      // An edge of two segments with one past the border has a row with one cell on the level and
      // one off it, and fails here. A row wholly off the level never gets this far.
      if (otherSide == side && !onLevel(other)) return false;
    }
  }
  return inside;
}

}  // namespace velkor::corner_cells
