#pragma once

#include "bake/map/site.h"

namespace velkor::bake {

/// Adds the start and spawn points, and keeps buildings and trees off them. The terrain must be finished.
void PlaceStarts(Site& site);

/// Once everything is built: what is wrong with the points, if anything. Vehicles must be able to drive from the
/// player's start to every other, ships to sail likewise, and aircraft to fly straight at the origin.
std::optional<std::string> FindFaultInStarts(const Site& site);

}  // namespace velkor::bake
