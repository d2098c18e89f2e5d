#pragma once

// The arithmetic of a task, on plain values: where a count of points stands on a task's steps or tiers, what a match
// adds to a task that counts matches, and which rewards are due. A task definition is the content's record:
//
//   {"ID": "ace", "Title": "Achievement-Ace", "Type": "TIERED", "Tiers": [{"Steps": 5, "Reward": {...}}, ...],
//    "Feed": {"Stat": "airKills", "Mode": "Air2AirBattle", "Won": true}, "LockLevel": 5, "LevelFilter":
//    "EQUAL_OR_LESS"}
//
// "Type" is ONE_SHOT (done at one point), STEPS ("Steps" points) or TIERED (each tier its own "Steps", counted after
// the tiers before it). "Feed" names the statistic of a match report that adds to the task, with the mode it must be
// played in and whether only a won match counts; "matches" counts one for every match. A task with "ClientPoints"
// takes points from the game itself; any other takes points only from matches.

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "engine/base/json.h"

namespace velkor::server {

enum class TaskKind { OneShot = 0, Steps = 1, Tiered = 2 };

/// The custom data class of a task record that only matches move; its data is the task's "Feed".
constexpr std::string_view MATCH_FEED_DATA = "MatchFeed";

/// Where a count of points stands on a task.
struct TaskStanding {
  int tiersDone = 0;       ///< tiers complete; for a task without tiers, 1 once it is complete
  int tierIndex = 0;       ///< the tier being worked on, the last once all are done
  std::int64_t step = 0;   ///< points within that tier, or within the task
  std::int64_t steps = 1;  ///< points that tier, or the task, asks for
  bool complete = false;
};

TaskKind KindOf(const Json& task);
/// The points each tier asks for, in order; one entry for a task without tiers.
std::vector<std::int64_t> TierSteps(const Json& task);
/// The points that complete the whole task.
std::int64_t TotalSteps(const Json& task);
TaskStanding StandingOf(const Json& task, std::int64_t points);

/// The count after a change: added (`update` false) or set, and kept within 0 and the task's total.
std::int64_t ChangedPoints(const Json& task, std::int64_t points, std::int64_t change, bool update);

/// What one match report adds to a task: 0 for a task that no match feeds, a match of another mode, or a lost one
/// where only won ones count.
std::int64_t MatchContribution(const Json& task, const Json& stats);

/// Whether a player of `level` is kept out by the task's "LockLevel" and "LevelFilter" (0 at least, 1 exactly, 2 at
/// most, or their names). A task without "LockLevel" keeps nobody out.
bool LevelLocks(const Json& task, int level);

/// The tiers (0 for a task without tiers) whose reward is due at `points` and not in `granted`, in order.
std::vector<int> DueRewards(const Json& task, std::int64_t points, const std::set<int>& granted);
/// The reward of a tier (of the task itself when it has no tiers); null when it gives nothing.
const Json& TierReward(const Json& task, int tier);
/// Two rewards in one: item lists one after the other, currencies summed by code.
Json MergeRewards(const Json& a, const Json& b);

/// The task as the game reads it (the shared task record), with the player's state.
Json TaskRecord(const Json& task, std::string_view poolId, std::int64_t points, const std::set<int>& granted,
                int level);

/// An enumeration of a body or of the content, given as its number or its name in any letter case; `fallback` when it
/// is neither.
int EnumValue(const Json& value, std::initializer_list<std::string_view> names, int fallback);

}  // namespace velkor::server
