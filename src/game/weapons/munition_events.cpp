/*
 * Hands out the munition signals from one holder, built on first use.
 */
#include "game/weapons/munition_events.h"

#include "engine/scene/world_local.h"

namespace velkor {

MunitionEvents& MunitionEvents::Get() {
  static WorldLocal<MunitionEvents> events;
  return *events;
}

}  // namespace velkor
