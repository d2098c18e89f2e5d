#pragma once

#include <span>

#include "game/ai/flight/attitude.h"

namespace velkor {

/// How an aircraft flies for the next few seconds: on as it is, in a level turn at its present rate.
struct Track {
  Vec3 position;
  Vec3 velocity;
  float turnRate = 0;  ///< rad/s about the world's up axis, as an angular velocity
};

/// Where two aircraft that hold their turns pass nearest to each other within `lookTime` seconds from now.
struct ClosestApproach {
  float time = 0;  ///< seconds from now
  float distance = 0;
  float heightAbove = 0;  ///< metres that the first of the two is then above the second
};

/// Where two pass nearest. If they come nearer than `within`, that is exactly where; if not, it may be only as near as
/// they come before it is plain that they never will, which is found out sooner.
ClosestApproach ClosestApproachOf(const Track& own, const Track& other, float lookTime, float within = INF);

/// Seconds ahead in which a pass too near is looked for. Beyond them, the changes of turn that a track leaves out tell
/// more.
inline constexpr float TRAFFIC_LOOK_TIME = 6;

/// False for one too far off to come near in the `lookTime` seconds ahead, whatever the two do.
bool MayComeNear(const Track& own, const Track& other, float lookTime = TRAFFIC_LOOK_TIME);

/// What an aircraft does about others that would pass too near it within a few seconds. Of two that both keep this
/// rule each does the opposite of the other: the one that would be the higher where they pass climbs, and the lower
/// keeps below it, so that one diving through the other's height goes on below it. One with traffic above and below
/// holds its height.
enum class Separation { None, Climb, Descend, Hold };

Separation SeparationFrom(const Track& own, std::span<const Track> others, float lookTime = TRAFFIC_LOOK_TIME);

/// `command` with its pitch and power changed to keep clear. It goes down, or holds its height, only where
/// `heightAboveGround` leaves room.
AttitudeCommand Separated(AttitudeCommand command, Separation separation, float heightAboveGround);

/// The same for one that chases a point: `point` raised or lowered, about the aircraft at `position`, so that the line
/// to it climbs, sinks or keeps level as a command's pitch would.
Vec3 Separated(Vec3 point, Vec3 position, Separation separation, float heightAboveGround);

}  // namespace velkor
