// The driver's scenarios: the fire exchange, the ramming run, the match rules, the host's leaving and the rematch.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/base/enum_names.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/audio/engines/jet_sound_provider.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/devtools/mptest/mp_test_probes.h"
#include "game/devtools/mptest/mp_test_support.h"
#include "game/hud/camera/camera_manager.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_event_relay.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/match/mp_unit_mirror.h"
#include "game/multiplayer/screens/multiplayer_screen.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/jets_moving_parts.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"

namespace velkor {

using namespace mptest;

namespace {

// A button can be visible and still refuse clicks, so both conditions are asked for.
bool ActiveButton(const Ref<Button>& button) { return button && button->Node().IsActive() && button->IsInteractable(); }

}  // namespace

// A turret may be listed as always ready and again among the weapons, or under two seats; it is
// kept once, so that it is aimed and counted once. Weapons that are no turrets become empty
// references in the cast, and add drops them.
std::vector<Ref<Turret>> MpTestDriver::CollectTurrets(const IUnit& unit) {
  std::vector<Ref<Turret>> turrets;
  if (!unit.seatSystem) return turrets;
  const auto add = [&](const Ref<Turret>& turret) {
    if (turret && std::ranges::find(turrets, turret) == turrets.end()) turrets.push_back(turret);
  };
  for (const Ref<VehicleSeat>& seat : unit.seatSystem->vehicleSeats) {
    if (!seat || !seat->argumentedWeaponSystem) continue;
    for (const Ref<Turret>& turret : seat->argumentedWeaponSystem->alwaysReadyTurrets) add(turret);
    for (const Ref<WeaponSystem>& weapon : seat->argumentedWeaponSystem->weaponSystems) add(weapon.As<Turret>());
  }
  return turrets;
}

// Aims 1.5 units above the ghost's position; without a ghost the result is the default vector.
Vec3 MpTestDriver::GhostAimPoint(const IUnit* ghost) { return ghost ? ghost->Position() + Vec3(0, 1.5f, 0) : Vec3(); }

// Aims and fires each frame until the time is up or the shooter is dead or gone. targetPos is
// asked anew every frame, so a moving target is followed. The shots go through Player::Instance
// rather than through the shooter, so the shooter should be the unit that the player controls.
Task<> MpTestDriver::FireAt(Ref<IUnit> shooter, std::function<Vec3()> targetPos, float seconds) {
  const std::vector<Ref<Turret>> turrets = shooter ? CollectTurrets(*shooter) : std::vector<Ref<Turret>>();
  Log(fmt::format("FIRE_START turrets={} for {}s", turrets.size(), seconds));
  const float end = Time::Now() + seconds;
  const float start = Time::Now();
  const bool isAircraft = shooter && shooter.As<AircraftKel>();
  bool liveLogged = false;
  if (isAircraft && apActive) {
    // The drive flies at the target, kept above the floor of the flight.
    apTarget = [this, targetPos] {
      Vec3 aim = targetPos();
      // With apBaseAlt at 1000 and the target at height 300, the aircraft steers for 800. The
      // turrets below still aim at the true point.
      aim.y = std::max(aim.y, apBaseAlt - 200);
      return aim;
    };
  }
  while (Time::Now() < end && shooter && shooter->IsAlive()) {
    const Vec3 aim = targetPos();
    for (const Ref<Turret>& turret : turrets) {
      if (turret) turret->TurretLookAt(aim, false, true);
    }
    if (Player::Instance) Player::Instance->Fire();
    // Logged once, after three seconds of fire, so that shots have had time to leave the barrels.
    if (!liveLogged && Time::Now() - start > 3) {
      liveLogged = true;
      Log(fmt::format("FIRE_LIVE projectiles={}", FindComponents<Projectile>().size()));
    }
    co_await Frames(1);
  }
  // This clears any target that was set before the call too, so a chase has to be started again
  // afterwards.
  if (isAircraft) apTarget = nullptr;
  for (const Ref<Turret>& turret : turrets) {
    if (turret) turret->ReleaseTrigger();
  }
  Log("FIRE_END");
}

// Polls the other player's ghost and sums up what it showed, changing nothing. Most results are
// counts against the samples: firingSamples=12/50 means that a turret was firing in 12 of 50
// polls. A throttle of -1 means that the ghost was never seen as an aircraft.
Task<> MpTestDriver::FireRelayProbe(float seconds, std::string tag) {
  int samples = 0;
  int firingSamples = 0;
  int inputChanges = 0;
  int surfaceMoves = 0;
  int maxCosmetic = 0;
  bool engineRegistered = false;
  bool engineHadSlot = false;
  float throttle = -1;
  std::optional<Vec2> lastPitchRoll;
  std::string gear = "n/a";
  Ref<SceneObject> surface;
  if (otherGhost) {
    const Ref<JetsMovingParts> parts =
        otherGhost->Node().GetComponentInChildren<JetsMovingParts>(Search::IncludeInactive);
    // The first elevator stands for all the control surfaces. It is looked up once, before the
    // polling, so a ghost that appears later gets no surface reading.
    if (parts && !parts->elevators.empty()) surface = parts->elevators.front().partTransform;
  }
  Quat lastSurface = surface ? surface->LocalRotation() : Quat();
  const float start = Time::Now();
  while (Time::Now() - start < seconds) {
    ++samples;
    if (otherGhost) {
      if (otherGhost->seatSystem) {
        bool firing = false;
        for (const Ref<VehicleSeat>& seat : otherGhost->seatSystem->vehicleSeats) {
          if (!seat || !seat->argumentedWeaponSystem) continue;
          // One firing turret is enough to mark the sample, and several still count as one. Only
          // the always ready turrets are looked at.
          for (const Ref<Turret>& turret : seat->argumentedWeaponSystem->alwaysReadyTurrets)
            firing = firing || (turret && turret->IsFiring());
        }
        firingSamples += firing ? 1 : 0;
      }
      if (const Ref<AircraftKel> aircraft = otherGhost.As<AircraftKel>()) {
        throttle = aircraft->Throttle();
        const Vec2 pitchRoll = aircraft->PitchRoll();
        // The limit is on the squared length, so a change must exceed 0.01: a step of 0.02 gives
        // 0.0004 and counts, one of 0.005 gives 0.000025 and does not. The comparison is with the
        // previous sample, so a slow drift may never count.
        if (lastPitchRoll && (pitchRoll - *lastPitchRoll).LengthSquared() > 0.0001f) ++inputChanges;
        lastPitchRoll = pitchRoll;
        if (aircraft->aircraft) gear = aircraft->aircraft->isGearDown ? "down" : "up";
      }
      if (const Ref<JetSoundProvider> engine = otherGhost->Node().GetComponentInChildren<JetSoundProvider>()) {
        engineRegistered = true;
        // Once seen, the slot stays noted, even if the engine sound loses it later in the probe.
        engineHadSlot = engineHadSlot || engine->hasSlot;
      }
    }
    int cosmetic = 0;
    for (const Ref<Projectile>& projectile : FindComponents<Projectile>()) {
      if (projectile && projectile->isCosmetic && projectile->Node().IsActive()) ++cosmetic;
    }
    // Keeps the highest number seen in one poll, not a total, so a bullet that lives through
    // several polls is not added up.
    maxCosmetic = std::max(maxCosmetic, cosmetic);
    if (surface) {
      const Quat now = surface->LocalRotation();
      // A quaternion and its negative are the same rotation, hence the absolute value; the cap at
      // 1 keeps acos within its domain. A dot above 0.999999, a turn of less than about 0.16
      // degrees, is taken as no turn. One degree gives a dot near 0.99996 and counts as a move.
      const float dot = std::min(1.0f, std::abs(Dot(lastSurface, now)));
      const float degrees = dot > 0.999999f ? 0 : 2 * std::acos(dot) * 180 / std::numbers::pi_v<float>;
      if (degrees > 0.05f) ++surfaceMoves;
      lastSurface = now;
    }
    co_await Seconds(POLL_SECONDS);
  }
  Log(fmt::format("FIRE_RELAY[{}] firingSamples={}/{} maxCosmeticBullets={} ghostEngine reg={} slot={} throttle={:.2f}",
                  tag, firingSamples, samples, maxCosmetic, TrueFalse(engineRegistered), TrueFalse(engineHadSlot),
                  throttle));
  Log(fmt::format("FLIGHT_SYNC[{}] inputChanges={}/{} surfaceMoves={}{} gear={}", tag, inputChanges, samples,
                  surfaceMoves, surface ? "" : " (no elevator)", gear));
}

// Returns false and leaves the target alone when there is no active drive, no ghost or no
// aircraft. If the ghost vanishes during the chase, the aircraft flies straight on towards a point
// 500 units ahead. The chase lasts until the caller clears apTarget.
bool MpTestDriver::ChaseGhost() {
  if (!apActive || !otherGhost || !myUnit.As<AircraftKel>()) return false;
  apTarget = [this] { return otherGhost ? otherGhost->Position() : myUnit->Position() + myUnit->Forward() * 500; };
  return true;
}

Task<> MpTestDriver::FireOnGhost(float seconds, std::string_view tag, float standIn, std::string_view pool) {
  const float before = GhostPoolHp(otherGhost.Get());
  co_await FireAt(myUnit, [this] { return GhostAimPoint(otherGhost.Get()); }, seconds);
  const float now = GhostPoolHp(otherGhost.Get());
  Log(fmt::format("{} {:.1f} -> {:.1f} (drop={:.1f})", tag, before, now, before - now));
  // Without a drop, a fixed amount is taken from the ghost, so that the other side still has
  // damage to receive. A pool that goes from 100 to 100 thus loses standIn, while one that fell to
  // 99 is left as it is.
  if (before - now <= 0 && otherGhost) {
    otherGhost->currentHp -= standIn;
    Log(fmt::format("SYNTHETIC {} -{} (all real shots missed)", pool, standIn));
  }
}

/// The fire exchange: the host fires on the joiner's ghost, the joiner watches the host's ghost and fires back. Each
/// side logs what the other's ghost showed of its firing, its inputs and its control surfaces; the reader of the log
/// judges those lines, and the exchange fails nothing by itself.
Task<> MpTestDriver::PvpPhase() {
  if (!isVP) {
    // Probes begun with StartTask run beside the phase, while co_await holds it up. If both sides
    // begin together, the host fires from second 2 to 17 under the joiner's watch of 20 seconds.
    // The host then watches until about second 42, which covers the joiner's fire from 20 to 32.
    // Changing one duration means checking the other side's.
    StartTask(SelfGProbe(50));
    co_await Seconds(2);
    co_await FireOnGhost(15, "HOST_FIRE ghostPool", 3, "ghost pool");
    StartTask(MissileGhostWatch(60));
    // A ghost's surfaces move only where the camera sees it: the host keeps the joiner's ahead.
    ChaseGhost();
    co_await FireRelayProbe(25, "HOST_SEES_VP");
    apTarget = nullptr;
    Log(fmt::format("HOST_FINAL_HP {:.2f} alive={}", myUnit ? myUnit->currentHp : 0,
                    TrueFalse(myUnit && myUnit->IsAlive())));
  } else {
    if (ChaseGhost()) Log("VP_CLOSING on host ghost under autopilot");
    StartTask(VaporProbe(45));
    co_await FireRelayProbe(20, "VP_SEES_HOST");
    apTarget = nullptr;
    // The host's fire may have killed the unit by now, and a dead one cannot return it.
    if (myUnit && myUnit->IsAlive()) {
      co_await FireOnGhost(12, "VP_FIRE hostGhostPool", 2, "host ghost pool");
    } else {
      Log("VP skipping return fire: already dead");
    }
    // Checked again, because the unit may have died during its own twelve seconds of fire. The
    // host's missile watch, begun after its fire, is still running at this point.
    if (myUnit && myUnit->IsAlive()) co_await VpMissileShot();
    co_await Seconds(5);
  }
  Log("SCENARIO_DONE " + cfg.scenario);
}

/// Each player's aircraft chases the other's ghost, leading it, until they touch or 75 s pass: the lines say how near
/// they came, what touched and what it cost. It asserts nothing.
Task<> MpTestDriver::RamPhase() {
  if (!myUnit.As<AircraftKel>()) {
    Log("RAM skipped: only aircraft can chase the remote ghost");
    co_return;
  }
  if (!apActive || !myUnit || !myUnit->IsAlive() || !otherGhost) {
    Log("RAM skipped: drive inactive or unit/ghost gone");
    co_return;
  }
  // Cleared before the probe is attached, since a ghost contact left from earlier would end the
  // chase on its first frame.
  lastCollisionRoot.clear();
  collisionCount = 0;
  const Ref<UnitCollisionProbe> probe = myUnit->Node().AddComponent<UnitCollisionProbe>();
  probe->driver = this;
  const float hpBefore = myUnit->currentHp;
  const float ghostPoolBefore = GhostPoolHp(otherGhost.Get());
  // The ghost's position and the floor are kept in absolute coordinates. In scene coordinates, a
  // shift of the floating origin between two samples would look like a jump of the ghost and spoil
  // the estimated velocity.
  _ram = {.ghostPrev = FloatingOrigin::ToAbsolute(otherGhost->Position()),
          .ghostPrevTime = Time::Now(),
          .floorAltAbs = FloatingOrigin::AbsoluteY(apBaseAlt)};
  apTarget = [this] { return RamTarget(); };
  Log(fmt::format("RAM_START hp={:.1f}", hpBefore));
  const float t0 = Time::Now();
  float minDist = std::numeric_limits<float>::max();
  float nextLog = 0;
  while (Time::Now() - t0 < 75 && myUnit && myUnit->IsAlive() && otherGhost) {
    const float distance = Distance(myUnit->Position(), otherGhost->Position());
    minDist = std::min(minDist, distance);
    // nextLog starts at 0 and grows by 5, which gives lines at about 0, 5 and 10 seconds instead
    // of one per frame.
    if (Time::Now() - t0 >= nextLog) {
      nextLog += 5;
      Log(fmt::format("RAM t={:.0f} dist={:.0f}", Time::Now() - t0, distance));
    }
    // Only a root with the avatar's prefix ends the run; touching the ground or another object is
    // counted, but the chase goes on.
    if (lastCollisionRoot.starts_with("MpAvatar")) {
      Log("RAM ghost contact confirmed");
      break;
    }
    co_await Frames(1);
  }
  apTarget = nullptr;
  // RamTarget may have left this set, and with no target to update it, it would stay so. It has to
  // be cleared for the aircraft to have its emergency pull-up back.
  if (apCtrl) apCtrl->skipEmergencyPullUp = false;
  // The probe stays attached for two more seconds, so that late contacts and damage still reach
  // the result.
  co_await Seconds(2);
  Log(fmt::format(
      "RAM_RESULT minDist={:.0f} collisions={} lastRoot={} hp {:.1f} -> {:.1f} alive={} ghostPool {:.1f} -> "
      "{:.1f}",
      minDist, collisionCount, lastCollisionRoot, hpBefore, myUnit ? myUnit->currentHp : -1.0f,
      TrueFalse(myUnit && myUnit->IsAlive()), ghostPoolBefore, GhostPoolHp(otherGhost.Get())));
  // The probe goes with the unit if that was destroyed, hence the check. On a surviving unit it
  // would keep counting into the driver.
  if (probe) Destroy(Ref<Object>(probe.Get()));
}

/// Where the ram chase steers: ahead of the ghost by its estimated velocity, and above it while it flies low.
Vec3 MpTestDriver::RamTarget() {
  if (!otherGhost || !myUnit) return myUnit ? myUnit->Position() + myUnit->Forward() * 500 : Vec3();
  const Vec3 g = otherGhost->Position();
  const float now = Time::Now();
  // The velocity is renewed only after more than 0.1 seconds, as a shorter step would magnify
  // small jumps in the position. A ghost that moved 30 units in 0.12 seconds gets a speed of 250.
  // Until the first renewal the lead is zero.
  if (now - _ram.ghostPrevTime > 0.1f) {
    const Vec3 absolute = FloatingOrigin::ToAbsolute(g);
    _ram.ghostVel = (absolute - _ram.ghostPrev) / (now - _ram.ghostPrevTime);
    _ram.ghostPrev = absolute;
    _ram.ghostPrevTime = now;
  }
  // The lower bound of 80 keeps the division below away from zero; 200 is assumed for a unit
  // without a rigidbody.
  const float speed = myUnit->rigidbody ? std::max(80.0f, myUnit->rigidbody->Velocity().Length()) : 200.0f;
  const Vec3 at = myUnit->Position();
  // For a ghost more than 300 below the base altitude, the aim sits above it and sinks as the
  // horizontal distance shrinks: 400 higher from 600 units outward, 200 at 300, and on the ghost
  // itself at 0. The pull-up is suppressed only within 700, where the dive has to go through.
  if (g.y < apBaseAlt - 300) {
    const float h = std::hypot(g.x - at.x, g.z - at.z);
    if (apCtrl) apCtrl->skipEmergencyPullUp = h < 700;
    return g + Vec3(0, std::min(400.0f, 400 * h / 600), 0);
  }
  const float d = Distance(at, g);
  // Leads by the estimated flight time, at most two seconds: at speed 200, a distance of 200 gives
  // one second, and 600 would give three but is cut to two. The cap keeps a rough velocity from
  // throwing the aim far off.
  Vec3 target = g + _ram.ghostVel * std::min(2.0f, d / speed);
  // Beyond 800 units the floor holds, converted back to the scene's present origin. Closer in,
  // both the floor and the pull-up are given up, since either could steer the aircraft away from
  // the contact.
  if (d > 800) {
    target.y = std::max(target.y, FloatingOrigin::SceneY(_ram.floorAltAbs));
    if (apCtrl) apCtrl->skipEmergencyPullUp = false;
  } else if (apCtrl) {
    apCtrl->skipEmergencyPullUp = true;
  }
  return target;
}

/// The match's rules: the host's hits end the joiner four times and more, each kill counts, the joiner comes back
/// each time, and the kill target ends the match by itself.
Task<> MpTestDriver::PvpRulesPhase() {
  // The connection is held for the whole phase and emptied at its end, so that the handler, which
  // captures the driver, does not stay connected.
  Connection matchEnded =
      MpEventRelay::MatchEndedEvent.Connect([this](bool hostWon, int team) { LogMatchEndRpc(hostWon, team); });
  StartTask(KillFeedProbe(170));
  const double deadline = RealSinceStart() + 180;
  const auto onStage = [] { return InState(GameState::Stage); };
  if (!isVP) {
    int lethals = 0;
    while (RealSinceStart() < deadline && onStage()) {
      // The ghost is looked up anew each time, because the joiner's return may bring another one.
      // A turn without a ghost deals no damage and does not raise the number; at nine seconds a
      // turn, the deadline leaves room for about twenty.
      if (IUnit* ghost = FindAvatarGhost()) {
        ghost->currentHp -= 60;
        Log(fmt::format("RULES lethal #{} myKills={}", ++lethals, LocalAvatarKills()));
      }
      co_await Seconds(9);
    }
    const int kills = LocalAvatarKills();
    Log(fmt::format("RULES host end: kills={} state={}", kills, GameStateName()));
    // Five kills pass and four do not. Still being on the stage here means that the deadline ended
    // the loop rather than the match.
    if (kills <= 4) Fail(fmt::format("kill tally did not reach target ({})", kills));
    if (InState(GameState::Stage)) Fail("team win never ended the match");
  } else {
    // Starting at -1 makes the first pass write a line even with no respawns; later lines come
    // only when the count changes.
    int lethals = -1;
    while (RealSinceStart() < deadline && onStage()) {
      const int respawns = MpMatchManager::Instance ? MpMatchManager::Instance->respawnCount : 0;
      if (respawns != lethals) {
        lethals = respawns;
        const Ref<IUnit> unit = Player::CurrentUnit();
        Log(fmt::format("RULES respawns={} alive={} pos={}", respawns, TrueFalse(unit && unit->IsAlive()),
                        unit ? Whole(FloatingOrigin::ToAbsolute(unit->Position())) : "?"));
      }
      co_await Seconds(1);
    }
    // Read again, because the count may have risen after the last poll.
    const int respawns = MpMatchManager::Instance ? MpMatchManager::Instance->respawnCount : 0;
    Log(fmt::format("RULES vp end: respawns={} state={}", respawns, GameStateName()));
    if (respawns <= 2) Fail(fmt::format("expected at least 3 respawns, got {}", respawns));
  }
  matchEnded = {};
  Log("SCENARIO_DONE " + cfg.scenario);
}

/// The host leaves in the middle of the round: the joiner's round ends, and the room's crown passes to it.
Task<> MpTestDriver::HostLeavePhase() {
  if (!isVP) {
    // Ten seconds of play come first, so that the host leaves a running round. They are part of
    // the time that the joiner logs, which is measured from the start of its own phase.
    co_await Seconds(10);
    Log("HOSTLEAVE leaving room mid-match");
    client->LeaveRoom();
    co_await WaitFor([] { return InState(GameState::Main); }, 40, "host back on menu");
    if (failed) co_return;
    Log(fmt::format("HOSTLEAVE host on menu, roomAlive={}", TrueFalse(client->CurrentRoom())));
  } else {
    const double start = RealSinceStart();
    co_await WaitFor([] { return InState(GameState::Result); }, 60, "host-gone round end");
    if (failed) co_return;
    Log(fmt::format("HOSTLEAVE round ended {:.1f}s after phase start", RealSinceStart() - start));
    co_await ReturnToRoomAfterResult();
    if (failed) co_return;
    // The room is read afresh in each poll, and the wait holds only once the local player is
    // listed as host. That also makes the use of the room after the wait sound.
    co_await WaitFor(
        [this] {
          const MpRoomState* room = client->CurrentRoom();
          return room && room->GetLocal() && room->GetLocal()->isHost;
        },
        20, "crown transferred to participant");
    if (failed) co_return;
    Log(fmt::format("HOSTLEAVE crown claimed, players={}", client->CurrentRoom()->players.size()));
  }
  Log("SCENARIO_DONE " + cfg.scenario);
}

/// A second round in the same room: the host ends the first, both come back to the room, the host starts again.
Task<> MpTestDriver::RematchProbe() {
  const auto onStage = [] { return InState(GameState::Stage); };
  const bool coop = cfg.scenario == "coop";
  if (!isVP) {
    if (coop) {
      // The co-operative round may end by itself: it is given half a minute before it is ended.
      const double until = RealSinceStart() + 30;
      while (RealSinceStart() < until && !InState(GameState::Result)) co_await Seconds(1);
    }
    // A round that has already ended by itself skips this and goes straight on to the result.
    if (onStage() && Stage::Instance) {
      Stage::Instance->GameOverManually(true);
      Log("REMATCH forced game over");
    }
    co_await ReturnToRoomAfterResult();
    if (failed) co_return;
    co_await WaitFor(
        [this] {
          const MpRoomState* room = client->CurrentRoom();
          // More than one player is required, so that a host alone in the room does not pass for a
          // full one.
          return room && room->players.size() > 1 && room->AllInRoom();
        },
        90, "participant back in room for rematch");
    if (failed) co_return;
    Log("REMATCH everyone back in room");
    co_await WaitFor([this] { return screen->roomPanel && ActiveButton(screen->roomPanel->startButton); }, 10,
                     "rematch start button");
    if (failed) co_return;
    screen->roomPanel->startButton->Click();
    Log("REMATCH clicked second START MATCH");
  } else {
    // The joiner cannot end the round itself, so its wait must outlast whatever the host does
    // first, including the extra half minute of the co-operative round.
    co_await WaitFor([] { return InState(GameState::Result); }, 240, "match end relayed to participant");
    if (failed) co_return;
    Log("REMATCH match end received (Result shown)");
    co_await ReturnToRoomAfterResult();
    if (failed) co_return;
    // Counts the mirrors that are still valid after the return to the room. The number is only
    // logged and fails nothing.
    Log(fmt::format(
        "REMATCH stale mirrors after cleanup: {}",
        std::ranges::count_if(MpUnitMirror::All, [](const auto& mirror) { return mirror && mirror->IsValid(); })));
    co_await WaitFor(
        [this] {
          const MpRoomState* room = client->CurrentRoom();
          const MpPlayer* local = room ? room->GetLocal() : nullptr;
          // The host may start the next round before this side is seen out of the match, so a
          // running match also ends the wait.
          return (MpMatchManager::Instance && MpMatchManager::Instance->matchRunning) || (local && !local->inMatch);
        },
        10, "back in room or next round");
    if (failed) co_return;
    Log("REMATCH back in room (or next round underway)");
    StartTask(TeardownRefWatch(30));
  }
  // Both sides meet here again. The unit is part of the condition because the second round gives
  // the player a new one, which the clamp below is handed.
  co_await WaitFor([] { return InState(GameState::Stage) && Stage::Instance && Player::CurrentUnit(); }, 150,
                   "second match running");
  if (failed) co_return;
  if (coop) StartTask(SurvivalClamp(Player::CurrentUnit(), 40));
  const Ref<MapSceneConfig> map = MapLoader::Get().CurrentMapConfig();
  Log(fmt::format("REMATCH_RESULT secondMatchStarted=True map={} matchRunning={}", map ? map->sceneName : "?",
                  TrueFalse(MpMatchManager::Instance && MpMatchManager::Instance->matchRunning)));
  co_await Seconds(8);
  // Only the host ends the round; the joiner goes on to wait for the result that follows from it.
  if (!isVP && onStage() && Stage::Instance) {
    Stage::Instance->GameOverManually(true);
    Log("REMATCH ended second round");
  }
  co_await ReturnToRoomAfterResult();
  if (!failed) Log("SECOND_CYCLE complete: back in room after two full matches");
}

/// The references that a round's teardown may break, logged whenever they change while the joiner's next round comes.
Task<> MpTestDriver::TeardownRefWatch(float seconds) {
  // Looks every frame, so that a reference that is empty only briefly is still caught. DEAD marks
  // an empty reference. The game state is part of the compared line, so a change of state alone
  // also writes a new one, which places each break within the teardown.
  const double end = RealSinceStart() + seconds;
  std::string last;
  while (RealSinceStart() < end) {
    std::string line = "REFS ";
    if (Player::Instance) {
      const Ref<SceneObject> parent = Player::Instance->Node().Parent();
      const Ref<Scene> scene = parent ? parent->GetScene() : Ref<Scene>();
      line += "player=ok parent=" +
              (parent ? fmt::format("{}@{}", parent->Name(), scene ? scene->Name() : "n/a") : std::string("root"));
    } else {
      line += "player=DEAD";
    }
    if (const Ref<CameraManager> cameras = CameraManager::Instance) {
      line += fmt::format(" freeOrbit={} fpsCam={}", cameras->orbitCamera ? "ok" : "DEAD",
                          cameras->attachedCamera ? "ok" : "DEAD");
    } else {
      line += " camMgr=DEAD";
    }
    line += fmt::format(" state={}", GameStateName());
    if (line != last) {
      Log(line);
      last = std::move(line);
    }
    co_await NextFrame();
  }
}

}  // namespace velkor
