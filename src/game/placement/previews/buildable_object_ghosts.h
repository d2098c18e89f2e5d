#pragma once

#include "game/placement/previews/placement_preview.h"

namespace velkor {

// The four placement previews, one of each in a scene: they show where the next object of their kind would go.

class BuildableGridObjectGhost final : public PlacementPreview {};
class BuildableEdgeObjectGhost final : public PlacementPreview {};
/// Its copy is the one that the object grid's mask follows for edge objects too.
class BuildableCornerObjectGhost final : public PlacementPreview {};
class BuildableFreeObjectGhost final : public PlacementPreview {};

}  // namespace velkor
