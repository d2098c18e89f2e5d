/*
 * Chooses the enemy that a unit keeps its lock on. `Awake` finds the unit, and `Update`, on every
 * `frameInterval`th frame, tests the kept target, asks `GetClosestTarget` for another once it is
 * gone or no longer targetable, and then renews or clears the lock. Subclasses share the result
 * through `closestAliveTarget`.
 */
#include "game/ai/unit_ai.h"

#include "engine/scene/clock.h"
#include "engine/scene/fields.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/units/ground/trailer_hitch.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

constexpr float GUNLESS_HANDICAP = 5000;  // metres

/// A truck's own gun is no threat to a jet.
bool GuardsTheSky(const IUnit& unit) {
  return unit.Node().GetComponentInChildren<Turret>() && !unit.GetComponent<TrailerHitch>();
}

/// Flying for the player it has one life and few friends, so it first silences the guns that it must fly past.
float RankingDistance(const IUnit& own, const IUnit& enemy) {
  // For the player's own unit, a gunless enemy 1000 m away ranks as 6000, behind a gun 5900 m
  // away.
  return Distance(own.Position(), enemy.Position()) +
         (own.IsPlayerUnit() && !GuardsTheSky(enemy) ? GUNLESS_HANDICAP : 0);
}

}  // namespace

void UnitAI::Describe(Fields& fields) { VELKOR_FIELDS(fields, debugTarget, seeAllEnemies, frameInterval); }

void UnitAI::Validate() const {
  // `Update` divides the frame count by it, so zero must not get through.
  if (frameInterval < 1) throw FieldError("frameInterval", "must be at least 1");
}

void UnitAI::Awake() {
  unit = GetComponent<IUnit>();
  // The method is virtual, so a subclass's override is what gets called.
  Listen(FloatingOrigin::Shifted(), &UnitAI::OnOriginShift);
}

void UnitAI::Update() {
  if (!unit || !unit->IsAlive() || Time::FrameCount() % frameInterval != 0) return;
  const auto hasTarget = [this] { return closestAliveTarget && closestAliveTarget->IsTargetable(); };
  if (!hasTarget()) closestAliveTarget = GetClosestTarget();
  if (hasTarget()) {
    unit->LockOnToTarget(closestAliveTarget);
  } else {
    unit->ClearLockOn();
  }
}

Ref<IUnit> UnitAI::GetClosestTarget() const {
  // Returned without the tests of team and state below; `Update` still holds no lock on it while
  // it can't be targeted.
  if (debugTarget) return debugTarget;
  if (!Stage::Instance || !unit || (!seeAllEnemies && !unit->sensor)) return {};

  Ref<IUnit> closest, player;
  float closestDistance = INF;
  for (const auto candidate : seeAllEnemies ? Stage::Instance->AllUnits() : unit->sensor->allDetectedEnemyUnits) {
    // The test of teams also passes over the unit itself.
    if (!candidate || candidate->team == unit->team || !candidate->IsTargetable()) continue;
    if (candidate == Player::CurrentUnit()) {
      player = candidate;
    } else if (const float distance = RankingDistance(*unit, *candidate); distance < closestDistance) {
      closest = candidate;
      closestDistance = distance;
    }
  }
  return closest ? closest : player;
}

Ref<ArgumentedWeaponSystem> UnitAI::DriverWeapons() const {
  const auto seat = unit && unit->seatSystem ? unit->seatSystem->GetFirstDriverSeat() : nullptr;
  return seat ? seat->argumentedWeaponSystem : nullptr;
}

}  // namespace velkor
