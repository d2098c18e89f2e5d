#include "game/ai/line_of_fire.h"

#include <algorithm>
#include <span>

#include "engine/physics/collider.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

constexpr float SQRT3 = 1.7320508f;

// Metres.
constexpr float LANE_RADIUS = 1;  // about the line, besides the guns' spread
constexpr float MAX_LANE_RADIUS = 5;
constexpr float OVERSHOOT = 200;  // how far beyond a low aim the rounds that miss are still a danger

constexpr float USUAL_ROUND_SPEED = 800;   // m/s
constexpr float USUAL_ROUND_LIFETIME = 7;  // seconds

bool IsFriendOf(const IUnit& gunner, const IUnit* unit) {
  return unit && unit != &gunner && unit->IsAlive() && unit->team == gunner.team;
}

float LaneRadius(float spread, float range) { return Min(LANE_RADIUS + spread * range, MAX_LANE_RADIUS); }

}  // namespace

GunRounds RoundsOf(const Turret* gun, float carrierSpeed) {
  const AmmoConfig* ammo = gun ? gun->ammoConfig.Get() : nullptr;
  const Projectile* round = ammo ? ammo->projectilePrefab.Get() : nullptr;
  return {.speed = (ammo ? ammo->speed : USUAL_ROUND_SPEED) + carrierSpeed,
          .lifetime = round ? round->Lifetime() : USUAL_ROUND_LIFETIME,
          .struck = round ? round->raycastLayerMask : LayerMask::All()};
}

void FriendsInReach::Gather(const IUnit& gunner, Vec3 muzzle, Vec3 aim, Vec3 aimVelocity, float coneDegrees,
                            float spread, float seconds, LayerMask struck) {
  Clear();
  _struck = struck;
  if (!Stage::Instance) return;
  const Vec3 line = aim - muzzle;
  const float range = line.Length();
  if (range <= 0) return;
  const Vec3 direction = line / range;
  const float reach = range + OVERSHOOT;
  const float lane = LARGEST_REACH + LaneRadius(spread, reach) * SQRT3;
  // The guns follow the aim, which may swing that far aside while the burst lasts.
  const float cone = Min(coneDegrees + AsinDeg(aimVelocity.Length() * seconds / range), 180);
  const float ownMoves = gunner.Velocity().Length() * seconds;
  const auto gather = [&](Ref<IUnit> unit) {
    if (!IsFriendOf(gunner, unit.Get())) return;
    // Where it may be by the burst's end, and how far aside the lane may then pass it.
    const float moves = unit->Velocity().Length() * seconds + ownMoves;
    const Vec3 offset = unit->Position() - muzzle;
    const float distance = offset.Length();
    if (distance > reach + lane + moves) return;
    const float slack = lane + moves;
    if (distance > slack && Angle(offset, direction) > cone + AsinDeg(slack / distance)) return;
    _friends.push_back({unit});
  };
  const Stage& stage = *Stage::Instance;
  for (const auto* units : {&stage.groundUnits, &stage.airUnits}) std::ranges::for_each(*units, gather);
  const Ref<IUnit> player = Player::CurrentUnit();
  const auto isPlayer = [&](const Friend& friendly) { return friendly.unit == player; };
  if (player && std::ranges::none_of(_friends, isPlayer)) gather(player);
  // Each shot reads every one of them, nearly all in vain; in the order in which they were made, neighbours in memory
  // follow each other. Which of them is in the way does not hang on the order in which they are asked.
  std::ranges::sort(_friends, {}, [](const Friend& friendly) { return friendly.unit.Id().index; });
}

// Nearly every friend that a shot reads stands well aside, so what costs is fetching each one's slot, unit and object
// from memory, one after the other. They are asked for a few friends ahead, each as soon as the one before has come.
void FriendsInReach::FetchAhead(std::size_t i) const {
  constexpr std::size_t SLOT_AHEAD = 6, UNIT_AHEAD = 4, NODE_AHEAD = 2;
  const std::size_t count = _friends.size();
  if (i + SLOT_AHEAD < count) _friends[i + SLOT_AHEAD].unit.FetchSlot();
  if (i + UNIT_AHEAD < count) {
    if (const IUnit* unit = _friends[i + UNIT_AHEAD].unit.Get()) __builtin_prefetch(unit);
  }
  if (i + NODE_AHEAD < count) {
    if (const IUnit* unit = _friends[i + NODE_AHEAD].unit.Get()) unit->Node().FetchPlacement();
  }
}

bool FriendsInReach::InLineOfFire(const IUnit& gunner, Vec3 muzzle, Vec3 direction, Vec3 aim, float spread,
                                  float roundSpeed) const {
  if (_friends.empty()) return false;
  const auto onSegment = [&](Vec3 origin, Vec3 line, float length, float radius, float speed) {
    for (std::size_t i = 0; i < _friends.size(); ++i) {
      FetchAhead(i);
      Friend& friendly = _friends[i];
      const IUnit* unit = friendly.unit.Get();
      if (!unit) continue;
      // Seen from the friend, the rounds come by along the line less its own motion, over as long as they fly; and
      // by the time that they come by, the turn that it is in has carried it aside.
      Vec3 from = origin, along = line;
      float span = length;
      if (speed > 0) {
        const Vec3 velocity = unit->Velocity();
        const Vec3 relative = line * speed - velocity;
        const float relativeSpeed = relative.Length();
        if (relativeSpeed <= 0) continue;
        along = relative / relativeSpeed;
        span = length * relativeSpeed / speed;
        const float time = Clamp(Dot(unit->Position() - origin, along), 0, span) / relativeSpeed;
        from -= Cross(unit->AngularVelocity(), velocity) * (time * time / 2);
      }
      const Vec3 offset = unit->Position() - from;
      // A box grown by the lane reaches past the box itself by up to the lane times root 3, at its corners.
      if (Distance(offset, along * Clamp(Dot(offset, along), 0, span)) >= friendly.reach + radius * SQRT3) continue;
      // Whether it is still a friend is asked of the few that stand this near: it lies in another part of the unit.
      if (!IsFriendOf(gunner, unit)) continue;
      // Its parts' boxes, grown by the lane, stand for its body: a little more than the body itself. Few friends
      // ever come this near, so their parts are looked up only then, and with them how far they reach.
      if (friendly.firstPart < 0) {
        friendly.firstPart = static_cast<int>(_parts.size());
        friendly.reach = 0;
        for (const Ref<Collider>& part : unit->Node().GetComponentsInChildren<Collider>()) {
          if (part->IsTrigger() || !_struck.Has(part->Node().Layer())) continue;
          _parts.push_back(part);
          // Wherever the unit turns, the box round the part stays within this of its origin.
          const Bounds box = part->WorldBounds();
          friendly.reach =
              Max(friendly.reach, Distance(box.Center(), unit->Position()) + box.Extents().Length() * SQRT3);
        }
        friendly.partCount = static_cast<int>(_parts.size()) - friendly.firstPart;
      }
      for (const Ref<Collider>& part : std::span(_parts).subspan(friendly.firstPart, friendly.partCount)) {
        if (!part) continue;
        const auto entry = part->WorldBounds().Expanded(radius).Raycast({from, along});
        if (entry && *entry <= span) return true;
      }
    }
    return false;
  };
  // The rounds stray from the line by their spread, which one lane as wide as the farthest needs covers well enough.
  const float range = Distance(muzzle, aim);
  if (range <= 0) return false;
  if (onSegment(muzzle, direction, range, LaneRadius(spread, range), roundSpeed)) return true;
  // What misses a low target flies on, down the line from the muzzle, into the ground beyond it, where the friends on
  // the ground stand still beside the rounds.
  return aim.y < muzzle.y &&
         onSegment(aim, (aim - muzzle) / range, OVERSHOOT, LaneRadius(spread, range + OVERSHOOT), /*speed=*/0);
}

}  // namespace velkor
