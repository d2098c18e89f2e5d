#pragma once

#include "bake/map/site.h"

namespace velkor::bake {

/// Adds the recipe's roads, and cuts and banks the near terrain so that they run smoothly.
void GradeRoads(Site& site);

/// Keeps buildings and trees off a road.
void ClaimRoad(Site& site, const RoadSpec& road);

/// Lays the surface of every road on the finished near terrain, with bridges over water.
void PaveRoads(Site& site);

/// Lays water in the river beds. A map with a sea needs none.
void FloodRivers(Site& site);

}  // namespace velkor::bake
