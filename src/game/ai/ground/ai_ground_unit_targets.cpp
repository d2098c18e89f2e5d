// Whom a ground gunner shoots at.

#include <algorithm>
#include <utility>

#include "engine/base/lists.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "game/ai/ground/ai_ground_unit.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/ground_spotting.h"
#include "game/damage/tank_damage_model.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

constexpr float CLOSER_TARGET_RATIO = 0.6f;      // a rival must be this much nearer to take over
constexpr float DISARMED_TARGET_PENALTY = 3000;  // metres
constexpr float MISSILE_PAUSE_AFTER_KILL = 10;   // seconds on top of the guns'
/// Seconds for which an enemy that was found behind a wreck, a ridge or a friend is not taken back. Without it, one
/// behind them that is much nearer draws the guns back from one in the open at every search, and neither is fired at.
constexpr float BLOCKED_LINE_MEMORY = 10;

/// The lesser is the more pressing.
struct Threat {
  enum class Kind { AimedAtUs, Closing, Passing, None };
  Kind kind = Kind::None;
  float key = 0;  ///< seconds to arrival or, if it does not close, metres

  auto operator<=>(const Threat&) const = default;
};

Threat ThreatOf(Ref<IUnit> munition, Vec3 gunner, const IUnit& own) {
  const Vec3 toGunner = gunner - munition->Position();
  const float closing = Dot(munition->Velocity(), toGunner.Normalized());
  Threat threat = closing > 0 ? Threat{Threat::Kind::Closing, toGunner.Length() / closing}
                              : Threat{Threat::Kind::Passing, toGunner.Length()};
  const auto bomb = munition.As<DropBomb>();
  if (bomb && bomb->guidanceTarget && bomb->guidanceTarget->IsUnder(own.Node())) threat.kind = Threat::Kind::AimedAtUs;
  return threat;
}

}  // namespace

bool AiGroundUnit::IsDisarmed(const IUnit& unit) {
  const auto armor = unit.GetComponent<TankDamageModel>();
  return armor && armor->Disarmed();
}

bool AiGroundUnit::TrySetHoldFire(Ref<IUnit> unit, bool hold) {
  const auto gunners = unit ? unit->Node().GetComponentsInChildren<AiGroundUnit>(Search::IncludeInactive)
                            : std::vector<Ref<AiGroundUnit>>{};
  for (const auto gunner : gunners) gunner->SetHoldFire(hold);
  return !gunners.empty();
}

void AiGroundUnit::ScheduledTargetSearch() {
  if (!IsReady()) return;
  if (const auto bomb = FindPriorityBomb()) _closestEnoughBomb = bomb;
  if (_closestEnoughBomb) return;

  const bool bySensors = SeesBySensors();
  const auto candidates = Candidates();
  const bool inReach = attackTarget && Distance(Position(), attackTarget->Position()) <= EffectiveAttackDistance();
  if (bySensors && inReach) return;
  const bool lost = !bySensors && attackTarget && GroundSpotting::Instance && !Holds(candidates, attackTarget);
  const bool blocked = !bySensors && attackTarget && _losBlocked;

  Ref<IUnit> best;
  float bestScore = INF;
  for (const auto unit : candidates) {
    if (!unit || unit->team == parent->team || !unit->IsTargetable()) continue;
    if (unit == attackTarget ? blocked : LineLatelyBlocked(*unit)) continue;
    if (!bySensors && Distance(Position(), unit->Position()) > recognitionDistance) continue;
    if (const float score = ScoreOf(*unit); score < bestScore) {
      bestScore = score;
      best = unit;
    }
  }

  const bool keep = inReach && !blocked && !lost && bestScore >= CLOSER_TARGET_RATIO * ScoreOf(*attackTarget);
  if (best && best != attackTarget && !keep) {
    SetTarget(best);
    _openFireTimeLeft = 0;
    _losBlocked = false;
  } else if (lost && !best) {
    attackTarget = {};
  }
}

void AiGroundUnit::NoteBlockedLine() {
  const float now = Time::Now();
  std::erase_if(_blockedLines, [&](const BlockedLine& line) {
    return !line.target || line.target == attackTarget || now - line.since >= BLOCKED_LINE_MEMORY;
  });
  _blockedLines.push_back({attackTarget, now});
}

bool AiGroundUnit::LineLatelyBlocked(const IUnit& unit) const {
  return std::ranges::any_of(_blockedLines, [&](const BlockedLine& line) {
    return line.target.Get() == &unit && Time::Now() - line.since < BLOCKED_LINE_MEMORY;
  });
}

Ref<IUnit> AiGroundUnit::FindPriorityBomb() const {
  Ref<IUnit> worst;
  Threat worstThreat;
  for (const auto bomb : Stage::Instance->bombs) {
    if (!bomb || bomb->team == parent->team || !bomb->IsTargetable()) continue;
    if (!bomb->rigidbody || bomb->rigidbody->IsKinematic()) continue;
    if (Distance(Position(), bomb->Position()) > startAttackDistance) continue;
    if (const Threat threat = ThreatOf(bomb, Position(), *parent); threat < worstThreat) {
      worstThreat = threat;
      worst = bomb;
    }
  }
  return worst;
}

/// Every crew has eyes; but where the teams spot for one another, only one with a fire-control radar goes by its own.
bool AiGroundUnit::SeesBySensors() const {
  const auto sensor = parent->sensor;
  return sensor && !sensor->sensorKels.empty() && (!GroundSpotting::Instance || sensor->missileTrackingSensor);
}

std::span<const Ref<IUnit>> AiGroundUnit::Candidates() const {
  if (SeesBySensors()) return parent->sensor->allDetectedEnemyUnits;
  if (GroundSpotting::Instance) return GroundSpotting::Picture(parent->team);
  return Stage::Instance->groundUnits;
}

float AiGroundUnit::ScoreOf(const IUnit& unit) const {
  return Distance(Position(), unit.Position()) + (IsDisarmed(unit) ? DISARMED_TARGET_PENALTY : 0);
}

void AiGroundUnit::SetTarget(Ref<IUnit> target) {
  if (target != attackTarget) _unlaidTime = 0;
  attackTarget = target;
  if (HasEnemyTarget() && target->IsAlive() && !PlayerAboard()) parent->LockOnToTarget(target);
}

/// Turns to the most pressing munition, and lets go of a target that is gone.
void AiGroundUnit::ReviewTarget() {
  if (_closestEnoughBomb) {
    if (!attackTarget) _openFireTimeLeft = 0;
    return SetTarget(_closestEnoughBomb);
  }
  if (!attackTarget || attackTarget->IsTargetable()) return;
  if (!attackTarget->IsAlive() && !HasMunitionTarget()) {
    _attackCooldown = cooldownAfterKill;
    _missileAttackCooldown = cooldownAfterKill + MISSILE_PAUSE_AFTER_KILL;
  }
  attackTarget = {};
  if (!PlayerAboard()) parent->ClearLockOn();
}

}  // namespace velkor
