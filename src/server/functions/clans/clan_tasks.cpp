// A clan's weekly pool of tasks: the points its members add, or the matches they finish, within an hourly limit, and
// the rewards of a completed task.

#include <variant>

#include <fmt/format.h>

#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/clans/clan_rules.h"
#include "server/functions/clans/clan_store.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/leaderboards/statistics_store.h"
#include "server/functions/tasks/task_rules.h"
#include "server/store/store.h"

namespace velkor::server::clans {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

// ---- tasks ----

const Json& TaskPool(const ServerContent& content) { return content.File("clan_tasks"); }

const Json* FindTask(const ServerContent& content, std::string_view taskId) {
  for (const Json& task : TaskPool(content)["Tasks"].Items()) {
    if (task["ID"].StringOr() == taskId && !taskId.empty()) return &task;
  }
  return nullptr;
}

/// The clan's pool in the current week: a pool of an earlier week begins anew first.
void OpenPool(Transaction& db, std::string_view clanId) {
  const auto week = WeekOf(NowMs());
  const auto row = db.QueryOne("SELECT period FROM clan_task_pools WHERE clan_id = ?", {clanId});
  if (row && row->Int(0) == week) return;
  db.Execute("DELETE FROM clan_task_points WHERE clan_id = ?", {clanId});
  db.Execute(
      "INSERT INTO clan_task_pools (clan_id, period) VALUES (?, ?) ON CONFLICT (clan_id) DO UPDATE SET period = "
      "excluded.period",
      {clanId, week});
}

/// A task that the members' finished matches move, and no point of their own.
bool FedByMatches(const Json& task) { return task["Feed"].IsObject(); }

/// A task of the clan's pool in the shared task form: counted in steps, with the clan's reward and the member's.
Json TaskRecord(Transaction& db, const Json& task, std::string_view clanId) {
  const auto id = task["ID"].StringOr();
  const auto row =
      db.QueryOne("SELECT points, completed FROM clan_task_points WHERE clan_id = ? AND task_id = ?", {clanId, id});
  const auto points = row ? row->Int(0) : 0;
  const bool completed = row && row->Int(1) != 0;
  auto granted = Json::Array();
  if (completed) granted.Push(0);
  auto record = Json::Object({{"ID", id},
                              {"Title", task["TitleKey"].StringOr()},
                              {"Description", task["DescriptionKey"].StringOr()},
                              {"PoolID", "clan"},
                              {"Type", 1},
                              {"Steps", task["TargetPoints"].Int64Or(1)},
                              {"Reward", task["ClanReward"]},
                              {"TaskState", Json::Object({{"IsComplete", completed},
                                                          {"CurrentStep", points},
                                                          {"Rewarded", completed},
                                                          {"IsAvailable", true},
                                                          {"TierIndex", 0},
                                                          {"GrantedRewards", std::move(granted)}})},
                              {"Weight", task["Weight"].Int64Or(1)},
                              {"ProfileReward", task["ProfileReward"]}});
  // A task that the members' matches move says so, as a player's does, so that the row offers no point of its own.
  if (FedByMatches(task)) {
    record.Set("CustomDataClassName", std::string(MATCH_FEED_DATA));
    record.Set("CustomRawData", task["Feed"].Dump());
  }
  return record;
}

std::int64_t PointsAddedThisHour(Transaction& db, std::string_view profileId, std::int64_t now) {
  const auto recent =
      db.QueryOne("SELECT COALESCE(SUM(amount), 0) FROM clan_task_grants WHERE profile_id = ? AND granted_ms > ?",
                  {profileId, now - hourMs});
  return recent ? recent->Int(0) : 0;
}

/// Adds the member's points to the task, up to its target, and pays its rewards when they complete it.
Json AddPoints(Transaction& db, const ServerContent& content, const Json& task, std::string_view clanId,
               std::string_view profileId, std::int64_t points, std::int64_t now) {
  db.Execute("INSERT INTO clan_task_grants (clan_id, profile_id, granted_ms, amount) VALUES (?, ?, ?, ?)",
             {clanId, profileId, now, points});
  OpenPool(db, clanId);
  const auto id = task["ID"].StringOr();
  const auto target = task["TargetPoints"].Int64Or(1);
  db.Execute(
      "INSERT INTO clan_task_points (clan_id, task_id, points, completed) VALUES (?, ?, 0, 0) ON CONFLICT DO NOTHING",
      {clanId, id});
  db.Execute(
      "UPDATE clan_task_points SET points = CASE WHEN points + ? > ? THEN ? ELSE points + ? END WHERE clan_id = ? "
      "AND task_id = ?",
      {points, target, target, points, clanId, id});
  // The point that completes the task marks it, in the same statement that tests it: it pays once.
  const bool completed =
      db.Execute(
          "UPDATE clan_task_points SET completed = 1 WHERE clan_id = ? AND task_id = ? AND completed = 0 "
          "AND points >= ?",
          {clanId, id, target}) == 1;
  auto reply =
      Json::Object({{"Task", TaskRecord(db, task, clanId)}, {"CompleteTask", completed}, {"CompleteTier", completed}});
  if (completed) {
    PayReward(db, content, clanId, task["ClanReward"]);
    reply.Set("RewardResult", PayReward(db, content, profileId, task["ProfileReward"]));
  }
  return reply;
}

Json TaskList(FunctionCall& call, std::string_view clanId) {
  auto tasks = Json::Array();
  for (const Json& task : TaskPool(call.content)["Tasks"].Items()) tasks.Push(TaskRecord(call.db, task, clanId));
  return Json::Object({{"Tasks", std::move(tasks)}, {"NextResetDate", IsoTime(WeekStartMs(WeekOf(NowMs()) + 1))}});
}

// Reading the pool may begin it anew for the week, so it runs as a write.
Json GetTasksForClan(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  OpenPool(call.db, clanId);
  return TaskList(call, clanId);
}

Json ResetClanTasks(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& [clan, membership] = std::get<Acting>(acting);
  if (membership.roleId != AdminRoleID) return NotEnoughRights();
  OpenPool(call.db, clan.clanId);
  call.db.Execute("DELETE FROM clan_task_points WHERE clan_id = ?", {clan.clanId});
  return TaskList(call, clan.clanId);
}

Json AddClanTaskPoints(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID", Permission::ADD_TASKS_POINTS);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  const auto& p = call.parameter;
  const auto* task = FindTask(call.content, p["TaskID"].StringOr());
  if (!task) return FunctionError(ErrorCode::TASK_ID_NOT_FOUND, "There is no such task", ServiceError::NotFound);
  if (FedByMatches(*task)) {
    return FunctionError(ErrorCode::ACTION_BLOCKED, "The members' matches move this task", ServiceError::InvalidParams);
  }
  // A member adds to the pool; setting a task's points is nobody's.
  if (p["Method"].IntOr(0) != 0) return InvalidInput("Points are only added");
  const auto perCall = TaskPool(call.content)["MaxPointsPerCall"].Int64Or(1);
  const auto& field = p["Points"];
  const auto points = field.Int64Or(0);
  if (!field.IsInteger() || points < 1 || points > perCall) {
    return InvalidInput(fmt::format("\"Points\" is a whole number from 1 to {}", perCall));
  }
  const auto now = NowMs();
  const auto perHour = TaskPool(call.content)["MemberPointsPerHour"].Int64Or(perCall);
  if (!call.caller.isOperator && PointsAddedThisHour(call.db, call.caller.profileId, now) + points > perHour) {
    return FunctionError(ErrorCode::INVALID_INPUT, fmt::format("A member adds at most {} points in an hour", perHour),
                         ServiceError::TooManyRequests);
  }
  return AddPoints(call.db, call.content, *task, clanId, call.caller.profileId, points, now);
}

const RegisterFunction registrations[] = {
    {"GetTasksForClan", Access::Player, &GetTasksForClan, Storage::Writes},
    {"AddClanTaskPoints", Access::Player, &AddClanTaskPoints, Storage::Writes},
    {"ResetClanTasks", Access::Player, &ResetClanTasks, Storage::Writes},
};

}  // namespace
}  // namespace velkor::server::clans

namespace velkor::server {

void FeedClanTasks(Transaction& db, const ServerContent& content, std::string_view profileId, const Json& stats) {
  using namespace clans;
  const auto membership = ClanOfProfile(db, profileId);
  if (!membership) return;
  const auto now = NowMs();
  const auto perHour =
      TaskPool(content)["MemberPointsPerHour"].Int64Or(TaskPool(content)["MaxPointsPerCall"].Int64Or(1));
  for (const Json& task : TaskPool(content)["Tasks"].Items()) {
    if (!FedByMatches(task)) continue;
    const auto left = perHour - PointsAddedThisHour(db, profileId, now);
    const auto points = std::min(MatchContribution(task, stats), left);
    if (points > 0) AddPoints(db, content, task, membership->clanId, profileId, points, now);
  }
}

}  // namespace velkor::server
