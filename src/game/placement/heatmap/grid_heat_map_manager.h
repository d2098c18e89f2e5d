#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// Paints the heat maps of the grids in the scene. TODO(placement): the painting.
class GridHeatMapManager final : public Component {
 public:
  void Describe(Fields&) {}
};

}  // namespace velkor
