/*
 * Brings the game up online for the probes of a match, then gives them the room they open and the
 * test of whether it holds enough players to start.
 */
#include "game/devtools/backend/online_match_probe.h"

#include <utility>

#include "engine/scene/clock.h"
#include "engine/scene/scene.h"
#include "game/backend/core/service/backend_service.h"
#include "game/core/velkor.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/service/multiplayer_service.h"

namespace velkor {

Task<bool> ComeUpOnline() {
  using Clock = std::chrono::steady_clock;
  co_await Frames(1);
  Scenes::Load("scenes/boot");
  const auto giveUp = Clock::now() + ONLINE_PROBE_PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  // The wait also ends when time runs out, so late() is asked again below; a game that comes up
  // just then counts as failed.
  co_await Until([&] {
    return (backend::BackendService::Instance().IsLoggedIn() && Velkor::Instance && Velkor::Instance->IsLoaded() &&
            MultiplayerService::Instance) ||
           late();
  });
  co_return !late() && MpMatchManager::Instance;
}

MpRoomConfig ProbeRoom(std::string name, std::string mode, int maxPlayers, int targetKills) {
  MpRoomConfig config;
  config.name = std::move(name);
  config.map = "Seoul";
  config.mode = std::move(mode);
  config.maxPlayers = maxPlayers;
  config.respawn = true;
  config.targetKills = targetKills;
  config.realisticFlight = false;
  return config;
}

bool TwoInRoom(const IMpLobbyClient& client) {
  // Null while the client is in no room, which counts as not ready.
  const auto* now = client.CurrentRoom();
  return now && now->players.size() >= 2 && now->AllTeamsAssigned() && now->AllInRoom();
}

}  // namespace velkor
