#pragma once

#include "engine/base/vector.h"

// Where a fighter points its nose when it chases another.

namespace velkor {

struct Motion {
  Vec3 position;
  Vec3 velocity;
  Vec3 forward;
};

/// Where the enemy will be when a round gets there; where it is, if no round could within five seconds.
Vec3 LeadPoint(const Motion& own, const Motion& enemy, float bulletSpeed);

/// A second's flight behind the enemy, so as not to overshoot its turn.
Vec3 LagPoint(const Motion& enemy);

}  // namespace velkor
