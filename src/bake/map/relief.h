#pragma once

#include "bake/map/land.h"
#include "bake/map/map_spec.h"

namespace velkor::bake {

/// The land as nature left it: hills, mountains and their gullies, coasts and river beds. Water stands at height 0.
Land ShapeLand(const MapSpec& spec);

}  // namespace velkor::bake
