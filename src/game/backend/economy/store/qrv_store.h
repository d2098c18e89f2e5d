#pragma once

// The records of the stores: what the game reads of stores, store items, special offers and purchase limits, and the
// definitions of what the backend keeps for them, which the game only shares.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/backend/core/format/date_record.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/rewards/reward_object.h"
#include "game/backend/economy/qrv_currency.h"

namespace velkor::backend {

/// How a profile's value is compared with a limit's.
enum class IntFilter { EQUAL_OR_GREATER = 0, EQUAL = 1, EQUAL_OR_LESS = 2 };

/// The limit state of one store item for one profile.
struct StoreLimitationInfo {
  DatePeriod LimitPeriod = DatePeriod::Day;
  int MaxQuantity = 0;
  int LeftQuantity = 0;                    ///< in the current period
  std::optional<DateTime> ResetLimitDate;  ///< in the player's own time

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, LimitPeriod, MaxQuantity, LeftQuantity, ResetLimitDate); }
};

/// A store without its items.
struct QRVStoreTitle : ICustomData {
  std::string ID;
  std::string DisplayName;
  std::string Description;
  std::string ClassName;  ///< `CustomDataClassName` on the wire
  std::string RawData;    ///< `CustomRawData` on the wire: plain JSON

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ID, DisplayName, Description);
    fields.Add("CustomDataClassName", ClassName);
    fields.Add("CustomRawData", RawData);
  }

  std::string CustomDataClassName() const override { return ClassName; }
  std::string CustomRawData() const override { return RawData; }
  /// Store records keep their custom data as plain JSON.
  void CompressCustomData() override {}
};

/// A catalogue item offered in a store at prices in virtual currencies.
struct QRVStoreItem : ICustomData {
  std::string ItemID;
  std::string StoreID;
  std::string DisplayName;
  std::string Description;
  bool HasQuantityLimit = false;
  StoreLimitationInfo Limitation;
  std::map<std::string, int> Discounts;         ///< percent, by currency code
  std::map<std::string, std::uint32_t> Prices;  ///< what a purchase charges, by currency code
  std::string ClassName;                        ///< `CustomDataClassName` on the wire
  std::string RawData;                          ///< `CustomRawData` on the wire: plain JSON

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ItemID, StoreID, DisplayName, Description, HasQuantityLimit, Limitation, Discounts, Prices);
    fields.Add("CustomDataClassName", ClassName);
    fields.Add("CustomRawData", RawData);
  }

  std::string CustomDataClassName() const override { return ClassName; }
  std::string CustomRawData() const override { return RawData; }
  void CompressCustomData() override {}

  bool HasDiscount(const std::string& code) const { return Discounts.contains(code); }
  int GetDiscount(const std::string& code) const { return HasDiscount(code) ? Discounts.at(code) : 0; }
};

struct QRVStore : QRVStoreTitle {
  std::vector<QRVStoreItem> Items;  ///< in the backend's order

  void Describe(RecordFields& fields) {
    QRVStoreTitle::Describe(fields);
    VELKOR_FIELDS(fields, Items);
  }
};

/// A store item that a player is given for a while.
struct QRVSpecialOffer : QRVStoreItem {
  std::string OfferInstanceID;
  bool HasTimeLimit = false;
  int Duration = 0;  ///< as the backend configured it; the game reads the end date
  std::optional<DateTime> OfferEndDate;

  void Describe(RecordFields& fields) {
    QRVStoreItem::Describe(fields);
    VELKOR_FIELDS(fields, OfferInstanceID, HasTimeLimit, Duration, OfferEndDate);
  }
};

/// The bases of the game's store and store-item custom-data classes.
struct QRVStoreCustomData : QRVBaseCustomData {
  void Describe(RecordFields& fields) { QRVBaseCustomData::Describe(fields); }
};
struct QRVStoreItemCustomData : QRVBaseCustomData {
  void Describe(RecordFields& fields) { QRVBaseCustomData::Describe(fields); }
};

// ---- what the backend keeps ----

struct QRVStoreMeta {
  bool Enable = false;
  bool HasClanLimit = false;
  bool HasLevelLimit = false;
  int LevelLimit = 0;
  IntFilter LevelFilter = IntFilter::EQUAL_OR_GREATER;
  bool HasStatisticLimit = false;
  std::string StatisticLimitName;
  int StatisticLimitValue = 0;
  IntFilter StatisticFilter = IntFilter::EQUAL_OR_GREATER;
  std::string CustomDataClassName;
  std::string CustomRawData;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, Enable, HasClanLimit, HasLevelLimit, LevelLimit, LevelFilter, HasStatisticLimit,
                  StatisticLimitName, StatisticLimitValue, StatisticFilter, CustomDataClassName, CustomRawData);
  }
};

struct QRVStoreItemMeta {
  bool Enable = false;
  std::string SlotDisplayName;
  std::string Description;
  bool HasQuantityLimit = false;
  DatePeriod QuanityLimitPeriod = DatePeriod::Day;
  int QuantityLimit = 0;
  std::map<std::string, int> Discounts;
  std::string InstanceID;
  bool HasDuration = false;
  int OfferDuration = 0;
  std::optional<DateTime> EndDate;
  std::string CustomDataClassName;
  std::string CustomRawData;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, Enable, SlotDisplayName, Description, HasQuantityLimit, QuanityLimitPeriod, QuantityLimit,
                  Discounts, InstanceID, HasDuration, OfferDuration, EndDate, CustomDataClassName, CustomRawData);
  }
};

struct StoreLimitationMeta {
  DatePeriod LimitPeriod = DatePeriod::Day;
  int MaxQuantity = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, LimitPeriod, MaxQuantity); }
};

struct StoresContainer {
  // NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
  static constexpr std::string_view GLOBAL_OFFER_STORE_ID = "QRVStoreGlobalOffer";
  static constexpr std::string_view PROFILE_OFFER_STORE_ID = "QRVStoreProfileOffer";
  // NOLINTEND(readability-identifier-naming)

  std::optional<std::vector<std::string>> StoresIDs;
  std::optional<std::map<std::string, StoreLimitationMeta>> LimitationMeta;  ///< by `StoreUtils::GetStoreItemID`

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, StoresIDs, LimitationMeta); }

  std::vector<std::string> GetStoreIDs() const { return StoresIDs.value_or(std::vector<std::string>{}); }
  void AddStoreID(const std::string& id);
  void RemoveID(const std::string& id);
  void AddOrUpdateLimitation(const std::string& storeId, const std::string& itemId, const StoreLimitationMeta& meta);
  bool ContainLimitationMeta(const std::string& storeId, const std::string& itemId) const;
  std::optional<StoreLimitationMeta> GetLimitationMeta(const std::string& storeId, const std::string& itemId) const;
  void CheckForRemoveLimitation(const std::string& storeId, const std::string& itemId);
};

struct ProfileOfferInfo {
  std::string OfferInstanceID;
  std::string StoreID;
  std::string ItemID;
  std::optional<DateTime> EndDate;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, OfferInstanceID, StoreID, ItemID, EndDate); }

  bool IsActive(DateTime serverDate) const { return !EndDate || *EndDate - serverDate > TimeSpan::zero(); }
};

struct ProfileOffers {
  std::optional<std::vector<ProfileOfferInfo>> Offers;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Offers); }

  const ProfileOfferInfo* GetOfferByItemID(const std::string& itemId) const;
  bool OfferExist(const std::string& instanceId) const;
  bool IsActive(const std::string& instanceId, DateTime serverTime) const;
  void AddOffer(ProfileOfferInfo offer);
  void RemoveOutDated(DateTime serverTime);
  void RemoveOffer(const std::string& itemId);
};

/// The offer instances a profile has bought.
struct OfferContainer {
  std::optional<std::vector<std::string>> OfferIDs;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, OfferIDs); }

  bool OfferPurchased(const std::string& instanceId) const;
  void AddOffer(const std::string& instanceId);
};

struct FunctionStartOfferResult {
  std::string ItemID;
  std::string OfferInstance;
  std::optional<DateTime> EndDate;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ItemID, OfferInstance, EndDate); }
};

struct FunctionStopOfferResult {
  std::string ItemID;
  std::string OfferInstance;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ItemID, OfferInstance); }
};

// ---- helpers ----

namespace StoreUtils {
/// The store id followed by the item id, without spaces: the key of limits and of offer frames.
std::string GetStoreItemID(std::string_view storeId, std::string_view itemId);
}  // namespace StoreUtils

namespace StoreTXTHandler {
/// "Available this week : 2".
std::string GetLimitationNotification(DatePeriod period, int left);
/// "Available in 1 Days 02:03:04", "Available in 05:06:07", or "Not available" for a limit that never resets.
std::string GetNextResetLimitNotification(std::optional<DateTime> resetDate, DatePeriod period);
/// "1 Days 02:03:04" or "00:00:59" of a span.
std::string FormatCountdown(TimeSpan span);
}  // namespace StoreTXTHandler

}  // namespace velkor::backend
