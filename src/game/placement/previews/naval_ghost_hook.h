#pragma once

#include <functional>

#include "engine/scene/ref.h"

namespace velkor {

class BuildableObjectSO;

/// How the grid-object preview learns that what it shows is a ship, and where the water lies: a ship's copy floats on
/// the water instead of following the grid. The mission editor sets both callbacks while it is open and clears them
/// when it closes; outside it the hook changes nothing.
struct NavalGhostHook {
  static inline std::function<bool(const Ref<BuildableObjectSO>&)> IsShip;
  static inline std::function<float()> WaterLevel;

  /// The water's height for a ship's definition, else `height` as it is.
  static float AdjustGhostY(const Ref<BuildableObjectSO>& definition, float height);
};

}  // namespace velkor
