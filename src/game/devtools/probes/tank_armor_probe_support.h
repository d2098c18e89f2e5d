#pragma once

#include <vector>

#include "engine/scene/ref.h"

namespace velkor {

class IUnit;

/// What the armour probe's steps share.
namespace ArmourProbe {

/// The stage's units; none without a stage.
std::vector<Ref<IUnit>> Units();

/// The point over the ground at `point`'s x and z.
Vec3 OnGround(Vec3 point, float height);

/// Puts a unit there, still, facing along `forward` with world up.
void Place(IUnit& unit, Vec3 at, Vec3 forward);

/// Switches the gunners' AI of every vehicle on `team` off or back on, so that only the probe fires at its target.
void HoldFire(int team, bool hold);

}  // namespace ArmourProbe
}  // namespace velkor
