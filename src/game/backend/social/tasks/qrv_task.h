#pragma once

// The one task model of achievements, periodic profile tasks, clan tasks and the battle pass's tasks: a definition
// (one-shot, counted in steps, or a ladder of tiers, each with its reward), a level lock, and the player's state that
// the server attaches to each task it sends. The server advances tasks and grants their rewards; the game reads the
// state to draw the task and to tell whether a reward waits to be collected.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/core/events/event_actions.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/rewards/reward_object.h"
#include "game/backend/economy/store/qrv_store.h"

namespace velkor::backend {

enum class TaskType : std::int32_t {
  ONE_SHOT = 0,  ///< done once
  STEPS = 1,     ///< done after `Steps` steps
  TIERED = 2,    ///< a ladder of tiers, each with its own steps and reward
};

/// The filter of an achievements listing.
enum class TasksState : std::int32_t { ALL = 0, ACTIVE = 1, COMPLETED = 2 };

/// How a points change of a task counts: added to what it has, or in its place.
enum class ModifyMethod : std::int32_t { ADD = 0, UPDATE = 1 };

/// How the tasks of a clan's pool pay: each task on its own, or once all are complete.
enum class TaskRewardBehavior : std::int32_t { FOR_EACH_TASK = 0, WHEN_COMPLETE_ALL = 1 };

/// Where the player stands on one task.
struct BaseTaskState {
  bool IsComplete = false;       ///< the task, all tiers of a tiered one, is complete
  std::int32_t CurrentStep = 0;  ///< progress within the task, or within the current tier
  bool Rewarded = false;
  bool IsAvailable = false;                                 ///< the task can be worked on
  std::int32_t TierIndex = 0;                               ///< from 0
  std::optional<std::vector<std::int32_t>> GrantedRewards;  ///< tier indices whose rewards were granted

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, IsComplete, CurrentStep, Rewarded, IsAvailable, TierIndex, GrantedRewards);
  }

  /// Records the tiers up to the current one as paid: up to and with it once the task is complete, else those before
  /// it. A one-tier task that is complete records tier 0.
  void MarkRewardsAsGranted();
};

struct TaskTier {
  std::int32_t Index = 0;  ///< its place in the ladder
  std::int32_t StepsToComplete = 0;
  std::int32_t CurrentSteps = 0;
  bool OverrideDescription = false;
  std::string Description;  ///< replaces the task's when `OverrideDescription` is set
  std::optional<RewardObject> Reward;
  std::optional<ProfileEventContainer> Events;
  std::optional<RewardObject> AdditionalReward;  ///< of a clan task: what the contributing member receives
  std::optional<ClanEventContainer> ClanEvents;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, Index, StepsToComplete, CurrentSteps, OverrideDescription, Description, Reward, Events,
                  AdditionalReward, ClanEvents);
  }

  /// Whether `points` more on `currentSteps` complete the tier.
  bool AddPoints(int points, int currentSteps) const { return points + currentSteps >= StepsToComplete; }
};

/// A task definition with the player's state, or none when the server sent none.
struct QRVTask : ICustomData {
  std::string ID;
  std::string Title;
  std::string Description;
  std::string Tag;
  std::string PoolID;
  TaskType Type = TaskType::ONE_SHOT;
  std::int32_t Steps = 0;
  bool IsLockedByLevel = false;
  std::int32_t LockLevel = 0;
  IntFilter LevelFilter = IntFilter::EQUAL_OR_GREATER;
  std::string ExternalUrl;
  std::optional<RewardObject> Reward;  ///< of a one-shot or a steps task
  std::optional<std::vector<TaskTier>> TierList;
  std::optional<BaseTaskState> TaskState;
  std::optional<ProfileEventContainer> Events;  ///< of a task without tiers; a tiered one keeps them per tier
  std::string CustomDataClassNameText;
  std::string CustomRawDataText;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ID, Title, Description, Tag, PoolID, Type, Steps, IsLockedByLevel, LockLevel, LevelFilter,
                  ExternalUrl, Reward, TierList, TaskState, Events);
    fields.Add("CustomDataClassName", CustomDataClassNameText);
    fields.Add("CustomRawData", CustomRawDataText);
  }

  std::string CustomDataClassName() const override { return CustomDataClassNameText; }
  std::string CustomRawData() const override { return CustomRawDataText; }
  /// Task custom data stays plain JSON.
  void CompressCustomData() override {}

  bool IsComplete() const { return TaskState && TaskState->IsComplete; }
  bool IsAvailable() const { return !TaskState || TaskState->IsAvailable; }
  /// True without a state: there is nothing to collect.
  bool Rewarded() const { return !TaskState || TaskState->Rewarded; }
  int TierIndex() const { return TaskState ? TaskState->TierIndex : 0; }
  int CurrentStep() const { return TaskState ? TaskState->CurrentStep : 0; }
  /// Whether only played matches move the task: the server then refuses the game's own points.
  bool IsCountedByMatches() const { return CustomDataClassNameText == "MatchFeed"; }
  /// The tier at `TierIndex`, or none when the ladder has none there.
  const TaskTier* CurrentTier() const;

  /// A deep copy: the task written as JSON and read back as a T.
  template <Record T>
  T Copy() const {
    T copy{};
    JsonPlugin::FromJsonValue(JsonPlugin::ToJsonValue(static_cast<const QRVTask&>(*this)), copy);
    return copy;
  }

  void UpdateState(std::optional<BaseTaskState> state) { TaskState = std::move(state); }
  void AddNewTier(TaskTier tier);
  void RemoveLastTier();
  /// The index a new tier gets.
  int GetNextTierIndex() const { return TierList ? static_cast<int>(TierList->size()) : 0; }
  /// A tiered task's current tier's, else the task's own.
  const ProfileEventContainer* GetEvents() const;
  /// Whether the lock keeps a player of `level` out.
  bool IsLevelLocking(int level) const;
  /// What is due and not yet granted: a one-shot or steps task's reward until it is taken (none without a state); of
  /// a tiered task, the rewards of its passed tiers (all once complete) not in `GrantedRewards`, never none.
  std::optional<RewardObject> GetNotRewardedObject() const;
  bool IsRewardAvailable() const;
  void MarkAsNotRewarded();
};

/// A periodic task of a profile's pool.
struct QRVProfileTask : QRVTask {
  std::int32_t Weight = 1;  ///< its chance of being drawn, against the pool's others

  void Describe(RecordFields& fields) {
    QRVTask::Describe(fields);
    VELKOR_FIELDS(fields, Weight);
  }
};

/// A task that a clan works on together: the clan's `Reward` beside the member's `ProfileReward`.
struct QRVClanTask : QRVTask {
  std::int32_t Weight = 1;
  std::optional<RewardObject> ProfileReward;
  std::optional<ClanEventContainer> ClanEvents;

  void Describe(RecordFields& fields) {
    QRVTask::Describe(fields);
    VELKOR_FIELDS(fields, Weight, ProfileReward, ClanEvents);
  }

  const ClanEventContainer* GetClanEvents() const;
  /// As `GetNotRewardedObject`, of the member's side: `ProfileReward`, and each tier's `AdditionalReward`.
  std::optional<RewardObject> GetNotRewardedObjectForProfile() const;
};

/// The base of typed task custom data.
struct QRVTaskCustomData : QRVBaseCustomData {
  void Describe(RecordFields& fields) { QRVBaseCustomData::Describe(fields); }
};

// ---- pools, as the server's configuration holds them ----

/// A list of tasks of one kind, with how its rewards reach the player.
template <class T>
struct QRVTasksData {
  bool AutomaticReward = false;  ///< rewards are granted without being collected
  RewardDelivery RewardDelivery;

  virtual ~QRVTasksData() = default;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, AutomaticReward, RewardDelivery); }

  virtual std::vector<T>& GetTasks() = 0;
  virtual void Add(T task) = 0;
  /// Removes the task of that id when the list holds it.
  virtual void Remove(const T& task) = 0;
  /// A new, empty list in place of the old one.
  virtual std::vector<T>& NewInstance() = 0;
};

template <class T>
struct QRVBaseTasksData : QRVTasksData<T> {
  std::optional<std::vector<T>> Tasks;

  void Describe(RecordFields& fields) {
    QRVTasksData<T>::Describe(fields);
    VELKOR_FIELDS(fields, Tasks);
  }

  std::vector<T>& GetTasks() override {
    if (!Tasks) Tasks.emplace();
    return *Tasks;
  }
  void Add(T task) override { GetTasks().push_back(std::move(task)); }
  void Remove(const T& task) override;
  std::vector<T>& NewInstance() override { return Tasks.emplace(); }
};

struct AchievementsData : QRVBaseTasksData<QRVTask> {
  static constexpr std::string_view TITLE_KEY = "QRVAchievements";
};

struct ProfilePeriodTasksData : QRVBaseTasksData<QRVProfileTask> {
  std::int32_t DailyTasksCount = 0;  ///< tasks given in a period
  DatePeriod UpdatePeriod = DatePeriod::Day;

  void Describe(RecordFields& fields) {
    QRVBaseTasksData::Describe(fields);
    VELKOR_FIELDS(fields, DailyTasksCount, UpdatePeriod);
  }
};

struct ClanTaskData : QRVBaseTasksData<QRVClanTask> {
  // NOLINTBEGIN(readability-identifier-naming): the names the configuration gives these
  static constexpr std::string_view TITLE_KEY = "QRVClanTask";
  static constexpr std::string_view ClanTasksTitlePrefix = "CTP_";
  static constexpr std::string_view ClanTasksTablePrefix = "CTP";
  // NOLINTEND(readability-identifier-naming)
  std::int32_t DailyTasksCount = 0;
  DatePeriod UpdatePeriod = DatePeriod::Week;
  TaskRewardBehavior RewardBehavior = TaskRewardBehavior::FOR_EACH_TASK;

  void Describe(RecordFields& fields) {
    QRVBaseTasksData::Describe(fields);
    VELKOR_FIELDS(fields, DailyTasksCount, UpdatePeriod, RewardBehavior);
  }
};

/// The ids of the profile task pools.
struct ProfileTasksData {
  // NOLINTBEGIN(readability-identifier-naming): the names the configuration gives these
  static constexpr std::string_view TITLE_KEY = "QRVProfileTasks";
  static constexpr std::string_view ProfileTasksTitlePrefix = "PTP_";
  static constexpr std::string_view ProfileTasksTablePrefix = "ptp";
  // NOLINTEND(readability-identifier-naming)
  std::optional<std::vector<std::string>> TasksList;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, TasksList); }

  void AddNewID(const std::string& poolId);
  void RemoveID(const std::string& poolId);
  bool IsEmpty() const { return !TasksList || TasksList->empty(); }
};

/// Which tasks of each pool a profile holds now.
struct ActiveProfileTasksPoolContainer {
  std::optional<std::map<std::string, std::vector<std::string>>> PoolStates;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, PoolStates); }

  std::vector<std::string> GetSavedForPool(const std::string& poolId) const;
  void AddState(const std::string& poolId, std::vector<std::string> taskIds);
};

// ---- the generic replies ----

template <class T>
struct FunctionTasksResult {
  std::optional<std::vector<T>> Tasks;
  std::optional<std::map<std::string, BaseTaskState>> TasksStates;
  std::int32_t EntityLevel = 0;  ///< the level of the tasks' owner
  bool AutoReward = false;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Tasks, TasksStates, EntityLevel, AutoReward); }
};

/// The reply of a points change, or of a pickup, of one task.
template <class T>
struct FunctionModifyTaskResult {
  T Task;
  bool CompleteTask = false;  ///< this change completed the task
  bool CompleteTier = false;  ///< this change completed a tier
  std::optional<GrantRewardResult> RewardResult;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Task, CompleteTask, CompleteTier, RewardResult); }
};

template <class T>
struct FunctionModifyMultiplyTaskResult {
  std::optional<std::map<std::string, FunctionModifyTaskResult<T>>> TasksResults;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, TasksResults); }
};

template <class T>
void QRVBaseTasksData<T>::Remove(const T& task) {
  if (!Tasks) return;
  const auto found = std::ranges::find(*Tasks, task.ID, &T::ID);
  if (found == Tasks->end()) return;
  Tasks->erase(found);
  Tasks->shrink_to_fit();
}

}  // namespace velkor::backend
