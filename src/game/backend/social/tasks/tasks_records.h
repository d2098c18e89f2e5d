/*
 * Holds the data that achievement and profile-task calls exchange, in three layers. Request bodies
 * carry what a call asks for, with their shared fields described by `FunctionBaseRequest`; replies
 * carry what comes back; results, built on `QRVBaseResult`, are what a caller gets, with success
 * or an error beside the data. Bodies and replies list their fields in `Describe`, whereas the
 * results declare no such list of their own.
 */
#pragma once

// The bodies, replies and results of the achievement and profile-task functions.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/core/format/date_record.h"
#include "game/backend/core/profile/level_records.h"
#include "game/backend/social/tasks/qrv_task.h"

namespace velkor::backend {

// ---- bodies ----

struct FunctionGetAchievementsRequest : FunctionBaseRequest {
  TasksState State = TasksState::ALL;

  void Describe(RecordFields& fields) {
    // The base's fields go first, then this body's own; without this call the shared ones would be
    // left out of the description.
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, State);
  }
};

struct FunctionModifyAchievementPointsRequest : FunctionBaseRequest {
  std::string AchievementID;
  std::int32_t Points = 0;
  ModifyMethod Method = ModifyMethod::ADD;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, AchievementID, Points, Method);
  }
};

struct FunctionProfileTasksRequest : FunctionBaseRequest {
  // Optional, so that a request about a whole pool can leave it out and one about a single task
  // can name it.
  std::optional<std::string> TaskID;
  std::string TasksPoolID;
  // Two hours ahead is 7200000. Even 14 hours, 50400000, fits well within 32 bits, and the type is
  // signed for offsets behind universal time.
  std::int32_t TimeZone = 0;  ///< the device's offset from universal time in milliseconds; 0 where it does not count

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, TaskID, TasksPoolID, TimeZone);
  }
};

struct FunctionModifyProfileTasksPointsRequest : FunctionBaseRequest {
  std::string TasksPoolID;
  std::string TaskID;
  std::int32_t Points = 0;
  ModifyMethod Method = ModifyMethod::ADD;
  std::int32_t TimeZone = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, TasksPoolID, TaskID, Points, Method, TimeZone);
  }
};

struct FunctionModifyProfileMultiplyTasksPointsRequest : FunctionBaseRequest {
  std::string TasksPoolID;
  // Takes the place of the single request's `TaskID` and `Points`. A map holds one amount for each
  // key, and the one `Method` below applies to all the entries.
  std::map<std::string, std::int32_t> ModifyPair;
  ModifyMethod Method = ModifyMethod::ADD;
  std::int32_t TimeZone = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, TasksPoolID, ModifyPair, Method, TimeZone);
  }
};

/// The server's own forms of a points change, for any kind of owner: no call of the game sends them.
struct FunctionModifyTaskPointsRequest {
  std::string EntityID;
  QRVEntityType EntityType = QRVEntityType::PLAYER;
  ModifyMethod ModifyMethod = ModifyMethod::ADD;
  std::int32_t Points = 0;
  std::string TaskID;
  std::string TasksTitleID;
  std::string TasksEntityTitleID;

  void Describe(RecordFields& fields) {
    // The list is kept by hand: a field added to the struct has to be added here too, or it is not
    // described.
    VELKOR_FIELDS(fields, EntityID, EntityType, ModifyMethod, Points, TaskID, TasksTitleID, TasksEntityTitleID);
  }
};

struct FunctionModifyMultiplyTaskPointsRequest {
  std::string EntityID;
  QRVEntityType EntityType = QRVEntityType::PLAYER;
  ModifyMethod ModifyMethod = ModifyMethod::ADD;
  std::map<std::string, std::int32_t> ModifyPair;
  std::string TasksTitleID;
  std::string TasksEntityTitleID;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, EntityID, EntityType, ModifyMethod, ModifyPair, TasksTitleID, TasksEntityTitleID);
  }
};

// ---- replies ----

struct FunctionTasksPoolResult {
  // Optional, so a reply without a list can be told from one with an empty list; the plain vector
  // of `QRVGetTasksFromPoolResult` cannot make that difference.
  std::optional<std::vector<QRVProfileTask>> Tasks;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Tasks); }
};

struct FunctionProfileTasksResult {
  std::optional<std::vector<QRVProfileTask>> Tasks;
  std::optional<DateTime> NextResetDate;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Tasks, NextResetDate); }
};

// ---- results ----

struct QRVGetAchievementsTableResult : QRVBaseResult {
  AchievementsData AchievementsData;
};

struct QRVModifyAchievementPointResult : QRVBaseResult {
  QRVTask Achievement;
  bool CompleteAchievement = false;
  // Separate from `CompleteAchievement`, because passing the first of three tiers completes a tier
  // but not the achievement. Both start false, so a result that is never filled in reports no
  // completion.
  bool CompleteTier = false;
  std::optional<GrantRewardResult> ReceivedReward;
};

struct QRVPickupAchievementRewardResult : QRVBaseResult {
  QRVTask Achievement;
  std::optional<GrantRewardResult> ReceivedReward;
};

struct QRVResetAchievementResult : QRVBaseResult {
  QRVTask Achievement;
};

/// Of the same family; no call of the game produces it.
struct QRVCompleteAchievementResult : QRVBaseResult {
  QRVTask Achievement;
  // Holds the reward itself, where the other achievement results hold the outcome of a grant.
  std::optional<RewardObject> ReceivedReward;
};

struct QRVGetTasksFromPoolResult : QRVBaseResult {
  std::vector<QRVProfileTask> Tasks;
};

struct QRVGetTasksForProfileResult : QRVBaseResult {
  std::vector<QRVProfileTask> Tasks;
  std::optional<DateTime> ResetDate;  ///< the next renewal
};

struct QRVModifyProfileTaskPointsResult : QRVBaseResult {
  QRVProfileTask Task;
  bool CompleteTask = false;
  bool CompleteTier = false;
  std::optional<GrantRewardResult> ReceivedReward;
};

struct QRVModifyProfileMultiplyTaskResult : QRVBaseResult {
  // Each entry is a full result with its own `IsSuccess` and `Error`, beside those of the call as
  // a whole.
  std::map<std::string, QRVModifyProfileTaskPointsResult> TasksResults;
};

/// The generic form, of the server's side of the protocol.
struct QRVModifyTaskPointsResult : QRVBaseResult {
  QRVTask Task;
  bool CompleteTask = false;
  bool CompleteTier = false;
  std::optional<GrantRewardResult> ReceivedReward;
};

}  // namespace velkor::backend
