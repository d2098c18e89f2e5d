#pragma once

#include <cstdint>

namespace velkor {

class RandomStream;

// The generator from which the procedural grids draw their nodes. It is shared by every level and grid system, so
// that a seed lays out the same nodes on each build; it is not the simulation's, which decoration must not move on.

RandomStream& ProceduralGridRandom();
void SeedProceduralGridRandom(std::int32_t seed);
/// From the low 32 bits of the local time in ticks of 100 ns, for a layout that differs from run to run.
void SeedProceduralGridRandomFromClock();

}  // namespace velkor
