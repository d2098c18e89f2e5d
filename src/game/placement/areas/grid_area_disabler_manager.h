#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// Knows the areas that block cells for some definitions. TODO(placement): the areas.
class GridAreaDisablerManager final : public Component {
 public:
  void Describe(Fields&) {}
};

}  // namespace velkor
