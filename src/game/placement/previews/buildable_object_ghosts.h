#pragma once

#include "game/placement/previews/buildable_grid_object_ghost.h"
#include "game/placement/previews/placement_preview.h"

namespace velkor {

// The placement previews, one of each in a scene: they show where the next object of their kind would go. The
// grid object's is built out; the others share its mechanics. TODO(placement/previews): the edge, corner and free
// objects' own.

class BuildableEdgeObjectGhost final : public PlacementPreview {};
/// Its copy is the one that the object grid's mask follows for edge objects too.
class BuildableCornerObjectGhost final : public PlacementPreview {};
class BuildableFreeObjectGhost final : public PlacementPreview {};

}  // namespace velkor
