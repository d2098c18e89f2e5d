#pragma once

#include "engine/scene/ref.h"
#include "engine/scene/task.h"
#include "game/core/match_request.h"

namespace velkor {

class ArgumentedWeaponSystem;
class IUnit;

/// Waits for the game to load, asks for the match as the menus would, and waits for the player to take over. False
/// when that has not happened within `limit` seconds of game time.
Task<bool> StartProbeMatch(MatchRequest request, float limit = 120);

/// Opens the replay of the match just played, as the player would from the pause screen, and waits until it plays.
/// False when it does not within `limit` seconds of real time.
Task<bool> OpenMatchReplay(float limit);

/// The player's unit and weapons in a match that has started, and the nearest living enemy jet. Each is empty when
/// there is none.
struct AirOpponents {
  Ref<IUnit> player;
  Ref<ArgumentedWeaponSystem> weapons;
  Ref<IUnit> enemy;
};
AirOpponents FindAirOpponents();

}  // namespace velkor
