/*
 * Keeps a cached minimum height for a drone and raises its goals to it. Rays below and ahead
 * refresh the floor at intervals, and between them the last value serves, so it must follow origin
 * shifts.
 */
#include "game/ai/drone/terrain_clearance.h"

#include <array>

#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/scene/clock.h"
#include "game/core/runtime/unit.h"

namespace velkor {
namespace {

// Metres.
constexpr float GROUND_CLEARANCE = 25;
constexpr float LOOKAHEAD_DISTANCE = 50;
constexpr float LOOKAHEAD_RISE = 150;
constexpr float REACH_BELOW = 1000, REACH_AHEAD = 1500;
constexpr int WAIT_DISTANCE_MIN = 100, WAIT_DISTANCE_END = 150;

constexpr float RUN_PER_DROP = 2.8f;

/// What moves is not terrain.
float TerrainHeightBelow(Vec3 origin, float reach) {
  std::array<RayHit, 16> buffer;
  for (const RayHit& hit : Physics::RaycastAll({origin, Vec3::DOWN}, reach, buffer, {.triggers = Triggers::Ignore})) {
    if (!hit.body) return hit.point.y;
  }
  // With no ground found the floor stays at minus infinity, and the goal keeps its own height.
  return -INF;
}

float ComputeClearanceFloor(Vec3 position, Vec3 velocity) {
  float ground = TerrainHeightBelow(position, REACH_BELOW);
  if (const Vec3 course = velocity.Horizontal(); course.Length() > 1) {
    // Starting 150 m up lets the downward ray meet a slope that rises above the drone.
    const Vec3 ahead = position + course.Normalized() * LOOKAHEAD_DISTANCE + Vec3::UP * LOOKAHEAD_RISE;
    ground = Max(ground, TerrainHeightBelow(ahead, REACH_AHEAD));
  }
  return ground + GROUND_CLEARANCE;
}

}  // namespace

void TerrainClearance::Stagger() { _nextTime = Time::Now() + Random().Range(0, INTERVAL); }

Vec3 TerrainClearance::ClampAboveTerrain(const IUnit& drone, Vec3 goal) {
  if (Time::Now() >= _nextTime) {
    _nextTime = Time::Now() + INTERVAL;
    _floor = ComputeClearanceFloor(drone.Position(), drone.Velocity());
  }
  return goal.WithY(Max(goal.y, _floor));
}

Vec3 PickWaitingPoint(Vec3 drone, Vec3 target) {
  const auto distance = static_cast<float>(Random().RangeInt(WAIT_DISTANCE_MIN, WAIT_DISTANCE_END));
  // The random part is as large as the unit direction, so drones from one side spread out around
  // the target.
  const Vec3 side = (drone - target).Normalized() + Vec3{Random().Range(-1, 1), 0, Random().Range(-1, 1)};
  // At 140 m the point lies 50 m above the target.
  return (target + side.Normalized() * distance).WithY(target.y + distance / RUN_PER_DROP);
}

}  // namespace velkor
