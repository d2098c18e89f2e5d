#pragma once

#include <vector>

#include "engine/base/vector.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

// The cells that a multi-placement visits, step by step, between the cells where its drag started and ended. Runs go
// from the lower to the higher coordinate whichever way the drag ran; the dominant axis is x unless the drag ran
// farther along y. After each step a paced shape waits.
namespace placement_shapes {

/// One step of a shape of cells or corner points: one cell, or the pair of a wire box's opposite sides.
using CellStep = std::vector<Int2>;

/// A shape of cells (grid objects) or of corner points (corner objects), which cover every cell from min to max. Box
/// has no end-points-only form; single and paint placement have no shape.
std::vector<CellStep> CellSteps(GridObjectPlacementType shape, Int2 start, Int2 end, bool spawnOnlyAtEndPoints);
/// A corner shape by its type's name.
GridObjectPlacementType ShapeOf(CornerObjectPlacementType type);

/// One edge object of a shape: where it starts, which way it runs, and whether its faces are swapped.
struct EdgeSegment {
  Int2 cell;
  FourDirectionalRotation rotation = FourDirectionalRotation::North;
  bool flipped = false;

  bool operator==(const EdgeSegment&) const = default;
};
using EdgeStep = std::vector<EdgeSegment>;

/// A shape of edges, which cover the half-open runs [min, max): n segments join n + 1 corner points. With `flipped`,
/// an East run has the shape's inside to its north and a North run to its west; every run whose inside lies the other
/// way is flipped the other way, so that one face looks inward all round.
std::vector<EdgeStep> EdgeSteps(EdgeObjectPlacementType shape, Int2 start, Int2 end, bool flipped);

}  // namespace placement_shapes
}  // namespace velkor
