#include "game/ai/ground/line_of_fire.h"

#include <algorithm>
#include <array>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/core/game_types.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

// Metres.
constexpr float NEAR_LANE_RADIUS = 10;  // a friend's origin nearer the line than this, plus the lane's, is looked at
constexpr float LANE_RADIUS = 1;        // about the line, besides the guns' spread
constexpr float MAX_LANE_RADIUS = 5;
constexpr float OVERSHOOT = 200;  // how far beyond a low aim the rounds that miss are still a danger
constexpr int MAX_LANE_HITS = 16;

bool IsFriendOf(const IUnit& gunner, const IUnit* unit) {
  return unit && unit != &gunner && unit->IsAlive() && unit->team == gunner.team;
}

/// The cheap test, which most bursts pass: no friend is anywhere near the line.
bool AnyFriendNear(const IUnit& gunner, Vec3 origin, Vec3 direction, float length, float radius) {
  const auto near = [&](const IUnit* unit) {
    if (!IsFriendOf(gunner, unit)) return false;
    const Vec3 offset = unit->Position() - origin;
    return Distance(offset, direction * Clamp(Dot(offset, direction), 0, length)) < NEAR_LANE_RADIUS + radius;
  };
  const Stage& stage = *Stage::Instance;
  for (const auto* units : {&stage.groundUnits, &stage.airUnits}) {
    if (std::ranges::any_of(*units, [&](const Ref<IUnit>& unit) { return near(unit.Get()); })) return true;
  }
  return near(Player::CurrentUnit().Get());
}

bool FriendOnSegment(const IUnit& gunner, Vec3 origin, Vec3 direction, float length, float radius) {
  if (length <= 0 || !AnyFriendNear(gunner, origin, direction, length, radius)) return false;
  std::array<RayHit, MAX_LANE_HITS> hits;
  const QueryFilter filter{~(TerrainSurface::MASK | LayerMask::Of(WATER_LAYER)), Triggers::Ignore};
  return std::ranges::any_of(
      Physics::SphereCastAll({origin, direction}, radius, length, hits, filter),
      [&](const RayHit& hit) { return hit.collider && IsFriendOf(gunner, IUnit::Of(*hit.collider).Get()); });
}

}  // namespace

bool FriendInLineOfFire(const IUnit& gunner, Vec3 muzzle, Vec3 direction, Vec3 aim, float spread) {
  if (!Stage::Instance) return false;
  // The rounds stray from the line by their spread, which one lane as wide as the farthest needs covers well enough.
  const auto radiusAt = [&](float range) { return Min(LANE_RADIUS + spread * range, MAX_LANE_RADIUS); };
  const float range = Distance(muzzle, aim);
  if (FriendOnSegment(gunner, muzzle, direction, range, radiusAt(range))) return true;
  // What misses a low target flies on, down the line from the muzzle, into the ground beyond it.
  return aim.y < muzzle.y &&
         FriendOnSegment(gunner, aim, (aim - muzzle).Normalized(), OVERSHOOT, radiusAt(range + OVERSHOOT));
}

}  // namespace velkor
