// The free-flight scenario: a room that is no combat match, whose round players crash in, leave and enter again
// while the other flies on, and whose crown and event relay pass to the joiner when the host leaves the room.

#include <fmt/format.h>

#include "engine/base/enum_names.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/velkor.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/devtools/mptest/mp_test_kit.h"
#include "game/devtools/mptest/mp_test_support.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_event_relay.h"
#include "game/multiplayer/match/mp_match_hud.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/screens/multiplayer_screen.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

using mptest::TrueFalse;

constexpr float INJECTED_HP = 400;  ///< taken off the other player's ghost at each of six blows
// Six blows of 400 take 2400 hit points in all. The first falls 6 s after the host sees the ghost
// and the last about 3 s later, so they fit inside the 25 s for which FreeFlightOwnerWatch samples
// the owner's unit.
constexpr int INJECTIONS = 6;

// A null button counts as not shown, so a panel that is not built reads the same as a hidden
// button.
bool Shown(const Ref<Button>& button) { return button && button->Node().IsActive(); }

// Without a Velkor instance the state reads as Main, so the host's final wait for the menu also
// passes in that case.
GameState StateNow() { return Velkor::Instance ? Velkor::Instance->GetGameState() : GameState::Main; }

}  // namespace

// Both signs are needed: the ghost is gone here and the room lists the other player as out of the
// match. A player who is no longer in the room at all gives false, which is why the joiner waits
// on the player count for that step.
bool MpTestDriver::OtherLeftRound() const {
  const MpPlayer* other = OtherPlayer();
  return !FindAvatarGhost() && other && !other->inMatch;
}

// The phase has many early co_return paths. They end only the inner coroutine, so the physics
// drive is stopped here whichever way the phase finished.
Task<> MpTestDriver::FreeFlightScenario() {
  co_await FreeFlightPhase();
  StopPhysicsDrive();
}

std::string MpTestDriver::HudScoreShown() const {
  return std::string(TrueFalse(MpMatchHud::Instance && MpMatchHud::Instance->scoreText));
}

// Both players run this phase, and isVP picks the script. The two scripts exchange no test
// messages: each waits for what it can see of the other, a ghost, the room's player list or its
// inMatch flag. A pause or step changed in one script therefore has to be checked against the
// waits of the other.
Task<> MpTestDriver::FreeFlightPhase() {
  const Ref<MpMatchManager> manager = MpMatchManager::Instance;
  myUnit = Player::CurrentUnit();
  const MpRoomState* room = client ? client->CurrentRoom() : nullptr;
  Log(fmt::format("FF start combat={} scoreHud={} team={} teams={} {}", TrueFalse(manager && manager->combat),
                  HudScoreShown(), myUnit ? EnumName(myUnit->team) : "None", room ? room->selectableTeams.size() : 0,
                  RoomLiveState()));
  // No co_return follows, so the chosen script still starts and its log lines are still written
  // after this failure.
  if (manager && manager->combat) Fail("free flight room runs as a combat match");
  if (isVP)
    co_await FreeFlightJoiner();
  else
    co_await FreeFlightHost();
}

Task<> MpTestDriver::FreeFlightHost() {
  co_await Seconds(9);
  // The old unit is kept so that the wait below can tell a respawned vehicle from the crashed one.
  // If the unit already died during the 9 s, the kill is skipped but a replacement is still
  // awaited. If there was no unit, the first living one satisfies the wait.
  const Ref<IUnit> crashed = myUnit;
  if (crashed && crashed->IsAlive()) {
    // Hit points go to zero before Dead is called, and the unit is passed as its own first
    // argument, so no other unit is named in this death.
    crashed->currentHp = 0;
    crashed->Dead(crashed, false, {});
  }
  co_await WaitFor(
      [crashed] {
        const Ref<IUnit> now = Player::CurrentUnit();
        return now && now != crashed && now->IsAlive();
      },
      40, "FF respawn after a crash");
  if (failed) co_return;
  // The reference still points at the crashed unit, so it is renewed before Loiter and the
  // distance and team readings below use it.
  myUnit = Player::CurrentUnit();
  Log(fmt::format("FF_RESPAWN ok respawnCount={} state={}",
                  MpMatchManager::Instance ? MpMatchManager::Instance->respawnCount : 0, EnumName(StateNow())));
  Loiter(myUnit);
  co_await WaitFor([this] { return FindAvatarGhost() != nullptr; }, 600, "FF other player's ghost");
  if (failed) co_return;
  Ref<IUnit> ghost = FindAvatarGhost();
  Log(fmt::format("FF_A ghost={} ghostTeam={} dist={:.0f} lockable={} {}", ghost->Node().Name(), EnumName(ghost->team),
                  myUnit ? Distance(myUnit->Position(), ghost->Position()) : -1.0f,
                  TrueFalse(myUnit && myUnit->team != ghost->team), RoomLiveState()));

  // Blows that would end any vehicle: in free flight they must stay on the ghost and never reach its owner.
  co_await Seconds(6);
  for (int i = 0; i < INJECTIONS; ++i) {
    // The reference is tested before each blow and the ghost is not looked up again, so the blows
    // stay on the one found above.
    if (ghost) ghost->currentHp -= INJECTED_HP;
    co_await Seconds(0.6f);
  }
  Log(fmt::format("FF_HIT injected {:.0f} on the participant ghost", INJECTED_HP * INJECTIONS));

  co_await WaitFor([this] { return OtherLeftRound(); }, 180, "FF participant left the flight");
  if (failed) co_return;
  // The pause gives a flight that would wrongly end along with the other player's time to do so
  // before LocalRoundRunning is read.
  co_await Seconds(4);
  Log(fmt::format("FF_B host still flying={} {}", TrueFalse(LocalRoundRunning()), RoomLiveState()));
  if (!LocalRoundRunning()) Fail("host's flight ended when the participant left");

  co_await WaitFor([this] { return FindAvatarGhost() != nullptr; }, 240, "FF participant re-entered");
  if (failed) co_return;
  Log("FF_C participant ghost back");
  // The joiner reports this host's ghost as seen after its re-entry, so the host stays in flight
  // for a while before it quits.
  co_await Seconds(8);

  co_await QuitRoundToRoom();
  if (failed) co_return;
  co_await Seconds(2);
  const bool join = Shown(JoinMatchButton());
  const bool start = Shown(StartMatchButton());
  // A missing screen, panel or strip counts as a hidden strip, so only a strip that exists and is
  // active can fail the check below.
  const bool strip =
      screen && screen->roomPanel && screen->roomPanel->settingsStrip && screen->roomPanel->settingsStrip->IsActive();
  Log(fmt::format("FF_D host in room: joinVisible={} startVisible={} settingsStrip={} avatars={} ghostBodies={} {}",
                  TrueFalse(join), TrueFalse(start), TrueFalse(strip), MpAvatar::All.size(), AvatarGhostCount(),
                  RoomLiveState()));
  // The joiner is still flying, so the room has to offer the host a way into the running round and
  // no way to start another.
  if (start || !join) Fail("host back in the room: JOIN MATCH / START state wrong");
  if (strip) Fail("room settings editable while a flight is running");
  if (AvatarGhostCount() > 0) Fail("ghost bodies left in the menu world");
  // With the 2 s above, the host spends about 6 s in the room. The joiner must notice
  // OtherLeftRound in that time, because it turns false again once the host's ghost is back.
  co_await Seconds(4);

  co_await RejoinRound("host re-entry", "FF host re-entered", "FF participant ghost after host re-entry");
  if (failed) co_return;
  Log(fmt::format("FF_E host re-entered, participant ghost seen, isMatchHost={}",
                  TrueFalse(MpMatchManager::IsMatchHost)));
  // The joiner has to see the returned ghost (its FF_E step) before it starts to wait for the host
  // to leave the room.
  co_await Seconds(8);

  StopPhysicsDrive();
  // The host leaves straight from the flight, without QuitRoundToRoom, so the joiner has to take
  // over crown and relay while it is still flying.
  client->LeaveRoom();
  co_await WaitFor([] { return StateNow() == GameState::Main; }, 40, "FF host back on menu");
  if (failed) co_return;
  Log("FF_F host left the room");
  Log("SCENARIO_DONE " + cfg.scenario);
}

/// The host's blows land on this player's ghost over there: for 25 s nothing of them may arrive here.
Task<> MpTestDriver::FreeFlightOwnerWatch() {
  const Ref<IUnit> watched = myUnit;
  const float hpStart = watched ? watched->currentHp : 0;
  float hpMin = hpStart;
  // Having no unit at the start counts as a loss, which fails the watch at its end without the
  // detailed loss line.
  bool died = !watched;
  const float until = Time::Now() + 25;
  while (Time::Now() < until) {
    // Comparing with the current unit also catches a death followed by a quick respawn, where the
    // player again has a living unit but not the watched one.
    if (Player::CurrentUnit() != watched || !watched || !watched->IsAlive()) {
      if (!died) {
        const Ref<IUnit> now = Player::CurrentUnit();
        Log(fmt::format("FF_HIT participant's unit lost: now={} alive={} hp={:.0f} at={} {}",
                        now ? now->Node().Name() : "none", TrueFalse(watched && watched->IsAlive()),
                        watched ? watched->currentHp : 0.0f,
                        watched ? mptest::Vec(FloatingOrigin::ToAbsolute(watched->Position()), 0) : "none",
                        watched ? mptest::DescribeKiller(*watched) : "killer=none"));
      }
      died = true;
    } else {
      hpMin = std::min(hpMin, watched->currentHp);
    }
    // Sampling each frame keeps a short dip in hpMin even if the hit points are restored soon
    // after.
    co_await Frames(1);
  }
  Log(fmt::format("FF_HIT participant hpStart={:.0f} hpMin={:.0f} died={}", hpStart, hpMin, TrueFalse(died)));
  // One hit point of tolerance is allowed. From 1000, a minimum of 999 passes and 998 fails, while
  // a single blow of 400 would leave 600.
  if (died || hpMin < hpStart - 1) Fail("free flight: damage reached the owner");
}

Task<> MpTestDriver::FreeFlightJoiner() {
  Loiter(myUnit);
  co_await WaitFor([this] { return FindAvatarGhost() != nullptr; }, 600, "FF other player's ghost");
  if (failed) co_return;
  if (const Ref<IUnit> ghost = FindAvatarGhost()) {
    Log(fmt::format("FF_A ghost={} ghostTeam={} dist={:.0f} lockable={} {}", ghost->Node().Name(),
                    EnumName(ghost->team), myUnit ? Distance(myUnit->Position(), ghost->Position()) : -1.0f,
                    TrueFalse(myUnit && myUnit->team != ghost->team), RoomLiveState()));
  }

  // This starts as soon as the ghost is seen, because the host waits only 6 s after seeing this
  // player's ghost before its first blow.
  co_await FreeFlightOwnerWatch();

  co_await QuitRoundToRoom();
  if (failed) co_return;
  co_await Seconds(2);
  Log(fmt::format("FF_B participant in room: joinVisible={} avatars={} ghostBodies={} {}",
                  TrueFalse(Shown(JoinMatchButton())), MpAvatar::All.size(), AvatarGhostCount(), RoomLiveState()));
  if (AvatarGhostCount() > 0) Fail("ghost bodies left in the menu world");
  // With the 2 s above this leaves about 7 s in the room, in which the host can observe
  // OtherLeftRound before this player's ghost returns.
  co_await Seconds(5);

  co_await RejoinRound("participant re-entry", "FF participant re-entered", "FF host ghost after re-entry");
  if (failed) co_return;
  Log("FF_C participant re-entered, host ghost seen");

  co_await WaitFor([this] { return OtherLeftRound(); }, 180, "FF host left the flight");
  if (failed) co_return;
  co_await Seconds(4);
  Log(fmt::format("FF_D participant still flying={} {}", TrueFalse(LocalRoundRunning()), RoomLiveState()));
  if (!LocalRoundRunning()) Fail("participant's flight ended when the host left it");

  // The ghost must come back first, so that the next wait watches the host leave the room and not
  // its earlier exit from the flight.
  co_await WaitFor([this] { return FindAvatarGhost() != nullptr; }, 240, "FF host re-entered");
  if (failed) co_return;
  Log("FF_E host ghost back");
  co_await WaitFor(
      [this] {
        const MpRoomState* room = client->CurrentRoom();
        return room && room->players.size() == 1;
      },
      180, "FF host left the room");
  if (failed) co_return;
  // Crown and relay may pass a little after the player list shrinks, so they are read only after
  // this pause.
  co_await Seconds(6);

  const MpRoomState* room = client->CurrentRoom();
  const bool crown = room && room->GetLocal() && room->GetLocal()->isHost;
  const bool relayMine =
      MpEventRelay::Instance && MpEventRelay::Instance->IsValid() && MpEventRelay::Instance->hasStateAuthority;
  const bool flying = LocalRoundRunning();
  Log(fmt::format("FF_F participant still flying={} crown={} relayMine={}", TrueFalse(flying), TrueFalse(crown),
                  TrueFalse(relayMine)));
  if (!flying) Fail("participant's flight ended when the host left the room");
  if (!crown || !relayMine) Fail("crown / relay not taken over after the host left");

  co_await QuitRoundToRoom();
  if (failed) co_return;
  // With the host gone, this was the last player in the flight. No round is left to join, and
  // START MATCH has to appear for the new holder of the crown.
  const bool start = Shown(StartMatchButton());
  Log(fmt::format("FF_G participant back in room, startVisible={} joinVisible={} {}", TrueFalse(start),
                  TrueFalse(Shown(JoinMatchButton())), RoomLiveState()));
  if (!start) Fail("promoted host has no START MATCH button");
  // The checks above do not return, so the flag is tested here to keep the done line out of a
  // failed run.
  if (!failed) Log("SCENARIO_DONE " + cfg.scenario);
}

}  // namespace velkor
