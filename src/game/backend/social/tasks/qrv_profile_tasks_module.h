/*
 * Splits the profile tasks into two interfaces: callers hold IProfileTasks, whose methods name
 * pools and tasks, while the module reaches the server through ISvcProfileTasks, whose methods
 * also take the profile's id. Results return through the `done` callbacks, and rewards and
 * completions are announced as signals as well. The callback type and the shared reward handling
 * come from the achievements header, so a change there reaches this module too.
 */
#pragma once

// The client of the player's periodic tasks: the server draws a set from each pool for each period (a day, a week),
// keeps its progress and pays its rewards. The module reads a whole pool, the player's current set with the time of
// its renewal, adds to or sets the points of one task or of several at once, collects a reward, asks for a fresh set
// and reads the badge's count. It keeps no task itself.

#include <map>
#include <string>

#include "game/backend/social/tasks/qrv_achievements_module.h"

namespace velkor::backend {

/// The adapter of the profile tasks: one cloud-function call for each operation.
class ISvcProfileTasks {
 public:
  virtual ~ISvcProfileTasks() = default;
  // Reads the pool's tasks without the player's time zone, in contrast to GetTasksForProfile.
  virtual void GetTasksPool(const std::string& profileId, const std::string& poolId, FunctionHandlers handlers) = 0;
  virtual void GetTasksForProfile(const std::string& profileId, const std::string& poolId,
                                  FunctionHandlers handlers) = 0;
  // Takes the task before the pool, the reverse of the module's methods. Since all three ids are
  // strings, a call with swapped arguments still compiles.
  virtual void ModifyTasksPoint(const std::string& profileId, const std::string& taskId, const std::string& poolId,
                                int points, ModifyMethod method, FunctionHandlers handlers) = 0;
  // Changes several tasks of one pool at once; the map goes from task id to points, and `method`
  // holds for every entry.
  virtual void ModifyTasksPoint(const std::string& profileId, const std::string& poolId, ModifyMethod method,
                                const std::map<std::string, int>& points, FunctionHandlers handlers) = 0;
  // Again the task comes before the pool. The time zone is not sent with a pickup.
  virtual void PickupReward(const std::string& profileId, const std::string& taskId, const std::string& poolId,
                            FunctionHandlers handlers) = 0;
  // Sends the time zone, since the new set belongs to a period of the player's own day. Its reply
  // has the same form as that of GetTasksForProfile.
  virtual void RegenerateNewTasks(const std::string& profileId, const std::string& poolId,
                                  FunctionHandlers handlers) = 0;
  // Counts for one pool, so a badge that covers several pools takes one call for each.
  virtual void GetProfileTasksBadge(const std::string& profileId, const std::string& poolId,
                                    FunctionHandlers handlers) = 0;
};

/// Sends the device's offset from universal time where the day of the player counts.
class SvcProfileTasks final : public SvcExecuter, public ISvcProfileTasks {
 public:
  SvcProfileTasks() = default;
  void GetTasksPool(const std::string& profileId, const std::string& poolId, FunctionHandlers handlers) override;
  void GetTasksForProfile(const std::string& profileId, const std::string& poolId, FunctionHandlers handlers) override;
  void ModifyTasksPoint(const std::string& profileId, const std::string& taskId, const std::string& poolId, int points,
                        ModifyMethod method, FunctionHandlers handlers) override;
  void ModifyTasksPoint(const std::string& profileId, const std::string& poolId, ModifyMethod method,
                        const std::map<std::string, int>& points, FunctionHandlers handlers) override;
  void PickupReward(const std::string& profileId, const std::string& taskId, const std::string& poolId,
                    FunctionHandlers handlers) override;
  void RegenerateNewTasks(const std::string& profileId, const std::string& poolId, FunctionHandlers handlers) override;
  void GetProfileTasksBadge(const std::string& profileId, const std::string& poolId,
                            FunctionHandlers handlers) override;
};

// What the rest of the game uses for profile tasks. The signals reach every listener, whoever made
// the request, while `done` answers the one caller.
class IProfileTasks {
 public:
  virtual ~IProfileTasks() = default;

  // Raised by points changes, not by pickups. A change of several tasks raises it once for each
  // task that the reply marks as complete.
  Signal<const QRVTask&> OnCompleteTask;
  // Follows OnCompleteTask when one change completes both the task and a tier.
  Signal<const QRVTask&> OnCompleteTaskTier;
  // Its moment depends on the cause: after a points change it comes before the items are handed to
  // the inventory, after a pickup it comes once they have been. In both cases the wallet has
  // already been asked for again.
  Signal<const GrantRewardResult&> OnRewardGranted;
  /// With the new set, after a fresh one was drawn.
  Signal<const std::vector<QRVProfileTask>&> OnTasksReseted;

  virtual void GetAllTasksFromPool(const std::string& poolId, TasksCallback<QRVGetTasksFromPoolResult> done) = 0;
  // The result carries the renewal date next to the tasks, so the caller can show when the set
  // changes.
  virtual void GetTasksForProfile(const std::string& poolId, TasksCallback<QRVGetTasksForProfileResult> done) = 0;
  // Adds the mapped amounts to the tasks' points. The result is a map from task id to that task's
  // own result, and it stays empty when the reply has no results.
  virtual void AddMultiplicityTasksPoint(const std::string& poolId, const std::map<std::string, int>& points,
                                         TasksCallback<QRVModifyProfileMultiplyTaskResult> done) = 0;
  // Takes the same map as the addition but sets the points to the given numbers.
  virtual void UpdateMultiplicityTasksPoint(const std::string& poolId, const std::map<std::string, int>& points,
                                            TasksCallback<QRVModifyProfileMultiplyTaskResult> done) = 0;
  // Adds exactly 1 point; AddTaskPoints is the form with a count.
  virtual void AddTaskPoint(const std::string& poolId, const std::string& taskId,
                            TasksCallback<QRVModifyProfileTaskPointsResult> done) = 0;
  virtual void AddTaskPoints(const std::string& poolId, const std::string& taskId, int points,
                             TasksCallback<QRVModifyProfileTaskPointsResult> done) = 0;
  // Shorthand that takes the pool and task ids from `task`, which is left unchanged; read the new
  // progress from the result.
  virtual void AddTaskPoints(const QRVProfileTask& task, int points,
                             TasksCallback<QRVModifyProfileTaskPointsResult> done) = 0;
  // Sets the points instead of adding to them: 5 on a task at 3 asks for 5, not 8.
  virtual void UpdateTaskPoint(const std::string& poolId, const std::string& taskId, int points,
                               TasksCallback<QRVModifyProfileTaskPointsResult> done) = 0;
  virtual void UpdateTaskPoint(const QRVProfileTask& task, int points,
                               TasksCallback<QRVModifyProfileTaskPointsResult> done) = 0;
  // Shares its result type with the points changes, but only the task and the received reward are
  // filled from the reply, not the completion flags.
  virtual void PickupTaskReward(const std::string& poolId, const std::string& taskId,
                                TasksCallback<QRVModifyProfileTaskPointsResult> done) = 0;
  virtual void ResetAndGetNewTasks(const std::string& poolId, TasksCallback<QRVGetTasksForProfileResult> done) = 0;
  virtual void GetTasksBadge(const std::string& poolId, TasksCallback<QRVBadgeResult> done) = 0;
};

// Keeps no request state, so several calls may be under way at once, each with its own callback.
// Their handlers refer back to the module to raise its signals, so it has to outlive the replies.
class QRVProfileTasksModule final : public QRVModule, public IProfileTasks {
 public:
  QRVProfileTasksModule() = default;

  void GetAllTasksFromPool(const std::string& poolId, TasksCallback<QRVGetTasksFromPoolResult> done) override;
  void GetTasksForProfile(const std::string& poolId, TasksCallback<QRVGetTasksForProfileResult> done) override;
  void AddMultiplicityTasksPoint(const std::string& poolId, const std::map<std::string, int>& points,
                                 TasksCallback<QRVModifyProfileMultiplyTaskResult> done) override;
  void UpdateMultiplicityTasksPoint(const std::string& poolId, const std::map<std::string, int>& points,
                                    TasksCallback<QRVModifyProfileMultiplyTaskResult> done) override;
  void AddTaskPoint(const std::string& poolId, const std::string& taskId,
                    TasksCallback<QRVModifyProfileTaskPointsResult> done) override;
  void AddTaskPoints(const std::string& poolId, const std::string& taskId, int points,
                     TasksCallback<QRVModifyProfileTaskPointsResult> done) override;
  void AddTaskPoints(const QRVProfileTask& task, int points,
                     TasksCallback<QRVModifyProfileTaskPointsResult> done) override;
  void UpdateTaskPoint(const std::string& poolId, const std::string& taskId, int points,
                       TasksCallback<QRVModifyProfileTaskPointsResult> done) override;
  void UpdateTaskPoint(const QRVProfileTask& task, int points,
                       TasksCallback<QRVModifyProfileTaskPointsResult> done) override;
  void PickupTaskReward(const std::string& poolId, const std::string& taskId,
                        TasksCallback<QRVModifyProfileTaskPointsResult> done) override;
  void ResetAndGetNewTasks(const std::string& poolId, TasksCallback<QRVGetTasksForProfileResult> done) override;
  void GetTasksBadge(const std::string& poolId, TasksCallback<QRVBadgeResult> done) override;

  // Both pointers are null until Init sets them, and the operations use them without a check. They
  // are not owned here: Init takes the addresses of objects that QRVModule and SvcExecuter hand
  // out.
  IProfile* Profile = nullptr;
  ISvcProfileTasks* SvcProfileTasks = nullptr;

 protected:
  void Init() override;

 private:
  // Every single-task addition or setting ends here; the public methods choose only the ids, the
  // count and the method.
  void ModifyPoints(const std::string& poolId, const std::string& taskId, int points, ModifyMethod method,
                    TasksCallback<QRVModifyProfileTaskPointsResult> done);
  // The counterpart for several tasks, which applies HandleChange to each entry of the reply.
  void ModifyMany(const std::string& poolId, const std::map<std::string, int>& points, ModifyMethod method,
                  TasksCallback<QRVModifyProfileMultiplyTaskResult> done);
  /// Steps 1 to 3 of a points change: the reward, then the completion events; the result of one task.
  QRVModifyProfileTaskPointsResult HandleChange(const FunctionModifyTaskResult<QRVProfileTask>& reply);
};

}  // namespace velkor::backend
