/*
 * Carries a pooled round through one life. Enabling resets it and enlists it with
 * `RoundsInFlight`, whose steps look ahead through `Sweep` and call `Strike` on a hit; disabling
 * copies its flight back and releases it. Velocity, distance and age have two homes, the row while
 * the round flies there and its own fields otherwise, and the accessors pick between them.
 * `Strike` either bursts the round or hands the contact to `HandleHit`.
 */
#include "game/weapons/guns/projectile.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/effects/line_renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/unit.h"
#include "game/core/terrain/forest/forest_colliders.h"
#include "game/damage/tank_damage_model.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/effects/sound_set.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/guns/rounds_in_flight.h"
#include "game/weapons/guns/tracers.h"
#include "game/weapons/weapon_system.h"

namespace velkor {
namespace {

/// A round's flight lies in the rounds' row while it flies there, and on the round itself before and after.
template <class Field, class Own>
Own& InFlight(const Projectile& round, Field RoundsInFlight::Flight::* inRow, Own& own) {
  // The result may refer to a place in a row that shifts as rounds join and leave, so it is read
  // or written at once and not kept.
  const auto flight = RoundsInFlight::Of(round);
  return flight ? flight->*inRow : own;
}

const RegisterTypes<Projectile> registered;

}  // namespace

void Projectile::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, damage, doesRicochet, useGravityByDefault, extraLifeTime, doNotDespawn, raycastLayerMask,
                raycastRadius, isExplosive, splashRadius, explosionEffects, explosionLightningEffects,
                airHitEffectPrefab, groundHitEffectPrefab, wallHitEffectPrefab, unitHitEffectPrefab,
                bodyHitEffectPrefab, waterHitEffectPrefab, missileTrailEffectFollowerPrefab, onHitSoundSet);
}

Ref<IUnit> Projectile::Shooter() const { return OwningUnit(parent); }

void Projectile::CountHit(const IUnit& struck) const {
  const auto shooter = Shooter();
  if (!shooter || !IsHitFor(*shooter, struck)) return;
  if (const auto charge = GetComponent<Explosive>()) return charge->CountHit(*shooter);
  shooter->CountHit();
}

const AmmoRound* Projectile::Round() const {
  // An index outside the list gives null as well, so callers test the result and not just the
  // ammunition.
  return ammo && roundIndex >= 0 && roundIndex < std::ssize(ammo->rounds) ? &ammo->rounds[roundIndex] : nullptr;
}

void Projectile::AttachTracer(Ref<TracerConfig> config, std::optional<Vec3> from) {
  if (!config || !config->tracerPrefab) return;
  // Kept so that a ricochet can attach a fresh tracer of the same kind.
  _tracerConfig = config;
  SetTracer(MyPoolManager::Spawn(config->tracerPrefab));
  _tracer->maxLength = config->maxLength;
  _tracer->maxWidth = config->maxWidth * (ammo ? ammo->scaleMultiplier : 1);
  if (_tracer->renderer && config->material)
    _tracer->renderer->material = TracerMaterialTint::Resolve(config->material);
  _tracer->Track([self = Ref(this)] { return self ? self->DrawnPosition() : Vec3(); }, INF, from);
}

void Projectile::SetTracer(Ref<BulletORVA> tracer) {
  // Setting the tracer that it already has must do nothing, or the next line would give back one
  // that is still in use.
  if (tracer == _tracer) return;
  if (_tracer && _tracer->Node().IsActive()) MyPoolManager::Despawn(_tracer->Node());
  _tracer = tracer;
}

void Projectile::Despawn() {
  RoundsInFlight::Place(*this);
  SetTracer({});
  MyPoolManager::Despawn(Node());
}

Vec3 Projectile::FlightPosition() const { return RoundsInFlight::PositionOf(*this); }

Vec3 Projectile::RaycastVelocity() const { return InFlight(*this, &RoundsInFlight::Flight::velocity, _velocity); }

void Projectile::SetRaycastVelocity(Vec3 velocity) {
  InFlight(*this, &RoundsInFlight::Flight::velocity, _velocity) = velocity;
  // What lay on its way does not lie on its new one.
  if (const auto flight = RoundsInFlight::Of(*this)) flight->lookedUntil = 0;
}

float Projectile::DistanceTravelled() const {
  return InFlight(*this, &RoundsInFlight::Flight::distance, _distanceTravelled);
}

void Projectile::SetDistanceTravelled(float metres) {
  InFlight(*this, &RoundsInFlight::Flight::distance, _distanceTravelled) = metres;
}

float Projectile::TimeAlive() const {
  const auto clock = RoundsInFlight::ClockOf(*this);
  return clock ? clock->timeAlive : _timeAlive;
}

std::optional<RayHit> Projectile::Sweep(Vec3 origin, Vec3 direction, float distance) const {
  return Sweep(origin, direction, distance, raycastRadius, raycastLayerMask);
}

std::optional<RayHit> Projectile::Sweep(Vec3 origin, Vec3 direction, float distance, float radius,
                                        LayerMask mask) const {
  const QueryFilter filter{mask, Triggers::Ignore};
  // Found only once the sweep meets something: most steps meet nothing, and the way to the shooter is long.
  std::optional<const IUnit*> shooter;
  const auto canStrike = [&](const Collider& collider, const Rigidbody* body) {
    // The outer optional tells whether the lookup was made, so a round without a shooter, a null
    // result, does not repeat it for each collider.
    if (!shooter) shooter = Shooter().Get();
    return CanStrike(collider, body, *shooter);
  };
  const auto nearest = Physics::SphereCast({origin, direction}, radius, distance, filter, canStrike);
  if (const auto trunks = ForestColliders::Active) {
    // Trunks are sought only as far as the nearest collider: with one met at 3 m of a 10 m step, a
    // trunk at 2 m wins and one at 5 m is not looked for.
    if (auto trunk = trunks->SweepTrunks(origin, direction, nearest ? nearest->distance : distance, radius))
      return trunk;
  }
  return nearest;
}

bool Projectile::CanStrike(const Collider& collider, const Rigidbody* body, const IUnit* shooter) const {
  if (passThrough.Id() == collider.Id()) return false;
  if (body && collider.Node().Layer() != ARMOR_LAYER && body->GetComponent<TankDamageModel>()) return false;
  return !shooter || !collider.Node().IsUnder(shooter->Node());
}

// The velocity is not among what is reset, so whoever spawns the round sets it for each life.
void Projectile::OnEnable() {
  ammo = {};
  roundIndex = 0;
  disableGravityThisLife = isCosmetic = exploded = false;
  _distanceTravelled = _timeAlive = _destroyDelay = 0;
  penetrationScale = 1;
  passThrough = {};
  lastArmorOutcome = {};
  triggerHitUnits.clear();
  // The test is for this exact type: a subclass that calls this gets the reset but stays out of
  // the row, and steps itself.
  if (&Type() == &TypeOf<Projectile>()) RoundsInFlight::Enlist(*this);
}

void Projectile::OnDisable() {
  // This has to come before the release, which clears the handle that leads to the row.
  if (const auto flight = RoundsInFlight::Of(*this)) {
    // What it leaves with, for whoever still holds it.
    _velocity = flight->velocity;
    _distanceTravelled = flight->distance;
    _timeAlive = RoundsInFlight::ClockOf(*this)->timeAlive;
  }
  RoundsInFlight::Release(*this);
}

void Projectile::Age(float seconds) {
  _timeAlive += seconds;
  if (doNotDespawn) return;
  if (exploded) _destroyDelay += seconds;
  // With the normal 7 seconds, a shell that bursts at 3 s leaves just after 3.2 s, while one that
  // bursts at 6.9 s leaves just after 7 s, as its lifetime runs out first.
  if (_timeAlive > Lifetime() || _destroyDelay > DESTROY_DELAY) Despawn();
}

void Projectile::Strike(const RayHit& hit) {
  // Moved first, because a burst reads its centre from the round's position.
  Node().SetPosition(hit.point);
  if (isExplosive) return Burst();
  lastHitNormal = hit.normal;
  lastHitTriangle = hit.triangle;
  HandleHit(hit.point, hit.normal, *hit.collider);
}

/// Between its last two steps, as bodies are drawn, so that the tracer glides at any frame rate. One that is yet to
/// join the rounds in flight is drawn as far behind, but not behind where it left from.
Vec3 Projectile::DrawnPosition() const {
  // A quarter of the way from one step to the next the lag is 0.75, so the round is drawn three
  // quarters of its last step back.
  const float lag = 1 - Time::StepFraction();
  if (const auto flight = RoundsInFlight::Of(*this)) return Position() - flight->lastStep * lag;
  if (!_awaitingFlight) return Position();
  const Vec3 velocity = RaycastVelocity();
  // A round that has come 2 m is drawn at most 2 m back, even if its speed would put it 8 m
  // behind.
  const float behind = Min(velocity.Length() * Time::FIXED_DELTA * lag, DistanceTravelled());
  return Position() - velocity.Normalized() * behind;
}

}  // namespace velkor
