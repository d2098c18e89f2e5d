#pragma once

#include "engine/base/vector.h"
#include "game/ai/line_of_fire.h"

namespace velkor {

class IUnit;
class MissileORVA;

/// The way that a missile takes out to where it meets its target. A missile strikes whatever it meets on that way, so
/// a friend on it, or one about to cross it, is as good as hit: every AI that launches asks first.
class MissileCourse {
 public:
  /// Whether a friend of `shooter` stands on the straight way from `from` to where `missile`, launched now, meets
  /// `enemy`, or is about to cross it. Its speed on the way is reckoned as it reckons its own lead.
  bool FriendOnIt(const IUnit& shooter, Vec3 from, const IUnit& enemy, const MissileORVA& missile);

 private:
  /// A missile's course bows off the straight line to where it meets its target, by about this share of the way.
  static constexpr float SPREAD = 0.01f;
  static constexpr float CONE = 5;  ///< degrees about that line, for the friends that may cross it

  FriendsInReach _friends{/*munitionsInTheWay=*/false};  ///< of the last missile about to be launched
};

}  // namespace velkor
