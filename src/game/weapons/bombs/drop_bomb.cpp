/*
 * Carries a bomb from launch to removal: it arms with time, looks for hits, explodes, and
 * despawns. FixedUpdate sweeps the path covered since the last step before it flies the bomb on.
 * Sweeps, triggers and contacts all end in HandleCollisionOrTrigger, gunfire in
 * ApplyProjectileHit, and both call Explode only once CheckArmed passes. Explode marks the bomb as
 * exploded, fires the warhead and moves the clock close to the end of its life, so that Update
 * removes it soon after. OnEnable undoes all this for another launch.
 */
#include "game/weapons/bombs/drop_bomb.h"

#include <algorithm>
#include <array>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/missile_wave_stage.h"
#include "game/core/stage/stage.h"
#include "game/damage/tank_damage_model.h"
#include "game/weapons/bombs/bomb_rocket_motor.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/missiles/enable_collider_later.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/munition_events.h"
#include "game/weapons/player.h"
#include "game/weapons/weapon_system.h"

namespace velkor {
namespace {

const RegisterTypes<DropBomb> registered;
// Awake adds and OnDestroy removes, so a bomb that is merely disabled stays in this list.
WorldLocal<std::vector<Ref<DropBomb>>> activeBombs;

constexpr int MAX_SWEEP_HITS = 32;
constexpr float LEAST_SWEEP = 1e-4f;              // metres
constexpr float CLOSE_INTERCEPT_RANGE = 50;       // metres
constexpr float LINGER_AFTER_EXPLOSION = 0.1f;    // seconds
constexpr float MISSILE_DETONATION_DELAY = 0.1f;  // seconds

/// Of the sphere that stands for the collider in a sweep.
float SweptRadius(Ref<Collider> collider) {
  float radius = 0;
  if (const auto capsule = collider.As<CapsuleCollider>()) radius = capsule->Radius();
  if (const auto sphere = collider.As<SphereCollider>()) radius = sphere->Radius();
  if (const auto box = collider.As<BoxCollider>()) {
    std::array sides{box->Size().x, box->Size().y, box->Size().z};
    std::ranges::sort(sides);
    // The middle side sets the width, so a long body does not widen the sweep: 0.4 by 0.5 by 3 m
    // gives a radius of 0.25 m.
    radius = sides[1] / 2;
  }
  const Vec3 scale = collider->Node().WorldScale();
  return radius * std::max({scale.x, scale.y, scale.z});
}

LayerMask LayersTouchedBy(int ownLayer) {
  LayerMask mask;
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    // A sweep is a query with a mask of its own, so the layers that this one may collide with are
    // collected for it.
    if (Physics::LayersCollide(ownLayer, layer)) mask = mask | LayerMask::Of(layer);
  }
  return mask;
}

/// The sea is a trigger, and would never hear of a munition, whose colliders touch nothing.
bool StopsMunitions(const Collider& collider) {
  return !collider.IsTrigger() || collider.Node().Layer() == WATER_LAYER;
}

SceneObject& OwnerOf(const Collider& collider) {
  const auto body = collider.Body();
  // A vehicle can have many colliders under one body. Going to the body's object makes a hit on
  // any of them reach the components looked up there.
  return body ? body->Node() : collider.Node();
}

Task<> DetonateShortly(Ref<MissileORVA> missile) {
  co_await Seconds(MISSILE_DETONATION_DELAY);
  // The missile may be gone after the wait, so the reference is tested before use.
  if (missile) missile->Detonate();
}

}  // namespace

void WingPart::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, part, closedAngles, openAngles, duration, closedPosOffset);
}

void DropBomb::Describe(Fields& fields) {
  IUnit::Describe(fields);
  VELKOR_FIELDS(fields, explosive, moveForward, missileORVA, rocketMotor, hitCollider, biggerHitCollider,
                minimalTimeToExplode, enableBiggeHitColliderTime, maxLifeTime, doNotDespawn, guidanceType, hasWing,
                dropInverted, wingsDeployDelay, wings);
}

const std::vector<Ref<DropBomb>>& DropBomb::Active() { return *activeBombs; }

void DropBomb::SetParentUnit(Ref<ArgumentedWeaponSystem> manager) {
  _parentUnit = manager;
  if (explosive) explosive->parentUnit = manager;
}

// BombHolder asks this of its prefab, where the field may be empty because Awake is what fills it
// in; hence the lookup.
bool DropBomb::IsStandoff() const { return rocketMotor || GetComponent<BombRocketMotor>(); }

void DropBomb::Awake() {
  IUnit::Awake();
  if (!explosive) explosive = GetComponent<Explosive>();
  if (!moveForward) moveForward = GetComponent<MoveForward>();
  if (!missileORVA) missileORVA = GetComponent<MissileORVA>();
  if (!rocketMotor) rocketMotor = GetComponent<BombRocketMotor>();
  // The owner may have been set before the explosive was found above; setting it again passes it
  // on.
  if (_parentUnit) SetParentUnit(_parentUnit);

  activeBombs->push_back(this);
  _sweepMask = LayersTouchedBy(Node().Layer());
  RegisterBodyCollider(hitCollider);
  RegisterBodyCollider(biggerHitCollider);
  // A wing without a part still gets an entry, which keeps the indices equal to those of the
  // wings.
  for (const WingPart& wing : wings) _wingBasePositions.push_back(wing.part ? wing.part->LocalPosition() : Vec3());
  Listen(FloatingOrigin::Shifted(), &DropBomb::OnGuidanceOriginShift);
}

void DropBomb::OnEnable() {
  _time = 0;
  detonateRequested = false;
  ResetSweepForRelaunch();
  if (explosive) explosive->ResetForRelaunch();
  ResetVisualsForReplay();
  ResetFlight();
}

void DropBomb::Start() {
  if (!rigidbody) return;  // a drone's warhead: it is the drone that is shot at
  const auto stage = Stage::Instance;
  if (stage && std::ranges::count(stage->bombs, Ref(this)) == 0) stage->bombs.push_back(this);
}

void DropBomb::Update() {
  _time += Time::Delta();
  UpdateWingDeploy();
  if (!isExploded) UpdateArming();
  if (_time > maxLifeTime && !IsReplaying()) EndLife();
}

void DropBomb::FixedUpdate() {
  SweepForImpact();
  Fly();
}

void DropBomb::OnDestroy() {
  std::erase(*activeBombs, Ref(this));
  IUnit::OnDestroy();
}

void DropBomb::OnTriggerEnter(Collider& other) { HandleCollisionOrTrigger(OwnerOf(other)); }

void DropBomb::OnContactEnter(const Collision& collision) {
  if (collision.collider) HandleCollisionOrTrigger(OwnerOf(*collision.collider));
}

void DropBomb::OnGuidanceOriginShift(Vec3 delta) {
  gpsTargetPosition += delta;
  if (_laserSpot) *_laserSpot += delta;
  // Without this the next sweep would take the shift itself for flight, and could hit whatever
  // lies along it.
  if (_sweepOrigin) *_sweepOrigin += delta;
}

bool DropBomb::CheckArmed() {
  // A bomb with a missile takes over the missile's clock here, so this check also changes the time
  // that Update goes on counting.
  if (missileORVA) _time = missileORVA->TimeAlive();
  return _time > minimalTimeToExplode * _collisionTimeMultiplier;
}

void DropBomb::UpdateArming() {
  // The bigger collider replaces the small one once its time has come. Until then the small one is
  // switched on when the bomb arms, and SweepRadius sees only enabled colliders.
  if (biggerHitCollider && _time > enableBiggeHitColliderTime * _collisionTimeMultiplier) {
    if (hitCollider) hitCollider->SetEnabled(false);
    biggerHitCollider->SetEnabled(true);
  } else if (hitCollider && _time > minimalTimeToExplode * _collisionTimeMultiplier) {
    if (!biggerHitCollider || !biggerHitCollider->IsEnabled()) hitCollider->SetEnabled(true);
  }
}

void DropBomb::DisableHitColliders() const {
  if (hitCollider) hitCollider->SetEnabled(false);
  if (biggerHitCollider) biggerHitCollider->SetEnabled(false);
}

void DropBomb::EndLife() {
  // A bomb that must not despawn is disabled instead of destroyed, with its colliders and damage
  // trigger off. A missile that has neither exploded nor been asked to is detonated first.
  if (!doNotDespawn) return Remove();
  DisableHitColliders();
  if (explosive && explosive->damageTrigger) explosive->damageTrigger->SetEnabled(false);
  if (missileORVA && !missileORVA->isExploded && !detonateRequested) missileORVA->Detonate();
  SetEnabled(false);
}

void DropBomb::Remove() {
  if (Stage::Instance) std::erase(Stage::Instance->bombs, Ref(this));
  MunitionEvents::Get().bombRemoved(*this);
  // Destroying a node takes its children along, so the player is detached first if it rides under
  // the bomb.
  if (const auto player = Player::Instance; player && player->Node().IsUnder(Node())) player->Node().SetParent({});
  Destroy(Node());
}

void DropBomb::RegisterBodyCollider(Ref<Collider> collider) {
  // Both collider fields may name the same collider, which should be listed once.
  if (!collider || std::ranges::count(_bodyColliders, collider, &BodyCollider::collider) > 0) return;
  collider->SetQueriesOnly(true);
  _bodyColliders.push_back({collider, SweptRadius(collider)});
}

void DropBomb::ResetSweepForRelaunch() {
  _lastDirectHitUnit = {};
  _sweepOrigin.reset();
}

std::optional<float> DropBomb::SweepRadius() const {
  // Empty means that no collider is enabled and there is nothing to sweep, which differs from a
  // radius of zero.
  std::optional<float> largest;
  for (const auto& [collider, radius] : _bodyColliders) {
    if (collider && collider->IsEnabled()) largest = std::max(largest.value_or(0), radius);
  }
  return largest;
}

void DropBomb::SweepForImpact() {
  // Forgetting the origin makes the next free flight start afresh instead of sweeping from an old
  // place.
  if (isExploded || !rigidbody || rigidbody->IsKinematic()) return _sweepOrigin.reset();
  // The exchange stores the current time and yields the previous one; if they are equal, this
  // moment has been swept already.
  if (std::exchange(_lastSweepTime, Time::NowPrecise()) == Time::NowPrecise() || IsReplaying()) return;

  // The origin moves on even when no collider is enabled yet, so the first sweep after arming
  // covers one step and not the whole flight. At 300 m/s a step of 0.02 s covers 6 m, which
  // overlap tests at the end points alone could miss.
  const std::optional<Vec3> from = std::exchange(_sweepOrigin, rigidbody->BodyPosition());
  const std::optional<float> radius = SweepRadius();
  if (!from || !radius) return;
  const Vec3 path = *_sweepOrigin - *from;
  if (path.Length() < LEAST_SWEEP) return;

  std::array<RayHit, MAX_SWEEP_HITS> buffer;
  const auto hits = Physics::SphereCastAll({*from, path}, *radius, path.Length(), buffer, {_sweepMask});
  // The bomb's own body is skipped, as are triggers other than water.
  const auto hit = std::ranges::find_if(
      hits, [this](const RayHit& found) { return found.body != rigidbody && StopsMunitions(*found.collider); });
  if (hit == hits.end()) return;

  const Ref<SceneObject> other = OwnerOf(*hit->collider);
  // Armour tells a burst on its plates from one a metre off them.
  _sweepContact = other->GetComponent<TankDamageModel>() ? hit->point : *from + path.Normalized() * hit->distance;
  // The unit is remembered so that further sweeps against it do not apply the direct hit again; a
  // relaunch clears it.
  if (const auto unit = other->GetComponent<IUnit>(); missileORVA && unit && unit != _lastDirectHitUnit) {
    _lastDirectHitUnit = unit;
    missileORVA->ApplyDirectHitTo(*unit, *_sweepContact, hit->normal, hit->collider);
  }
  if (other) HandleCollisionOrTrigger(*other);
  // The contact holds only during this call. An explosion from a trigger or from gunfire finds
  // none and stays where the bomb is.
  _sweepContact.reset();
}

void DropBomb::HandleCollisionOrTrigger(SceneObject& other) {
  if (isExploded || !CheckArmed()) return;
  if (other.HasTag(GROUND_TAG)) {
    Explode();
    const auto waves = MissileWaveStage::Instance;
    if (waves && missileWaveStageTarget) waves->IncrementHitTargetMissileCount();
    return;
  }
  const auto unit = other.GetComponent<IUnit>();
  // Only the launcher itself and bombs of the same team are spared; touching any other unit of
  // that team sets the bomb off.
  const bool spared = unit && (unit == OwningUnit(_parentUnit) || (unit.Is<DropBomb>() && unit->team == team));
  if (!spared) Explode();
}

void DropBomb::ApplyProjectileHit(Projectile& projectile, Vec3 hitPosition, Ref<Collider>) {
  // The launcher's own gun, firing at the target its munition flies at, must not shoot that munition down.
  if (isExploded || (_parentUnit && projectile.Shooter() == OwningUnit(_parentUnit))) return;
  currentHp -= projectile.damage;
  // A drone's warhead is not shot at for itself: a hit on it is a hit on the drone, and none once the drone is down.
  const auto carrier = rigidbody ? nullptr : OwningUnit(_parentUnit);
  projectile.CountHit(carrier ? *carrier : *this);
  // Damage also counts before arming. A bomb shot down to zero too early flies on, and the next
  // hit after it arms sets it off.
  if (currentHp > 0 || !CheckArmed()) return;
  Explode();
  CreditIntercept(projectile, hitPosition);
}

void DropBomb::CreditIntercept(const Projectile& projectile, Vec3 hitPosition) const {
  const auto shooter = projectile.Shooter();
  if (!shooter || shooter->team == team) return;
  ++shooter->missileOrBombKillCount;
  // A kill from within 50 m raises both counters, one from further away only the first.
  if (Distance(shooter->Position(), hitPosition) <= CLOSE_INTERCEPT_RANGE) ++shooter->closeInterceptCount;
  // Where the missiles are the enemy, the stage tallies those that the player shot down; they are intercepts, no kills.
  const auto waves = MissileWaveStage::Instance;
  if (!waves || !missileWaveStageTarget) return;
  if (shooter->IsPlayerUnit() || IUnit::KillCreditUnit(shooter)->IsPlayerUnit())
    waves->IncrementInterceptedMissileCount();
}

void DropBomb::Explode() {
  if (isNetworkGhost) return;
  // The body is already past the surface by the end of the step, so it is put back to the contact
  // before the blast takes its position.
  if (_sweepContact) rigidbody->SetPosition(*_sweepContact);
  if (Player::Instance) Player::Instance->TryStopTrackingAfterKill(this);
  // The exchange is true only for the first explosion, so a carried warhead counts as one shot.
  const bool wasArmed = !std::exchange(isExploded, true);
  if (!IsPlayerUnit()) SetAlive(false);
  // A warhead that rides on its drone is never dropped, where the others are counted: its blast is the drone's shot.
  const bool carried = wasArmed && !rigidbody && !IsReplaying();
  if (const auto carrier = carried ? OwningUnit(_parentUnit) : nullptr) carrier->CountShots(1);

  DisableHitColliders();
  SetOffMissile();
  if (graphics) graphics->SetActive(false);
  FireWarhead();
  MunitionEvents::Get().bombExploded(*this);
  // With a lifetime of 30 s the clock jumps to 29.9, and Update ends the bomb's life about 0.1 s
  // later.
  _time = maxLifeTime - LINGER_AFTER_EXPLOSION;
}

void DropBomb::SetOffMissile() {
  if (!missileORVA) return;
  if (missileORVA->enableColliderLater) missileORVA->enableColliderLater->SetEnabled(false);
  if (missileORVA->isExploded) return;
  // EndLife reads this flag, so it does not detonate the missile a second time while the delayed
  // task is pending.
  detonateRequested = true;
  StartTask(DetonateShortly(missileORVA));
}

void DropBomb::FireWarhead() {
  Vec3 velocity;
  if (rigidbody && !rigidbody->IsKinematic()) {
    // The velocity has to be read before the body is stopped, since the blast takes its direction
    // and speed from it. At 1 m/s or less, or without a moving body, the blast points along the
    // nose with no speed.
    velocity = rigidbody->Velocity();
    rigidbody->SetVelocity({});
    rigidbody->SetAngularVelocity({});
    rigidbody->SetKinematic(true);
  }
  const bool moving = velocity.LengthSquared() > 1;
  if (explosive)
    explosive->Explode(Position(), moving ? velocity.Normalized() : Forward(), moving ? velocity.Length() : 0);
}

void DropBomb::ResetVisualsForReplay() {
  if (graphics) graphics->SetActive(true);
  isExploded = false;
  SetAlive(true);
}

}  // namespace velkor
