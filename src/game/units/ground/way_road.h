#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

/// A ring of waypoints for aircraft to fly round: the children of its object, in order.
class WayRoad final : public Component {
 public:
  /// Also of a template, and of a road that has not started yet.
  const std::vector<Ref<SceneObject>>& Waypoints() const { return Node().Children(); }
};

}  // namespace velkor
