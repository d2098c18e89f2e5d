// What a projectile does to what it strikes, and what that does to it.

#include <algorithm>
#include <array>

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/core/match_events.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/unit.h"
#include "game/damage/tank_damage_model.h"
#include "game/damage/warhead.h"
#include "game/weapons/effects/fx_scheduler.h"
#include "game/weapons/effects/sound_set.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/guns/ricochet.h"
#include "game/weapons/guns/rounds_in_flight.h"

namespace velkor {
namespace {

constexpr float RICOCHET_SURFACE_CLEARANCE = 0.01f;  // metres
// The upward part of a unit normal: 0.5 is a slope of 60 degrees, and anything steeper counts as a
// wall.
constexpr float WALL_NORMAL_MAX_Y = 0.5f;
constexpr float AIRFRAME_STOP_CHANCE = 0.5f;
constexpr float MUNITION_SWALLOW_CHANCE = 0.7f;  // without a trace
constexpr float MUNITION_STOP_CHANCE = 0.9f;     // those included
constexpr float BURST_SHAKE = 0.15f;
constexpr int MAX_SPLASH_COLLIDERS = 64;
constexpr std::string_view UNTAGGED = "Untagged";

/// A model's colliders have no tags of their own, and go by their body's.
std::string_view SurfaceTag(const Collider& collider) {
  // A tag set on the collider itself wins over its body's, and a collider without a body has only
  // its own to go by.
  const auto body = collider.Body();
  return body && collider.Node().HasTag(UNTAGGED) ? body->Node().Tag() : collider.Node().Tag();
}

// A damage model without a layout counts as no armour here, so its unit takes the plain damage of
// a burst.
Ref<TankDamageModel> ArmorWithLayout(const IUnit& unit) {
  const auto armor = unit.GetComponent<TankDamageModel>();
  return armor && armor->HasLayout() ? armor : nullptr;
}

}  // namespace

// What is left unset means a hit that stops the round, is recorded and is heard; `RespondTo` names
// only the exceptions.
struct Projectile::SurfaceResponse {
  Ref<SceneObject> effect;
  Quat rotation;
  bool stops = true;
  bool recorded = true;
  bool heard = true;
};

void Projectile::HandleHit(Vec3 point, Vec3 normal, Collider& collider) {
  const bool emit = !IsReplaying() && FXScheduler::ShouldEmit(parent);
  // Worked out before any damage is done, from the tag and the velocity as they were at contact.
  const SurfaceResponse surface = RespondTo(collider, normal);
  const Ref struck(collider);
  // Cleared for each hit, or an earlier ricochet off armour would force a bounce off whatever is
  // struck next.
  lastArmorOutcome = {};
  if (const auto unit = IUnit::Of(collider); unit && !isCosmetic) HurtDirectly(*unit, point, normal, collider);

  if (emit && surface.heard) PlaySoundSet(onHitSoundSet, point, Shooter());
  const bool record = emit && surface.recorded;
  // The armour model marks a collider as pierced by setting `passThrough`. The round then flies on
  // from here with its velocity, without a bounce or a despawn, and its next sweeps ignore that
  // collider.
  if (struck == passThrough) return ShowHitEffect(surface.effect, point, surface.rotation, record);

  auto bounce = doesRicochet && !surface.stops ? RicochetSpeedFactor(RaycastVelocity(), normal) : std::nullopt;
  // Armour has the last word: its ricochet overrides both `doesRicochet` and a surface that stops,
  // and always keeps the least share of speed, so 900 m/s becomes 270.
  if (lastArmorOutcome == ArmorHitOutcome::Ricochet) bounce = RICOCHET_VELOCITY_FACTOR_MIN;
  // A bounce shows no effect, yet the hit is still recorded if the surface calls for it.
  ShowHitEffect(bounce ? nullptr : surface.effect, point, surface.rotation, record);
  if (bounce) return Ricochet(point, normal, *bounce);
  // Zeroed before the despawn, whose disabling copies the velocity from the row back to the round.
  SetRaycastVelocity({});
  Despawn();
}

Projectile::SurfaceResponse Projectile::RespondTo(const Collider& collider, Vec3 normal) const {
  // The layer is tested ahead of the tags, so water answers as water whatever its tag.
  if (collider.Node().Layer() == WATER_LAYER) return {.effect = waterHitEffectPrefab};
  const std::string_view tag = SurfaceTag(collider);
  if (tag == "AirUnit" || tag == UNTAGGED) {
    // Not stopping only permits a bounce: the angle and the speed must still allow one, or the
    // round ends here all the same. A round without a turret is never stopped by this roll.
    return {.effect = airHitEffectPrefab, .stops = parentTurret && Random().Chance(AIRFRAME_STOP_CHANCE)};
  }
  if (tag == "Missile") return {.effect = airHitEffectPrefab, .stops = false};
  if (tag == "Soldier") return {.effect = bodyHitEffectPrefab};
  if (tag == "GroundUnit") return {.effect = unitHitEffectPrefab};
  if (tag == GROUND_TAG) {
    const bool stops = !Random().Chance(GroundSkipChance(RaycastVelocity(), normal));
    if (normal.y >= WALL_NORMAL_MAX_Y) return {.effect = groundHitEffectPrefab, .stops = stops};
    return {.effect = wallHitEffectPrefab, .rotation = Quat::FromTo(Vec3::UP, normal), .stops = stops};
  }
  // Any tag not named above ends here: the round stops without effect, sound or record.
  SurfaceResponse silent{.recorded = false, .heard = false};
  if (tag == "Projectile") {
    // One roll decides both questions: 0.5 stops the round without a trace, 0.8 stops it with an
    // effect and a record, and 0.95 lets it try to glance off.
    const float roll = Random().Value();
    silent.stops = roll < MUNITION_STOP_CHANCE;
    silent.recorded = silent.stops && roll >= MUNITION_SWALLOW_CHANCE;
    if (silent.recorded) silent.effect = airHitEffectPrefab;
  }
  return silent;
}

void Projectile::Ricochet(Vec3 point, Vec3 normal, float speedFactor) {
  const Vec3 velocity = RaycastVelocity();
  // The side that the round came from. A normal that points along the flight is turned round, or
  // the round would be set down behind the surface; the reflection is the same for either sign.
  const Vec3 away = Dot(normal, velocity) > 0 ? -normal : normal;
  const Vec3 bounced = Reflect(velocity, normal) * speedFactor;
  SetRaycastVelocity(bounced);
  // Multiplied and not set, so the losses of successive bounces and plates add up over one flight.
  penetrationScale *= PenetrationKept(speedFactor);
  Node().SetPose(point + away * (raycastRadius + RICOCHET_SURFACE_CLEARANCE), Quat::LookRotation(bounced));
  if (_tracer) AttachTracer(_tracerConfig);  // a fresh one, or it would be drawn across the corner
}

void Projectile::HurtDirectly(IUnit& unit, Vec3 point, Vec3 normal, Collider& collider) {
  // A unit that is not a ghost handles the hit itself; for a ghost, the hit points are taken off
  // here and the shooter's own hits are dropped.
  if (!unit.isNetworkGhost) return unit.ApplyProjectileHit(*this, point, collider);
  if (Shooter() == &unit) return;
  const auto armor = unit.GetComponent<TankDamageModel>();
  unit.lastGhostAttacker = Shooter();
  unit.currentHp -= armor ? armor->ResolveKineticHit(*this, point, normal, collider, false) : damage;
}

void Projectile::ApplyDirectHitTo(IUnit& unit, Vec3 position, Vec3 normal, Ref<Collider> collider) {
  lastHitNormal = normal;
  ApplySplashDamageTo(unit, position, collider);
}

void Projectile::ApplySplashDamageTo(IUnit& unit, Vec3 position, Ref<Collider> collider) {
  if (!unit.isNetworkGhost) return unit.ApplyProjectileHit(*this, position, collider);
  if (Shooter() == &unit) return;
  unit.lastGhostAttacker = Shooter();
  // The loss does not depend on the distance from the burst.
  unit.currentHp -= GhostDirectHitDamage(unit);
}

// A round with an `Explosive` takes nothing from a unit whose armour has a layout; in every other
// case the full damage counts.
float Projectile::GhostDirectHitDamage(const IUnit& unit) const {
  return ArmorWithLayout(unit) && GetComponent<Explosive>() ? 0 : damage;
}

void Projectile::Burst() {
  const Vec3 velocity = RaycastVelocity();
  // Speed and direction are saved before the velocity is zeroed, since `BurstOnArmor` needs them
  // while the splash is dealt.
  _burstSpeed = velocity.Length();
  _burstAxis = velocity.Normalized();
  SetRaycastVelocity({});
  Explode();
  if (parent && !IsReplaying()) PlaySoundSet(onHitSoundSet, Position(), Shooter());
}

void Projectile::Explode() {
  exploded = true;
  // The row keeps its own copies of the flag: one ends the round's steps, the other starts the
  // countdown to its despawn. Both are set even in a replay, which skips the rest.
  RoundsInFlight::Explode(*this);
  if (IsReplaying()) return;
  // Picked once, so that the effect recorded is the one spawned.
  const auto effect = Random().Pick(explosionEffects);
  MyPoolManager::Spawn(effect, Position());
  MyPoolManager::Spawn(Random().Pick(explosionLightningEffects), Position());
  RecordHitEvent(Position(), {}, effect, true);
  MatchEvents::Get().explosionFelt(Position(), BURST_SHAKE);
  if (splashRadius > 0 && !isCosmetic) Splash();
}

void Projectile::Splash() {
  const Vec3 center = Position();
  const Vec3 scale = Abs(Node().WorldScale());
  // The largest axis counts, whatever its sign: a splash of 5 m at scale (1, 2, -3) reaches 15 m.
  const float radius = splashRadius * std::max({scale.x, scale.y, scale.z});

  // Buffers of its own: a unit that dies of it may set off another burst.
  std::array<Ref<Collider>, MAX_SPLASH_COLLIDERS> colliders;
  // Each collider adds at most one unit, so a list of the same size cannot overflow.
  std::array<Ref<IUnit>, MAX_SPLASH_COLLIDERS> reached;
  auto reachedEnd = reached.begin();
  for (const auto collider : Physics::OverlapSphere(center, radius, colliders, {raycastLayerMask, Triggers::Ignore})) {
    const auto unit = collider ? IUnit::Of(*collider) : nullptr;
    // A vehicle often has several colliders in reach; only the first one found brings it damage.
    if (!unit || std::find(reached.begin(), reachedEnd, unit) != reachedEnd) continue;
    *reachedEnd++ = unit;
    if (!BurstOnArmor(*unit)) ApplySplashDamageTo(*unit, center, collider);
  }
}

/// True if the unit's armour decides what this burst does to it.
bool Projectile::BurstOnArmor(IUnit& unit) {
  const auto armor = ArmorWithLayout(unit);
  // False sends the caller on to the plain splash damage, as for a round without ammunition or
  // without explosive in it.
  if (!armor || !Round() || Round()->explosiveKg <= 0) return false;
  const auto shooter = Shooter();
  // True without any harm done: the dead and the shooter are spared the plain splash damage too.
  if (!unit.IsAlive() || shooter == &unit) return true;
  const bool ownsUnit = !unit.isNetworkGhost;
  if (!ownsUnit) unit.lastGhostAttacker = shooter;
  unit.currentHp -= armor->ResolveBurst(Round()->Burst(), Position(), _burstAxis, _burstSpeed, shooter, ownsUnit);
  // Death is declared only for a unit that is no ghost; a ghost's hit points may fall to zero here
  // without it.
  if (ownsUnit && unit.currentHp <= 0) unit.DeadByProjectile(this, shooter, Position());
  return true;
}

void Projectile::ShowHitEffect(Ref<SceneObject> effect, Vec3 point, Quat rotation, bool record) {
  if (IsReplaying()) return;  // it shows the hits that it recorded
  if (effect) FXScheduler::SpawnFX(parent, effect, point, rotation);
  if (record) RecordHitEvent(point, rotation, effect, false);
}

void Projectile::RecordHitEvent(Vec3 position, Quat rotation, Ref<SceneObject> effect, bool isExplosion) {
  if (isCosmetic) return;
  MatchEvents::Get().impact({.pose = {position, rotation},
                             .effect = effect,
                             .sounds = onHitSoundSet,
                             .isExplosion = isExplosion,
                             .relay = !parentTurret});
}

}  // namespace velkor
