#pragma once

#include "engine/base/vector.h"

namespace velkor {

class IUnit;

/// Whether a living friend of `gunner` stands where a burst from `muzzle`, whose guns point along `direction` (a unit
/// vector) and scatter by `spread` (metres a metre), at `aim` would strike it: on the way to the aim, or, when the aim
/// lies below the muzzle, on the ground beyond it, where the rounds that miss come down.
bool FriendInLineOfFire(const IUnit& gunner, Vec3 muzzle, Vec3 direction, Vec3 aim, float spread);

}  // namespace velkor
