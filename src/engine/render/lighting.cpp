/*
 * Current builds its WorldLocal holder on the first call and reuses it.
 */
#include "engine/render/lighting.h"

#include "engine/scene/world_local.h"

namespace velkor {

Lighting& Lighting::Current() {
  static WorldLocal<Lighting> current;
  return *current;
}

}  // namespace velkor
