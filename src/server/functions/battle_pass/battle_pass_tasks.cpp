// The tasks of a battle pass: the pass's "Tasks" in content/server/battle_passes.json, open to a player whose
// tickets give task access, for the length of the pass's run. A ONE_SHOT task is done with one point, a STEPS task
// with its "Steps"; a task locked by level compares the player's level in the pass. A task with a "Feed" (as in the
// periodic tasks: the statistic of a match report, its mode, whether only a win counts) is moved by the matches the
// player finishes and takes no points from the game; any other takes them from the game. The reward is picked up
// once: the task's row marks it, and a second pickup finds the mark.

#include <algorithm>

#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/battle_pass/battle_pass_content.h"
#include "server/functions/battle_pass/battle_pass_progress.h"
#include "server/functions/cloud_function.h"
#include "server/functions/rewards/pay_reward.h"
#include "server/functions/store/store_content.h"
#include "server/functions/tasks/task_rules.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

enum class TaskType { ONE_SHOT = 0, STEPS = 1, TIERED = 2 };
enum class IntFilter { EQUAL_OR_GREATER = 0, EQUAL = 1, EQUAL_OR_LESS = 2 };

struct TaskPoints {
  std::int64_t points = 0;
  bool rewarded = false;
};

// The number of points that completes the task. It is never below 1, so a task with no points is
// never complete, even if "Steps" is 0 or negative. Types other than STEPS, TIERED among them,
// need one point.
std::int64_t StepsOf(const Json& task) {
  return static_cast<TaskType>(task["Type"].IntOr(0)) == TaskType::STEPS
             ? std::max<std::int64_t>(1, task["Steps"].Int64Or(1))
             : 1;
}

// The filter names the levels at which the task is open, so each case returns the opposite. With
// "LockLevel" 5 and EQUAL_OR_GREATER, level 4 is locked and level 5 is open. The level is the
// index from ReadProgress, counted from 0. An unknown filter value leaves the task open.
bool LockedByLevel(const Json& task, int level) {
  if (!task["IsLockedByLevel"].BoolOr(false)) return false;
  const int lock = task["LockLevel"].IntOr(0);
  switch (static_cast<IntFilter>(task["LevelFilter"].IntOr(0))) {
    case IntFilter::EQUAL_OR_GREATER: return level < lock;
    case IntFilter::EQUAL: return level != lock;
    case IntFilter::EQUAL_OR_LESS: return level > lock;
  }
  return false;
}

// Decides which of two sources moves the task, and the two exclude each other: FeedPassTasks skips
// a task for which this is false, and AddBattlePassTasksPoints refuses one for which it is true.
// "ClientPoints" hands a task that has a "Feed" back to the game.
bool FedByMatches(const Json& task) { return task["Feed"].IsObject() && !task["ClientPoints"].BoolOr(false); }

// Stores `points` as the new total, not as an addition, so the caller must read, add and cap
// first. An update leaves `rewarded` alone, so writing points cannot make a reward available
// again.
void WritePoints(Transaction& db, const PassProgress& progress, std::string_view profileId, std::string_view taskId,
                 std::int64_t points) {
  db.Execute(
      "INSERT INTO battle_pass_task_points (profile_id, pass_id, instance_id, task_id, points, rewarded) "
      "VALUES (?, ?, ?, ?, ?, 0) ON CONFLICT (profile_id, pass_id, instance_id, task_id) "
      "DO UPDATE SET points = excluded.points",
      {profileId, (*progress.pass)["ID"].StringOr(), progress.run.instanceId, taskId, points});
}

// A task without a row reads as zero points and not rewarded, so rows are needed only once points
// have been earned.
TaskPoints ReadPoints(Transaction& db, const PassProgress& progress, std::string_view profileId,
                      std::string_view taskId) {
  const auto row = db.QueryOne(
      "SELECT points, rewarded FROM battle_pass_task_points WHERE profile_id = ? AND "
      "pass_id = ? AND instance_id = ? AND task_id = ?",
      {profileId, (*progress.pass)["ID"].StringOr(), progress.run.instanceId, taskId});
  return row ? TaskPoints{row->Int(0), row->Bool(1)} : TaskPoints{};
}

// Builds the game's view of the task from a copy of its content plus the player's state. The
// caller passes in the points, so after a change it must hand over the updated values, not those
// it read before.
Json TaskRecord(const Json& task, const PassProgress& progress, const TaskPoints& points) {
  auto record = task;
  const auto steps = StepsOf(task);
  // The pass's own id stands in when it names no task pool.
  record.Set("PoolID", (*progress.pass)["TasksPoolID"].StringOr((*progress.pass)["ID"].StringOr()));
  if (!record.Has("Weight")) record.Set("Weight", 1);
  record.Erase("Feed");
  // The row offers no point of the player's own on a task that only matches move.
  if (FedByMatches(task)) {
    record.Set("CustomDataClassName", std::string(MATCH_FEED_DATA));
    record.Set("CustomRawData", task["Feed"].Dump());
  }
  // The stored points may exceed the steps if the content later lowers them: 7 points on a task
  // now needing 5 show as step 5 and complete. "IsAvailable" reflects the level lock alone, not
  // completion or pickup.
  record.Set("TaskState", Json::Object({{"IsComplete", points.points >= steps},
                                        {"CurrentStep", std::min(points.points, steps)},
                                        {"Rewarded", points.rewarded},
                                        {"IsAvailable", !LockedByLevel(task, progress.level)},
                                        {"TierIndex", 0},
                                        {"GrantedRewards", points.rewarded ? Json::Array({Json(0)}) : Json::Array()}}));
  return record;
}

// Borrows the pass and the task by pointer, so it must not outlive the content they belong to.
// `task` stays null when OpenTasks is called without `withTask`.
struct PassTask {
  const Json* pass = nullptr;
  const Json* task = nullptr;
  PassProgress progress;
};

/// The body's pass, open to the caller's tasks, and the body's task when `withTask`; or the error.
std::variant<PassTask, Json> OpenTasks(FunctionCall& call, bool withTask) {
  const auto passId = call.parameter["BattlePassID"].StringOr();
  const Json& pass = FindBattlePass(call.content, passId);
  if (pass.IsNull()) {
    return FunctionError(ErrorCode::BATTLE_PASS_NOT_FOUND, fmt::format("There is no battle pass \"{}\"", passId));
  }
  const auto now = NowMs();
  // Joins the player to an active run, so even listing the tasks can write a row. The same `now`
  // decides the run and the joining time.
  PassTask found{&pass, nullptr, ReadProgress(call.db, pass, call.TargetProfile(), now, true)};
  if (!found.progress.run.active) return FunctionError(ErrorCode::BATTLE_PASS_NOT_ACTIVE, "The pass has not begun");
  // Two separate conditions: the pass must have tasks switched on, and one of the player's
  // tickets, the free one included, must give access to them.
  if (!pass["TasksEnabled"].BoolOr(false) || !found.progress.access.tasks) {
    return FunctionError(ErrorCode::TASKS_NOT_AVAILABLE,
                         "Tasks is not enabled for you. Purchase ticket to unlock tasks");
  }
  if (!withTask) return found;
  const auto taskId = call.parameter["TaskID"].StringOr();
  // The search runs to the end, so if two tasks share an id the later one is used.
  for (const Json& task : pass["Tasks"].Items()) {
    if (task["ID"].StringOr() == taskId) found.task = &task;
  }
  if (!found.task) {
    return FunctionError(ErrorCode::TASK_ID_NOT_FOUND, fmt::format("The pass has no task \"{}\"", taskId),
                         ServiceError::NotFound);
  }
  return found;
}

// Lists every task of the pass, including locked and finished ones, whose state the record
// carries. The reset date is the end of the run, since points are stored per run.
Json GetBattlePassTasks(FunctionCall& call) {
  auto open = OpenTasks(call, false);
  if (auto* error = std::get_if<Json>(&open)) return std::move(*error);
  const auto& found = std::get<PassTask>(open);
  auto tasks = Json::Array();
  for (const Json& task : (*found.pass)["Tasks"].Items()) {
    tasks.Push(TaskRecord(task, found.progress,
                          ReadPoints(call.db, found.progress, call.TargetProfile(), task["ID"].StringOr())));
  }
  return Json::Object({{"Tasks", std::move(tasks)}, {"NextResetDate", IsoMoment(found.progress.run.endMs)}});
}

Json AddBattlePassTasksPoints(FunctionCall& call) {
  auto open = OpenTasks(call, true);
  if (auto* error = std::get_if<Json>(&open)) return std::move(*error);
  const auto& found = std::get<PassTask>(open);
  const auto profileId = call.TargetProfile();
  const Json& field = call.parameter["Points"];
  const auto steps = StepsOf(*found.task);
  // Anything but an integer becomes 0 and so fails the range check below, which gives missing,
  // fractional and textual values the same answer as a number out of range.
  const auto asked = field.IsInteger() ? field.AsInt64() : 0;
  // The upper bound also keeps the later addition small: both terms are at most `steps` by then.
  if (asked < 1 || asked > steps) {
    return FunctionError(ErrorCode::INVALID_INPUT, fmt::format("\"Points\" is a whole number from 1 to {}", steps),
                         ServiceError::InvalidParams);
  }
  if (LockedByLevel(*found.task, found.progress.level)) {
    return FunctionError(ErrorCode::REWARD_NOT_AVAILAVLE, "This task is not open at your level");
  }
  if (FedByMatches(*found.task)) {
    return FunctionError(ErrorCode::ACTION_BLOCKED, "This task counts what you do in matches",
                         ServiceError::NotAuthorized);
  }
  const auto taskId = (*found.task)["ID"].StringOr();
  auto points = ReadPoints(call.db, found.progress, profileId, taskId);
  // A finished task is refused instead of being written again, so past this line at least one
  // point is really added.
  if (points.points >= steps) return FunctionError(ErrorCode::TASK_ALREADY_COMPLETED, "This task is complete");
  // Surplus points are dropped. With 10 steps and 8 points stored, adding 5 gives 13, cut to 10,
  // and the task is complete.
  points.points = std::min(points.points + asked, steps);
  WritePoints(call.db, found.progress, profileId, taskId, points.points);
  const bool complete = points.points >= steps;
  // Completing a task pays nothing here, so "RewardResult" is empty; the reward waits for
  // PickupBattlePassTaskReward.
  return Json::Object({{"Task", TaskRecord(*found.task, found.progress, points)},
                       {"CompleteTask", complete},
                       {"CompleteTier", false},
                       {"RewardResult", Json()}});
}

Json PickupBattlePassTaskReward(FunctionCall& call) {
  auto open = OpenTasks(call, true);
  if (auto* error = std::get_if<Json>(&open)) return std::move(*error);
  const auto& found = std::get<PassTask>(open);
  const auto profileId = call.TargetProfile();
  const auto taskId = (*found.task)["ID"].StringOr();
  auto points = ReadPoints(call.db, found.progress, profileId, taskId);
  // Comes before the update so that a missing row is reported as an unfinished task. Since StepsOf
  // is at least 1, passing this check means a row with points exists, and an update that changes
  // no row can then only mean an earlier pickup.
  if (points.points < StepsOf(*found.task)) return FunctionError(ErrorCode::TASK_NOT_COMPLETE, "The task is not done");
  // Marks the reward before paying it. The `rewarded = 0` condition makes test and mark a single
  // statement, so of several pickups just one changes the row and goes on to the payment.
  if (call.db.Execute("UPDATE battle_pass_task_points SET rewarded = 1 WHERE profile_id = ? AND pass_id = ? AND "
                      "instance_id = ? AND task_id = ? AND rewarded = 0",
                      {profileId, (*found.pass)["ID"].StringOr(), found.progress.run.instanceId, taskId}) == 0) {
    return FunctionError(ErrorCode::TASK_ALREADY_REWARDED, "The task's reward was picked up");
  }
  // Brings the local copy in line with the row, so the returned task shows the pickup without
  // another read.
  points.rewarded = true;
  return Json::Object({{"Task", TaskRecord(*found.task, found.progress, points)},
                       {"CompleteTask", false},
                       {"CompleteTier", false},
                       {"RewardResult", PayPlayerReward(call.db, call.content, profileId, (*found.task)["Reward"])}});
}

// GetBattlePassTasks is registered as writing too, because OpenTasks may insert the player's
// progress row.
const RegisterFunction registrations[] = {
    {"GetBattlePassTasks", Access::Player, &GetBattlePassTasks, Storage::Writes},
    {"AddBattlePassTasksPoints", Access::Player, &AddBattlePassTasksPoints, Storage::Writes},
    {"PickupBattlePassTaskReward", Access::Player, &PickupBattlePassTaskReward, Storage::Writes},
};

}  // namespace

// Takes the time once, so that all passes are judged at the same moment.
void FeedPassTasks(Transaction& db, const ServerContent& content, std::string_view profileId, const Json& stats) {
  const auto now = NowMs();
  for (const Json& pass : BattlePasses(content)) {
    if (!pass["TasksEnabled"].BoolOr(false)) continue;
    // Reads without joining: a finished match does not create a progress row. Access still comes
    // from the free ticket and any tickets held, so points can be stored for a player who has not
    // joined.
    const auto progress = ReadProgress(db, pass, profileId, now, false);
    if (!progress.run.active || !progress.access.tasks) continue;
    for (const Json& task : pass["Tasks"].Items()) {
      // Tasks the game moves itself contribute 0 here and are skipped by the next line, along with
      // matches that add nothing.
      const auto added = FedByMatches(task) ? MatchContribution(task, stats) : 0;
      if (added <= 0 || LockedByLevel(task, progress.level)) continue;
      const auto taskId = task["ID"].StringOr();
      const auto points = ReadPoints(db, progress, profileId, taskId);
      const auto steps = StepsOf(task);
      // Writes only while the task is unfinished, and caps the total: 4 points plus 3 on a task of
      // 5 steps store 5. A finished task is left untouched.
      if (points.points < steps) WritePoints(db, progress, profileId, taskId, std::min(points.points + added, steps));
    }
  }
}

}  // namespace velkor::server
