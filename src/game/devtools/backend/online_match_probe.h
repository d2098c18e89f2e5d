#pragma once

// What the probes of an online match share: their start in the whole game, logged in with the network lobby, and the
// room that they open.

#include <chrono>
#include <string>

#include "engine/scene/task.h"
#include "game/multiplayer/lobby/mp_room.h"

namespace velkor {

class IMpLobbyClient;

/// How long a probe of an online match waits for the game to come up, and for each of its steps after.
inline constexpr auto ONLINE_PROBE_PATIENCE = std::chrono::seconds(150);

/// Loads the game's scene and waits until the game has come up logged in, with the network lobby. False when it has
/// not within `ONLINE_PROBE_PATIENCE`.
Task<bool> ComeUpOnline();

/// The probes' room on Seoul: arcade flight and respawns, for up to `maxPlayers`, won at `targetKills`.
MpRoomConfig ProbeRoom(std::string name, std::string mode, int maxPlayers, int targetKills);

/// Whether the client's room holds two members or more, each of them on a team and in the room, not in a match.
bool TwoInRoom(const IMpLobbyClient& client);

}  // namespace velkor
