/*
 * Helpers that take a probe into a match or its replay and find the units it needs there. The two
 * coroutines poll a condition against a deadline, so a match or replay that does not come about
 * ends in false instead of an endless wait.
 */
#include "game/devtools/probes/probe_match.h"

#include "engine/scene/clock.h"
#include "game/core/match_events.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/replay/runtime/game_replay_manager.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/player.h"

namespace velkor {

Task<bool> StartProbeMatch(MatchRequest request, float limit) {
  const float giveUpAt = Time::Now() + limit;
  // One deadline covers both waits: with a limit of 120, a load of 100 s leaves 20 s for the
  // match.
  co_await Until([giveUpAt] { return (Velkor::Instance && Velkor::Instance->IsLoaded()) || Time::Now() > giveUpAt; });
  co_await NextFrame();  // after the program has made its own choices for the first match
  if (!Velkor::Instance || !Velkor::Instance->IsLoaded()) co_return false;
  bool ready = false;
  // Connected before the request, so a signal raised during Start is not missed.
  const Connection connection = MatchEvents::Get().matchReady.Connect([&ready] { ready = true; });
  request.Start();
  co_await Until([&] { return ready || Time::Now() > giveUpAt; });
  co_return ready;
}

Task<bool> OpenMatchReplay(float limit) {
  if (UIStateManager::Instance) UIStateManager::Instance->OpenPanel("Replay");
  // Real time keeps running while game time is paused, so the limit still applies then.
  const double giveUpAt = Time::RealNow() + limit;
  const auto playing = [] { return GameReplayManager::Instance && GameReplayManager::Instance->IsReplaying(); };
  co_await Until([&] { return playing() || Time::RealNow() > giveUpAt; });
  co_await NextFrame();
  co_return playing();
}

AirOpponents FindAirOpponents() {
  AirOpponents found{.player = Player::CurrentUnit()};
  if (!found.player) return found;
  const auto seat = found.player->seatSystem ? found.player->seatSystem->GetPlayerSeat() : nullptr;
  found.weapons = seat ? seat->argumentedWeaponSystem : nullptr;
  float nearest = INF;
  for (const auto& unit : Stage::Instance ? Stage::Instance->AllUnits() : std::vector<Ref<IUnit>>{}) {
    if (!unit || !unit->IsAlive() || unit->team == found.player->team || unit->GetUnitType() != UnitType::Air) continue;
    const float distance = Distance(unit->Position(), found.player->Position());
    // Strictly nearer, so of two at equal distance the first listed stays.
    if (distance < nearest) std::tie(found.enemy, nearest) = std::pair(unit, distance);
  }
  return found;
}

}  // namespace velkor
