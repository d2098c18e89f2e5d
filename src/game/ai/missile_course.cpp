#include "game/ai/missile_course.h"

#include "game/ai/flight/pursuit.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/missiles/missile_orva.h"

namespace velkor {
namespace {

Motion MotionOf(const IUnit& unit) { return {unit.Position(), unit.Velocity(), unit.Forward()}; }

}  // namespace

bool MissileCourse::FriendOnIt(const IUnit& shooter, Vec3 from, const IUnit& enemy, const MissileORVA& missile) {
  const float speed = Max(shooter.Velocity().Length() + missile.launchSpeed, missile.maxSpeed / 2);
  if (speed <= 0) return false;
  // That speed is the missile's through the world, with its carrier's already in it: the way starts at the rail, and
  // no more of the carrier's speed is added, as it would be to a round's.
  const Vec3 meet = LeadPoint({from, {}, shooter.Forward()}, MotionOf(enemy), speed);
  const float distance = Distance(from, meet);
  if (distance <= 0) return false;
  _friends.Gather(shooter, from, meet, {}, CONE, SPREAD, distance / speed);
  return _friends.InLineOfFire(shooter, from, (meet - from) / distance, meet, SPREAD, speed);
}

}  // namespace velkor
