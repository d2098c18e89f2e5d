/*
 * Holds one random stream per world, which callers draw from by reference and which seeding
 * replaces with a new one.
 */
#include "game/placement/visuals/procedural_grid_random.h"

#include <chrono>

#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

WorldLocal<RandomStream> stream;

}  // namespace

RandomStream& ProceduralGridRandom() { return *stream; }

// Goes through the unsigned type so that a negative seed is not sign-extended to 64 bits: -1
// becomes 4294967295.
void SeedProceduralGridRandom(std::int32_t seed) {
  *stream = RandomStream(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)));
}

void SeedProceduralGridRandomFromClock() {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  const auto local = Time::UtcNow() + Time::LocalOffset();
  const auto ticks = std::chrono::duration_cast<Ticks>(local.time_since_epoch()).count();
  SeedProceduralGridRandom(static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks)));
}

}  // namespace velkor
