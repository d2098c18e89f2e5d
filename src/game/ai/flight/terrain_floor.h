#pragma once

#include <vector>

#include "engine/scene/layers.h"
#include "game/ai/flight/dubins_path.h"

namespace velkor {

/// The least height at which a path can be flown. It starts to rise well before a ridge, so that an aircraft that keeps
/// to it never meets a slope steeper than it can climb in a turn.
class TerrainFloor {
 public:
  TerrainFloor() = default;  ///< no floor at all

  /// `altitude` is about that of the flight: the ground is looked for within some kilometres of it.
  TerrainFloor(const DubinsPath2D& path, float altitude, float clearance, LayerMask ground);

  float At(float distance) const;
  void Raise(float metres);

 private:
  std::vector<float> _heights;  ///< at even steps along the path
};

}  // namespace velkor
