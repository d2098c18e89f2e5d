#include "game/weapons/guns/projectile.h"

#include <cstring>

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
#include "game/weapons/guns/tracers.h"
#include "game/weapons/weapon_system.h"

namespace velkor {
namespace {

const RegisterTypes<Projectile> registered;

constexpr float LIFETIME = 7;  // seconds
constexpr float EXTRA_LIFETIME = 15;
constexpr float DESTROY_DELAY = 0.2f;  // seconds from a burst to the pool
constexpr float LEAST_STEP = 1e-4f;    // metres

}  // namespace

void Projectile::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, damage, doesRicochet, useGravityByDefault, extraLifeTime, doNotDespawn, raycastLayerMask,
                raycastRadius, isExplosive, splashRadius, explosionEffects, explosionLightningEffects,
                airHitEffectPrefab, groundHitEffectPrefab, wallHitEffectPrefab, unitHitEffectPrefab,
                bodyHitEffectPrefab, waterHitEffectPrefab, missileTrailEffectFollowerPrefab, onHitSoundSet);
}

Ref<IUnit> Projectile::Shooter() const { return OwningUnit(parent); }

void Projectile::CountHit() const {
  const auto shooter = Shooter();
  if (!shooter) return;
  if (const auto charge = GetComponent<Explosive>()) return charge->CountHit(*shooter);
  ++shooter->hitCount;
}

const AmmoRound* Projectile::Round() const {
  return ammo && roundIndex >= 0 && roundIndex < std::ssize(ammo->rounds) ? &ammo->rounds[roundIndex] : nullptr;
}

void Projectile::AttachTracer(Ref<TracerConfig> config) {
  if (!config || !config->tracerPrefab) return;
  _tracerConfig = config;
  SetTracer(MyPoolManager::Spawn(config->tracerPrefab));
  _tracer->maxLength = config->maxLength;
  _tracer->maxWidth = config->maxWidth * (ammo ? ammo->scaleMultiplier : 1);
  if (_tracer->renderer && config->material)
    _tracer->renderer->material = TracerMaterialTint::Resolve(config->material);
  _tracer->Track([self = Ref(this)] { return self ? self->DrawnPosition() : Vec3(); });
}

void Projectile::SetTracer(Ref<BulletORVA> tracer) {
  if (tracer == _tracer) return;
  if (_tracer && _tracer->Node().IsActive()) MyPoolManager::Despawn(_tracer->Node());
  _tracer = tracer;
}

void Projectile::Despawn() {
  SetTracer({});
  MyPoolManager::Despawn(Node());
}

std::optional<RayHit> Projectile::Sweep(Vec3 origin, Vec3 direction, float distance) const {
  const QueryFilter filter{raycastLayerMask, Triggers::Ignore};
  // Found only once the sweep meets something: most steps meet nothing, and the way to the shooter is long.
  std::optional<const IUnit*> shooter;
  const auto canStrike = [&](const Collider& collider, const Rigidbody* body) {
    if (!shooter) shooter = Shooter().Get();
    return CanStrike(collider, body, *shooter);
  };
  const auto nearest = Physics::SphereCast({origin, direction}, raycastRadius, distance, filter, canStrike);
  if (const auto trunks = ForestColliders::Active) {
    if (auto trunk = trunks->SweepTrunks(origin, direction, nearest ? nearest->distance : distance, raycastRadius))
      return trunk;
  }
  return nearest;
}

bool Projectile::CanStrike(const Collider& collider, const Rigidbody* body, const IUnit* shooter) const {
  if (passThrough.Id() == collider.Id()) return false;
  if (body && collider.Node().Layer() != ARMOR_LAYER && body->GetComponent<TankDamageModel>()) return false;
  return !shooter || !collider.Node().IsUnder(shooter->Node());
}

void Projectile::OnEnable() {
  ammo = {};
  roundIndex = 0;
  disableGravityThisLife = isCosmetic = exploded = false;
  distanceTravelled = _timeAlive = _destroyDelay = 0;
  penetrationScale = 1;
  passThrough = {};
  lastArmorOutcome = {};
  triggerHitUnits.clear();
  _lastStep = {};
}

void Projectile::Update() {
  _timeAlive += Time::Delta();
  if (doNotDespawn) return;
  if (exploded) _destroyDelay += Time::Delta();
  if (_timeAlive > (extraLifeTime ? EXTRA_LIFETIME : LIFETIME) || _destroyDelay > DESTROY_DELAY) Despawn();
}

void Projectile::FixedUpdate() {
  _lastStep = {};
  if (exploded) return;
  if (useGravityByDefault && !disableGravityThisLife) raycastVelocity.y -= ROUND_GRAVITY * Time::FIXED_DELTA;
  const Vec3 step = raycastVelocity * Time::FIXED_DELTA;
  const float length = step.Length();
  if (length < LEAST_STEP) return;

  const bool plain = IsUnderPlainParent();
  const Vec3 origin = plain ? Node().LocalPosition() : Position();
  const auto hit = Sweep(origin, step / length, length);
  distanceTravelled += hit ? hit->distance : length;
  if (!hit) {
    _lastStep = step;
    return plain ? Node().SetLocalPosition(origin + step) : Node().Move(step);
  }
  Node().SetPosition(hit->point);
  if (isExplosive) return Burst();
  lastHitNormal = hit->normal;
  lastHitTriangle = hit->triangle;
  HandleHit(hit->point, hit->normal, *hit->collider);
}

/// Whether its parent stands at the origin, unturned and unscaled, as its pool does, so that where it is in the world
/// is its local position to the bit. Its step then leaves its placement to be worked out when something asks for it,
/// which for most rounds is never between steps.
bool Projectile::IsUnderPlainParent() const {
  static const Mat4 IDENTITY;
  const SceneObject* parent = Node().Parent().Get();
  // As bytes: quicker than sixteen comparisons, and a negative zero only sends the round the long way.
  return parent && std::memcmp(&parent->LocalToWorld(), &IDENTITY, sizeof(Mat4)) == 0;
}

/// Between its last two steps, as bodies are drawn, so that the tracer glides at any frame rate.
Vec3 Projectile::DrawnPosition() const { return Position() - _lastStep * (1 - Time::StepFraction()); }

}  // namespace velkor
