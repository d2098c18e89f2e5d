#pragma once

#include "engine/base/vector.h"

namespace velkor {

class IUnit;

/// The least height at which a drone flies: well above the land under it and just ahead, measured a few times a second.
class TerrainClearance {
 public:
  static constexpr float INTERVAL = 0.15f;  ///< seconds

  /// Puts the first measurement off by a random part of the interval, so that a swarm's rays are spread over frames.
  void Stagger();
  Vec3 ClampAboveTerrain(const IUnit& drone, Vec3 goal);
  void Shift(Vec3 delta) { _floor += delta.y; }

 private:
  float _floor = -INF;
  float _nextTime = 0;
};

/// Where a drone waits before its run: 100 to 149 m from the target, roughly on its own side, and above it.
Vec3 PickWaitingPoint(Vec3 drone, Vec3 target);

/// Within this horizontal distance of its target a drone dives, whatever lies between.
inline constexpr float DRONE_DIVE_RADIUS = 60;

}  // namespace velkor
