#pragma once

#include "engine/scene/component.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableCornerObjectSO;
class BuildableEdgeObjectSO;
class BuildableFreeObjectSO;
class BuildableGridObjectSO;
class GridLevel;
class Tessarel;

/// Knows the areas that block cells for some definitions, and answers for a cell of a level of a grid system.
/// TODO(placement/areas): the areas, which register here; until then no cell is blocked by one.
class GridAreaDisablerManager final : public Component {
 public:
  bool isBasicGridAreaDisablerOccupied = false;  ///< a basic area volume holds the placement preview

  void Describe(Fields&) {}

  bool IsBuildableGridObjectBlockedByGridAreaDisablers(Ref<Tessarel>, const GridLevel&, Ref<BuildableGridObjectSO>,
                                                       Int2) const {
    return false;
  }
  bool IsBuildableEdgeObjectBlockedByGridAreaDisablers(Ref<Tessarel>, const GridLevel&, Ref<BuildableEdgeObjectSO>,
                                                       Int2, EdgeObjectCellDirection) const {
    return false;
  }
  bool IsBuildableCornerObjectBlockedByGridAreaDisablers(Ref<Tessarel>, const GridLevel&, Ref<BuildableCornerObjectSO>,
                                                         Int2, CornerObjectCellDirection) const {
    return false;
  }
  bool IsBuildableFreeObjectBlockedByGridAreaDisablers(Ref<Tessarel>, const GridLevel&, Ref<BuildableFreeObjectSO>,
                                                       Int2) const {
    return false;
  }
};

}  // namespace velkor
