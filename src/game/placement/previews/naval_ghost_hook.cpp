/*
 * Asks IsShip only after checking the definition and both callbacks, since calling an empty
 * std::function throws.
 */
#include "game/placement/previews/naval_ghost_hook.h"

#include "game/placement/objects/buildable_object_so.h"

namespace velkor {

float NavalGhostHook::AdjustGhostY(const Ref<BuildableObjectSO>& definition, float height) {
  if (!definition || !IsShip || !WaterLevel || !IsShip(definition)) return height;
  return WaterLevel();
}

}  // namespace velkor
