/*
 * Decides how an attack drone ends. SelfExplode sets off the bomb and hides the drone, while
 * Exploded leaves a visible wreck that falls under physics. Rounds reach it through
 * ApplyProjectileHit or as contacts, and both ways go through TakeRound and then Tumble. Both
 * endings check that the unit is alive, so whichever comes first wins and repeated calls do
 * nothing.
 */
#include "game/units/rotor/drone_kel.h"

#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/units/parts/detatchable_part.h"
#include "game/units/parts/sea_water.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/projectile.h"

namespace velkor {
namespace {

const RegisterTypes<DroneKel> registered;

constexpr float CRASH_SPEED = 15;         // m/s
constexpr float TUMBLE_TORQUE = 10;       // N m, at most, about each axis
constexpr float WRECK_SPEED_KEPT = 0.3f;  // at each touch of the ground

}  // namespace

void DroneKel::Describe(Fields& fields) {
  IUnit::Describe(fields);
  VELKOR_FIELDS(fields, bomb, audioSource, disableOnDeath, graphicsRoot);
}

void DroneKel::Start() {
  IUnit::Start();
  noOnDeadEffect = true;
  // The claim is made early so that a bomb set off by something else already belongs to this side.
  if (bomb) ClaimCarriedBomb(*this, *bomb);
}

void DroneKel::Update() {
  // A bomb that something else set off takes the drone with it; SelfExplode then skips the
  // detonation and does the rest.
  if (!IsReplaying() && bomb && bomb->isExploded) SelfExplode();
}

void DroneKel::SelfExplode() {
  if (!IsAlive()) return;
  // The blast comes first: a last drone that takes the player with it has won.
  if (bomb && !bomb->isExploded) DetonateCarriedBomb(*this, *bomb, Velocity());
  Dead({}, /*doNotDestroyAndNoKillFeed=*/true);
  MatchEvents::Get().droneDetonated(*this);
  DisableControl();
  if (graphicsRoot) graphicsRoot->SetActive(false);
  // Hidden and kinematic, the remains neither fall nor get pushed about.
  rigidbody->SetKinematic(true);
}

void DroneKel::Exploded(Ref<IUnit> killer) {
  if (!IsAlive()) return;
  Dead(killer);
  DisableControl();
}

void DroneKel::DisableControl() const {
  for (const auto behaviour : disableOnDeath) {
    if (behaviour) behaviour->SetEnabled(false);
  }
  if (audioSource) audioSource->SetEnabled(false);
}

/// True if it leaves no hit points.
bool DroneKel::TakeRound(const Projectile& projectile) {
  const auto shooter = projectile.Shooter();
  // Its own rounds neither hurt it nor count as hits.
  if (shooter == this) return false;
  currentHp -= projectile.damage;
  projectile.CountHit(*this);
  // Rounds into a wreck also return true, so callers rely on Tumble to ignore a unit that is
  // already dead.
  return currentHp <= 0;
}

void DroneKel::Tumble(Ref<IUnit> killer) {
  if (!IsAlive()) return;
  const auto twist = [] { return Random().Range(-TUMBLE_TORQUE, TUMBLE_TORQUE); };
  // Each axis gets its own random twist, so no two falls look alike. It is given before the death
  // is reported, and the body stays dynamic to carry it.
  rigidbody->AddTorque({twist(), twist(), twist()});
  Exploded(killer);
}

void DroneKel::ApplyProjectileHit(Projectile& projectile, Vec3, Ref<Collider>) {
  if (!IsReplaying() && TakeRound(projectile)) Tumble(projectile.Shooter());
}

void DroneKel::OnContactEnter(const Collision& collision) {
  // The tests below go from the particular to the general: a round, then a unit of another team,
  // then the ground. A friendly unit that is not tagged as ground has no effect.
  if (IsReplaying() || !IsEnabled() || !collision.collider) return;
  if (const auto projectile = collision.collider->GetComponent<Projectile>()) {
    if (!TakeRound(*projectile)) return;
    const auto part = collision.ownCollider ? collision.ownCollider->GetComponent<DetatchablePart>() : nullptr;
    // Only a round that leaves no hit points knocks off the part it struck.
    if (part && !collision.contacts.empty()) part->Detatch(Velocity(), collision.contacts[0].point, collision.impulse);
    return Tumble(projectile->Shooter());
  }
  if (const auto other = Of(*collision.collider); other && other->team != team) return SelfExplode();
  if (!collision.collider->Node().HasTag(GROUND_TAG)) return;
  // With a bomb aboard even a gentle touch of the ground detonates it. Without one it survives a
  // landing at up to 15 m/s.
  if (IsAlive() && bomb) return SelfExplode();  // its fuse
  if (collision.relativeVelocity.Length() > CRASH_SPEED) {
    currentHp = 0;
    Tumble({});
  }
  // A crash that has just killed it settles in this same contact, as does a wreck shot down
  // earlier.
  if (!IsAlive()) SettleWreck();
}

void DroneKel::SettleWreck() {
  // The event goes out at the first touch only, but the braking applies at each: 10 m/s becomes 3,
  // then 0.9.
  if (!std::exchange(deadAndHitGround, true)) MatchEvents::Get().unitHitGround(*this);
  rigidbody->SetVelocity(rigidbody->Velocity() * WRECK_SPEED_KEPT);
  rigidbody->SetAngularVelocity(rigidbody->AngularVelocity() * WRECK_SPEED_KEPT);
}

// However softly it touches the sea, the water drowns its motors.
void DroneKel::OnTriggerEnter(Collider& other) {
  const bool ground = other.Node().HasTag(GROUND_TAG) || SeaWater::IsSea(other);
  if (!IsReplaying() && IsEnabled() && ground) SelfExplode();
}

}  // namespace velkor
