/*
 * Runs a soldier's fight frame by frame: wait out a random delay, choose a target, aim, look out
 * for a drone, then evade, walk closer or shoot. The target comes first because aiming, panic and
 * movement all read it, and panic is tested before movement so that it overrides both walking and
 * firing. Bursts and aim feed each other: the burst state set while engaging widens the aim error
 * in later frames, and the resulting aim point decides whether a friend blocks the next burst.
 */
#include "game/ai/ground/soldier_ai.h"

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/units/infantry/character_kel.h"
#include "game/units/infantry/soldier_weapon.h"
#include "game/units/rotor/drone_flight_assist.h"
#include "game/units/rotor/drone_kel.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<SoldierAI, AimSoldierAI> registered;

// Seconds, before the skill scales them.
constexpr float BURST_MIN = 0.25f, BURST_MAX = 0.7f;
constexpr float PAUSE_MIN = 0.35f, PAUSE_MAX = 5;
constexpr float SETTLE_MIN = 0.35f, SETTLE_MAX = 0.9f;

constexpr float CROUCH_SHOOTER_RATIO = 0.4f;
constexpr float APPROACH_SHARE_OF_RANGE = 0.8f;
constexpr float ARRIVAL_DISTANCE = 0.5f;  // metres

constexpr float AIM_ERROR_INTERVAL = 0.45f;  // seconds
constexpr float AIM_ERROR_FLATTENING = 0.15f;
constexpr float CROUCHED_TARGET_HEIGHT = 0.75f;
constexpr float RECOIL_CLIMB_PER_SECOND = 1.1f;
constexpr float RECOIL_RECOVER_PER_SECOND = 1.6f;
constexpr float RECOIL_ERROR_FACTOR = 1.2f;

constexpr float DRONE_EVADE_HOP = 9;          // metres
constexpr float DRONE_EVADE_LEG_TIME = 1.2f;  // seconds
constexpr float DRONE_EVADE_SIDE_WEIGHT = 1.5f;
constexpr float PANIC_MIN_DURATION = 10;  // seconds

constexpr float FRIENDLY_LANE_CHECK_RANGE = 60;  // metres
constexpr float LANE_PREFILTER_RADIUS = 6;
constexpr float LANE_RADIUS = 0.15f;
constexpr float LANE_RECHECK_TIME = 0.3f;  // seconds
constexpr float LANE_PATIENCE = 1.5f;
constexpr float SIDESTEP_TIME = 1.2f;
constexpr float SIDESTEP_DISTANCE = 3;  // metres

/// Those on the ground, those in the air, and the player's, who may be in neither list.
void ForEachUnit(const Stage& stage, auto visit) {
  for (const auto* units : {&stage.groundUnits, &stage.airUnits}) {
    for (const auto unit : *units) {
      if (unit) visit(*unit);
    }
  }
  // A player who is also in a list is visited twice, so a visitor must give the same result when
  // it sees a unit again.
  if (const auto player = Player::CurrentUnit()) visit(*player);
}

float EitherSide() { return Random().Chance(0.5f) ? -1 : 1; }

}  // namespace

// Each pair runs from skill 0 to skill 1, so a skill of 0.5 gives an error of 1.45 degrees and a
// panic range of 50 m.
SoldierSkill SoldierSkill::At(float skill) {
  return {.errorDegrees = Lerp(2.2f, 0.7f, skill),
          .settleScale = Lerp(3, 1, skill),
          .burstScale = Lerp(1.6f, 1, skill),
          .pauseScale = Lerp(1.8f, 1, skill),
          .recoilControl = Lerp(1.4f, 0.7f, skill),
          .inputScale = Lerp(0.3f, 0.7f, skill),
          .dronePanicRange = Lerp(70, 30, skill),
          .droneSpotRange = Lerp(100, 200, skill),
          .fightChance = Lerp(0.15f, 0.7f, skill),
          .freezeChance = Lerp(0.35f, 0.05f, skill)};
}

// The chances are stacked along 0..1 and fleeing takes the rest. At skill 0, a roll of 0.1 fights,
// 0.4 freezes (below 0.15 + 0.35) and 0.6 flees.
DroneReaction SoldierSkill::ReactionFor(float roll) const {
  if (roll < fightChance) return DroneReaction::Fight;
  return roll < fightChance + freezeChance ? DroneReaction::Freeze : DroneReaction::Flee;
}

void SoldierAI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, aimHeightOffset, retargetInterval, maxInitialDelay, holdPosition);
}

bool SoldierAI::TrySetHoldPosition(Ref<IUnit> unit, bool hold) {
  const auto ai = unit ? unit->GetComponent<SoldierAI>() : nullptr;
  if (ai) ai->holdPosition = hold;
  return static_cast<bool>(ai);
}

bool SoldierAI::IsDroneThreat(const IUnit& target) {
  return dynamic_cast<const DroneKel*>(&target) || target.GetComponent<DroneFlightAssist>();
}

void SoldierAI::Awake() {
  _unit = GetComponent<CharacterKel>();
  // Stored world positions must move with the origin, or the lift would seem outdated and the
  // walking order misplaced. The panic's side is a direction, so it stays as it is.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) {
    _lift.selfPosition += delta;
    _lift.targetPosition += delta;
    if (_panic) _panic->from += delta;
    if (_issuedMoveTarget) *_issuedMoveTarget += delta;
  });
}

void SoldierAI::OnEnable() {
  if (!_unit) return;
  _unit->SetAIControlled(true);
  _unit->SnapToGround();
  _unit->EquipWeapon();

  // Panic deadlines are measured on this clock, so the two are reset together.
  _aiTime = _recoil = 0;
  _panic.reset();
  _initialDelay = Random().Range(0, maxInitialDelay);
  _prefersCrouch = Random().Chance(CROUCH_SHOOTER_RATIO);
  skill = SoldierSkill::At(Random().Value());
  droneReaction = skill.ReactionFor(Random().Value());
  _unit->SetAIInputScale(skill.inputScale);
}

void SoldierAI::OnDisable() {
  if (!_unit) return;
  _unit->LowerWeapon();
  Halt();
}

void SoldierAI::Update() {
  if (!_unit || !_unit->IsAlive()) return;
  const float dt = Time::Delta();
  _aiTime += dt;
  if (_aiTime < _initialDelay) return _unit->LowerWeapon();
  Retarget(dt);
  if (!_target) return _unit->LowerWeapon();

  const float distance = Distance(Position(), _target->Position());
  Aim(distance, dt);
  NoticeDrone(distance);
  if (Evade()) return;
  // Without a weapon the range is 0, which leads to Approach at any distance above 0.
  distance > FireRange() ? Approach() : Engage(dt);
}

bool SoldierAI::HasGun() const { return _unit->weapon.Is<BulletWeaponSO>(); }

float SoldierAI::FireRange() const { return _unit->weapon ? _unit->weapon->fireRange : 0; }

Vec3 SoldierAI::MuzzlePosition() const {
  return _unit->fireTurret ? _unit->fireTurret->Muzzle().Position() : _unit->AimPoint();
}

void SoldierAI::Retarget(float dt) {
  _retargetTimer -= dt;
  // A target that can no longer be targeted is replaced at once, without waiting for the interval.
  if (_retargetTimer <= 0 || (_target && !_target->IsTargetable())) {
    _retargetTimer = retargetInterval;
    _target = FindNearestEnemy();
  }
  _unit->currentTargetUnit = _target;
  // The last target is left alone while there is none, so losing an enemy and finding the same one
  // again costs no new settling time.
  if (!_target || std::exchange(_lastTarget, _target) == _target) return;
  _recoil = 0;
  Settle();
}

void SoldierAI::Settle() { _settleTimer = Random().Range(SETTLE_MIN, SETTLE_MAX) * skill.settleScale; }

Ref<IUnit> SoldierAI::FindNearestEnemy() const {
  if (!Stage::Instance) return {};
  Ref<IUnit> nearest;
  // Distances are compared squared. When he holds his position, the search starts at his fire
  // range instead of infinity, so enemies farther off are never chosen.
  float least = holdPosition && _unit->weapon ? Square(FireRange()) : INF;
  ForEachUnit(*Stage::Instance, [&](IUnit& unit) {
    if (unit.team == _unit->team || !unit.IsTargetable()) return;
    const float distance = DistanceSquared(Position(), unit.Position());
    if (distance >= least || (unit.GetUnitType() == UnitType::FPVDrone && distance > Square(skill.droneSpotRange)))
      return;
    least = distance;
    nearest = unit;
  });
  return nearest;
}

void SoldierAI::Aim(float distance, float dt) {
  const auto soldier = _target.As<CharacterKel>();
  const float height = aimHeightOffset * (soldier && soldier->IsCrouched() ? CROUCHED_TARGET_HEIGHT : 1);
  Vec3 point = _target->Position() + Vec3::UP * height;
  // Without a bullet weapon he aims straight at the target, with no error, recoil or lift.
  if (!HasGun()) return _unit->SetAimAt(point);

  _aimErrorTimer -= dt;
  // The error's direction is held for 0.45 s, while its size still follows distance and recoil in
  // every frame.
  const bool resampled = _aimErrorTimer <= 0;
  if (resampled) {
    _aimErrorTimer = AIM_ERROR_INTERVAL;
    _aimErrorDir = Scale(Random().InsideUnitSphere(), {1, AIM_ERROR_FLATTENING, 1});
  }
  // At skill 1 recoil climbs by 0.77 a second, so a 0.7 s burst from rest reaches about 0.54. At
  // skill 0 it climbs by 1.54 and is full after 0.65 s. Recovery does not depend on skill.
  _recoil =
      Clamp01(_recoil + dt * (_bursting ? RECOIL_CLIMB_PER_SECOND * skill.recoilControl : -RECOIL_RECOVER_PER_SECOND));
  // The angle becomes metres at the target's distance. At skill 0 and 100 m, 2.2 degrees allow up
  // to about 3.8 m sideways; full recoil makes that 4.84 degrees, or about 8.5 m.
  point += _aimErrorDir * (distance * TanDeg(skill.errorDegrees * (1 + RECOIL_ERROR_FACTOR * _recoil)));

  if (distance <= FireRange()) {
    // Terrain rays are cast only on a new error sample, and only if someone has moved over a metre
    // or the target, stance or aim height has changed. Between samples the stored lift is reused.
    if (resampled && LiftGeometryChanged(height))
      _lift = {
          RaiseOverTerrain(point).y - point.y, _target, Position(), _target->Position(), _unit->IsCrouched(), height};
    point.y += _lift.metres;
  }
  _unit->SetAimAt(point);
}

bool SoldierAI::LiftGeometryChanged(float heightOffset) const {
  return _lift.target != _target || _lift.crouched != _unit->IsCrouched() || _lift.heightOffset != heightOffset ||
         DistanceSquared(_lift.selfPosition, Position()) > 1 ||
         DistanceSquared(_lift.targetPosition, _target->Position()) > 1;
}

// Raises the point by 0.3 m for each blocked ray, at most 1.5 m in all; after the fifth the point
// is returned untested. The last 3 m go unchecked, so that ground close to the target does not
// count as an obstacle.
Vec3 SoldierAI::RaiseOverTerrain(Vec3 aimPoint) const {
  constexpr int MOST_STEPS = 5;
  constexpr float STEP = 0.3f, UNCHECKED_END = 3;  // metres
  const Vec3 origin = MuzzlePosition();
  for (int step = 0; step < MOST_STEPS; ++step, aimPoint.y += STEP) {
    const float checked = Distance(origin, aimPoint) - UNCHECKED_END;
    if (checked <= 0 || !Physics::Raycast({origin, aimPoint - origin}, checked, TerrainSurface::FILTER)) break;
  }
  return aimPoint;
}

void SoldierAI::NoticeDrone(float distance) {
  if (!HasGun() || droneReaction == DroneReaction::Fight || distance >= skill.dronePanicRange) return;
  if (!IsDroneThreat(*_target)) return;
  const Vec3 drone = _target->Position();
  // The side is drawn once per panic, so successive legs do not flip between left and right.
  if (!_panic) _panic = Panic{.side = Cross(Vec3::UP, (Position() - drone).Horizontal().Normalized()) * EitherSide()};
  _panic->from = drone;
  // Renewed in every frame that the drone is his target and in range, so the 10 s run from the
  // last such frame.
  _panic->until = _aiTime + PANIC_MIN_DURATION;
}

/// True while he is in no state to fight.
bool SoldierAI::Evade() {
  if (!_panic) return false;
  if (_aiTime >= _panic->until) {
    _panic.reset();
    Settle();
    return false;
  }

  _unit->LowerWeapon();
  if (droneReaction == DroneReaction::Freeze) {
    Halt();
  } else if (_aiTime >= _panic->legEndTime) {
    _panic->legEndTime = _aiTime + DRONE_EVADE_LEG_TIME;
    const Vec3 away = (Position() - _panic->from).Horizontal().Normalized();
    SetCrouched(false);
    _unit->MoveTo(Position() + (away + _panic->side * DRONE_EVADE_SIDE_WEIGHT).Normalized() * DRONE_EVADE_HOP,
                  ARRIVAL_DISTANCE);
    // This move has replaced the walking order. Were the order still remembered, Approach could
    // take it as standing and not issue it again.
    _issuedMoveTarget.reset();
  }
  return true;
}

void SoldierAI::Approach() {
  constexpr float REORDER_DISTANCE = 2;  // metres by which the target has moved
  _unit->SetFiring(false);
  if (holdPosition || (_unit->weapon && _unit->weapon->IsStationary())) {
    Halt();
    return _unit->SetAiming(true);
  }
  SetCrouched(false);
  _unit->SetAiming(false);
  // The order is repeated only once the target has moved more than 2 m from where he was sent.
  if (_issuedMoveTarget && Distance(*_issuedMoveTarget, _target->Position()) <= REORDER_DISTANCE) return;
  _issuedMoveTarget = _target->Position();
  // Stopping at 0.8 of the range, 80 m for a range of 100, keeps the order from ending while he is
  // still out of range.
  _unit->MoveTo(*_issuedMoveTarget, FireRange() * APPROACH_SHARE_OF_RANGE);
}

void SoldierAI::Engage(float dt) {
  // This must come before Halt, which would cancel the sidestep that AdvanceBurst ordered.
  if (_repositionTimer > 0) {
    _repositionTimer -= dt;
    return _unit->SetFiring(false);
  }
  Halt();
  _unit->SetAiming(true);
  if (_prefersCrouch) SetCrouched(true);
  if (!HasGun()) return _unit->SetFiring(true);  // the weapon knows when

  // Settling counts down only here, so time spent walking or evading does not use it up.
  if (_settleTimer > 0) {
    _settleTimer -= dt;
    return _unit->SetFiring(false);
  }
  _burstTimer -= dt;
  if (_burstTimer <= 0) AdvanceBurst();
  _unit->SetFiring(_bursting);
}

void SoldierAI::AdvanceBurst() {
  // The lane is tested only before a burst begins; ending one needs no test.
  if (_bursting || !FriendlyInLane(_unit->AimWorldPoint())) {
    _bursting = !_bursting;
    _laneBlockedTime = 0;
    _burstTimer = _bursting ? Random().Range(BURST_MIN, BURST_MAX) * skill.burstScale
                            : Random().Range(PAUSE_MIN, PAUSE_MAX) * skill.pauseScale;
    return;
  }
  // A blocked lane keeps him in the pause and is tested again every 0.3 s. After about 1.5 s of
  // this he steps 3 m to a random side.
  _burstTimer = LANE_RECHECK_TIME;
  _laneBlockedTime += LANE_RECHECK_TIME;
  if (_laneBlockedTime <= LANE_PATIENCE) return;
  _laneBlockedTime = 0;
  _repositionTimer = SIDESTEP_TIME;
  _unit->MoveTo(Position() + Right() * (SIDESTEP_DISTANCE * EitherSide()), ARRIVAL_DISTANCE);
}

bool SoldierAI::FriendlyInLane(Vec3 aimPoint) const {
  const Vec3 origin = MuzzlePosition();
  const Vec3 direction = (aimPoint - origin).Normalized();
  // Friends beyond the aim point, or more than 60 m away, do not hold his fire.
  const float length = Min(Distance(origin, aimPoint), FRIENDLY_LANE_CHECK_RANGE);
  const auto isFriend = [&](Ref<IUnit> unit) {
    return unit && unit != _unit && unit->IsAlive() && unit->team == _unit->team;
  };

  if (Stage::Instance) {
    bool anyNear = false;
    ForEachUnit(*Stage::Instance, [&](IUnit& unit) {
      const Vec3 offset = unit.Position() - origin;
      anyNear |= isFriend(unit) &&
                 Distance(offset, direction * Clamp(Dot(offset, direction), 0, length)) < LANE_PREFILTER_RADIUS;
    });
    // Spares the physics query when no friend's origin is within 6 m of the line. A friend 3 m off
    // passes this test, but blocks only if the 0.15 m sphere touches him.
    if (!anyNear) return false;
  }

  RayHit hits[8];
  const QueryFilter filter{~(TerrainSurface::MASK | LayerMask::Of(WATER_LAYER)), Triggers::Ignore};
  return std::ranges::any_of(Physics::SphereCastAll({origin, direction}, LANE_RADIUS, length, hits, filter),
                             [&](const RayHit& hit) { return isFriend(IUnit::Of(*hit.collider)); });
}

void SoldierAI::Halt() {
  _unit->StopMoving();
  _issuedMoveTarget.reset();
}

void SoldierAI::SetCrouched(bool crouched) const {
  // The unit offers a toggle, so calling it without comparing first would undo a stance that is
  // already right.
  if (_unit->IsCrouched() != crouched) _unit->ToggleCrouch();
}

Vec3 AimSoldierAI::GetPoint(const SceneObject& shooter) const {
  const auto soldier = shooter.GetComponent<CharacterKel>();
  return soldier ? soldier->AimWorldPoint() : shooter.Position() + shooter.Forward() * 100;
}

}  // namespace velkor
