#pragma once

#include "bake/map/site.h"

namespace velkor::bake {

/// Levels the near terrain under the airfield.
void LevelAirfield(Site& site, const Placement& airfield);

/// On the finished terrain: a marked runway along the heading, a taxiway and an apron with its buildings to the right
/// of it, and the marker "RunwayStart".
void BuildAirfield(Site& site, const Placement& airfield);

/// Whether all of it lies on the part of the near terrain that is the map's own to shape.
bool AirfieldFits(const Land& land, const Placement& airfield);

}  // namespace velkor::bake
