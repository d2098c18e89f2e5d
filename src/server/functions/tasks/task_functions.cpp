// The player's achievements ("achievements": its "Tasks") and periodic tasks ("profile_tasks": its "Pools"), as the
// shared task records of the game. Matches feed them: each report of a finished match adds to the tasks that count
// what it names. The game adds points itself only to a task that says it may ("ClientPoints"); a reward is collected
// once, when it is due, and the row of each tier paid is the proof that a second collection is refused.
//
// A pool's set is drawn for one period of the player's own calendar (a day, a week, a month, a year, or all time),
// by the offset from universal time that the call sends, and kept with the offset it was drawn by; the next call
// after the period's end draws the next set. Progress and rewards belong to the period, so a fresh draw within it
// neither wipes what was done nor pays a task twice.

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>
#include <set>

#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/profile/profile_levels.h"
#include "server/functions/tasks/task_rules.h"
#include "server/functions/tasks/task_store.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

// `scope` is "achievements", or a pool's id with the start of its period: "daily:1767139200000".
const RegisterMigration taskTables{2800, "tasks", R"(
CREATE TABLE task_points (
  profile_id TEXT NOT NULL,
  scope TEXT NOT NULL,
  task_id TEXT NOT NULL,
  points BIGINT NOT NULL,
  PRIMARY KEY (profile_id, scope, task_id)
);
CREATE TABLE task_rewards (
  profile_id TEXT NOT NULL,
  scope TEXT NOT NULL,
  task_id TEXT NOT NULL,
  tier BIGINT NOT NULL,
  granted_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, scope, task_id, tier)
);
CREATE TABLE profile_task_sets (
  profile_id TEXT NOT NULL,
  pool_id TEXT NOT NULL,
  period_start_ms BIGINT NOT NULL,
  period_end_ms BIGINT NOT NULL,
  time_zone_ms BIGINT NOT NULL,
  task_ids TEXT NOT NULL,
  resets BIGINT NOT NULL,
  PRIMARY KEY (profile_id, pool_id)
)
)"};

constexpr std::string_view ACHIEVEMENTS_SCOPE = "achievements";
/// The farthest any place on earth is from universal time.
constexpr std::int64_t MAX_TIME_ZONE_MS = 14LL * 60 * 60 * 1000;
constexpr std::int64_t NO_END = std::numeric_limits<std::int64_t>::max();
/// The most tasks one multiple change may name.
constexpr int MAX_TASKS_PER_CHANGE = 32;

enum class Period { Day = 0, Week = 1, Month = 2, Year = 3, AllTime = 4 };

Json Refusal(ErrorCode code, std::string_view message, ServiceError svc = ServiceError::InvalidParams) {
  return FunctionError(code, message, svc);
}

int PlayerLevel(FunctionCall& call, std::string_view profileId) {
  return LevelOf(call.content, ProfileExperience(call.db, profileId));
}

// ---- progress ----

struct Progress {
  std::int64_t points = 0;
  std::set<int> granted;
};

Progress ReadProgress(Transaction& db, std::string_view profileId, std::string_view scope, std::string_view taskId) {
  Progress progress;
  if (const auto row = db.QueryOne("SELECT points FROM task_points WHERE profile_id = ? AND scope = ? AND task_id = ?",
                                   {profileId, scope, taskId})) {
    progress.points = row->Int(0);
  }
  for (const auto& row : db.Query("SELECT tier FROM task_rewards WHERE profile_id = ? AND scope = ? AND task_id = ?",
                                  {profileId, scope, taskId})) {
    progress.granted.insert(static_cast<int>(row.Int(0)));
  }
  return progress;
}

void WritePoints(Transaction& db, std::string_view profileId, std::string_view scope, std::string_view taskId,
                 std::int64_t points) {
  db.Execute(
      "INSERT INTO task_points (profile_id, scope, task_id, points) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (profile_id, scope, task_id) DO UPDATE SET points = excluded.points",
      {profileId, scope, taskId, points});
}

/// What the change of one task's points did, as the game reads it.
Json ChangeReply(const Json& task, std::string_view poolId, const Progress& before, std::int64_t points, int level) {
  const auto was = StandingOf(task, before.points);
  const auto now = StandingOf(task, points);
  const bool tiered = KindOf(task) == TaskKind::Tiered;
  return Json::Object({{"Task", TaskRecord(task, poolId, points, before.granted, level)},
                       {"CompleteTask", now.complete && !was.complete},
                       {"CompleteTier", tiered && now.tiersDone > was.tiersDone},
                       {"RewardResult", Json()}});
}

/// Adds or sets a task's points for a call of the game: only a task that takes points from the game, by a whole
/// number within the task, while the player's level lets him at it.
Json ChangeByGame(FunctionCall& call, const Json& task, std::string_view poolId, std::string_view scope,
                  const Json& pointsField, const Json& methodField) {
  const auto& profileId = call.caller.profileId;
  if (!task["ClientPoints"].BoolOr(false)) {
    return Refusal(ErrorCode::ACTION_BLOCKED, "This task counts what you do in matches", ServiceError::NotAuthorized);
  }
  const bool update = EnumValue(methodField, {"ADD", "UPDATE"}, -1) == 1;
  if (EnumValue(methodField, {"ADD", "UPDATE"}, -1) < 0)
    return Refusal(ErrorCode::INVALID_INPUT, "\"Method\" is 0 or 1");
  const auto total = TotalSteps(task);
  const auto change = pointsField.Int64Or(-1);
  if (!pointsField.IsInteger() || change < (update ? 0 : 1) || change > total) {
    return Refusal(ErrorCode::INVALID_INPUT,
                   fmt::format("\"Points\" is a whole number from {} to {}", update ? 0 : 1, total));
  }
  const int level = PlayerLevel(call, profileId);
  if (LevelLocks(task, level)) {
    return Refusal(ErrorCode::TASKS_NOT_AVAILABLE, "Your level keeps you from this task", ServiceError::NotAuthorized);
  }
  const auto before = ReadProgress(call.db, profileId, scope, task["ID"].StringOr());
  const auto points = ChangedPoints(task, before.points, change, update);
  WritePoints(call.db, profileId, scope, task["ID"].StringOr(), points);
  return ChangeReply(task, poolId, before, points, level);
}

/// Collects what is due of a task: each tier's row is written first, and only the tiers whose row is new are paid.
Json Collect(FunctionCall& call, const Json& task, std::string_view poolId, std::string_view scope) {
  const auto& profileId = call.caller.profileId;
  const auto taskId = task["ID"].StringOr();
  auto progress = ReadProgress(call.db, profileId, scope, taskId);
  const auto due = DueRewards(task, progress.points, progress.granted);
  if (due.empty()) {
    const bool taken = StandingOf(task, progress.points).complete;
    return taken ? Refusal(ErrorCode::TASK_ALREADY_REWARDED, "This reward was collected already")
                 : Refusal(ErrorCode::TASK_NOT_COMPLETE, "The task is not complete yet");
  }
  const auto now = NowMs();
  Json reward;
  for (const int tier : due) {
    if (call.db.Execute(
            "INSERT INTO task_rewards (profile_id, scope, task_id, tier, granted_ms) VALUES (?, ?, ?, ?, ?) "
            "ON CONFLICT DO NOTHING",
            {profileId, scope, taskId, static_cast<std::int64_t>(tier), now}) == 0) {
      continue;
    }
    progress.granted.insert(tier);
    reward = MergeRewards(reward, TierReward(task, tier));
  }
  if (reward.IsNull()) return Refusal(ErrorCode::TASK_ALREADY_REWARDED, "This reward was collected already");
  return Json::Object(
      {{"Task", TaskRecord(task, poolId, progress.points, progress.granted, PlayerLevel(call, profileId))},
       {"CompleteTask", false},
       {"CompleteTier", false},
       {"RewardResult", PayReward(call.db, call.content, profileId, reward)}});
}

// ---- achievements ----

std::span<const Json> Achievements(const ServerContent& content) {
  return content.File("achievements")["Tasks"].Items();
}

const Json* FindTask(std::span<const Json> tasks, std::string_view id) {
  if (id.empty()) return nullptr;
  for (const Json& task : tasks) {
    if (task["ID"].StringOr() == id) return &task;
  }
  return nullptr;
}

Json NoSuchTask() { return Refusal(ErrorCode::TASK_ID_NOT_FOUND, "There is no such task", ServiceError::NotFound); }

Json GetProfileAchievements(FunctionCall& call) {
  const auto& profileId = call.caller.profileId;
  const int state = EnumValue(call.parameter["State"], {"ALL", "ACTIVE", "COMPLETED"}, 0);
  const int level = PlayerLevel(call, profileId);
  auto tasks = Json::Array();
  for (const Json& task : Achievements(call.content)) {
    const auto progress = ReadProgress(call.db, profileId, ACHIEVEMENTS_SCOPE, task["ID"].StringOr());
    const bool complete = StandingOf(task, progress.points).complete;
    if ((state == 1 && complete) || (state == 2 && !complete)) continue;
    tasks.Push(TaskRecord(task, "", progress.points, progress.granted, level));
  }
  return Json::Object({{"Tasks", std::move(tasks)}, {"EntityLevel", level}, {"AutoReward", false}});
}

Json AddAchievementPoints(FunctionCall& call) {
  const auto* task = FindTask(Achievements(call.content), call.parameter["AchievementID"].StringOr());
  if (!task) return NoSuchTask();
  return ChangeByGame(call, *task, "", ACHIEVEMENTS_SCOPE, call.parameter["Points"], call.parameter["Method"]);
}

Json PickupAchievementReward(FunctionCall& call) {
  const auto* task = FindTask(Achievements(call.content), call.parameter["ID"].StringOr());
  if (!task) return NoSuchTask();
  return Collect(call, *task, "", ACHIEVEMENTS_SCOPE);
}

// What was paid stays paid: a reset takes the progress back to nothing, and a tier reached again pays nothing more.
Json ResetAchievement(FunctionCall& call) {
  const auto* task = FindTask(Achievements(call.content), call.parameter["ID"].StringOr());
  if (!task) return NoSuchTask();
  const auto& profileId = call.caller.profileId;
  const auto id = (*task)["ID"].StringOr();
  WritePoints(call.db, profileId, ACHIEVEMENTS_SCOPE, id, 0);
  const auto progress = ReadProgress(call.db, profileId, ACHIEVEMENTS_SCOPE, id);
  return Json::Object({{"Task", TaskRecord(*task, "", 0, progress.granted, PlayerLevel(call, profileId))},
                       {"CompleteTask", false},
                       {"CompleteTier", false},
                       {"RewardResult", Json()}});
}

Json GetAchievementsBadge(FunctionCall& call) {
  int count = 0;
  for (const Json& task : Achievements(call.content)) {
    const auto progress = ReadProgress(call.db, call.caller.profileId, ACHIEVEMENTS_SCOPE, task["ID"].StringOr());
    if (!DueRewards(task, progress.points, progress.granted).empty()) ++count;
  }
  return Json::Object({{"Count", count}});
}

// ---- periodic tasks ----

const Json* FindPool(const ServerContent& content, std::string_view poolId) {
  return FindTask(content.File("profile_tasks")["Pools"].Items(), poolId);
}

struct Bounds {
  std::int64_t startMs = 0;
  std::int64_t endMs = NO_END;
};

/// The period of the player's calendar that `nowMs` falls in, by his offset from universal time.
Bounds PeriodOf(Period period, std::int64_t nowMs, std::int64_t zoneMs) {
  using namespace std::chrono;
  const auto localDay = sys_days(floor<days>(milliseconds(nowMs + zoneMs)));
  const auto toMs = [zoneMs](sys_days day) {
    return duration_cast<milliseconds>(day.time_since_epoch()).count() - zoneMs;
  };
  const year_month_day date(localDay);
  switch (period) {
    case Period::Day: return {toMs(localDay), toMs(localDay + days(1))};
    case Period::Week: {
      const auto monday = localDay - (weekday(localDay) - Monday);
      return {toMs(monday), toMs(monday + days(7))};
    }
    case Period::Month: {
      const auto first = date.year() / date.month() / 1;
      return {toMs(sys_days(first)), toMs(sys_days(first + months(1)))};
    }
    case Period::Year: {
      const auto first = date.year() / January / 1;
      return {toMs(sys_days(first)), toMs(sys_days(first + years(1)))};
    }
    case Period::AllTime: break;
  }
  return {};
}

std::int64_t TimeZoneOf(const Json& field) {
  return field.IsInteger() ? std::clamp(field.AsInt64(), -MAX_TIME_ZONE_MS, MAX_TIME_ZONE_MS) : 0;
}

/// `count` tasks of the pool, drawn by weight without repeats: first from those that the player's level lets him at
/// and that are not in `avoid`, then from the others that his level lets him at, and only then from the locked ones.
std::vector<std::string> Draw(const Json& pool, const std::set<std::string>& avoid, int level) {
  const auto count = std::max<std::int64_t>(0, pool["DailyTasksCount"].Int64Or(3));
  static thread_local std::mt19937_64 chance{std::random_device{}()};
  const auto rank = [&](const Json& task) {
    if (LevelLocks(task, level)) return 2;
    return avoid.contains(task["ID"].StringOr()) ? 1 : 0;
  };
  std::vector<std::string> drawn;
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<const Json*> left;
    for (const Json& task : pool["Tasks"].Items()) {
      if (rank(task) == pass && std::ranges::find(drawn, task["ID"].StringOr()) == drawn.end()) left.push_back(&task);
    }
    while (static_cast<std::int64_t>(drawn.size()) < count && !left.empty()) {
      std::vector<double> weights;
      weights.reserve(left.size());
      for (const Json* task : left) {
        weights.push_back(static_cast<double>(std::max<std::int64_t>(1, (*task)["Weight"].Int64Or(1))));
      }
      std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
      const auto index = pick(chance);
      drawn.push_back((*left[index])["ID"].StringOr());
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  return drawn;
}

struct TaskSet {
  std::string scope;
  Bounds bounds;
  std::vector<std::string> taskIds;
  std::int64_t resets = 0;
};

std::string ScopeOf(std::string_view poolId, const Bounds& bounds) {
  return fmt::format("{}:{}", poolId, bounds.startMs);
}

void WriteSet(Transaction& db, std::string_view profileId, std::string_view poolId, const TaskSet& set,
              std::int64_t zoneMs) {
  auto ids = Json::Array();
  for (const auto& id : set.taskIds) ids.Push(id);
  db.Execute(
      "INSERT INTO profile_task_sets (profile_id, pool_id, period_start_ms, period_end_ms, time_zone_ms, task_ids, "
      "resets) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (profile_id, pool_id) DO UPDATE SET period_start_ms = "
      "excluded.period_start_ms, period_end_ms = excluded.period_end_ms, time_zone_ms = excluded.time_zone_ms, "
      "task_ids = excluded.task_ids, resets = excluded.resets",
      {profileId, poolId, set.bounds.startMs, set.bounds.endMs, zoneMs, ids.Dump(), set.resets});
}

/// The player's set of the pool for the current period, drawn when the last one has run out. A call that carries no
/// offset of its own (`zoneMs` none) goes by the one the set was drawn with.
TaskSet OpenSet(Transaction& db, const ServerContent& content, std::string_view profileId, const Json& pool,
                std::optional<std::int64_t> zoneMs) {
  const auto poolId = pool["ID"].StringOr();
  const auto row = db.QueryOne(
      "SELECT period_start_ms, period_end_ms, time_zone_ms, task_ids, resets FROM profile_task_sets WHERE "
      "profile_id = ? AND pool_id = ?",
      {profileId, poolId});
  const auto now = NowMs();
  if (row && now < row->Int(1)) {
    TaskSet set{"", {row->Int(0), row->Int(1)}, {}, row->Int(4)};
    set.scope = ScopeOf(poolId, set.bounds);
    const auto ids = Json::Parse(row->Text(3));
    for (const Json& id : ids.Items()) set.taskIds.push_back(id.StringOr());
    return set;
  }
  const auto period =
      static_cast<Period>(EnumValue(pool["UpdatePeriod"], {"Day", "Week", "Month", "Year", "AllTime"}, 0));
  auto zone = zoneMs.value_or(row ? row->Int(2) : 0);
  auto bounds = PeriodOf(period, now, zone);
  // A new offset may move the player's midnight, but never so far that the next period begins before the last one
  // ended: otherwise a player who changed his clock back and forth would draw two sets a day.
  if (row && bounds.startMs < row->Int(1)) {
    zone = row->Int(2);
    bounds = PeriodOf(period, now, zone);
  }
  const int level = LevelOf(content, ProfileExperience(db, profileId));
  TaskSet set{"", bounds, Draw(pool, {}, level), 0};
  set.scope = ScopeOf(poolId, set.bounds);
  WriteSet(db, profileId, poolId, set, zone);
  return set;
}

Json ResetDateOf(const TaskSet& set) { return set.bounds.endMs == NO_END ? Json() : Json(IsoTime(set.bounds.endMs)); }

Json SetReply(FunctionCall& call, const Json& pool, const TaskSet& set) {
  const auto& profileId = call.caller.profileId;
  const auto poolId = pool["ID"].StringOr();
  const int level = PlayerLevel(call, profileId);
  auto tasks = Json::Array();
  for (const auto& id : set.taskIds) {
    const Json* task = FindTask(pool["Tasks"].Items(), id);
    if (!task) continue;  // withdrawn from the pool since the draw
    const auto progress = ReadProgress(call.db, profileId, set.scope, id);
    tasks.Push(TaskRecord(*task, poolId, progress.points, progress.granted, level));
  }
  return Json::Object({{"Tasks", std::move(tasks)}, {"NextResetDate", ResetDateOf(set)}});
}

/// The pool the call names, or the refusal.
std::variant<const Json*, Json> PoolOf(FunctionCall& call) {
  const Json* pool = FindPool(call.content, call.parameter["TasksPoolID"].StringOr());
  if (!pool) return Refusal(ErrorCode::TASKS_POOL_NOT_FOUND, "There is no such task pool", ServiceError::NotFound);
  return pool;
}

/// The task of the player's current set, or none when the set does not hold it.
const Json* TaskOfSet(const Json& pool, const TaskSet& set, std::string_view taskId) {
  if (std::ranges::find(set.taskIds, taskId) == set.taskIds.end()) return nullptr;
  return FindTask(pool["Tasks"].Items(), taskId);
}

Json GetProfileTasksPool(FunctionCall& call) {
  auto found = PoolOf(call);
  if (auto* refusal = std::get_if<Json>(&found)) return std::move(*refusal);
  const Json& pool = *std::get<const Json*>(found);
  auto tasks = Json::Array();
  for (const Json& task : pool["Tasks"].Items()) {
    auto record = TaskRecord(task, pool["ID"].StringOr(), 0, {}, 0);
    record.Set("TaskState", Json());
    tasks.Push(std::move(record));
  }
  return Json::Object({{"Tasks", std::move(tasks)}});
}

// Reading the set may draw the next one, so it runs as a write.
Json GetTasksForProfile(FunctionCall& call) {
  auto found = PoolOf(call);
  if (auto* refusal = std::get_if<Json>(&found)) return std::move(*refusal);
  const Json& pool = *std::get<const Json*>(found);
  return SetReply(call, pool,
                  OpenSet(call.db, call.content, call.caller.profileId, pool, TimeZoneOf(call.parameter["TimeZone"])));
}

Json AddProfileTaskPoints(FunctionCall& call) {
  auto found = PoolOf(call);
  if (auto* refusal = std::get_if<Json>(&found)) return std::move(*refusal);
  const Json& pool = *std::get<const Json*>(found);
  const auto set = OpenSet(call.db, call.content, call.caller.profileId, pool, TimeZoneOf(call.parameter["TimeZone"]));
  const Json* task = TaskOfSet(pool, set, call.parameter["TaskID"].StringOr());
  if (!task) return NoSuchTask();
  return ChangeByGame(call, *task, pool["ID"].StringOr(), set.scope, call.parameter["Points"],
                      call.parameter["Method"]);
}

Json AddProfileMuliplyTaskPoints(FunctionCall& call) {
  auto found = PoolOf(call);
  if (auto* refusal = std::get_if<Json>(&found)) return std::move(*refusal);
  const Json& pool = *std::get<const Json*>(found);
  const Json& pairs = call.parameter["ModifyPair"];
  if (!pairs.IsObject() || pairs.Size() < 1 || pairs.Size() > MAX_TASKS_PER_CHANGE) {
    return Refusal(ErrorCode::INVALID_INPUT, fmt::format("\"ModifyPair\" names 1 to {} tasks", MAX_TASKS_PER_CHANGE));
  }
  const auto set = OpenSet(call.db, call.content, call.caller.profileId, pool, TimeZoneOf(call.parameter["TimeZone"]));
  auto results = Json::Object();
  for (const auto& [taskId, points] : pairs.Members()) {
    const Json* task = TaskOfSet(pool, set, taskId);
    if (!task) return NoSuchTask();
    auto reply = ChangeByGame(call, *task, pool["ID"].StringOr(), set.scope, points, call.parameter["Method"]);
    // One refusal refuses the whole change: the call's transaction takes back what the others wrote.
    if (reply.Has("Error")) return reply;
    results.Set(taskId, std::move(reply));
  }
  return Json::Object({{"TasksResults", std::move(results)}});
}

Json PickupProfileTaskReward(FunctionCall& call) {
  auto found = PoolOf(call);
  if (auto* refusal = std::get_if<Json>(&found)) return std::move(*refusal);
  const Json& pool = *std::get<const Json*>(found);
  const auto set = OpenSet(call.db, call.content, call.caller.profileId, pool, std::nullopt);
  const Json* task = TaskOfSet(pool, set, call.parameter["TaskID"].StringOr());
  if (!task) return NoSuchTask();
  return Collect(call, *task, pool["ID"].StringOr(), set.scope);
}

// A fresh draw replaces the set within its period, as often as the content allows; the tasks drawn again keep what
// was done of them.
Json ResetProfileTasks(FunctionCall& call) {
  auto found = PoolOf(call);
  if (auto* refusal = std::get_if<Json>(&found)) return std::move(*refusal);
  const Json& pool = *std::get<const Json*>(found);
  const auto zone = TimeZoneOf(call.parameter["TimeZone"]);
  auto set = OpenSet(call.db, call.content, call.caller.profileId, pool, zone);
  const auto allowed = call.content.File("profile_tasks")["ResetsPerPeriod"].Int64Or(1);
  if (set.resets >= allowed && !call.caller.isOperator) {
    return Refusal(ErrorCode::TASKS_NOT_AVAILABLE,
                   fmt::format("New tasks can be drawn {} times until the next set", allowed),
                   ServiceError::NotAuthorized);
  }
  set.taskIds = Draw(pool, {set.taskIds.begin(), set.taskIds.end()}, PlayerLevel(call, call.caller.profileId));
  ++set.resets;
  WriteSet(call.db, call.caller.profileId, pool["ID"].StringOr(), set, zone);
  return SetReply(call, pool, set);
}

Json GetProfileTasksBadge(FunctionCall& call) {
  auto found = PoolOf(call);
  if (auto* refusal = std::get_if<Json>(&found)) return std::move(*refusal);
  const Json& pool = *std::get<const Json*>(found);
  const auto row = call.db.QueryOne(
      "SELECT period_start_ms, period_end_ms, task_ids FROM profile_task_sets WHERE profile_id = ? AND pool_id = ?",
      {call.caller.profileId, pool["ID"].StringOr()});
  // A badge only reads: a set that has run out, or none drawn yet, has nothing waiting.
  if (!row || NowMs() >= row->Int(1)) return Json::Object({{"Count", 0}});
  const auto scope = ScopeOf(pool["ID"].StringOr(), {row->Int(0), row->Int(1)});
  int count = 0;
  const auto ids = Json::Parse(row->Text(2));
  for (const Json& id : ids.Items()) {
    const Json* task = FindTask(pool["Tasks"].Items(), id.StringOr());
    if (!task) continue;
    const auto progress = ReadProgress(call.db, call.caller.profileId, scope, id.StringOr());
    if (!DueRewards(*task, progress.points, progress.granted).empty()) ++count;
  }
  return Json::Object({{"Count", count}});
}

const RegisterFunction registrations[] = {
    {"GetProfileAchievements", Access::Player, &GetProfileAchievements},
    {"AddAchievementPoints", Access::Player, &AddAchievementPoints, Storage::Writes},
    {"PickupAchievementReward", Access::Player, &PickupAchievementReward, Storage::Writes},
    {"ResetAchievement", Access::Player, &ResetAchievement, Storage::Writes},
    {"GetAchievementsBadge", Access::Player, &GetAchievementsBadge},
    {"GetProfileTasksPool", Access::Player, &GetProfileTasksPool},
    {"GetTasksForProfile", Access::Player, &GetTasksForProfile, Storage::Writes},
    {"AddProfileTaskPoints", Access::Player, &AddProfileTaskPoints, Storage::Writes},
    {"AddProfileMuliplyTaskPoints", Access::Player, &AddProfileMuliplyTaskPoints, Storage::Writes},
    {"PickupProfileTaskReward", Access::Player, &PickupProfileTaskReward, Storage::Writes},
    {"ResetProfileTasks", Access::Player, &ResetProfileTasks, Storage::Writes},
    {"GetProfileTasksBadge", Access::Player, &GetProfileTasksBadge},
};

}  // namespace

void FeedMatch(Transaction& db, const ServerContent& content, std::string_view profileId, const Json& stats) {
  const int level = LevelOf(content, ProfileExperience(db, profileId));
  const auto feed = [&](const Json& task, std::string_view scope) {
    const auto added = MatchContribution(task, stats);
    if (added <= 0 || LevelLocks(task, level)) return;
    const auto id = task["ID"].StringOr();
    const auto before = ReadProgress(db, profileId, scope, id);
    WritePoints(db, profileId, scope, id, ChangedPoints(task, before.points, added, false));
  };
  for (const Json& task : Achievements(content)) feed(task, ACHIEVEMENTS_SCOPE);
  for (const Json& pool : content.File("profile_tasks")["Pools"].Items()) {
    const auto set = OpenSet(db, content, profileId, pool, std::nullopt);
    for (const auto& id : set.taskIds) {
      if (const Json* task = FindTask(pool["Tasks"].Items(), id)) feed(*task, set.scope);
    }
  }
}

}  // namespace velkor::server
