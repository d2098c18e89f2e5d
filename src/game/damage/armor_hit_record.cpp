/*
 * Keeps a replayable record of what the player's hits do to a tank and chooses which record is
 * shown. Begin hands out either the shown record, when the same target is hit again soon enough,
 * or the scratch one; the caller fills it with paths, bursts, effects and verdicts. Finish then
 * compares module health with what was captured and may swap the scratch record in. Geometry is
 * stored relative to the target's root, so a replay does not depend on where the vehicle has moved
 * since.
 */
#include "game/damage/armor_hit_record.h"

#include "engine/scene/clock.h"
#include "engine/scene/world_local.h"
#include "game/core/runtime/unit.h"
#include "game/damage/tank_damage_model.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

using enum ArmorHitOutcome;

// With a step of 0.02 s the window is 0.03 s: verdicts one step apart belong to the same pass,
// those two steps apart do not.
constexpr float SAME_PASS_SECONDS = 1.5f * Time::FIXED_DELTA;  // a round meets one plate a step

WorldLocal<ArmorHitCam> hitCam;

int VerdictRank(ArmorHitOutcome verdict) { return verdict == Penetration ? 2 : verdict == NonPenetration ? 1 : 0; }
bool Finishing(ArmorHitOutcome outcome) { return outcome == VehicleKnockedOut || outcome == VehicleDisabled; }

template <class T>
void AppendKeeping(std::vector<T>& list, int most, const T& item) {
  // At the cap the oldest entry makes room, so the 161st path pushes out the first.
  if (std::ssize(list) >= most) list.erase(list.begin());
  list.push_back(item);
}

}  // namespace

void ArmorHitRecord::AddPath(Vec3 from, Vec3 to, PathKind kind) {
  const Path path{_worldToRoot.TransformPoint(from), _worldToRoot.TransformPoint(to), kind, _hitTime};
  AppendKeeping(paths, MAX_PATHS, path);
  // Only the first hit of a record has time 0, so follow-up hits do not swing the replay's
  // viewpoint round.
  if (kind == PathKind::Incoming && _hitTime == 0) incoming = (path.to - path.from).Normalized();
}

void ArmorHitRecord::AddBurst(Vec3 at) {
  AppendKeeping(bursts, MAX_BURSTS, {_worldToRoot.TransformPoint(at), _hitTime});
}

void ArmorHitRecord::AddEffect(ArmorHitOutcome effect) {
  if (!IsEffect(effect) || std::ranges::count(effects, effect) > 0) return;
  // Keeps the list sorted by rising severity, with equals in order of arrival: Fire (9) goes
  // behind DriverKnockedOut (8) and ahead of AmmoRackDetonated (10).
  effects.insert(std::ranges::upper_bound(effects, Severity(effect), {}, Severity), effect);
}

void ArmorHitRecord::AddVerdict(ArmorHitOutcome verdict, ObjectId round) {
  if (verdict == None) return;
  // A default id matches nothing, so such verdicts are each counted. For a known round, a ricochet
  // followed one step later by a penetration takes ricochets from 1 back to 0 and raises
  // penetrations to 1; the reverse order changes nothing.
  if (round != ObjectId{} && round == _lastRound && Time::Now() - _lastRoundTime < SAME_PASS_SECONDS) {
    if (VerdictRank(verdict) <= VerdictRank(_lastRoundVerdict)) return;
    CountVerdict(_lastRoundVerdict, -1);
  }
  _lastRound = round;
  _lastRoundTime = Time::Now();
  _lastRoundVerdict = verdict;
  CountVerdict(verdict, 1);
}

void ArmorHitRecord::CountVerdict(ArmorHitOutcome verdict, int count) {
  if (verdict == Ricochet) ricochets += count;
  if (verdict == NonPenetration) nonPenetrations += count;
  if (verdict == Penetration) penetrations += count;
}

void ArmorHitRecord::Capture(TankDamageModel& tank) {
  *this = {};
  target = tank;
  startTime = Time::UnscaledNow();
  // Both values start equal, so TakeResult sees only what this hit changes. TakePose needs this
  // list and the target to be set.
  for (const float health : tank.moduleHealth) modules.push_back({.healthBefore = health, .healthAfter = health});
  TakePose();
}

void ArmorHitRecord::Continue() {
  _hitTime = Time::UnscaledNow() - startTime;
  TakePose();
}

void ArmorHitRecord::TakePose() {
  _worldToRoot = target->Node().LocalToWorld().Inverse();
  shells.clear();
  for (const auto zone : target->armorZones)
    shells.push_back({zone->GetMesh(), _worldToRoot * zone->Node().LocalToWorld()});
  for (int i = 0; i < std::ssize(modules); ++i) {
    modules[i].kind = target->Module(i).kind;
    modules[i].box = _worldToRoot * target->RuntimeBox(i).CubeToWorld();
  }
}

void ArmorHitRecord::TakeResult() {
  for (int i = 0; i < std::ssize(modules); ++i) {
    Module& module = modules[i];
    const float health = target->moduleHealth[i];
    if (health == module.healthAfter) continue;
    crewHurt |= health < module.healthAfter && IsCrew(module.kind);
    // The former result becomes the new starting point: an engine that drops from 2.5 to 1.5 and
    // then to 0.5 ends with 1.5 before and 0.5 after.
    module.healthBefore = std::exchange(module.healthAfter, health);
    module.changedAt = _hitTime;
  }
}

ArmorHitCam& ArmorHitCam::Get() { return *hitCam; }

ArmorHitRecord* ArmorHitCam::Begin(TankDamageModel& target, bool playerFired) {
  const auto player = Player::CurrentUnit();
  if (!playerFired || !player || player == target.unit || _busyFrame == Time::FrameCount()) return nullptr;
  if (!anyShooter && player->GetUnitType() != UnitType::Ground) return nullptr;
  _busyFrame = Time::FrameCount();

  // The module counts must agree as well, because TakePose and TakeResult index the record and the
  // target in step.
  const bool sameTarget = _shown.target == &target && std::ssize(_shown.modules) == target.ModuleCount();
  if (sameTarget && Time::UnscaledNow() - _shownAt < HIT_SECONDS) {
    _shown.Continue();
    return &_shown;
  }
  _scratch.Capture(target);
  return &_scratch;
}

void ArmorHitCam::Finish(ArmorHitRecord& record, ArmorHitOutcome outcome) {
  // Worse alone would not do: None and Ricochet both have severity 0, and on a tie it keeps its
  // first argument, so a ricochet could never replace None.
  record.outcome = record.outcome == None ? outcome : Worse(record.outcome, outcome);
  record.TakeResult();
  // Closes the record, which allows another Begin within the same frame.
  _busyFrame = -1;
  if (&record != &_shown) {
    const bool shownIsFresh = Shown() && Time::UnscaledNow() - _shownAt < REPLACE_AFTER;
    const bool cutsIn = Finishing(record.outcome) && !Finishing(_shown.outcome);
    if (record.outcome == None || (shownIsFresh && !cutsIn)) return;
    // From here on the caller's reference means the record that was replaced; the next Capture
    // overwrites it.
    std::swap(_shown, _scratch);
  }
  // A continued record restarts its time on show too, so hits that keep coming extend it.
  _shownAt = Time::UnscaledNow();
}

}  // namespace velkor
