/*
 * Hands out the `MatchEvents` and `ReplayStatus` held for the world by two function-local
 * `WorldLocal` objects.
 */
#include "game/core/match_events.h"

#include "engine/scene/world_local.h"

namespace velkor {

MatchEvents& MatchEvents::Get() {
  static WorldLocal<MatchEvents> events;
  return *events;
}

ReplayStatus& ReplayStatus::Get() {
  static WorldLocal<ReplayStatus> status;
  return *status;
}

}  // namespace velkor
