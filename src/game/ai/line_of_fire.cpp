#include "game/ai/line_of_fire.h"

#include <algorithm>
#include <span>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/core/game_types.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

constexpr float SQRT3 = 1.7320508f;

// Metres.
constexpr float LANE_RADIUS = 1;  // about the line, besides the guns' spread
constexpr float MAX_LANE_RADIUS = 5;
constexpr float OVERSHOOT = 200;    // how far beyond a low aim the rounds that miss are still a danger
constexpr float HOMING_REACH = 30;  // about a missile's target, where it weaves in and its fuse goes off

constexpr float USUAL_ROUND_SPEED = 800;   // m/s
constexpr float USUAL_ROUND_LIFETIME = 7;  // seconds

// Degrees. A nose gun's cone is as wide as the nose could swing through in the burst.
constexpr float NOSE_SWING_RATE = 60;   // a second
constexpr float NOSE_SWING_MARGIN = 5;  // for the nose's wander off the aim as the burst begins

bool IsFriendOf(const IUnit& gunner, const IUnit* unit) {
  return unit && unit != &gunner && unit->IsAlive() && unit->team == gunner.team;
}

/// A round sets off its own side's bombs and missiles in flight, but passes by those of its own gunner.
bool IsFriendlyMunition(const IUnit& gunner, Ref<IUnit> unit) {
  const auto munition = unit.As<DropBomb>();
  return munition && IsFriendOf(gunner, unit.Get()) && OwningUnit(munition->ParentUnit()) != &gunner;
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

Vec3 SpentPoint(Vec3 muzzle, Vec3 direction, float reach) {
  const auto ground = Physics::Raycast({muzzle, direction}, reach, {LayerMask::Of(GROUND_LAYER), Triggers::Ignore});
  return ground ? ground->point : muzzle + direction * reach;
}

bool WreckOnLine(const Turret& gun, Vec3 arrival, const IUnit* target) {
  const auto isWreck = [target](const Collider& part, const Rigidbody*) {
    const Ref<IUnit> unit = IUnit::Of(part);
    return unit && unit.Get() != target && !unit->IsAlive();
  };
  const GunRounds rounds = RoundsOf(&gun, 0);
  const QueryFilter struck{rounds.struck, Triggers::Ignore};
  const Vec3 muzzle = gun.Muzzle().Position();
  // Half way, the arc stands over the straight line by a quarter of all that the rounds fall; through that point it is
  // two lines, which lie under it by a sixteenth at the most.
  const float seconds = Distance(muzzle, arrival) / Max(rounds.speed, 1);
  const float fall = gun.RoundGravity() * seconds * seconds / 2;
  const Vec3 top = (muzzle + arrival) / 2 + Vec3::UP * (fall / 4);
  return Physics::LinecastAny(muzzle, top, struck, isWreck) || Physics::LinecastAny(top, arrival, struck, isWreck);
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

// Seen from something that moves, the rounds come by along the line less its own motion, over as long as they fly;
// and by the time that they come by, the turn that it is in has carried it aside.
std::optional<FriendsInReach::Lane> FriendsInReach::Lane::SeenFrom(const Segment& segment, const IUnit& unit) {
  if (segment.speed <= 0) return Lane{segment.origin, segment.line, segment.length};
  const Vec3 velocity = unit.Velocity();
  const Vec3 relative = segment.line * segment.speed - velocity;
  const float relativeSpeed = relative.Length();
  if (relativeSpeed <= 0) return std::nullopt;
  const Vec3 along = relative / relativeSpeed;
  const float span = segment.length * relativeSpeed / segment.speed;
  const float time = Clamp(Dot(unit.Position() - segment.origin, along), 0, span) / relativeSpeed;
  return Lane{segment.origin - Cross(unit.AngularVelocity(), velocity) * (time * time / 2), along, span};
}

float FriendsInReach::Lane::Miss(Vec3 point) const {
  const Vec3 offset = point - from;
  return Distance(offset, along * Clamp(Dot(offset, along), 0, span));
}

bool FriendsInReach::FriendOnSegment(const IUnit& gunner, const Segment& segment) const {
  for (std::size_t i = 0; i < _friends.size(); ++i) {
    FetchAhead(i);
    Friend& friendly = _friends[i];
    const IUnit* unit = friendly.unit.Get();
    if (!unit) continue;
    const auto lane = Lane::SeenFrom(segment, *unit);
    // A box grown by the lane reaches past the box itself by up to the lane times root 3, at its corners.
    if (!lane || lane->Miss(unit->Position()) >= friendly.reach + segment.radius * SQRT3) continue;
    // Whether it is still a friend is asked of the few that stand this near: it lies in another part of the unit.
    if (!IsFriendOf(gunner, unit)) continue;
    // Its parts' boxes, grown by the lane, stand for its body: a little more than the body itself. Few friends ever
    // come this near, so their parts are looked up only then, and with them how far they reach.
    if (friendly.firstPart < 0) FindParts(friendly, *unit);
    for (const Ref<Collider>& part : std::span(_parts).subspan(friendly.firstPart, friendly.partCount)) {
      if (!part) continue;
      const auto entry = part->WorldBounds().Expanded(segment.radius).Raycast({lane->from, lane->along});
      if (entry && *entry <= lane->span) return true;
    }
  }
  return false;
}

void FriendsInReach::FindParts(Friend& friendly, const IUnit& unit) const {
  friendly.firstPart = static_cast<int>(_parts.size());
  friendly.reach = 0;
  for (const Ref<Collider>& part : unit.Node().GetComponentsInChildren<Collider>()) {
    if (part->IsTrigger() || !_struck.Has(part->Node().Layer())) continue;
    _parts.push_back(part);
    // Wherever the unit turns, the box round the part stays within this of its origin.
    const Bounds box = part->WorldBounds();
    friendly.reach = Max(friendly.reach, Distance(box.Center(), unit.Position()) + box.Extents().Length() * SQRT3);
  }
  friendly.partCount = static_cast<int>(_parts.size()) - friendly.firstPart;
}

// A wingman may launch while a burst goes on, and its missile crosses the line within a second: the side's munitions
// are looked for at each shot, among all those in flight. Each is small, and its place stands for its body.
bool FriendsInReach::MunitionOnSegment(const IUnit& gunner, const Segment& segment) {
  if (!Stage::Instance) return false;
  for (const Ref<IUnit>& munition : Stage::Instance->bombs) {
    const IUnit* unit = munition.Get();
    if (!unit || unit->team != gunner.team) continue;
    const auto lane = Lane::SeenFrom(segment, *unit);
    const bool onTheWay = lane && lane->Miss(unit->Position()) < MUNITION_REACH + segment.radius;
    if ((onTheWay || HomesOnSegment(*unit, segment)) && IsFriendlyMunition(gunner, munition)) return true;
  }
  return false;
}

// A missile in flight goes where the rounds go when it homes on what they pass by, wherever it flies from now: it
// speeds up and turns in on the way, which a look at its present course would miss.
bool FriendsInReach::HomesOnSegment(const IUnit& munition, const Segment& segment) {
  const auto bomb = munition.GetComponent<DropBomb>();
  const MissileORVA* missile = bomb ? bomb->missileORVA.Get() : nullptr;
  if (!missile || !missile->IsLaunched() || missile->isExploded) return false;
  const Ref<IUnit> target = missile->ResolveTargetUnit();
  if (!target) return false;
  const auto lane = Lane::SeenFrom(segment, *target);
  return lane && lane->Miss(target->Position()) < HOMING_REACH + segment.radius;
}

bool FriendsInReach::InLineOfFire(const IUnit& gunner, Vec3 muzzle, Vec3 direction, Vec3 aim, float spread,
                                  float roundSpeed) const {
  const float range = Distance(muzzle, aim);
  if (range <= 0) return false;
  const auto inTheWay = [&](const Segment& segment) {
    return FriendOnSegment(gunner, segment) || (_munitionsInTheWay && MunitionOnSegment(gunner, segment));
  };
  // The rounds stray from the line by their spread, which one lane as wide as the farthest needs covers well enough.
  if (inTheWay({muzzle, direction, range, LaneRadius(spread, range), roundSpeed})) return true;
  // What misses a low target flies on, down the line from the muzzle, into the ground beyond it, where the friends on
  // the ground stand still beside the rounds.
  return aim.y < muzzle.y && inTheWay({aim, (aim - muzzle) / range, OVERSHOOT, LaneRadius(spread, range + OVERSHOOT)});
}

// As the gun sends them: at the muzzle's speed and the aircraft's own.
void FriendsInReach::GatherForNoseGun(const IUnit& gunner, const Turret& gun, float seconds) {
  const SceneObject& muzzle = gun.Muzzle();
  const GunRounds rounds = RoundsOf(&gun, gunner.Velocity().Length());
  const float cone = Min(NOSE_SWING_MARGIN + NOSE_SWING_RATE * seconds, 180);
  Gather(gunner, muzzle.Position(), muzzle.Position() + muzzle.Forward() * rounds.Reach(), {}, cone,
         gun.degreeRandomness, seconds + rounds.lifetime, rounds.struck);
}

bool FriendsInReach::InNoseGunLine(const IUnit& gunner, const Turret& gun) const {
  const SceneObject& muzzle = gun.Muzzle();
  const GunRounds rounds = RoundsOf(&gun, gunner.Velocity().Length());
  return InLineOfFire(gunner, muzzle.Position(), muzzle.Forward(),
                      SpentPoint(muzzle.Position(), muzzle.Forward(), rounds.Reach()), gun.degreeRandomness,
                      rounds.speed);
}

}  // namespace velkor
