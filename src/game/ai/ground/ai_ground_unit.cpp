/*
 * Runs a ground gunner frame by frame. Update counts down the timers, lets go of a munition out of
 * reach, moves the state machine on, and only then measures the target, composes the aim and lays
 * or fires the guns. The search for targets runs apart from this, through the scheduler, and the
 * two meet in the target and munition fields.
 */
#include "game/ai/ground/ai_ground_unit.h"

#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {
const RegisterTypes<AiGroundUnit> registered;

constexpr float SEARCH_INTERVAL = 0.3f;  // seconds

/// Whether gravity pulls it down, as it does the rounds, so that the two drops cancel out: a bomb, or a rocket, whose
/// motor has only sent it on its way. What flies straight, as a missile of a wave does, falls no more than it climbs.
bool Falls(const DropBomb& munition) {
  // A gravityMultiplier of -1 cancels the body's own gravity: 1 - 1 = 0, so such a munition does
  // not count as falling.
  const float pull = (munition.rigidbody && munition.rigidbody->UsesGravity() ? 1 : 0) +
                     (munition.moveForward ? munition.moveForward->gravityMultiplier : 0);
  return pull > 0;
}

}  // namespace

void AiGroundUnit::Describe(Fields& fields) {
  Ai::Describe(fields);
  VELKOR_FIELDS(fields, useLead, recognitionDistance, startAttackDistance, maxAttackCooldown, openFireDuration,
                useMissileProbability, interceptSuccessRate, missileCooldownMin, missileCooldownMax, missileLaunchDelay,
                maxInitialTime, cooldownAfterKill, debugTarget);
}

float AiGroundUnit::EffectiveAttackDistance() const {
  // A startAttackDistance of 5000 is cut to 2000 against a surface target, while one of 1500 stays
  // as it is.
  return HasSurfaceTarget() ? Min(startAttackDistance, GROUND_TARGET_ATTACK_DISTANCE) : startAttackDistance;
}

void AiGroundUnit::Awake() {
  Ai::Awake();
  _startDelayLeft = Random().Range(0, maxInitialTime);
  // This is a stored world position, so it has to move with the origin. The aim offsets are
  // relative to the target and need no shift.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) { _finalTargetPosition += delta; });
}

void AiGroundUnit::OnEnable() { ScheduleManager::Register(ScheduleGroup::GroundAI, *this, SEARCH_INTERVAL, 1); }

void AiGroundUnit::OnDisable() { ScheduleManager::Unregister(ScheduleGroup::GroundAI, *this); }

void AiGroundUnit::Start() { CollectUnmannedStations(); }

void AiGroundUnit::Update() {
  if (currentSeat) _weapons = currentSeat->argumentedWeaponSystem;
  _startDelayLeft -= Time::Delta();
  // MainTurret dereferences the first turret unchecked, and the target tests do the same with
  // parent, so nothing below may run before this check.
  if (!IsReady() || !_weapons || _weapons->alwaysReadyTurrets.empty() || !_weapons->alwaysReadyTurrets.front()) return;

  CountDown();
  UpdateTargetAccelEstimate();
  // A munition is fired at only within reach of the guns: one that has passed and flies off is let go.
  if (_closestEnoughBomb && (!_closestEnoughBomb->IsTargetable() ||
                             Distance(Position(), _closestEnoughBomb->Position()) > startAttackDistance)) {
    // Cleared ahead of UpdateState, which then ends the intercept in this same frame.
    _closestEnoughBomb = {};
  }
  if (debugTarget) SetTarget(debugTarget);
  UpdateState();
  ReviewTarget();
  // UpdateState clears the target when an intercept ends.
  if (!attackTarget) return;

  // Has to come before the aim is composed, since MissOffset scales a sideways miss by this
  // distance.
  _targetDistance = Distance(Position(), attackTarget->Position());
  ComposeFinalTargetPosition();
  // A target of its own team gets an aim position, but the guns are neither turned nor fired at
  // it.
  if (!HasEnemyTarget()) return;
  if (_state == AiState::Approaching) Aim();
  if (_state == AiState::Attacking || _state == AiState::EmergencyIntercept) Attack();
}

bool AiGroundUnit::IsReady() const { return _startDelayLeft <= 0 && Stage::Instance && parent && parent->IsAlive(); }

bool AiGroundUnit::PlayerAboard() const { return parent->IsPlayerUnit() && !Velkor::IsOnAutopilot(); }

bool AiGroundUnit::HasEnemyTarget() const { return attackTarget && attackTarget->team != parent->team; }

bool AiGroundUnit::HasSurfaceTarget() const { return attackTarget && IsSurface(attackTarget->GetUnitType()); }

bool AiGroundUnit::HasMunitionTarget() const { return attackTarget.Is<DropBomb>(); }

// Decides how CalculateLeadAimPosition leads: by FreeFallLead when true, otherwise with the
// estimated acceleration. A guided munition is left out even if gravity acts on it.
bool AiGroundUnit::HasFreeFallingTarget() const {
  const auto munition = attackTarget.As<DropBomb>();
  return attackTarget == _closestEnoughBomb && munition && !munition->IsGuidedMissile() && Falls(*munition);
}

void AiGroundUnit::CountDown() {
  // Stops at zero, so 0.01 s left in a frame of 0.02 s gives 0 and not a negative time.
  const auto count = [](float& timer) { timer = Max(timer - Time::Delta(), 0); };
  count(_attackCooldown);
  count(_missileAttackCooldown);
  count(_openFireTimeLeft);
  for (Station& station : _stations) count(station.cooldown);
}

void AiGroundUnit::UpdateState() {
  // The test of the state makes this run on entry alone. Repeated each frame, it would wipe out
  // the pause between bursts for as long as the munition is tracked.
  if (_closestEnoughBomb && _state != AiState::EmergencyIntercept) {
    SetTarget(_closestEnoughBomb);
    _state = AiState::EmergencyIntercept;
    _attackCooldown = 0;
  } else if (!attackTarget) {
    // An intercept whose target has vanished comes here too; if the munition is still held, the
    // next frame starts the intercept afresh.
    _state = AiState::Idle;
    _losBlocked = false;
    return;
  }

  switch (_state) {
    case AiState::Idle:
      if (_targetDistance <= recognitionDistance) _state = AiState::Approaching;
      break;
    case AiState::Approaching:
    case AiState::Attacking:
      // At 3000 m, with the default distances, an aircraft is attacked while a tank is only
      // approached until it is within 2000 m. Distance never leads back to Idle from here, even
      // beyond recognitionDistance.
      _state = _targetDistance <= EffectiveAttackDistance() ? AiState::Attacking : AiState::Approaching;
      break;
    case AiState::EmergencyIntercept:
      // Distance plays no part while the munition is held; Update drops it once it is out of
      // reach.
      if (_closestEnoughBomb) break;
      _state = AiState::Idle;
      // The target was the munition, so it goes as well, and the gunner is free for another.
      attackTarget = {};
      break;
    case AiState::Distancing: break;
  }
}

}  // namespace velkor
