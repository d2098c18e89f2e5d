#pragma once

#include "engine/scene/task.h"
#include "game/core/match_request.h"

namespace velkor {

/// Waits for the game to load, asks for the match as the menus would, and waits for the player to take over. False
/// when that has not happened within `limit` seconds of game time.
Task<bool> StartProbeMatch(MatchRequest request, float limit = 120);

}  // namespace velkor
