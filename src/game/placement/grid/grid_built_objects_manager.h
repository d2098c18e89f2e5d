#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// Keeps the list of every object placed on the scene's grids. TODO(placement): the list.
class GridBuiltObjectsManager final : public Component {
 public:
  void Describe(Fields&) {}
};

}  // namespace velkor
