#include "game/placement/grid/planar_tessarel.h"

// The visual aids over the levels: the canvas, object, text and procedural grids.

namespace velkor {

// TODO(placement): the start-up safety check on large grids.
void PlanarTessarel::RunVisualGridsSafetyChecks() {}

// TODO(placement): building the four visual grids on every level.
void PlanarTessarel::SetupGridVisuals() {}

// TODO(placement): showing, hiding and placing the visual grids every frame.
void PlanarTessarel::UpdateGridVisuals() {}

}  // namespace velkor
