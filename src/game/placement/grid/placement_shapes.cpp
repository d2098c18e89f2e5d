/*
 * Turns a drag, given by its first and last cell, into an ordered list of steps for placing cells
 * or edges. CellSteps works on cells and corner points, EdgeSteps on the segments between points,
 * and ShapeOf lets corner types use the cell shapes. Both step functions sort the coordinates into
 * spans and pick the dominant axis, then read the original start and end only to choose which row
 * or column a run lies on. Everything is computed from the arguments; no state is kept.
 */
#include "game/placement/grid/placement_shapes.h"

#include <algorithm>
#include <cstdlib>

namespace velkor::placement_shapes {
namespace {

/// From the lower to the higher of two coordinates.
struct Span {
  int min, max;
  Span(int a, int b) : min(std::min(a, b)), max(std::max(a, b)) {}
};

bool XDominates(Int2 start, Int2 end) {
  // Widened before subtracting, since the distance between two far-apart ints may not fit an int.
  // A tie goes to x: from (0, 0) to (3, -3) runs along x, to (2, -5) along y.
  return std::abs(static_cast<long long>(end.x) - start.x) >= std::abs(static_cast<long long>(end.y) - start.y);
}

}  // namespace

GridObjectPlacementType ShapeOf(CornerObjectPlacementType type) {
  switch (type) {
    case CornerObjectPlacementType::SinglePlacement: return GridObjectPlacementType::SinglePlacement;
    case CornerObjectPlacementType::PaintPlacement: return GridObjectPlacementType::PaintPlacement;
    case CornerObjectPlacementType::BoxPlacement: return GridObjectPlacementType::BoxPlacement;
    case CornerObjectPlacementType::WireBoxPlacement: return GridObjectPlacementType::WireBoxPlacement;
    case CornerObjectPlacementType::FourDirectionWirePlacement:
      return GridObjectPlacementType::FourDirectionWirePlacement;
    case CornerObjectPlacementType::LShapedPlacement: return GridObjectPlacementType::LShapedPlacement;
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new type is not handled.
  return GridObjectPlacementType::SinglePlacement;
}

std::vector<CellStep> CellSteps(GridObjectPlacementType shape, Int2 start, Int2 end, bool spawnOnlyAtEndPoints) {
  std::vector<CellStep> steps;
  const Span xs(start.x, end.x), ys(start.y, end.y);
  const bool alongX = XDominates(start, end);
  switch (shape) {
    case GridObjectPlacementType::BoxPlacement:
      for (int x = xs.min; x <= xs.max; ++x) {
        for (int y = ys.min; y <= ys.max; ++y) steps.push_back({{x, y}});
      }
      break;
    case GridObjectPlacementType::WireBoxPlacement:
      if (spawnOnlyAtEndPoints) {
        for (const Int2 cell : {Int2{xs.min, ys.min}, Int2{xs.max, ys.min}, Int2{xs.min, ys.max}, Int2{xs.max, ys.max}})
          steps.push_back({cell});
        break;
      }
      // Each step pairs the bottom and top cell of a column, so opposite sides grow together. When
      // start and end share a row, both cells of the pair are the same.
      for (int x = xs.min; x <= xs.max; ++x) steps.push_back({{x, ys.min}, {x, ys.max}});
      // The corners belong to the rows above, so the columns leave them out. From (0, 0) to (2, 2)
      // that makes three pairs and then one: eight cells.
      for (int y = ys.min + 1; y <= ys.max - 1; ++y) steps.push_back({{xs.min, y}, {xs.max, y}});
      break;
    case GridObjectPlacementType::FourDirectionWirePlacement:
      if (spawnOnlyAtEndPoints) {
        steps.push_back({start});
        // The far end keeps the start's coordinate on the minor axis, so a slightly slanted drag
        // still gives a straight line: (0, 0) to (5, 2) ends at (5, 0).
        steps.push_back({alongX ? Int2{end.x, start.y} : Int2{start.x, end.y}});
        break;
      }
      if (alongX) {
        for (int x = xs.min; x <= xs.max; ++x) steps.push_back({{x, start.y}});
      } else {
        for (int y = ys.min; y <= ys.max; ++y) steps.push_back({{start.x, y}});
      }
      break;
    case GridObjectPlacementType::LShapedPlacement:
      if (spawnOnlyAtEndPoints) {
        steps.push_back({start});
        steps.push_back({alongX ? Int2{end.x, start.y} : Int2{start.x, end.y}});
        steps.push_back({end});
        break;
      }
      // The leg along the dominant axis comes first and leaves from the start. The bend is part of
      // both legs: (0, 0) to (3, 2) gives 4 + 3 = 7 steps over six cells.
      if (alongX) {
        for (int x = xs.min; x <= xs.max; ++x) steps.push_back({{x, start.y}});
        for (int y = ys.min; y <= ys.max; ++y) steps.push_back({{end.x, y}});
      } else {
        for (int y = ys.min; y <= ys.max; ++y) steps.push_back({{start.x, y}});
        for (int x = xs.min; x <= xs.max; ++x) steps.push_back({{x, end.y}});
      }
      break;
    case GridObjectPlacementType::SinglePlacement:
    case GridObjectPlacementType::PaintPlacement: break;
  }
  return steps;
}

std::vector<EdgeStep> EdgeSteps(EdgeObjectPlacementType shape, Int2 start, Int2 end, bool flipped) {
  using R = FourDirectionalRotation;
  std::vector<EdgeStep> steps;
  const Span xs(start.x, end.x), ys(start.y, end.y);
  const bool alongX = XDominates(start, end);
  const auto eastRun = [&](int y, bool f) {
    // Stops before max because each segment reaches from its cell to the next point: x from 0 to 3
    // gives segments at 0, 1 and 2. Equal coordinates give none.
    for (int x = xs.min; x < xs.max; ++x) steps.push_back({{{x, y}, R::East, f}});
  };
  const auto northRun = [&](int x, bool f) {
    for (int y = ys.min; y < ys.max; ++y) steps.push_back({{{x, y}, R::North, f}});
  };
  switch (shape) {
    case EdgeObjectPlacementType::WireBoxPlacement:
      for (int x = xs.min; x < xs.max; ++x) {
        // The inside lies north of the bottom side and south of the top one, hence the opposite
        // flips. From (0, 0) to (2, 1) this loop makes two pairs and the next one pair, six
        // segments in all.
        steps.push_back({{{x, ys.min}, R::East, flipped}, {{x, ys.max}, R::East, !flipped}});
      }
      for (int y = ys.min; y < ys.max; ++y) {
        steps.push_back({{{xs.min, y}, R::North, !flipped}, {{xs.max, y}, R::North, flipped}});
      }
      break;
    case EdgeObjectPlacementType::FourDirectionWirePlacement:
      if (alongX) {
        eastRun(start.y, flipped);
      } else {
        northRun(start.x, flipped);
      }
      break;
    case EdgeObjectPlacementType::LShapedPlacement:
      if (alongX) {
        // Where the drag goes decides which side is inside: going up, it lies north of this first
        // leg and the flag stays as given; the second leg tests x in the same way.
        eastRun(start.y, end.y > start.y ? flipped : !flipped);
        northRun(end.x, end.x > start.x ? flipped : !flipped);
      } else {
        // Here the upright leg stands at the start, so for a drag to the right the inside lies to
        // its east, the opposite of the case above, and the flips change places.
        northRun(start.x, end.x > start.x ? !flipped : flipped);
        eastRun(end.y, end.y > start.y ? !flipped : flipped);
      }
      break;
    case EdgeObjectPlacementType::SinglePlacement:
    case EdgeObjectPlacementType::PaintPlacement: break;
  }
  return steps;
}

}  // namespace velkor::placement_shapes
