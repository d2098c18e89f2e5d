/*
 * Carries the operations on the player's task pools to cloud functions and shapes the replies for
 * the callers. Module methods add the profile's id and call the adapter, which builds the body and
 * decides whether the device's time zone goes with it. Points changes, single or many, meet in
 * HandleChange, which applies rewards and raises events before it returns one task's result.
 * Pickups apply their reward on their own, with the event in another place. Nothing is cached
 * between calls, and Init must have set the profile and adapter pointers before the first one.
 */
#include "game/backend/social/tasks/qrv_profile_tasks_module.h"

#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/utils/date_utils.h"

namespace velkor::backend {
namespace {

/// A body of the pool, tasks, pickup, reset and badge calls; `timeZone` only where the player's day counts.
FunctionProfileTasksRequest TasksBody(const std::string& profileId, const std::string& poolId, bool timeZone,
                                      std::optional<std::string> taskId = std::nullopt) {
  // One builder serves five calls, so the fields that a call does not need keep a neutral value:
  // no task id, and a time zone of 0.
  FunctionProfileTasksRequest body;
  body.ProfileID = profileId;
  body.TaskID = std::move(taskId);
  body.TasksPoolID = poolId;
  // The offset is read anew for each request, so a changed device zone shows in the next call. A 0
  // is ambiguous in the body: it stands both for "not sent" and for a device on universal time.
  body.TimeZone = timeZone ? DateUtils::GetZoneOffset() : 0;
  return body;
}

// Reading the current set and drawing a fresh one are answered by the same reply type, so both use
// this conversion and report the renewal time in the same way.
FunctionHandlers TasksAnswer(TasksCallback<QRVGetTasksForProfileResult> done) {
  return FunctionUtils::Answer<QRVGetTasksForProfileResult, FunctionProfileTasksResult>(
      std::move(done), [](const FunctionProfileTasksResult& reply, QRVGetTasksForProfileResult& result) {
        // A missing list is turned into an empty one, while the reset date is passed on as the
        // reply has it.
        result.Tasks = reply.Tasks.value_or(std::vector<QRVProfileTask>{});
        result.ResetDate = reply.NextResetDate;
      });
}

}  // namespace

// ---- the adapter ----

void SvcProfileTasks::GetTasksPool(const std::string& profileId, const std::string& poolId, FunctionHandlers handlers) {
  // `false` leaves the zone at 0: this reads the pool as a whole, not the player's set for the
  // current period.
  Execute(CloudFunctions::GetProfileTasksPoolMethod, TasksBody(profileId, poolId, false), std::move(handlers));
}

void SvcProfileTasks::GetTasksForProfile(const std::string& profileId, const std::string& poolId,
                                         FunctionHandlers handlers) {
  Execute(CloudFunctions::GetTasksForProfileMethod, TasksBody(profileId, poolId, true), std::move(handlers));
}

// The task comes before the pool here, while the module's own methods take the pool first. Both
// are strings, so the compiler does not notice a swap.
void SvcProfileTasks::ModifyTasksPoint(const std::string& profileId, const std::string& taskId,
                                       const std::string& poolId, int points, ModifyMethod method,
                                       FunctionHandlers handlers) {
  FunctionModifyProfileTasksPointsRequest body;
  body.ProfileID = profileId;
  body.TasksPoolID = poolId;
  body.TaskID = taskId;
  body.Points = points;
  body.Method = method;
  // Points changes send the zone in both overloads, as do reading the current set and renewing it;
  // the pool, pickup and badge calls send 0.
  body.TimeZone = DateUtils::GetZoneOffset();
  Execute(CloudFunctions::AddProfileTaskPointsMethod, body, std::move(handlers));
}

// The overload for several tasks in one request. They all lie in the same pool and share one
// `method`, so additions and settings cannot be mixed in a call.
void SvcProfileTasks::ModifyTasksPoint(const std::string& profileId, const std::string& poolId, ModifyMethod method,
                                       const std::map<std::string, int>& points, FunctionHandlers handlers) {
  FunctionModifyProfileMultiplyTasksPointsRequest body;
  body.ProfileID = profileId;
  body.TasksPoolID = poolId;
  // The std::map gives each task one amount at most. An empty map is not stopped here: the request
  // still goes out, without pairs.
  for (const auto& [taskId, amount] : points) body.ModifyPair[taskId] = amount;
  body.Method = method;
  body.TimeZone = DateUtils::GetZoneOffset();
  Execute(CloudFunctions::AddProfileMuliplyTaskPointsMethod, body, std::move(handlers));
}

void SvcProfileTasks::PickupReward(const std::string& profileId, const std::string& taskId, const std::string& poolId,
                                   FunctionHandlers handlers) {
  // The only use of TasksBody that names a task; the others concern a whole pool.
  Execute(CloudFunctions::PickupProfileTaskRewardMethod, TasksBody(profileId, poolId, false, taskId),
          std::move(handlers));
}

void SvcProfileTasks::RegenerateNewTasks(const std::string& profileId, const std::string& poolId,
                                         FunctionHandlers handlers) {
  Execute(CloudFunctions::ResetProfileTasksMethod, TasksBody(profileId, poolId, true), std::move(handlers));
}

void SvcProfileTasks::GetProfileTasksBadge(const std::string& profileId, const std::string& poolId,
                                           FunctionHandlers handlers) {
  Execute(CloudFunctions::GetProfileTasksBadgeMethod, TasksBody(profileId, poolId, false), std::move(handlers));
}

// ---- the module ----

void QRVProfileTasksModule::Init() {
  Profile = &Get<QRVProfileModule>();
  // `backend::` selects the adapter's type, since the plain name means the member pointer within
  // this class.
  SvcProfileTasks = &SvcExecuter::Get<backend::SvcProfileTasks>();
}

void QRVProfileTasksModule::GetAllTasksFromPool(const std::string& poolId,
                                                TasksCallback<QRVGetTasksFromPoolResult> done) {
  // The result holds the tasks alone: the pool's reply is converted without a renewal date, unlike
  // the two reads that go through TasksAnswer.
  SvcProfileTasks->GetTasksPool(
      Profile->ProfileID(), poolId,
      FunctionUtils::Answer<QRVGetTasksFromPoolResult, FunctionTasksPoolResult>(
          std::move(done), [](const FunctionTasksPoolResult& reply, QRVGetTasksFromPoolResult& result) {
            result.Tasks = reply.Tasks.value_or(std::vector<QRVProfileTask>{});
          }));
}

void QRVProfileTasksModule::GetTasksForProfile(const std::string& poolId,
                                               TasksCallback<QRVGetTasksForProfileResult> done) {
  SvcProfileTasks->GetTasksForProfile(Profile->ProfileID(), poolId, TasksAnswer(std::move(done)));
}

void QRVProfileTasksModule::ResetAndGetNewTasks(const std::string& poolId,
                                                TasksCallback<QRVGetTasksForProfileResult> done) {
  // The fresh set arrives in the reply itself, so no second read of the tasks is needed after a
  // reset.
  SvcProfileTasks->RegenerateNewTasks(Profile->ProfileID(), poolId, TasksAnswer(std::move(done)));
}

void QRVProfileTasksModule::GetTasksBadge(const std::string& poolId, TasksCallback<QRVBadgeResult> done) {
  SvcProfileTasks->GetProfileTasksBadge(
      Profile->ProfileID(), poolId,
      FunctionUtils::Answer<QRVBadgeResult, FunctionBadgeResult>(
          std::move(done),
          [](const FunctionBadgeResult& reply, QRVBadgeResult& result) { result.Count = reply.Count; }));
}

void QRVProfileTasksModule::AddTaskPoint(const std::string& poolId, const std::string& taskId,
                                         TasksCallback<QRVModifyProfileTaskPointsResult> done) {
  ModifyPoints(poolId, taskId, 1, ModifyMethod::ADD, std::move(done));
}

void QRVProfileTasksModule::AddTaskPoints(const std::string& poolId, const std::string& taskId, int points,
                                          TasksCallback<QRVModifyProfileTaskPointsResult> done) {
  ModifyPoints(poolId, taskId, points, ModifyMethod::ADD, std::move(done));
}

void QRVProfileTasksModule::AddTaskPoints(const QRVProfileTask& task, int points,
                                          TasksCallback<QRVModifyProfileTaskPointsResult> done) {
  // Only the pool and the id are taken from `task`. The caller's copy is not updated; the changed
  // task is in the result given to `done`.
  ModifyPoints(task.PoolID, task.ID, points, ModifyMethod::ADD, std::move(done));
}

void QRVProfileTasksModule::UpdateTaskPoint(const std::string& poolId, const std::string& taskId, int points,
                                            TasksCallback<QRVModifyProfileTaskPointsResult> done) {
  ModifyPoints(poolId, taskId, points, ModifyMethod::UPDATE, std::move(done));
}

void QRVProfileTasksModule::UpdateTaskPoint(const QRVProfileTask& task, int points,
                                            TasksCallback<QRVModifyProfileTaskPointsResult> done) {
  ModifyPoints(task.PoolID, task.ID, points, ModifyMethod::UPDATE, std::move(done));
}

void QRVProfileTasksModule::AddMultiplicityTasksPoint(const std::string& poolId,
                                                      const std::map<std::string, int>& points,
                                                      TasksCallback<QRVModifyProfileMultiplyTaskResult> done) {
  // For example, {"a": 2, "b": 1} asks for 2 more points on `a` and 1 more on `b` with a single
  // request.
  ModifyMany(poolId, points, ModifyMethod::ADD, std::move(done));
}

void QRVProfileTasksModule::UpdateMultiplicityTasksPoint(const std::string& poolId,
                                                         const std::map<std::string, int>& points,
                                                         TasksCallback<QRVModifyProfileMultiplyTaskResult> done) {
  // The same map as for an addition, but its numbers are the new points: {"a": 2} asks for `a` to
  // stand at 2, whatever it had.
  ModifyMany(poolId, points, ModifyMethod::UPDATE, std::move(done));
}

// Handles the change of one task, for a single reply or for one entry of a multiple reply. The
// order is fixed: wallet request, reward event, items, task completion, tier completion. Listeners
// therefore run before the caller's result is complete.
QRVModifyProfileTaskPointsResult QRVProfileTasksModule::HandleChange(
    const FunctionModifyTaskResult<QRVProfileTask>& reply) {
  if (const auto& reward = reply.RewardResult) {
    ApplyGrantedReward(*reward, RewardEventOrder::BeforeItems, [&] { OnRewardGranted(*reward); });
  }
  // A task can finish as a whole and finish a tier in the same change, so the flags are tested
  // separately and both events may fire.
  if (reply.CompleteTask) OnCompleteTask(reply.Task);
  if (reply.CompleteTier) OnCompleteTaskTier(reply.Task);
  QRVModifyProfileTaskPointsResult result;
  // Success is set by hand because this result starts fresh: ModifyPoints assigns it over its
  // whole result, and ModifyMany stores it as an entry of its own.
  result.IsSuccess = true;
  result.Task = reply.Task;
  result.ReceivedReward = reply.RewardResult;
  result.CompleteTask = reply.CompleteTask;
  result.CompleteTier = reply.CompleteTier;
  return result;
}

void QRVProfileTasksModule::ModifyPoints(const std::string& poolId, const std::string& taskId, int points,
                                         ModifyMethod method, TasksCallback<QRVModifyProfileTaskPointsResult> done) {
  // The ids change places here, from pool and task to the adapter's task and pool. The reply
  // handler uses `this`, so the module must still exist when the reply comes.
  SvcProfileTasks->ModifyTasksPoint(
      Profile->ProfileID(), taskId, poolId, points, method,
      FunctionUtils::Answer<QRVModifyProfileTaskPointsResult, FunctionModifyTaskResult<QRVProfileTask>>(
          std::move(done), [this](const FunctionModifyTaskResult<QRVProfileTask>& reply,
                                  QRVModifyProfileTaskPointsResult& result) { result = HandleChange(reply); }));
}

void QRVProfileTasksModule::ModifyMany(const std::string& poolId, const std::map<std::string, int>& points,
                                       ModifyMethod method, TasksCallback<QRVModifyProfileMultiplyTaskResult> done) {
  // With the method before the map, this call resolves to the adapter's overload for several
  // tasks.
  SvcProfileTasks->ModifyTasksPoint(
      Profile->ProfileID(), poolId, method, points,
      FunctionUtils::Answer<QRVModifyProfileMultiplyTaskResult, FunctionModifyMultiplyTaskResult<QRVProfileTask>>(
          std::move(done), [this](const FunctionModifyMultiplyTaskResult<QRVProfileTask>& reply,
                                  QRVModifyProfileMultiplyTaskResult& result) {
            // A reply without its map changed nothing that it tells of: the callback still gets its one, empty map.
            if (!reply.TasksResults) return;
            // Each entry goes through the full handling on its own. If two of three tasks bring a
            // reward, there are two wallet requests and two reward events, not one combined.
            for (const auto& [taskId, entry] : *reply.TasksResults) result.TasksResults[taskId] = HandleChange(entry);
          }));
}

void QRVProfileTasksModule::PickupTaskReward(const std::string& poolId, const std::string& taskId,
                                             TasksCallback<QRVModifyProfileTaskPointsResult> done) {
  SvcProfileTasks->PickupReward(
      Profile->ProfileID(), taskId, poolId,
      FunctionUtils::Answer<QRVModifyProfileTaskPointsResult, FunctionModifyTaskResult<QRVProfileTask>>(
          std::move(done),
          [this](const FunctionModifyTaskResult<QRVProfileTask>& reply, QRVModifyProfileTaskPointsResult& result) {
            // HandleChange is not used here because a pickup differs in two ways: its reward event
            // follows the items, and it raises no completion events. The result's completion flags
            // are not filled either.
            if (const auto& reward = reply.RewardResult) {
              ApplyGrantedReward(*reward, RewardEventOrder::AfterItems, [&] { OnRewardGranted(*reward); });
            }
            result.Task = reply.Task;
            result.ReceivedReward = reply.RewardResult;
          }));
}

}  // namespace velkor::backend
