#pragma once

#include "bake/map/cover.h"

namespace velkor::bake {

/// The "PFT2" file from which the game grows the map's trees: a near and a far density map, and the mix of kinds.
std::string EncodePlantedForest(const Site& site, const Covers& covers);

}  // namespace velkor::bake
