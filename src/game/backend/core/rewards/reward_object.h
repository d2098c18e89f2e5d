#pragma once

// What the backend gives a player, and the small records that travel with it: how a reward is delivered, a period of
// check-ins, and the count a badge shows. The members' names are the JSON keys, letter for letter.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/backend/core/format/date_record.h"
#include "game/backend/core/format/json_plugin.h"
#include "game/backend/core/format/qrv_error.h"
#include "game/backend/core/service/catalog_records.h"

namespace velkor::backend {

/// Currency code to amount, in the order the codes were given: the order in which a reward draws them.
struct CurrencyAmounts {
  std::vector<std::pair<std::string, std::uint32_t>> entries;

  bool empty() const { return entries.empty(); }
  std::size_t size() const { return entries.size(); }
  auto begin() const { return entries.begin(); }
  auto end() const { return entries.end(); }

  /// The amount of a code, 0 when it has none.
  std::uint32_t Get(std::string_view code) const;
  /// Sets a code's amount; a new code goes last.
  void Set(std::string_view code, std::uint32_t amount);

  bool operator==(const CurrencyAmounts&) const = default;
};

template <>
struct RecordTraits<CurrencyAmounts> {
  static Json Write(const CurrencyAmounts& amounts);
  static void Read(CurrencyAmounts& amounts, const Json& json);
};

/// A gift of the backend: catalogue items (an id may repeat), lootboxes, currencies and optional experience.
struct RewardObject {
  std::optional<std::vector<std::string>> BundledItems;
  std::optional<std::vector<std::string>> Lootboxes;
  std::optional<CurrencyAmounts> BundledVirtualCurrencies;
  bool AddExpirience = false;
  int ExpirienceValue = 0;  ///< counts only with `AddExpirience`

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, BundledItems, Lootboxes, BundledVirtualCurrencies, AddExpirience, ExpirienceValue);
  }

  /// Nothing to give: no item, lootbox or currency, and no experience of 1 or more.
  bool IsEmpty() const;
  /// Item ids, lootbox ids and currency entries; experience is not a position.
  int GetPositionCount() const;
  /// Both rewards in one: lists one after the other, currencies summed by code in order of first appearance, the
  /// experience of the sides that add some. With no other reward, this one as it is.
  RewardObject MergeReward(const RewardObject* other) const { return other ? MergeReward(*other) : *this; }
  RewardObject MergeReward(const RewardObject& other) const;

  bool operator==(const RewardObject&) const = default;
};

/// What one grant produced.
struct GrantRewardResult {
  std::optional<RewardObject> OriginReward;
  std::vector<ItemInstance> GrantedInstances;
  CurrencyAmounts GrantedCurrencies;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, OriginReward, GrantedInstances, GrantedCurrencies); }
};

enum class RewardDeliveryType { GRANT_IMMEDIATELY = 0, SEND_TO_INBOX = 1 };

/// How a reward of a level table, a battle pass or a task list reaches the player: at once, or as a notification
/// with the reward attached.
struct RewardDelivery {
  RewardDeliveryType DeliveryType = RewardDeliveryType::GRANT_IMMEDIATELY;
  std::string NotificationTitle;
  std::string NotificationMessage;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, DeliveryType, NotificationTitle, NotificationMessage); }
};

/// A span of dates; a new one runs from now to the same moment a calendar month later.
struct Period {
  DateTime Start;
  DateTime End;

  Period();

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Start, End); }
};

enum class DatePeriod { Day = 0, Week = 1, Month = 2, Year = 3, AllTime = 4 };

/// Where a repeating check-in stands.
struct PeriodState {
  std::string PeriodID;
  DatePeriod Period = DatePeriod::Day;
  bool CheckinAvailable = false;
  int TotalPassedPeriod = 0;
  int CheckinIndex = 0;
  int SecondsToNextCheckin = 0;
  bool HasAnyCheckin = false;
  std::optional<DateTime> NextCheckIn;
  std::optional<std::string> RawData;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, PeriodID, Period, CheckinAvailable, TotalPassedPeriod, CheckinIndex, SecondsToNextCheckin,
                  HasAnyCheckin, NextCheckIn, RawData);
  }

  /// A period not begun: a check-in is open now.
  static PeriodState GetDefault(std::string periodId, DatePeriod period);
};

/// The number a badge shows.
struct QRVBadgeResult : QRVBaseResult {
  int Count = 0;
};

/// The reply of every badge function.
struct FunctionBadgeResult {
  int Count = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Count); }
};

}  // namespace velkor::backend
