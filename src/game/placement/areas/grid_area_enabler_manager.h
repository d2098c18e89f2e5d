#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// Knows the areas that allow cells for some definitions. TODO(placement): the areas.
class GridAreaEnablerManager final : public Component {
 public:
  void Describe(Fields&) {}
};

}  // namespace velkor
