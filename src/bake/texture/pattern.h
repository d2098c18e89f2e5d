#pragma once

#include <cstdint>

#include "bake/common/grid.h"
#include "bake/recipe.h"

namespace velkor::bake {

using Field = Grid<float>;

/// A square of numbers, as one term of a texture's layer asks for it.
///
/// "Noise", "Ridged", "Billows", "Cracks", "Waves" and "Blades" tile, with "frequency" features to a side, and come
/// with a mean of 0 and a deviation of 1. "Disc", "Star" and "Band" fall from 1 in the middle to 0 at the edge.
Field MakePattern(const Recipe& term, int size, std::uint32_t seed);

/// How steeply the field rises along a step in pixels, with a mean of 0 and a deviation of 1.
Field SlopeOf(const Field& field, int stepX, int stepY);

}  // namespace velkor::bake
