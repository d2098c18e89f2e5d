#pragma once

#include "engine/scene/component.h"

namespace velkor {

// The four placement previews, one of each in a scene: they show where the next object of their kind would go.
// TODO(placement): the previews themselves.

class BuildableGridObjectGhost final : public Component {
 public:
  void Describe(Fields&) {}
};

class BuildableEdgeObjectGhost final : public Component {
 public:
  void Describe(Fields&) {}
};

class BuildableCornerObjectGhost final : public Component {
 public:
  void Describe(Fields&) {}
};

class BuildableFreeObjectGhost final : public Component {
 public:
  void Describe(Fields&) {}
};

}  // namespace velkor
