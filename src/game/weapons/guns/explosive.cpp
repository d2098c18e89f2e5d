/*
 * Sets off a warhead once for each arming. Explode records the burst, spawns and announces the
 * effects, and ApplySplash then passes a trigger contact to what it finds around the damage
 * trigger. A unit that is reached asks Claim, which grants the damage once however many of its
 * colliders were touched. ResetForRelaunch makes the charge ready again, and a separate component
 * drives a body forward.
 */
#include "game/weapons/guns/explosive.h"

#include <algorithm>
#include <array>

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/contact_hooks.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/unit.h"
#include "game/damage/warhead.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/weapon_system.h"

namespace velkor {
namespace {

const RegisterTypes<Explosive, MoveForward> registered;

constexpr float BLAST_SHAKE = 0.4f;
constexpr int MAX_BLAST_COLLIDERS = 512;

}  // namespace

void Explosive::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, explosionEffects, explosionLightningEffects, damage, damageTrigger, warhead);
}

Ref<IUnit> Explosive::Shooter() const { return OwningUnit(parentUnit); }

void Explosive::Explode(Vec3 position, Vec3 axis, float speed) {
  if (hasExploded) return;
  // Set before anything else, so that a call from within the blast's own events or contacts
  // returns at once. The burst values likewise have to be in place before those contacts can read
  // them.
  hasExploded = true;
  burstPosition = position;
  burstAxis = axis;
  burstSpeed = speed;

  const BlastEvent blast{position, Random().Pick(explosionEffects), Random().Pick(explosionLightningEffects)};
  MyPoolManager::Spawn(blast.explosionEffect, position);
  MyPoolManager::Spawn(blast.lightningEffect, position);
  MatchEvents::Get().blast(blast);
  MatchEvents::Get().explosionFelt(position, BLAST_SHAKE);
  ApplySplash();
}

void Explosive::ApplySplash() {
  const auto trigger = damageTrigger;
  if (!trigger) return;
  trigger->SetEnabled(true);
  const Bounds bounds = trigger->WorldBounds();
  const Vec3 reach = bounds.Extents();

  std::array<Ref<Collider>, MAX_BLAST_COLLIDERS> buffer;  // its own: a blast may set off another
  // The largest half-size becomes the radius: a box with extents of 5, 2 and 5 is searched as a
  // sphere of 5, which reaches above and below the box but misses its corners.
  const float radius = std::max({reach.x, reach.y, reach.z});
  for (const auto collider : Physics::OverlapSphere(bounds.Center(), radius, buffer, {LayerMask::All()})) {
    // The contacts already handed out in this loop may have destroyed either of them.
    if (!collider || !trigger) continue;
    const auto body = collider->Body();
    // The contact goes to the object that holds the body, so a hit on a child collider reaches its
    // owner. An object with several colliders is called once for each.
    ContactHooks::Trigger(body ? body->Node() : collider->Node(), ContactStage::Enter, *trigger);
  }
}

void Explosive::ResetForRelaunch() {
  hasExploded = false;
  _hitCounted = false;
  _alreadyDamagedUnits.clear();
}

bool IsHitFor(const IUnit& shooter, const IUnit& struck) {
  return &shooter != &struck && shooter.team != struck.team && struck.IsAlive();
}

Ref<Projectile> PassingRound(Collider& other) {
  const auto explosive = other.GetComponent<Explosive>();
  return explosive && explosive->damageTrigger == &other ? nullptr : other.GetComponent<Projectile>();
}

// Does not test who was struck; CountBlastHit does that through IsHitFor before it calls this.
void Explosive::CountHit(IUnit& shooter) {
  if (!std::exchange(_hitCounted, true)) shooter.CountHit();
}

void Explosive::CountBlastHit(const IUnit& hurt) {
  if (const auto shooter = Shooter(); shooter && IsHitFor(*shooter, hurt)) CountHit(*shooter);
}

// Asking has an effect: a unit that is granted the damage is recorded, and refused from then on
// until ResetForRelaunch empties the list.
bool Explosive::Claim(IUnit& unit) {
  if (IsReplaying() || Shooter() == &unit || std::ranges::count(_alreadyDamagedUnits, Ref(unit))) return false;
  _alreadyDamagedUnits.push_back(unit);
  return true;
}

void MoveForward::Describe(Fields& fields) { VELKOR_FIELDS(fields, speed, gravityMultiplier, rb); }

void MoveForward::Start() {
  if (!rb) rb = GetComponent<Rigidbody>();
  if (rb) rb->SetVelocity(Forward() * speed);
}

void MoveForward::FixedUpdate() {
  // As an acceleration it does not depend on mass. A multiplier of 1 doubles the fall of a body
  // that already has normal gravity.
  if (rb && gravityMultiplier != 0) rb->AddForce(Physics::Gravity() * gravityMultiplier, ForceMode::Acceleration);
}

}  // namespace velkor
