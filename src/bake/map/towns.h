#pragma once

#include "bake/map/site.h"

namespace velkor::bake {

/// Adds the streets, gardens and buildings of every village and city, wherever the finished ground is still free.
void BuildTowns(Site& site);

}  // namespace velkor::bake
