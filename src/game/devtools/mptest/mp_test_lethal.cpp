// The lethal scenario: in a co-op match both players fly into the enemy's anti-aircraft fire and wait there to be
// shot down; the joiner first, while the host's survival clamp keeps it alive until it has seen that death. A death
// counts only when gunfire was seen taking hit points off the unit during its bait, or knocked its armour out; any
// other death was a collision, and fails the run. Then the defeat must show its result and lead back to the room.

#include <fmt/format.h>

#include "engine/base/enum_names.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "game/ai/ground/ai_ground_unit.h"
#include "game/core/game_types.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/damage/tank_damage_model.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/devtools/mptest/mp_test_kit.h"
#include "game/devtools/mptest/mp_test_probes.h"
#include "game/devtools/mptest/mp_test_support.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

using mptest::RealSinceStart;
using mptest::ResultShown;
using mptest::TrueFalse;
using mptest::Vec;

constexpr float SAMPLE_SECONDS = 0.2f;
constexpr float BAIT_STANDOFF_METRES = 150;
constexpr float STUCK_AFTER_SECONDS = 12;
constexpr float STUCK_WITHIN_METRES = 20;
constexpr float DRIVE_LOG_SECONDS = 5;
constexpr float JOINER_BAIT_SECONDS = 420;
constexpr float HOST_WAIT_SECONDS = 320;
constexpr float HOST_BAIT_SECONDS = 360;
constexpr float CLAMP_SETTLE_SECONDS = 2;

/// 150 m short of the nearest enemy on the line towards the unit, at the enemy's height.
std::optional<Vec3> BaitPoint(const IUnit& unit) {
  Ref<IUnit> enemy = mptest::NearestEnemyUnit(unit);
  if (!enemy) enemy = mptest::NearestEnemyMirrorGhost(unit);
  if (!enemy) return unit.Position();
  const Vec3 at = enemy->Position();
  Vec3 towards = unit.Position() - at;
  towards.y = 0;
  if (towards.Length() < 0.00001f) return at;
  return at + towards.Normalized() * BAIT_STANDOFF_METRES;
}

}  // namespace

/// Both peers hold their unit where it started, watched for the gunfire that ends it.
Task<> MpTestDriver::LethalSetUp() {
  StartPhysicsDrive(myUnit);
  if (!apActive) co_return;
  apPattern = false;
  StartTask(LethalHitWatch(myUnit));
}

Task<> MpTestDriver::LethalScenario() {
  co_await LethalPhase(myUnit);
  StopPhysicsDrive();
}

Task<> MpTestDriver::LethalPhase(Ref<IUnit> unit) {
  StartTask(NpcFireProbe(HOST_WAIT_SECONDS));
  if (isVP) {
    Log("LETHAL participant baiting the AA cluster");
    co_await BaitUntilDead(unit, JOINER_BAIT_SECONDS);
    co_await JudgeLethalDeath(unit, "participant", "participant defeat result");
    co_return;
  }
  StartTask(EnemyAiProbe(500));
  StartTask(SurvivalClamp(unit, 500));
  const double deadline = RealSinceStart() + HOST_WAIT_SECONDS;
  bool sawRemoteDeath = false;
  while (RealSinceStart() < deadline) {
    const IUnit* ghost = FindAvatarGhost();
    if (!ghost || !ghost->Node().IsActive() || !ghost->IsAlive()) {
      sawRemoteDeath = true;
      break;
    }
    co_await Seconds(1);
  }
  Log(fmt::format("LETHAL remote participant death observed={}", TrueFalse(sawRemoteDeath)));
  survivalClampStop = true;  // the clamp gives the unit its own hit points back: no hit
  lethalIgnoreDropsUntil = RealSinceStart() + CLAMP_SETTLE_SECONDS;
  co_await Seconds(0.5f);
  Log("LETHAL host baiting the AA cluster");
  co_await BaitUntilDead(unit, HOST_BAIT_SECONDS);
  co_await JudgeLethalDeath(unit, "host", "host defeat result");
}

Task<> MpTestDriver::JudgeLethalDeath(Ref<IUnit> unit, std::string_view who, std::string_view resultLabel) {
  // The watch takes its last sample when the unit dies: let it, so that the fatal drop is counted.
  if (!unit || !unit->IsAlive()) {
    co_await WaitFor([this] { return _lethalWatchDone; }, 5, "the lethal hit watch's last sample");
    if (failed) co_return;
  }
  const bool exists = static_cast<bool>(unit);
  switch (mptest::JudgeLethal(exists, exists && unit->IsAlive(), lethalGunHits, mptest::ArmorKnockedOut(unit.Get()))) {
    case mptest::LethalOutcome::StillAlive: Fail(fmt::format("NPC gunfire never killed the {}", who)); co_return;
    case mptest::LethalOutcome::Collision:
      Fail(fmt::format("{} died with zero gun hits - collision, not gunfire", who));
      co_return;
    case mptest::LethalOutcome::Vanished:
      Fail(fmt::format("{}'s unit was destroyed with zero gun hits, its armour gone with it", who));
      co_return;
    case mptest::LethalOutcome::KilledByGunfire: break;
  }
  Log(fmt::format("LETHAL {} killed by NPC gunfire", who));
  co_await WaitFor(ResultShown, 60, std::string(resultLabel));
  if (failed) co_return;
  co_await ReturnToRoomAfterResult();
  if (failed) co_return;
  Log(isVP ? "LETHAL_VP_DONE defeat flow complete, back in room"
           : "LETHAL_HOST_DONE defeat flow complete, back in room");
  Log("SCENARIO_DONE lethal");
}

/// Counts the drops of the unit's hit points until it dies, the drop that kills it too; a death report at the end.
Task<> MpTestDriver::LethalHitWatch(Ref<IUnit> unit) {
  _lethalWatchDone = false;
  lethalIgnoreDropsUntil = 0;
  lastCollisionRoot.clear();
  collisionCount = 0;
  if (unit) unit->Node().AddComponent<UnitCollisionProbe>()->driver = this;
  mptest::GunHitTally& tally = _lethalTally;
  tally.Start(unit ? unit->currentHp : 0);
  _lethalWatching = true;
  const auto sample = [&] {
    const float hp = unit->currentHp;
    if (const auto drop = tally.Sample(hp, RealSinceStart() >= lethalIgnoreDropsUntil))
      Log(fmt::format("LETHAL_HIT hp {:.2f} -> {:.2f}", hp + *drop, hp));
    lethalGunHits = tally.Hits();
  };
  // No end of its own: the host waits up to 320 s, then baits up to 360 s more.
  while (unit && unit->IsAlive()) {
    sample();
    co_await Seconds(SAMPLE_SECONDS);
  }
  if (unit) sample();  // the drop that killed it, within its last sample
  _lethalWatching = false;
  std::string armor = "armor=none";
  if (const Ref<TankDamageModel> model = mptest::ArmorOf(unit.Get()))
    armor = fmt::format("armorKO={} modules={}", TrueFalse(model->knockedOut), model->lastModulesHit);
  Log(
      fmt::format("LETHAL_DEATH_REPORT alive={} gunHits={} {} biggestDrop={:.1f} lastHp={:.1f} hpNow={:.1f} "
                  "collisions={} lastCollisionRoot={} {}",
                  TrueFalse(unit && unit->IsAlive()), lethalGunHits, armor, tally.BiggestDrop(), tally.LastHp(),
                  unit ? unit->currentHp : 0.0f, collisionCount, lastCollisionRoot,
                  unit ? mptest::DescribeKiller(*unit) : "killer=none"));
  _lethalWatchDone = true;
}

Task<> MpTestDriver::BaitUntilDead(Ref<IUnit> unit, float seconds) {
  if (!unit) co_return;
  // Only what hits the unit in its bait tells how it died: hits that the clamp took before excuse nothing.
  if (_lethalWatching) _lethalTally.Restart(unit->currentHp);
  lethalGunHits = 0;
  const bool ground = static_cast<bool>(unit.As<GroundUnit>());
  const std::optional<Vec3> bait = ground ? BaitPoint(*unit) : std::nullopt;
  // The drive's target is a scene point: kept absolute here, so that a shift of the origin does not move it.
  const std::optional<Vec3> baitAbsolute = bait ? std::optional(FloatingOrigin::ToAbsolute(*bait)) : std::nullopt;
  if (baitAbsolute)
    apTarget = [absolute = *baitAbsolute] { return FloatingOrigin::ToScene(absolute); };
  else
    apTarget = nullptr;
  const double end = RealSinceStart() + seconds;
  const double start = RealSinceStart();
  const Vec3 startAbsolute = FloatingOrigin::ToAbsolute(unit->Position());
  double nextDriveLog = 0;
  bool teleported = false;
  while (RealSinceStart() < end && unit && unit->IsAlive()) {
    const double since = RealSinceStart() - start;
    const Vec3 at = FloatingOrigin::ToAbsolute(unit->Position());
    if (ground && !teleported && apTarget && baitAbsolute && since > STUCK_AFTER_SECONDS &&
        Distance(at, startAbsolute) < STUCK_WITHIN_METRES) {
      Vec3 point = FloatingOrigin::ToScene(*baitAbsolute);
      QueryFilter filter{.layers = LayerMask::Of(DEFAULT_LAYER, GROUND_LAYER), .triggers = Triggers::Ignore};
      if (const auto hit = Physics::Raycast({point + Vec3(0, 100, 0), Vec3(0, -1, 0)}, 500, filter))
        point.y = hit->point.y + 1.5f;
      if (const Ref<Rigidbody> body = unit->Node().GetComponent<Rigidbody>()) body->SetPosition(point);
      unit->Node().SetPosition(point);
      teleported = true;
      Log("BAIT_TELEPORT stuck vehicle relocated to standoff " + Vec(FloatingOrigin::ToAbsolute(point), 0));
    }
    if (ground && since >= nextDriveLog) {
      nextDriveLog = since + DRIVE_LOG_SECONDS;
      const Ref<Rigidbody> body = unit->Node().GetComponent<Rigidbody>();
      Log(fmt::format("BAIT_DRIVE pos={} speed={:.1f} toTarget={:.0f} throttle={:.2f} brake={:.2f} apActive={}",
                      Vec(at, 0), body ? body->Velocity().Length() : 0.0f,
                      baitAbsolute ? Distance(at, *baitAbsolute) : -1.0f, apLastThrottle, apLastBrake,
                      TrueFalse(apActive)));
    }
    co_await Seconds(SAMPLE_SECONDS);
  }
  apTarget = nullptr;
}

Task<> MpTestDriver::EnemyAiProbe(float seconds) {
  const double end = RealSinceStart() + seconds;
  while (RealSinceStart() < end) {
    for (const Ref<AiGroundUnit>& ai : FindComponents<AiGroundUnit>()) {
      if (!ai || !ai->parent || !ai->parent->IsAlive()) continue;
      const Ref<IUnit> target = ai->attackTarget;
      Log(fmt::format("ENEMY_AI {} target={} state={} dist={:.0f} losBlocked={}",
                      mptest::WithoutClone(ai->parent->Node().Name()), target ? target->Node().Name() : "none",
                      EnumName(ai->State()), target ? Distance(ai->Position(), target->Position()) : -1.0f,
                      TrueFalse(ai->LosBlocked())));
    }
    co_await Seconds(5);
  }
}

Task<> MpTestDriver::NpcFireProbe(float seconds) {
  int realMax = 0;
  int cosmeticMax = 0;
  int ownMax = 0;
  const double end = RealSinceStart() + seconds;
  while (RealSinceStart() < end) {
    int real = 0;
    int cosmetic = 0;
    int own = 0;
    const Ref<IUnit> mine = Player::CurrentUnit();
    for (const Ref<Projectile>& projectile : FindComponents<Projectile>()) {
      if (!projectile) continue;
      if (projectile->isCosmetic) {
        ++cosmetic;
        continue;
      }
      ++real;
      own += mine && projectile->Shooter() == mine ? 1 : 0;
    }
    if (own > ownMax) Log(fmt::format("NPC_FIRE ownProjectilesMax={}", ownMax = own));
    if (real > realMax) Log(fmt::format("NPC_FIRE realProjectilesMax={}", realMax = real));
    if (cosmetic > cosmeticMax) Log(fmt::format("NPC_FIRE cosmeticBulletsMax={}", cosmeticMax = cosmetic));
    co_await Seconds(0.5f);
  }
}

}  // namespace velkor
