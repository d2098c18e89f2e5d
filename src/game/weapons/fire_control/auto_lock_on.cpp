/*
 * Chooses and holds a unit's locked target by its angle off the line of sight and its distance.
 * Update refreshes the candidates at intervals, then replaces a target that has stayed outside the
 * cone, then picks one if none is locked, so both choices work on the refreshed list. Clear starts
 * a cooldown in which Update does nothing else, and remembers the cleared target so that
 * PickTarget prefers another.
 */
#include "game/weapons/fire_control/auto_lock_on.h"

#include "engine/base/lists.h"
#include "engine/physics/physics.h"
#include "engine/scene/clock.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/weapons/sensors/bms_manager.h"

namespace velkor {
namespace {

constexpr float DEGREES_PER_METRE = 0.01f;  // how distance weighs against angle in choosing a target
constexpr float TARGET_HEIGHT = 2;          // metres
constexpr std::size_t MAX_SIGHT_CHECKS = 512;

float OffAxis(const Ray& sight, const IUnit& target) {
  return Angle(sight.direction, target.Position() - sight.origin);
}

bool IsInCone(const Ray& sight, Ref<IUnit> target) {
  return target && target->IsAlive() && OffAxis(sight, *target) <= AutoLockOn::OFF_AXIS_CONE_ANGLE;
}

Ref<IUnit> BestTargetInCone(const IUnit& unit, const Ray& sight, Ref<IUnit> passedOver = {}) {
  Ref<IUnit> best;
  float bestScore = INF;
  for (const auto target : unit.AvailableTargets()) {
    if (target == passedOver || !IsInCone(sight, target)) continue;
    // The lowest score wins, and 1000 m weigh as much as 10 degrees. A target 5 degrees off at
    // 3000 m scores 35 and loses to one 20 degrees off at 1000 m, which scores 30.
    const float score = OffAxis(sight, *target) + DEGREES_PER_METRE * Distance(target->Position(), unit.Position());
    if (score >= bestScore) continue;
    best = target;
    bestScore = score;
  }
  return best;
}

std::span<const Ref<IUnit>> KnownUnits(Team team) {
  if (Stage::Instance && Stage::Instance->revealAllEnemyPositions) return Stage::Instance->AllUnits();
  return BMSManager::Picture(team);
}

}  // namespace

void AutoLockOn::Update(IUnit& unit, const Ray& sight) {
  if (!unit.autoLockOnEnabled || !unit.IsAlive()) return;
  if (_cooldown > 0) {
    _cooldown -= Time::Delta();
    return;
  }
  if (Time::Now() - _lastRebuildTime > IUnit::LOCK_ON_UPDATE_INTERVAL) RebuildAvailableTargets(unit);
  GiveUpOffAxisTarget(unit, sight);
  if (!unit.HasLockedTarget()) PickTarget(unit, sight);
}

void AutoLockOn::Clear(IUnit& unit) {
  _lastClearedTarget = unit.LockedTarget();
  unit.ClearLockOn();
  _cooldown = RESET_COOLDOWN;
}

void AutoLockOn::RebuildAvailableTargets(IUnit& unit) {
  _lastRebuildTime = Time::Now();
  unit.UpdateAvailableTargets();
  if (unit.GetUnitType() != UnitType::Air && unit.GetUnitType() != UnitType::Heli) return;

  auto& targets = unit.AvailableTargets();
  for (const auto other : KnownUnits(unit.team)) {
    if (other && other->IsAlive() && other->team != unit.team && !Holds(targets, other) && PodSees(unit, other)) {
      targets.push_back(other);
    }
  }
  std::ranges::stable_sort(targets, {},
                           [&](Ref<IUnit> target) { return DistanceSquared(target->Position(), unit.Position()); });
}

bool AutoLockOn::PodSees(const IUnit& unit, Ref<IUnit> target) {
  // The line ends above the target's own position, so that the ground it stands on is less likely
  // to block it.
  const Vec3 point = target->Position() + Vec3::UP * TARGET_HEIGHT;
  if (Distance(point, unit.Position()) > TGP_MAX_RANGE) return false;
  // Entries are not removed one by one when their units go, so the whole cache is emptied once it
  // outgrows the limit. The cost is a new linecast for each unit asked about afterwards.
  if (_sightChecks.size() > MAX_SIGHT_CHECKS) _sightChecks.clear();
  // A new entry has a time of minus infinity, so the first question about a unit casts a line;
  // later ones reuse the answer until it is too old.
  SightCheck& check = _sightChecks[target];
  if (Time::Now() - check.time >= TGP_LOS_CACHE_TTL) {
    const QueryFilter land{LayerMask::Of(GROUND_LAYER), Triggers::Ignore};
    check = {Time::Now(), Physics::Linecast(unit.Position(), point, land).has_value()};
  }
  return !check.blocked;
}

void AutoLockOn::GiveUpOffAxisTarget(IUnit& unit, const Ray& sight) {
  // Coming back into the cone, even briefly, starts the count afresh.
  if (!unit.HasLockedTarget() || IsInCone(sight, unit.LockedTarget())) return _leftConeAt.reset();
  if (!_leftConeAt) _leftConeAt = Time::Now();
  if (Time::Now() - *_leftConeAt < OFF_AXIS_SWITCH_DELAY) return;
  // With nothing better in the cone, both the old lock and the expired count stay, so the first
  // candidate to enter the cone takes over at once.
  if (const Ref<IUnit> better = BestTargetInCone(unit, sight)) {
    unit.SetLockedTarget(better);
    _leftConeAt.reset();
  }
}

void AutoLockOn::PickTarget(IUnit& unit, const Ray& sight) {
  Ref<IUnit> pick = BestTargetInCone(unit, sight, _lastClearedTarget);
  // The cleared target is taken back only when no other candidate is in the cone.
  if (!pick && !unit.AvailableTargets().empty() && IsInCone(sight, _lastClearedTarget)) pick = _lastClearedTarget;
  unit.SetLockedTarget(pick);
  // Any new lock ends the passing over, so the cleared target competes on equal terms from then
  // on.
  if (pick) _lastClearedTarget = {};
}

}  // namespace velkor
