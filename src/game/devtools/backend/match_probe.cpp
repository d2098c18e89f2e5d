#include "game/devtools/backend/match_probe.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/backend/core/service/backend_service.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/service/multiplayer_service.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<MatchProbe> registered;

using Clock = std::chrono::steady_clock;
constexpr auto PATIENCE = std::chrono::seconds(150);
constexpr std::string_view GAME_SCENE = "scenes/boot";

template <class... Args>
void Print(fmt::format_string<Args...> format, Args&&... args) {
  Log::Info("[MatchProbe] {}", fmt::vformat(format, fmt::make_format_args(args...)));
}

MpMatchManager& Manager() { return *MpMatchManager::Instance; }

IMpLobbyClient& Client() { return *MultiplayerService::Instance->Client(); }

}  // namespace

void MatchProbe::Describe(Fields& fields) { VELKOR_FIELDS(fields, script, room, targetKills, rematch); }

void MatchProbe::Awake() { Node().KeepAcrossScenes(); }

void MatchProbe::Start() { StartTask(Run()); }

Task<> MatchProbe::Run() {
  co_await Frames(1);
  Scenes::Load(std::string(GAME_SCENE));
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  co_await Until([&] {
    return (backend::BackendService::Instance().IsLoggedIn() && Velkor::Instance && Velkor::Instance->IsLoaded() &&
            MultiplayerService::Instance) ||
           late();
  });
  bool good = !late() && MpMatchManager::Instance;
  if (!good) Print("the game did not come up logged in with the network lobby");
  if (good) good = script == "host" ? co_await Host() : co_await Guest();
  Print("{}", good ? "done" : "FAILED");
  World::RequestQuit(good ? 0 : 1);
}

/// What the probe waits on, heard from the lobby client and the match.
struct MatchProbe::Heard {
  int lists = 0;
  bool listed = false;
  bool joined = false;
  std::optional<bool> result;
  std::vector<Connection> connections;
};

std::shared_ptr<MatchProbe::Heard> MatchProbe::Overhear() const {
  auto heard = std::make_shared<Heard>();
  Heard* h = heard.get();
  auto& client = Client();
  h->connections.push_back(client.SessionListUpdated.Connect([h, name = room](const std::vector<MpSessionInfo>& list) {
    ++h->lists;
    h->listed = std::ranges::any_of(list, [&](const MpSessionInfo& s) { return s.name == name; });
  }));
  h->connections.push_back(client.JoinedRoom.Connect([h] { h->joined = true; }));
  h->connections.push_back(client.ErrorReceived.Connect([](const std::string& e) { Print("error: {}", e); }));
  h->connections.push_back(client.ChatReceived.Connect([](const std::string& sender, const std::string& message) {
    if (sender.empty()) Print("chat: * {}", message);
  }));
  h->connections.push_back(MatchEvents::Get().matchEnded.Connect([h](bool won) { h->result = won; }));
  return heard;
}

Task<bool> MatchProbe::Host() {
  auto& client = Client();
  const auto heard = Overhear();
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  MultiplayerService::Instance->ShowScreen();  // which enters the lobby
  co_await Until([&] { return heard->lists > 0 || late(); });
  MpRoomConfig config;
  config.name = room;
  config.map = "Seoul";
  config.mode = std::string(MpModes::Dogfight);
  config.maxPlayers = 4;
  config.respawn = true;
  config.targetKills = targetKills;
  config.realisticFlight = false;
  client.CreateRoom(config);
  co_await Until([&] { return heard->joined || late(); });
  co_await Until([&] { return (client.CurrentRoom() && client.CurrentRoom()->GetLocal()) || late(); });
  if (late()) co_return false;
  const int sessionPlays = Velkor::Instance->sessionPlayCount;
  for (const int round : {1, 2}) {
    co_await Until([&] {
      const auto* now = client.CurrentRoom();
      return (now && now->players.size() >= 2 && now->AllTeamsAssigned() && now->AllInRoom()) || late();
    });

    if (round == 1) {
      const auto teams = client.CurrentRoom()->selectableTeams;  // each bot rebuilds the room
      for (const int team : teams) client.AddBot(team);
      co_await Until([&] { return client.CurrentRoom()->TotalBots() == 2 || late(); });
    }
    if (late()) co_return false;
    Print("round {}: starting", round);
    heard->result.reset();
    client.StartMatch();
    if (!co_await PlayRound(*heard, true)) co_return false;
    Print("restored: session plays {} (before {}), flight override {}, forced map \"{}\"",
          Velkor::Instance->sessionPlayCount, sessionPlays,
          GameSettings::Instance().matchRealisticFlightOverride.has_value() ? "set" : "none",
          MapLoader::Get().forceMapSceneName);
    if (!rematch) break;
  }
  co_return true;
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
    heard->result.reset();
    co_await Until([&] { return Manager().matchRunning || late(); });
    if (late()) co_return false;
    Print("round {}: begun", round);
    if (!co_await PlayRound(*heard, false)) co_return false;
  }
  co_return true;
}

/// The other player's vehicle, as its ghost here shows it: it flies on, as fast as a jet does.
Task<> MatchProbe::WatchOtherPlayersGhost() {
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
  const Vec3 from = FloatingOrigin::ToAbsolute(ghost->Position());
  const double start = Time::RealNow();
  co_await Seconds(1);
  if (!ghost) co_return;
  const Vec3 to = FloatingOrigin::ToAbsolute(ghost->Position());
  Print("ghost of {} moved {:.0f} m in {:.1f} s, at {:.0f} m", ghost->mpPlayerName, Distance(from, to),
        Time::RealNow() - start, to.y);
}

Task<bool> MatchProbe::PlayRound(Heard& heard, bool shoot) {
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  auto& manager = Manager();
  co_await Until([&] { return (manager.stageReady && MpAvatar::Local()) || late(); });
  if (late()) co_return false;
  const auto me = Player::CurrentUnit();
  co_await WatchOtherPlayersGhost();
  if (shoot) {
    // The enemy bot gets the host first, which the room brings back.
    const auto enemy = std::ranges::find_if(
        manager.BotSlots(), [&](const BotSlot& slot) { return slot.unit && me && slot.unit->team != me->team; });
    if (me && enemy != manager.BotSlots().end()) {
      const int before = manager.respawnCount;
      me->Dead(enemy->unit);
      co_await Until([&] { return manager.respawnCount > before || late(); });
      const auto now = Player::CurrentUnit();
      Print("respawned: {}, a new vehicle {}", manager.respawnCount - before, now && now != me ? "yes" : "no");
    }
  }
  int shot = 0;
  while (!heard.result && !late()) {
    const auto player = Player::CurrentUnit();
    const bool playing =
        Velkor::Instance->GetGameState() == GameState::Stage && Stage::Instance && !Stage::Instance->isGameOver;
    if (shoot && player && playing) {
      for (const auto& slot : manager.BotSlots()) {
        if (slot.unit && slot.unit->IsAlive() && slot.unit->team != player->team) {
          slot.unit->Dead(player);
          Print("shot down {} ({}), kills {}", slot.label, ++shot, MpAvatar::LocalKills());
        }
      }
    }
    co_await Seconds(0.5f);
  }
  if (!heard.result) co_return false;
  Print("result: {}, kills {}, respawned bots {}, bot kills \"{}\"", *heard.result ? "won" : "lost",
        MpAvatar::LocalKills(), manager.botRespawnCount, MpModes::BotsCsv(MpMatchManager::BotKillsPerTeam()));
  co_await Seconds(1);
  Velkor::Instance->ToMain();  // as the result screen's button does
  auto& client = Client();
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
