#pragma once

// The profile's level as the backend keeps it: the level record, the level table and the records of its rewards.
// The members' names are the JSON keys, letter for letter.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/core/events/event_actions.h"
#include "game/backend/core/format/json_plugin.h"
#include "game/backend/core/format/qrv_error.h"
#include "game/backend/core/rewards/reward_object.h"

namespace velkor::backend {

enum class QRVEntityType { PLAYER = 0, CHARACTER = 1, CLAN = 2, CUSTOM_ENTITY = 3 };

struct FunctionAddExpirienceResult;

/// Where an entity stands: its level, the experience that began it and begins the next, and the next level's reward.
struct LevelInfo {
  std::string TargetID;
  QRVEntityType Type = QRVEntityType::PLAYER;
  std::int32_t CurrentLevel = 0;
  std::int32_t PrevLevelExp = 0;
  std::int32_t NextLevelExp = 0;
  std::int32_t CurrentExp = 0;
  std::optional<RewardObject> NextLevelReward;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, TargetID, Type, CurrentLevel, PrevLevelExp, NextLevelExp, CurrentExp, NextLevelReward);
  }

  /// Some experience, and at least what the next level needs: there is no next level.
  bool ReachMaxLevel() const { return CurrentExp != 0 && CurrentExp >= NextLevelExp; }
  FunctionAddExpirienceResult ToAddExpResult(bool newLevelReached, const GrantRewardResult& newLevelReward) const;

  bool operator==(const LevelInfo&) const = default;
};

/// The reply of an experience grant.
struct FunctionAddExpirienceResult : LevelInfo {
  bool NewLevelReached = false;
  std::optional<GrantRewardResult> NewLevelReward;

  void Describe(RecordFields& fields) {
    LevelInfo::Describe(fields);
    VELKOR_FIELDS(fields, NewLevelReached, NewLevelReward);
  }
};

struct QRVLevelDataResult : QRVBaseResult {
  LevelInfo LevelInfo;
  bool IsNewLevel = false;
  std::optional<GrantRewardResult> NewLevelReward;
};

/// The level part of a profile's details or a clan's record.
struct EntityLevelInfo {
  std::optional<std::int32_t> Expirience;
  std::optional<std::int32_t> Level;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Expirience, Level); }
};

/// One level of a table: the experience that reaches it and what reaching it gives.
struct LevelDetail {
  std::int32_t Expirience = 0;
  RewardObject Reward;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Expirience, Reward); }
};

struct LevelTable {
  // NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
  static constexpr float DefaultExpMultiply = 1.0f;
  // NOLINTEND(readability-identifier-naming)

  std::optional<float> ExpMultiply;
  RewardObject RegistrationPrize;
  std::optional<std::vector<LevelDetail>> Table = std::vector<LevelDetail>{};

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ExpMultiply, RegistrationPrize, Table); }

  float GetExpMultiply() const { return ExpMultiply.value_or(DefaultExpMultiply); }
  void AddLevelDetail(const LevelDetail& row);
  /// An index outside the rows changes nothing.
  void RemoveLevelDetailAt(int index);
};

/// The profile's own table: the actions at registration and at each level, and how level rewards arrive.
struct ProfileLevelTable : LevelTable {
  ProfileEventContainer RegistrationEvents;
  RewardDelivery RewardDelivery;
  std::optional<std::vector<ProfileEventContainer>> LevelEvents;

  void Describe(RecordFields& fields) {
    LevelTable::Describe(fields);
    VELKOR_FIELDS(fields, RegistrationEvents, RewardDelivery, LevelEvents);
  }

  /// The row, and an empty container of actions beside it.
  void AddLevelDetail(const LevelDetail& row);
  /// The row, and its actions when they are there.
  void RemoveLevelDetailAt(int index);
};

struct QRVGetLevelTableResult : QRVBaseResult {
  LevelTable Table;
};

enum class DropBehavior { ALWAYS = 0, BY_CHANGE = 1 };
enum class LevelRewardValueType { FIXED = 0, RANGE = 1 };

struct LevelRewardItem {
  std::string ItemID;
  bool Once = false;
  DropBehavior DropBehavior = DropBehavior::ALWAYS;
  float DropChance = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ItemID, Once, DropBehavior, DropChance); }
};

struct LevelRewardCurrency {
  std::string CurrencyCode;
  bool Once = false;
  DropBehavior DropBehavior = DropBehavior::ALWAYS;
  float DropChance = 0;
  LevelRewardValueType ValueType = LevelRewardValueType::FIXED;
  std::int32_t FixedValue = 0;
  std::int32_t MinValue = 0;
  std::int32_t MaxValue = 0;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, CurrencyCode, Once, DropBehavior, DropChance, ValueType, FixedValue, MinValue, MaxValue);
  }
};

/// A level's reward by chance, as the table's editor keeps it.
struct LevelRewardObject {
  std::optional<std::vector<LevelRewardItem>> BundledItems;
  std::optional<std::vector<LevelRewardItem>> Lootboxes;
  std::optional<std::vector<LevelRewardCurrency>> BundledVirtualCurrencies;
  bool AddExpirience = false;
  bool ExpirienceOnce = false;
  std::int32_t ExpirienceValue = 0;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, BundledItems, Lootboxes, BundledVirtualCurrencies, AddExpirience, ExpirienceOnce,
                  ExpirienceValue);
  }

  /// No item, lootbox or currency, and no experience of 1 or more.
  bool IsEmpty() const;
  int GetPositionCount() const;
};

struct ExpirienceValue {
  std::int32_t Value = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Value); }
};

}  // namespace velkor::backend
