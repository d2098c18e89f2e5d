/*
 * Plays one peer's part in an online match and ends the program with exit status 0 on success and
 * 1 on failure. `Run()` waits for the game to come up online, then hands over to the role that
 * `script` names. A role first subscribes through `Overhear()`, then opens the multiplayer screen
 * and polls conditions until they hold or its deadline passes. The callbacks write into a shared
 * `Heard`, which the role's coroutine reads between frames. Full rounds go through `PlayRound()`;
 * the shorter scripts stop after watching the other player's ghost.
 */
#include "game/devtools/backend/match_probe.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/devtools/backend/online_match_probe.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_event_relay.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/match/mp_unit_mirror.h"
#include "game/multiplayer/service/multiplayer_service.h"
#include "game/weapons/decoys/decoy_emitter.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<MatchProbe> registered;

using Clock = std::chrono::steady_clock;
// `Host()` and `Guest()` take one deadline from this for all their rounds, while `PlayRound()`
// starts a fresh one for each round.
constexpr auto PATIENCE = ONLINE_PROBE_PATIENCE;

// The arguments are formatted here first and the finished text is passed on as one argument, so
// braces inside a room name or an error message are not read as placeholders.
template <class... Args>
void Print(fmt::format_string<Args...> format, Args&&... args) {
  Log::Info("[MatchProbe] {}", fmt::vformat(format, fmt::make_format_args(args...)));
}

MpMatchManager& Manager() { return *MpMatchManager::Instance; }

IMpLobbyClient& Client() { return *MultiplayerService::Instance->Client(); }

// True while a valid avatar of another human is still here, with or without a ghost. `Host()` uses
// it to hold back a round until the guest's vehicle from the round before is gone.
bool AnotherPlayersVehicleOut() {
  return std::ranges::any_of(MpAvatar::All, [](const auto& avatar) {
    return avatar->IsValid() && !avatar->hasStateAuthority && !avatar->IsBot;
  });
}

}  // namespace

void MatchProbe::Describe(Fields& fields) { VELKOR_FIELDS(fields, script, room, targetKills, rematch, fire); }

// The run goes from the menu into a stage and back through `ToMain()`, so the node has to outlast
// the scene that it started in.
void MatchProbe::Awake() { Node().KeepAcrossScenes(); }

void MatchProbe::Start() { StartTask(Run()); }

Task<> MatchProbe::Run() {
  bool good = co_await ComeUpOnline();
  if (!good) Print("the game did not come up logged in with the network lobby");
  if (good) {
    if (script == "host") {
      good = co_await Host();
    } else if (script == "host-quits" || script == "host-watches" || script == "host-flies-free") {
      // These three scripts share one method, which reads `script` again to choose the room's mode
      // and whether to watch the guest's fire.
      good = co_await HostQuits();
    } else if (script == "guest-takes-over") {
      good = co_await TakeOver();
    } else if (script == "late-joiner") {
      good = co_await JoinLate();
    } else {
      // Any other value of `script` lands here, a misspelt one too.
      good = co_await Guest();
    }
  }
  Print("{}", good ? "done" : "FAILED");
  World::RequestQuit(good ? 0 : 1);
}

/// What the probe waits on, heard from the lobby client and the match.
struct MatchProbe::Heard {
  // Counts updates, not rooms: above 0 means that the lobby has answered, even with an empty list.
  int lists = 0;
  // Follows the latest list, so it turns false again when the room drops out of it.
  bool listed = false;
  bool joined = false;
  // Empty until a match ends. Whoever starts a round must reset it first, because `PlayRound()`
  // stops as soon as it holds a value.
  std::optional<bool> result;
  std::vector<std::string> errors;
  // Declared last and so destroyed first, before the members that the callbacks write to.
  std::vector<Connection> connections;
};

std::shared_ptr<MatchProbe::Heard> MatchProbe::Overhear() const {
  auto heard = std::make_shared<Heard>();
  // The callbacks take a bare pointer: a shared one would let a subscription keep alive the very
  // struct that holds it. The caller must therefore keep the returned pointer for as long as it
  // listens.
  Heard* h = heard.get();
  auto& client = Client();
  h->connections.push_back(client.SessionListUpdated.Connect([h, name = room](const std::vector<MpSessionInfo>& list) {
    ++h->lists;
    h->listed = std::ranges::any_of(list, [&](const MpSessionInfo& s) { return s.name == name; });
  }));
  h->connections.push_back(client.JoinedRoom.Connect([h] { h->joined = true; }));
  h->connections.push_back(client.ErrorReceived.Connect([h](const std::string& e) {
    h->errors.push_back(e);
    Print("error: {}", e);
  }));
  h->connections.push_back(client.ChatReceived.Connect([](const std::string& sender, const std::string& message) {
    // Only lines without a sender are printed; what members write to each other is dropped.
    if (sender.empty()) Print("chat: * {}", message);
  }));
  h->connections.push_back(MatchEvents::Get().matchEnded.Connect([h](bool won) { h->result = won; }));
  return heard;
}

// Opens the room, waits for the guest, adds a bot for each selectable team and plays one round, or
// two with `rematch`. The guest must run with the same `rematch`, or one side waits for a round
// that the other does not play.
Task<bool> MatchProbe::Host() {
  auto& client = Client();
  // Subscribed before the screen enters the lobby, so that the first list cannot slip by unheard.
  const auto heard = Overhear();
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  MultiplayerService::Instance->ShowScreen();  // which enters the lobby
  co_await Until([&] { return heard->lists > 0 || late(); });
  client.CreateRoom(ProbeRoom(room, std::string(MpModes::Dogfight), 4, targetKills));
  co_await Until([&] { return heard->joined || late(); });
  // The join event alone is not enough: the code below reads the room through `CurrentRoom()`, so
  // it waits for the room and the local member in it.
  co_await Until([&] { return (client.CurrentRoom() && client.CurrentRoom()->GetLocal()) || late(); });
  if (late()) co_return false;
  // Read once before the loop, so after a rematch the "before" in the log is still the count from
  // ahead of round 1.
  const int sessionPlays = Velkor::Instance->sessionPlayCount;
  for (const int round : {1, 2}) {
    // A member's flag that says it plays crosses the network unreliably, and a round on the headless clock may end
    // before a lost one is sent again: the member's vehicle, which it takes back only on its way to the room, tells.
    co_await Until([&] { return (TwoInRoom(client) && !AnotherPlayersVehicleOut()) || late(); });

    // Bots are added for the first round only; a rematch relies on the room still having them.
    if (round == 1) {
      const auto teams = client.CurrentRoom()->selectableTeams;  // each bot rebuilds the room
      for (const int team : teams) client.AddBot(team);
      // Counts on exactly two selectable teams, with one bot each. With a single team the total
      // would stay at 1 and the wait would run to the deadline.
      co_await Until([&] { return client.CurrentRoom()->TotalBots() == 2 || late(); });
    }
    if (late()) co_return false;
    Print("round {}: starting", round);
    // Cleared before the start: the result of round 1 would end round 2 at once, and clearing it
    // later could wipe out the new one.
    heard->result.reset();
    client.StartMatch();
    if (!co_await PlayRound(*heard, true)) co_return false;
    // For the reader of the log to compare; none of these values changes what the method returns.
    Print("restored: session plays {} (before {}), flight override {}, forced map \"{}\"",
          Velkor::Instance->sessionPlayCount, sessionPlays,
          GameSettings::Instance().matchRealisticFlightOverride.has_value() ? "set" : "none",
          MapLoader::Get().forceMapSceneName);
    if (!rematch) break;
  }
  co_return true;
}

// Starts a match, looks at the guest's ghost and returns with the match still running, so that
// `Run()` ends the program in the middle of it. "host-flies-free" picks the mode in which the
// guest can take over, and "host-watches" first waits for the guest's fire.
Task<bool> MatchProbe::HostQuits() {
  auto& client = Client();
  const auto heard = Overhear();
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  MultiplayerService::Instance->ShowScreen();
  co_await Until([&] { return heard->lists > 0 || late(); });
  client.CreateRoom(ProbeRoom(room, std::string(script == "host-flies-free" ? MpModes::FreeFlight : MpModes::Dogfight),
                              4, targetKills));
  co_await Until([&] { return TwoInRoom(client) || late(); });
  if (late()) co_return false;
  client.StartMatch();
  auto& manager = Manager();
  co_await Until([&] { return (manager.stageReady && MpAvatar::Local()) || late(); });
  if (late()) co_return false;
  // The guest fires a second after it first sees this peer's ghost, which comes with this peer's stage.
  if (script == "host-watches") co_await WatchGuestsFire();
  co_await WatchOtherPlayersGhost();
  Print("leaving in combat");
  co_return true;  // the program ends at once, without leaving the room first
}

/// In "Free Flight", the match goes on when the host leaves: this peer becomes the host, brings the relay back and
/// sees a member who joins the running match later fly beside it.
Task<bool> MatchProbe::TakeOver() {
  auto& client = Client();
  const auto heard = Overhear();
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  MultiplayerService::Instance->ShowScreen();
  co_await Until([&] { return heard->listed || late(); });
  client.JoinRoom(room, "");
  auto& manager = Manager();
  co_await Until([&] { return (manager.stageReady && MpAvatar::Local()) || late(); });
  if (late()) co_return false;
  co_await WatchOtherPlayersGhost();
  // One player left, and that one local and host, means that the first host is gone and its role
  // has passed to this peer.
  co_await Until([&] {
    const auto* now = client.CurrentRoom();
    return (now && now->players.size() == 1 && now->GetLocal() && now->GetLocal()->isHost) || late();
  });
  // Hosting the room does not yet mean that the relay is there, and the line printed below reads
  // through its pointer.
  co_await Until([&] { return MpEventRelay::Instance != nullptr || late(); });
  if (late()) co_return false;
  Print("hosting the running match: {}, relay {}", manager.matchRunning ? "yes" : "no",
        MpEventRelay::Instance->hasStateAuthority ? "mine" : "another's");
  // The count was 1 after the host left, so reaching 2 means that the late joiner is in the room.
  co_await Until([&] { return (client.CurrentRoom() && client.CurrentRoom()->players.size() >= 2) || late(); });
  co_await WatchOtherPlayersGhost();
  co_await Seconds(2);  // the late joiner looks at this peer's ghost in turn
  Print("still in the match: {}, errors {}", manager.matchRunning ? "yes" : "no", heard->errors.size());
  // Stricter than `Guest()`: one error heard at any point fails this script, where the guest only
  // prints its errors.
  co_return manager.matchRunning && heard->errors.empty();
}

/// Joins a room whose match runs, without its first host, and flies in it.
Task<bool> MatchProbe::JoinLate() {
  auto& client = Client();
  const auto heard = Overhear();
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  MultiplayerService::Instance->ShowScreen();
  co_await Until([&] { return heard->listed || late(); });
  client.JoinRoom(room, "");
  co_await Until([&] { return (heard->joined && client.CurrentRoom() && client.CurrentRoom()->GetLocal()) || late(); });
  // Being in the room does not put this peer into the match. It waits until the room offers the
  // running match, then enters by a call of its own.
  co_await Until([&] { return client.CurrentRoom()->JoinableMatchRunning() || late(); });
  if (late()) co_return false;
  client.JoinRunningMatch();
  auto& manager = Manager();
  co_await Until([&] { return (manager.stageReady && MpAvatar::Local()) || late(); });
  if (late()) co_return false;
  Print("joined the running match");
  co_await WatchOtherPlayersGhost();
  co_return true;
}

/// What the guest lets go shows here: its flares as relayed records, its missiles as mirrors of its own.
Task<> MatchProbe::WatchGuestsFire() {
  // Records played before this line do not count, so the caller must get here before the guest
  // fires.
  const int playedBefore = MpEventRelay::PlayedCount;
  const auto giveUp = Clock::now() + std::chrono::seconds(20);
  // The same mirrors turn up frame after frame, and the set keeps each id once. Two missiles with
  // the same id therefore show as one entry.
  std::set<std::string> munitions;
  // Ends once there is at least one mirror and one new record, or after 20 seconds. The printed
  // numbers can thus be lower than what the guest let go, and seeing nothing is logged without
  // failing the run.
  while (Clock::now() < giveUp && (munitions.empty() || MpEventRelay::PlayedCount == playedBefore)) {
    for (const auto& mirror : MpUnitMirror::All) {
      if (mirror->IsValid() && !mirror->hasStateAuthority) munitions.insert(mirror->UnitId);
    }
    co_await NextFrame();
  }
  Print("played {} relayed records of the guest's", MpEventRelay::PlayedCount - playedBefore);
  for (const auto& id : munitions) Print("a mirror of the guest's {}", id);
}

/// The local jet lets go its flares and every missile it carries.
void MatchProbe::FireEverything() {
  const auto me = Player::CurrentUnit();
  if (!me) return;
  int flares = 0;
  for (const auto& emitter : me->flareEmitters) {
    // Counts the emitters that let something go, not single flares.
    if (emitter && emitter->TryEmit()) ++flares;
  }
  int missiles = 0;
  for (const auto& holder : me->Node().GetComponentsInChildren<GuidedMissileHolder>()) {
    if (!holder || !holder->missileLauncher) continue;
    holder->missileLauncher->launchAfterLock = false;  // straight ahead, with no target
    // Each holder with a launcher gets one try, and it counts only if `TryFire()` returns 1.
    if (holder->TryFire() == 1) ++missiles;
  }
  Print("fired {} flares and {} missiles", flares, missiles);
}

Task<bool> MatchProbe::Guest() {
  auto& client = Client();
  const auto heard = Overhear();
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  MultiplayerService::Instance->ShowScreen();
  co_await Until([&] { return heard->listed || late(); });
  if (late()) co_return false;
  client.JoinRoom(room, "");
  co_await Until([&] { return heard->joined || late(); });
  for (int round = 1; round <= (rematch ? 2 : 1); ++round) {
    // Reset before the wait, so that the result of a round that ends quickly is not erased.
    heard->result.reset();
    // In a second round this cannot see the old match, since `PlayRound()` returns true only once
    // `matchRunning` has gone false.
    co_await Until([&] { return Manager().matchRunning || late(); });
    if (late()) co_return false;
    Print("round {}: begun", round);
    if (!co_await PlayRound(*heard, false)) co_return false;
  }
  for (const auto& error : heard->errors) Print("heard error \"{}\"", error);
  co_return true;
}

/// The other player's vehicle, as its ghost here shows it: it flies on, as fast as a jet does.
Task<> MatchProbe::WatchOtherPlayersGhost() {
  // Has its own limit of 20 seconds for the ghost to appear. If none comes, this is printed and
  // the caller carries on.
  const auto giveUp = Clock::now() + std::chrono::seconds(20);
  const auto ghostOfOther = [] {
    for (const auto& avatar : MpAvatar::All) {
      if (avatar->IsValid() && !avatar->hasStateAuthority && !avatar->IsBot && avatar->GhostUnit())
        return avatar->GhostUnit();
    }
    return Ref<IUnit>();
  };
  co_await Until([&] { return ghostOfOther() || Clock::now() > giveUp; });
  const auto ghost = ghostOfOther();
  if (!ghost) {
    Print("no ghost of the other player");
    co_return;
  }
  const auto avatar = std::ranges::find_if(MpAvatar::All, [&](const auto& a) { return a->GhostUnit() == ghost; });
  // Absolute positions, because scene positions jump whenever the floating origin shifts, and the
  // jump would count as distance flown.
  const Vec3 from = FloatingOrigin::ToAbsolute(ghost->Position());
  const double start = Time::RealNow();
  // Where the ghost is against where its owner last said, frame by frame, across this peer's origin shifts.
  int shifts = 0;
  auto counted = FloatingOrigin::Shifted().Connect([&](Vec3) { ++shifts; });
  float worst = 0;
  // Watches for one real second, so the metres moved read roughly as metres per second: from 0 to
  // 250 m along one axis prints 250 m.
  while (ghost && avatar != MpAvatar::All.end() && Time::RealNow() - start < 1) {
    // Compared with the newest position received, so a ghost that is drawn behind it reads as off:
    // 0.1 s behind at 250 m/s makes 25 m.
    worst = std::max(worst, Distance(FloatingOrigin::ToAbsolute(ghost->Position()), (*avatar)->NetPosition));
    co_await NextFrame();
  }
  if (!ghost) co_return;
  const Vec3 to = FloatingOrigin::ToAbsolute(ghost->Position());
  Print("ghost of {} moved {:.0f} m in {:.1f} s, at {:.0f} m, at most {:.0f} m off, {} shifts here",
        ghost->mpPlayerName, Distance(from, to), Time::RealNow() - start, to.y, worst, shifts);
}

// Plays one round from the loaded stage back to the room. With `shoot`, which the host passes, the
// local vehicle is lost once and the enemy bots are then shot until the match ends; the guest only
// waits for the result. Returns false when the deadline passes first, while a lost match still
// counts as a success.
Task<bool> MatchProbe::PlayRound(Heard& heard, bool shoot) {
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  auto& manager = Manager();
  co_await Until([&] { return (manager.stageReady && MpAvatar::Local()) || late(); });
  if (late()) co_return false;
  const auto me = Player::CurrentUnit();
  co_await WatchOtherPlayersGhost();
  if (fire) FireEverything();
  if (shoot) {
    // The enemy bot gets the host first, which the room brings back.
    const auto enemy = std::ranges::find_if(
        manager.BotSlots(), [&](const BotSlot& slot) { return slot.unit && me && slot.unit->team != me->team; });
    if (me && enemy != manager.BotSlots().end()) {
      // Read before the vehicle dies, so that the respawn shows as a rise over this number.
      const int before = manager.respawnCount;
      me->Dead(enemy->unit);
      co_await Until([&] { return manager.respawnCount > before || late(); });
      const auto now = Player::CurrentUnit();
      Print("respawned: {}, a new vehicle {}", manager.respawnCount - before, now && now != me ? "yes" : "no");
    }
  }
  int shot = 0;
  while (!heard.result && !late()) {
    // Fetched anew on each pass, because after the respawn `me` is no longer the vehicle being
    // flown.
    const auto player = Player::CurrentUnit();
    // Bots are left alone unless the stage is in play, so no kills are dealt once the game is
    // over.
    const bool playing =
        Velkor::Instance->GetGameState() == GameState::Stage && Stage::Instance && !Stage::Instance->isGameOver;
    if (shoot && player && playing) {
      // All slots are looked at again every half second, so a bot that has respawned is shot down
      // again, until the kills end the match.
      for (const auto& slot : manager.BotSlots()) {
        if (slot.unit && slot.unit->IsAlive() && slot.unit->team != player->team) {
          slot.unit->Dead(player);
          Print("shot down {} ({}), kills {}", slot.label, ++shot, MpAvatar::LocalKills());
        }
      }
    }
    co_await Seconds(0.5f);
  }
  // The loop also ends at the deadline, and a missing result tells that case apart.
  if (!heard.result) co_return false;
  Print("result: {}, kills {}, respawned bots {}, bot kills \"{}\"", *heard.result ? "won" : "lost",
        MpAvatar::LocalKills(), manager.botRespawnCount, MpModes::BotsCsv(MpMatchManager::BotKillsPerTeam()));
  co_await Seconds(1);
  Velkor::Instance->ToMain();  // as the result screen's button does
  auto& client = Client();
  // Waits for the manager to stop and for the room to show the local member as out of the match;
  // the next round starts from that state. The room is fetched at each poll, as it may be rebuilt
  // in between.
  co_await Until([&] {
    const auto* room = client.CurrentRoom();
    const auto* local = room ? room->GetLocal() : nullptr;
    return (!manager.matchRunning && local && !local->inMatch) || late();
  });
  if (late()) co_return false;
  Print("back in the room \"{}\"", client.CurrentRoom()->name);
  co_return true;
}

}  // namespace velkor
