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

ClosestApproach ClosestApproachOf(const Track& own, const Track& other, float lookTime);

/// False for one too far off to come near in the few seconds ahead, whatever the two do.
bool MayComeNear(const Track& own, const Track& other);

/// What an aircraft does about others that would pass too near it within a few seconds. Of two that both keep this
/// rule each does the opposite of the other: the one that would be the higher where they pass climbs, and the lower
/// keeps below it, so that one diving through the other's height goes on below it. One with traffic above and below
/// holds its height.
enum class Separation { None, Climb, Descend, Hold };

/// Which way it turns where it cannot keep clear by its height: the way that would take it further from all of them.
/// Two that would meet head on both turn right.
enum class Turn { None, Left, Right };

struct GiveWay {
  Separation separation = Separation::None;
  Turn turn = Turn::None;  ///< none unless there is traffic to keep clear of
};

/// `turning` is the way that it turns already, which it keeps while it has traffic to keep clear of: the others'
/// prediction of its path holds, and it does not weave.
GiveWay GiveWayTo(const Track& own, std::span<const Track> others, Turn turning = Turn::None);

/// `command` changed to keep clear: its pitch and power, and its bank where it can neither climb nor go down. It goes
/// down, or holds its height, only where `heightAboveGround` leaves room, and turns only above that height too.
AttitudeCommand Separated(AttitudeCommand command, GiveWay giveWay, float heightAboveGround);

}  // namespace velkor
