#pragma once

#include <string_view>

#include "engine/base/quat.h"
#include "engine/scene/ref.h"

/// What both a mission and the console do to units. `caller` heads the line that a failure leaves in the log.
namespace velkor {

class IUnit;
class SceneObject;

namespace UnitOrders {

inline constexpr float MIN_WAY_HEIGHT = 450;  ///< absolute metres at which an AI aircraft patrols

/// With the crew, route and weapons that its type needs. The template holds a unit.
Ref<IUnit> Spawn(SceneObject& prefab, const Pose& pose, float wayHeight = MIN_WAY_HEIGHT,
                 std::string_view soldierWeapons = "");

/// "x,y,z;x,y,z", absolute, for a drone.
bool SetPath(Ref<IUnit> unit, std::string_view path, std::string_view caller);
bool SetHoldPosition(Ref<IUnit> unit, bool hold, std::string_view caller);
/// A vehicle's driver makes for that point, in the scene, at no more than `speed` m/s; as fast as it goes at 0.
bool SetObjective(Ref<IUnit> unit, Vec3 point, float speed, std::string_view caller);
/// A vehicle's gunners still turn to what they see, and fire nothing. A pilot flies his passes and releases nothing.
bool SetHoldFire(Ref<IUnit> unit, bool hold, std::string_view caller);

/// False for a unit that no fighter AI flies.
bool Dogfight(IUnit& unit);

/// Keeps station on the leader at `slot` (metres right, up and ahead in the leader's frame) until the leader is gone
/// or, unless it is already in a dogfight, until it meets an enemy aircraft. False for a unit that no fighter AI flies.
bool Formation(IUnit& unit, IUnit& leader, Vec3 slot);

/// By name, in any case.
void SetCombatMode(Ref<IUnit> unit, std::string_view mode);

}  // namespace UnitOrders
}  // namespace velkor
