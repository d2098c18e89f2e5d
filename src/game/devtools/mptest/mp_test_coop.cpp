// The co-op scenario: the host's mission units are mirrored to the joiner as ghosts. The joiner's hits on a mirror
// ghost are claimed back to the host, which kills the real unit when the claims empty it and credits the joiner's
// ghost; the host's own fire and air-to-ground weapons show on the joiner; and when the host kills every enemy that is
// left, the match ends for both. What the two sides saw stands in their logs, for a reader to compare.

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "engine/base/enum_names.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/devtools/mptest/mp_test_kit.h"
#include "game/devtools/mptest/mp_test_support.h"
#include "game/loadout/weapon_loadout.h"
#include "game/multiplayer/lobby/network_lobby_client.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_event_relay.h"
#include "game/multiplayer/match/mp_unit_mirror.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/player.h"
#include "game/weapons/weapon_system.h"

namespace velkor {
namespace {

using mptest::RealSinceStart;
using mptest::TrueFalse;

constexpr float SYNTHETIC_CLAIM_HP = 6;  ///< taken off a mirror ghost so that a claim happens whatever the aim was
constexpr std::string_view STANDOFF_HOLDER = "Rafale AASM x3 holder";
constexpr std::string_view STANDOFF_HOLDER_HERE = "aasm";  ///< the catalogue's name of that holder

// A ghost that is gone reads as -1, which no pool with health left gives. CoopJoiner relies on
// this: a pool of 20 whose ghost vanishes counts as a drop of 21, so a kill is not taken for a
// miss.
float PoolOf(const Ref<IUnit>& ghost) { return ghost ? ghost->currentHp : -1; }

// Gives an empty reference when there is no stage or no living enemy, so the caller needs a
// fallback. The search starts from -1 so that an enemy at distance 0 still counts, and of two at
// the same distance the first one met is kept.
Ref<IUnit> FarthestEnemy(const IUnit& unit) {
  const Ref<Stage> stage = Stage::Instance;
  if (!stage) return {};
  Ref<IUnit> best;
  float farthest = -1;
  for (const Ref<IUnit>& other : stage->AllUnits()) {
    if (!other || !other->IsAlive() || other->team == unit.team) continue;
    const float distance = Distance(other->Position(), unit.Position());
    if (distance > farthest) {
      farthest = distance;
      best = other;
    }
  }
  return best;
}

// Counts the filled entries in the stage's bomb list and skips empty ones. Without a stage the
// count is 0.
int LiveBombs() {
  int count = 0;
  if (const Ref<Stage> stage = Stage::Instance) {
    for (const Ref<IUnit>& bomb : stage->bombs) count += bomb ? 1 : 0;
  }
  return count;
}

// The cast gives an empty reference for a weapon that is not a bomb holder, so guns and rocket
// pods drop out here. Ammunition is not looked at; A2GWeaponPhase asks about that separately.
bool HasStandoffHolder(const ArgumentedWeaponSystem& weapons) {
  return std::ranges::any_of(weapons.weaponSystems, [](const Ref<WeaponSystem>& weapon) {
    const Ref<BombHolder> holder = weapon.As<BombHolder>();
    return holder && holder->IsStandoff();
  });
}

// Looks through all the seats of the unit, while A2GWeaponPhase asks only about the player's seat.
// A seat may be empty or have no weapon system, and is then passed over.
bool HasStandoffHolder(const IUnit& unit) {
  if (!unit.seatSystem) return false;
  return std::ranges::any_of(unit.seatSystem->vehicleSeats, [](const Ref<VehicleSeat>& seat) {
    return seat && seat->argumentedWeaponSystem && HasStandoffHolder(*seat->argumentedWeaponSystem);
  });
}

}  // namespace

// The clamp is started and not awaited, so it runs beside the scenario instead of delaying it.
void MpTestDriver::CoopBefore() { StartTask(SurvivalClamp(myUnit, 220)); }

// The drive is stopped before the rematch probe starts, so no steering step runs on into it.
// StopPhysicsDrive does nothing when no drive is active, so the call needs no check.
Task<> MpTestDriver::CoopScenario() {
  co_await CoopPhase(myUnit);
  StopPhysicsDrive();
  co_await RematchProbe();
}

Task<> MpTestDriver::CoopPhase(Ref<IUnit> unit) {
  if (isVP)
    co_await CoopJoiner(unit);
  else
    co_await CoopHost(unit);
}

Task<> MpTestDriver::CoopHost(Ref<IUnit> unit) {
  // The watchers are started before the first wait so that they are already running when the host
  // opens fire. They are not awaited, and the phase moves on while they log.
  StartTask(HostUnitRoster(unit, 70));
  StartTask(OrdnanceWatch(110));
  StartTask(MissileGhostWatch(110));
  StartTask(BoostMirrorWatch(110));
  StartTask(MainGunProbe(unit));
  co_await Seconds(5);
  // The unit can go away during a wait, so the reference is tested again after each long step
  // before it is dereferenced.
  if (!unit) co_return;
  // The aim is passed as a function, not as a point, so it can follow whichever enemy is nearest
  // when it is called. The function tests the unit itself, because it can be called after the unit
  // has gone.
  co_await FireAt(unit, [unit] { return unit ? mptest::NearestEnemyPos(*unit) : Vec3(); }, 20);
  if (!unit) co_return;
  // This has to come before the air-to-ground phase, which picks its weapon once at its start and
  // prefers a standoff holder if it finds one.
  MountStandoffBomb(*unit);
  co_await A2GWeaponPhase(unit, [unit] { return unit ? mptest::NearestEnemyUnit(*unit) : Ref<IUnit>(); });
  if (!unit) co_return;

  // Only an aircraft under an active drive can be sent to a point. Both branches wait 13 seconds,
  // so what follows comes equally late for a ground unit.
  if (unit.As<AircraftKel>() && apActive) {
    const Ref<IUnit> deepest = FarthestEnemy(*unit);
    // The point is worked out once and captured by value, so the aircraft keeps to it even if that
    // enemy moves or dies: 600 above the enemy, or 800 straight ahead when there is none.
    const Vec3 over = deepest ? deepest->Position() + Vec3(0, 600, 0) : unit->Position() + unit->Forward() * 800;
    apTarget = [over] { return over; };
    Log("SAM_BAIT orbiting over the deepest enemy");
    co_await Seconds(13);
    // Clearing the target hands the steering back to the drive's own pattern or loiter.
    apTarget = nullptr;
  } else {
    co_await Seconds(13);
  }

  for (const auto& avatar : MpAvatar::All) {
    // Avatars this side has authority over are skipped, which leaves the other participant's.
    // Authority is read only from a valid avatar, since the test stops at IsValid when that is
    // false.
    if (!avatar || (avatar->IsValid() && avatar->hasStateAuthority)) continue;
    if (const Ref<IUnit> ghost = avatar->GhostUnit())
      Log(fmt::format("CREDIT participantGhost={} kills={}", ghost->Node().Name(), ghost->killCount));
  }
  Log("CREDIT lastClaim: " + MpUnitMirror::lastKillCredit);

  int killed = 0;
  if (const Ref<Stage> stage = Stage::Instance; stage && unit) {
    // The list is held in a local, so the loop does not walk the stage's own containers while Dead
    // changes the state of units.
    const std::vector<Ref<IUnit>> units = stage->AllUnits();
    for (const Ref<IUnit>& other : units) {
      if (!other || !other->IsAlive() || other->team == unit->team) continue;
      other->Dead(unit, false, {});
      ++killed;
    }
  }
  Log(fmt::format("FORCE_KILLED {} remaining enemies", killed));

  const auto state = [] { return Velkor::Instance ? Velkor::Instance->GetGameState() : GameState::Main; };
  GameState lastState = state();
  Log(fmt::format("STATE {}", EnumName(lastState)));
  // The wait is measured in real seconds, not on the game clock. The state is polled every half
  // second and logged on a change only, so a state that comes and goes between two polls leaves no
  // line.
  const double end = RealSinceStart() + 20;
  while (RealSinceStart() < end) {
    if (state() != lastState) Log(fmt::format("STATE {}", EnumName(lastState = state())));
    co_await RealSeconds(0.5f);
  }
  Log(fmt::format("HOST_FX_PLAYED {}", MpEventRelay::PlayedCount));
  Log("SCENARIO_DONE coop");
}

Task<> MpTestDriver::CoopJoiner(Ref<IUnit> unit) {
  if (const auto* network = dynamic_cast<NetworkLobbyClient*>(client))
    Log(fmt::format("MISSION_RECEIVED chars={}", network->ReceivedMissionJs.size()));
  co_await WaitFor(
      [] {
        int ghosts = 0;
        for (const auto& mirror : MpUnitMirror::All) ghosts += mirror && mirror->Ghost() ? 1 : 0;
        // More than two means that at least three mirrors must have a ghost before the joiner goes
        // on.
        return ghosts > 2;
      },
      60, "unit mirrors with ghosts");
  // Ends the phase before any watcher is started or any shot is fired if the run has already
  // failed.
  if (failed) co_return;
  StartTask(MirrorLogger(60));
  StartTask(MissileGhostWatch(90));
  StartTask(BoostMirrorWatch(90));
  StartTask(KillFeedProbe(75));
  StartTask(WreckWatcher(75));
  StartTask(GhostTypeProbe(60));
  co_await Seconds(4);
  if (!unit) co_return;

  // The target is chosen once and kept for the whole burst, so that the pool read before and the
  // pool read after belong to the same ghost.
  const Ref<IUnit> target = mptest::NearestEnemyMirrorGhost(*unit);
  if (!target) {
    Fail("no enemy mirror ghost to shoot");
    co_return;
  }
  Log("CLAIM_TARGET " + target->Node().Name());
  const float before = PoolOf(target);
  co_await FireAt(
      unit,
      [target, unit] { return target ? target->Position()
                              : unit ? unit->Position() + unit->Forward() * 500
                                     : Vec3(); },
      18);
  const float after = PoolOf(target);
  Log(fmt::format("VP_FIRE mirrorPool {:.1f} -> {:.1f} (drop={:.1f})", before, after, before - after));
  // A pool of 20 that still reads 20 has a drop of 0 and is lowered to 14 by hand. A ghost that is
  // gone also shows a drop, and the second test keeps an empty reference from being written to.
  if (before - after <= 0 && target) {
    target->currentHp -= SYNTHETIC_CLAIM_HP;
    Log("SYNTHETIC mirror pool -6 (all real shots missed)");
  }
  co_await Seconds(1);
  if (!unit) co_return;

  // The nearest ghost is looked up afresh, as the first target may be gone or no longer the
  // nearest. This deduction is made whether or not the burst hit.
  if (const Ref<IUnit> ghost = mptest::NearestEnemyMirrorGhost(*unit)) {
    ghost->currentHp -= SYNTHETIC_CLAIM_HP;
    Log(fmt::format("SYNTHETIC2 {} -6 (deterministic lethal claim)", ghost->Node().Name()));
  }
  if (const Ref<IUnit> a2gTarget = mptest::NearestEnemyMirrorGhost(*unit)) {
    const float poolBefore = PoolOf(a2gTarget);
    // The function returns one fixed ghost, unlike the host's, which looks for the nearest enemy
    // at each call. The pools logged before and after therefore describe the same target.
    co_await A2GWeaponPhase(unit, [a2gTarget] { return a2gTarget; });
    Log(fmt::format("A2G_CLAIM mirrorPool {:.1f} -> {:.1f}", poolBefore, PoolOf(a2gTarget)));
  }
  co_await Seconds(20);
  Log(fmt::format("FX_PLAYED {}", MpEventRelay::PlayedCount));
  Log(fmt::format("VP_FINAL state={} hp={:.2f} alive={}",
                  EnumName(Velkor::Instance ? Velkor::Instance->GetGameState() : GameState::Main),
                  unit ? unit->currentHp : 0.0f, TrueFalse(unit && unit->IsAlive())));
  Log("SCENARIO_DONE coop");
}

Task<> MpTestDriver::A2GWeaponPhase(Ref<IUnit> unit, std::function<Ref<IUnit>()> targetUnit) {
  if (!unit) co_return;
  // Without a target the aim is 800 ahead of the unit, so weapons can still be released. The
  // references are captured by value because the drive calls this as well, between the passes of
  // the loop below.
  const auto targetPos = [unit, targetUnit] {
    if (const Ref<IUnit> target = targetUnit()) return target->Position();
    return unit ? unit->Position() + unit->Forward() * 800 : Vec3();
  };
  const Ref<VehicleSeat> seat = unit->seatSystem ? unit->seatSystem->GetPlayerSeat() : Ref<VehicleSeat>();
  const Ref<ArgumentedWeaponSystem> weapons = seat ? seat->argumentedWeaponSystem : Ref<ArgumentedWeaponSystem>();
  if (!weapons) {
    Log("A2G no player seat weapon system on " + unit->Node().Name());
    co_return;
  }
  WeaponSystemTypeCategory chosen = WeaponSystemTypeCategory::None;
  // The order of the list is the order of preference: the first category that has ammunition wins.
  for (const auto category : {WeaponSystemTypeCategory::RocketPod, WeaponSystemTypeCategory::SingleDropBombHolder,
                              WeaponSystemTypeCategory::GuidedMissileHolder}) {
    if (weapons->HasTypeOfWeaponSystemAndAmmo(category)) {
      chosen = category;
      break;
    }
  }
  // A standoff holder overrides that order. With rockets and plain bombs the rockets are used;
  // with rockets and a standoff holder the bombs are.
  if (weapons->HasTypeOfWeaponSystemAndAmmo(WeaponSystemTypeCategory::SingleDropBombHolder) &&
      HasStandoffHolder(*weapons))
    chosen = WeaponSystemTypeCategory::SingleDropBombHolder;
  if (chosen == WeaponSystemTypeCategory::None) {
    Log("A2G no rocket/bomb/missile weapon on " + unit->Node().Name());
    co_return;
  }
  weapons->SelectWeaponSystemByCategory(chosen);
  Log(fmt::format("A2G_START weapon={} selected={}", EnumName(chosen),
                  EnumName(weapons->CurrentWeaponSystemTypeCategory())));
  const bool aircraft = static_cast<bool>(unit.As<AircraftKel>());
  if (aircraft && apActive) {
    apTarget = [this, targetPos] {
      Vec3 aim = targetPos();
      // The aircraft may go no more than 250 below its starting altitude to reach a low target.
      // Started at 900 with the target at 100, it steers for 650; a target above 650 keeps its own
      // height.
      aim.y = std::max(aim.y, apBaseAlt - 250);
      return aim;
    };
  }
  int liveMax = 0;
  int lastLive = 0;
  float nextGateLog = 0;
  const float end = Time::Now() + 12;
  while (Time::Now() < end && unit && unit->IsAlive()) {
    if (chosen == WeaponSystemTypeCategory::SingleDropBombHolder && Time::Now() >= nextGateLog) {
      nextGateLog = Time::Now() + 2;
      if (const Ref<BombHolder> holder = weapons->CurrentWeapon().As<BombHolder>()) {
        std::string miss = "none";
        if (const Ref<SceneObject> marker = holder->freefallEstimatedHitPosition) {
          Vec3 apart = marker->Position() - targetPos();
          // Height is dropped so that the miss is measured along the ground: 30 off in x and 40
          // off in z logs 50m.
          apart.y = 0;
          miss = fmt::format("{:.0f}m", apart.Length());
        }
        Log(fmt::format("A2G_GATE holder={} ready={} lock={} allowedRange={:.0f} impactMiss={}", holder->Node().Name(),
                        TrueFalse(holder->ready), TrueFalse(unit->HasLockedTarget()), holder->currentAllowedRange,
                        miss));
      }
    }
    // Lock and aim are set again in each pass, before the trigger, because the target may have
    // moved or changed since the last one. A dead target is not locked.
    if (const Ref<IUnit> target = targetUnit(); target && target->IsAlive()) unit->SetLockedTarget(target);
    weapons->aimingAt = targetPos();
    if (Player::Instance) Player::Instance->FireSecondary();
    const int live = LiveBombs();
    // Logging on a change only keeps the log short, and the maximum loses nothing by it, since a
    // new maximum is always a change. Ordnance that comes and goes within one 0.4 second wait is
    // not counted.
    if (live != lastLive) {
      LogOrdnanceStates("A2G_ORDNANCE");
      lastLive = live;
      liveMax = std::max(liveMax, live);
    }
    co_await Seconds(0.4f);
  }
  // The kind of unit was noted before the loop, so the drive's target is cleared even when the
  // unit was lost on the way.
  if (aircraft) apTarget = nullptr;
  Log(fmt::format("A2G_END weapon={} liveOrdnanceMax={} projectiles={}", EnumName(chosen), liveMax,
                  FindComponents<Projectile>().size()));
}

// Does nothing for a unit without a loadout or with a standoff holder already fitted. Otherwise it
// tries both names on each standard-size hardpoint and stops at the first that is accepted, so one
// holder at most is added.
void MpTestDriver::MountStandoffBomb(IUnit& unit) {
  const Ref<WeaponLoadout> loadout = unit.Node().GetComponent<WeaponLoadout>();
  if (!loadout || HasStandoffHolder(unit)) return;
  for (const WeaponHardpoint& hardpoint : loadout->hardpoints) {
    if (hardpoint.slotSize != WeaponSizeClass::Standard) continue;
    for (const std::string_view name : {STANDOFF_HOLDER, STANDOFF_HOLDER_HERE}) {
      if (!loadout->ApplyOne(hardpoint.id, name)) continue;
      // The weapon systems are set up again after the mount, before A2GWeaponPhase searches them
      // for the new holder.
      if (loadout->weaponSystem) loadout->weaponSystem->ReinitWeaponSystems();
      Log(fmt::format("A2G mounted {} on {}", STANDOFF_HOLDER, hardpoint.id));
      return;
    }
  }
}

}  // namespace velkor
