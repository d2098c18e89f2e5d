#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// Marks a grid system whose object grid can show a heat map. TODO(placement/heatmap): its texture.
class GridHeatMap final : public Component {
 public:
  void Describe(Fields&) {}
};

}  // namespace velkor
