#include "game/weapons/guns/turret.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/ground/trailer_hitch.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/effects/missile_trail_effect_follower.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/projectile.h"

namespace velkor {
namespace {

const RegisterTypes<Turret> registered;

constexpr float RECOIL_IMPULSE = 300;        // newton seconds a round, at a multiplier of 1
constexpr float RECOIL_SPREAD_TIME = 0.15f;  // seconds
constexpr float CUT_OUT_REACH = 40;          ///< metres past the muzzle within which the own unit holds the fire

/// Light guns hardly stir the camera; the strength rises with the square toward that of a tank's.
float GunfireShake(float recoilMultiplier) {
  constexpr float PER_RECOIL = 0.06f, WEAKEST = 0.02f, STRONGEST = 0.5f;
  return Lerp(WEAKEST, STRONGEST, Square(InverseLerp(WEAKEST, STRONGEST, PER_RECOIL * recoilMultiplier)));
}

/// A soldier's or an aircraft's rounds are not pulled down: they fly where the sight points.
bool FiresStraight(UnitType carrier) { return carrier == UnitType::Character || carrier == UnitType::Air; }

Vec3 Scatter(Vec3 direction, float spread) {
  const Vec3 offset{Random().Range(-1, 1), Random().Range(-1, 1), Random().Range(-1, 1)};
  return (direction + offset.Normalized() * spread).Normalized();
}

/// Sends a round that was fired `seconds` ago on as far as it would have flown since, unless it would meet something on
/// the way, which it then meets in its first step.
void SendOn(Projectile& round, float seconds) {
  const Vec3 velocity = round.RaycastVelocity();
  const float distance = velocity.Length() * seconds;
  if (!(distance > 0)) return;
  const Vec3 origin = round.Position(), direction = velocity.Normalized();
  if (round.Sweep(origin, direction, distance)) return;
  round.Node().SetPosition(origin + direction * distance);
  round.SetDistanceTravelled(distance);
}

void AttachSmokeTrail(Projectile& round) {
  const Ref<SceneObject> stage = Stage::Instance ? &Stage::Instance->Node() : nullptr;
  const auto trail = Instantiate(round.missileTrailEffectFollowerPrefab, round.Position(), {}, stage);
  if (const auto follower = trail->GetComponent<MissileTrailEffectFollower>()) follower->StartFollowing(round.Node());
}

}  // namespace

void Turret::Describe(Fields& fields) {
  WeaponSystem::Describe(fields);
  VELKOR_FIELDS(fields, isFixed, horizontalRotatingObject, verticalRotatingObject, verticalRotatingObjectSecond,
                verticalRotatingObjectThird, rotationSpeed, realisticRotation, useRotationConstraints, minYaw, maxYaw,
                minPitch, maxPitch);
  VELKOR_FIELDS(fields, muzzle, ammoConfig, parentTurret, cooldown, preCooldown, minCooldown, degreeRandomness,
                useOffsetFire, canNotFire, holdsFireOverOwnUnit, noGravity, useGroundImpactIndicator, fireDebug);
  VELKOR_FIELDS(fields, tracerConfig, shootEffect, fireFlame, isFireFlameLoop, rotatingBarrel, actionCamera,
                hideFlameOnActionCamera);
}

void Turret::Validate() const {
  if (!(cooldown > 0)) throw FieldError("cooldown", "must be above 0");
}

int Turret::TryFire(Vec3, bool) {
  if (canNotFire || (parentTurret && (parentTurret->canNotFire || parentTurret->_cooldownLeft > 0))) return 0;
  if (holdsFireOverOwnUnit && LineOfFireMeetsOwnUnit()) return 0;
  if (!_firing) _preCooldownLeft = preCooldown;
  if (_cooldownLeft <= 0) HoldTrigger();
  _lastTryShootFrame = Time::FrameCount();
  if (_cooldownLeft > 0 || _preCooldownLeft > 0 || !IsLoaded()) return 0;

  const int rounds = useOffsetFire ? FireWithOffset() : FireDueRounds();
  if (rounds == 0) return 0;
  if (parentTurret) parentTurret->_cooldownLeft = parentTurret->cooldown;
  AddRecoil(rounds);
  if (!isFireFlameLoop) FireFlameOneShot();
  fired();
  MatchEvents::Get().turretFired(*this);
  return rounds;
}

// A ring gun over a truck's cab stands lower than the load on its trailer, and turned aft it would shoot into it. Like
// the cams of a real mount, this holds its fire over the load; above it, the gun fires aft. The line starts at the
// pivot, clear of the vehicle, since a cast misses what it starts in and a muzzle swung low may be inside the cab.
bool Turret::LineOfFireMeetsOwnUnit() const {
  const auto unit = Unit();
  if (!unit) return false;
  const SceneObject& pivot = verticalRotatingObject ? *verticalRotatingObject : Node();
  const Vec3 end = Muzzle().Position() + Muzzle().Forward() * CUT_OUT_REACH;
  // A trailer rolls as a body of its own, out of the truck's tree.
  const auto hitch = unit->GetComponent<TrailerHitch>();
  const Ref<SceneObject> trailer = hitch ? hitch->trailerPivot : nullptr;
  const auto isOwn = [&](const Collider& collider, const Rigidbody*) {
    return collider.Node().IsUnder(unit->Node()) || (trailer && collider.Node().IsUnder(*trailer));
  };
  return Physics::LinecastAny(pivot.Position(), end, {.triggers = Triggers::Ignore}, isOwn);
}

void Turret::KeepFiringAlive() {
  HoldTrigger();
  _lastTryShootFrame = Time::FrameCount();
}

void Turret::HoldTrigger() {
  if (!std::exchange(_firing, true)) startedFiring();
}

bool Turret::IsLoaded() const {
  if (!parent) Log::Info("cant find turret parent");
  return parent && ammoConfig && ammoConfig->projectilePrefab && cooldown > 0;
}

/// It catches up with one frame at most, so that a fast gun keeps its rate and a pause saves up no burst. The last of a
/// frame's rounds leaves now and each one before it a round's interval earlier, so that they fly as a stream, not
/// together.
int Turret::FireDueRounds() {
  int rounds = 0;
  for (_cooldownLeft = Max(_cooldownLeft, -Time::Delta()); _cooldownLeft <= 0; _cooldownLeft += cooldown) ++rounds;
  for (int round = 0; round < rounds; ++round) Fire(static_cast<float>(rounds - 1 - round) * cooldown);
  return rounds;
}

void Turret::Fire(float earlier) {
  const Vec3 muzzle = Muzzle().Position();
  const auto round = Launch(muzzle, Muzzle().Forward());
  SendOn(*round, earlier);
  if (round->missileTrailEffectFollowerPrefab) {
    AttachSmokeTrail(*round);
  } else {
    round->AttachTracer(tracerConfig, muzzle);
  }
  MatchEvents::Get().gunfireFelt(Muzzle().Position(), GunfireShake(ammoConfig->recoilMultiplier));
}

int Turret::FireWithOffset() {
  if (!_lastFireTime) _lastFireTime = Time::NowPrecise();
  const auto elapsed = static_cast<float>(Time::NowPrecise() - *_lastFireTime);
  const int rounds = FloorToInt(elapsed / cooldown);
  if (rounds == 0) return 0;

  const Quat to = Muzzle().Rotation();
  const Quat from = _previousMuzzleRotation.value_or(to);
  for (int i = 0; i < rounds; ++i) {
    const Vec3 direction = Slerp(from, to, rounds < 2 ? 1 : i / (rounds - 1.0f)).Forward();
    const float setBack = ammoConfig->speed * (elapsed - (i + 1) * cooldown);
    _justFired.push_back(Launch(Muzzle().Position() - direction * setBack, direction));
  }
  *_lastFireTime += rounds * cooldown;
  _previousMuzzleRotation = to;
  return rounds;
}

Ref<Projectile> Turret::Launch(Vec3 position, Vec3 direction) {
  const auto unit = Unit();
  const UnitType unitType = unit ? unit->GetUnitType() : UnitType::Undefined;
  const Vec3 heading = Scatter(direction, degreeRandomness);
  const auto prefab = ammoConfig->projectilePrefab;

  const auto round = MyPoolManager::Spawn(prefab, position, Quat::LookRotation(heading));
  round->Node().SetLocalScale(prefab->Node().LocalScale() * ammoConfig->scaleMultiplier);
  round->ammo = ammoConfig;
  round->damage = ammoConfig->damage;
  round->roundIndex = ammoConfig->NextRound(_beltPosition);
  round->parent = parent;
  round->parentTurret = this;
  round->isCosmetic = unit && !unit->IsEnabled();
  round->SetRaycastVelocity(heading * LaunchSpeed());
  round->disableGravityThisLife = FiresStraight(unitType);

  ++_totalRoundsFired;
  SpawnShootEffect();
  return round;
}

float Turret::RoundGravity() const {
  const auto unit = Unit();
  const auto prefab = ammoConfig ? ammoConfig->projectilePrefab : nullptr;
  const bool falls =
      prefab && prefab->useGravityByDefault && !FiresStraight(unit ? unit->GetUnitType() : UnitType::Undefined);
  return falls ? ROUND_GRAVITY : 0;
}

float Turret::LaunchSpeed() const {
  const auto unit = Unit();
  return ammoConfig->speed + (unit ? unit->Velocity().Length() : 0);
}

void Turret::AddRecoil(int rounds) {
  const auto unit = Unit();
  if (!unit || IsAircraft(unit->GetUnitType()) || !unit->rigidbody || unit->rigidbody->IsKinematic()) return;
  if (std::exchange(_recoilBody, unit->rigidbody) != unit->rigidbody) {
    _recoilCarrier = unit->rigidbody->GetComponent<GearedVehiclePhysics>();
  }
  const float round = ammoConfig->recoilMultiplier * RECOIL_IMPULSE;
  const float impulse = round * static_cast<float>(rounds);
  _recoilRound = Max(_recoilRound, round);
  _recoilTimeRemaining = RECOIL_SPREAD_TIME;
  _recoilImpulsePending += impulse;
  _recoilUnchecked += impulse;
  WakeUpdate(UpdateKind::Fixed);
}

void Turret::Awake() {
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) { _currentLookAtPosition += delta; });
}

void Turret::OnDisable() {
  ShowGroundImpact({});
  ReleaseTrigger();
  if (fireFlame) fireFlame->SetActive(false);
}

void Turret::Update() {
  _cooldownLeft -= Time::Delta();
  if (_firing) _preCooldownLeft -= Time::Delta();
  if (Time::FrameCount() - _lastTryShootFrame > 1) ReleaseTrigger();
  SpinBarrel();
  UpdateFlameLoop();
  if (const auto player = fireDebug ? Stage::RewardUnit() : nullptr) {
    TurretLookAt(player->Position(), false);
    TryFire();
  }
  HandOverTracers();
  UpdateGroundImpactIndicator();
}

// A vehicle that stands on its springs takes up the kicks of the rounds fired since the last step if each is small,
// and is then left asleep; a kick is judged whole, before it is spread over the steps, and round by round, as how many
// rounds of a burst fall between two steps depends on the frames and not on the gun.
void Turret::FixedUpdate() {
  if (_recoilImpulsePending <= 0 || !_recoilBody) return RestUpdate(UpdateKind::Fixed);  // until the next kick
  const float unchecked = std::exchange(_recoilUnchecked, 0);
  const float round = std::exchange(_recoilRound, 0);
  if (_recoilCarrier && _recoilCarrier->TakesUpKick(Muzzle().Forward() * -round, Muzzle().Position())) {
    _recoilImpulsePending = Max(_recoilImpulsePending - unchecked, 0);
    if (_recoilImpulsePending <= 0) return;
  }
  const float portion = _recoilImpulsePending * Time::FIXED_DELTA / Max(_recoilTimeRemaining, Time::FIXED_DELTA);
  _recoilTimeRemaining -= Time::FIXED_DELTA;
  _recoilImpulsePending -= portion;
  _recoilBody->AddForceAtPoint(Muzzle().Forward() * -portion, Muzzle().Position(), ForceMode::Impulse);
}

void Turret::ReleaseTrigger() {
  if (_firing) _cooldownLeft = Max(_cooldownLeft, minCooldown);
  _firing = false;
  _lastFireTime.reset();
  _previousMuzzleRotation.reset();
}

void Turret::HandOverTracers() {
  for (const auto round : _awaitingTracer) {
    if (round && round->Node().IsActive() && !round->Tracer()) round->AttachTracer(tracerConfig);
  }
  _awaitingTracer.clear();
  std::swap(_awaitingTracer, _justFired);
}

}  // namespace velkor
