#pragma once

// An owned copy of a catalogue item, joined to its catalogue model, and its crate form with a seal; the results of the
// inventory module; and the records of its events.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/core/format/qrv_error.h"
#include "game/backend/core/rewards/reward_object.h"
#include "game/backend/core/service/catalog_records.h"
#include "game/backend/core/utils/date_utils.h"
#include "game/backend/economy/items/qrv_item_models.h"

namespace velkor::backend {

enum class PurchaseType { PURCHASED = 0, GRANTED = 1 };

class QRVInventoryItem : public QRVBaseItem {
 public:
  /// From the service's instance and the catalogue model of its item, which may be none.
  QRVInventoryItem(const ItemInstance& instance, std::shared_ptr<QRVBaseItem> catalogItem);

  std::string InstanceID;
  bool IsEquippable = false;
  bool IsConsumable = false;
  bool IsStackable = false;
  bool IsTradable = false;
  bool IsRecipe = false;
  bool IsUpgradable = false;
  bool HasLifeTime = false;
  std::optional<DateTime> Expiration;
  std::optional<DateTime> PurchaseDate;
  std::optional<int> Count;  ///< the uses left; none for an item without uses
  int PurchasePrice = 0;
  std::string PurchaseCurrency;
  PurchaseType PurchaseAction = PurchaseType::PURCHASED;
  int UpgradeIndex = 0;
  bool Equipped = false;
  ItemInstance BackendInstance;
  bool IsInTrading = false;
  std::shared_ptr<QRVBaseItem> BaseItem;
  std::optional<std::map<std::string, std::string>> InventoryData;

  template <Record T>
  std::optional<T> GetCustomData() const {
    if (!BaseItem) return std::nullopt;
    return BaseItem->GetCustomData<T>();
  }
  std::shared_ptr<QRVItemRecipe> GetRecipeData() const override;
  std::shared_ptr<UpgradeList> GetUpgradeList() const override;

  std::map<std::string, std::string> GetInventoryData() const;
  std::string GetInventoryDataByKey(std::string_view key) const;
  /// The members of the data under `key` read as the class `className`, beyond `QRVItemCustomData`'s; none when
  /// the key holds nothing.
  std::optional<Json> GetInventoryDataAsDictionary(std::string_view className, std::string_view key) const;

  bool IsMaxUpgrade() const;
  const QRVItemUpgradeState* GetCurrentUpgradeData() const;
  const QRVItemUpgradeState* GetNextUpgradeData() const;
  template <class T>
  std::optional<T> GetCurrentUpgradeCustomData() const {
    const auto* level = GetCurrentUpgradeData();
    return level ? std::optional<T>(level->GetCustomData<T>()) : std::nullopt;
  }
  template <class T>
  std::optional<T> GetNextUpgradeCustomData() const {
    const auto* level = GetNextUpgradeData();
    return level ? std::optional<T>(level->GetCustomData<T>()) : std::nullopt;
  }
  /// Every member of the level's data, read as its class, in order; none without such a level.
  std::optional<Json> GetCurrentUpgradeCustomDataAsDictionary() const;
  std::optional<Json> GetNextUpgradeCustomDataAsDictionary() const;

  void SetUsageCount(int count) { Count = count; }
  /// Takes `count` uses, unless fewer are left; an item without uses keeps none.
  void SpendCount(int count);
};

class QRVLootboxInventoryItem final : public QRVInventoryItem {
 public:
  QRVLootboxInventoryItem(const ItemInstance& instance, std::shared_ptr<QRVBaseItem> catalogItem);

  std::optional<DateTime> UnlockDate;
  std::vector<DropSlot> RewardSlots;
  LootBoxEntity Entity;
  bool ForceUnlocked = false;

  /// Whole seconds until the seal lifts: 0 without one or once it was broken; negative once it has lifted.
  int GetLeftSecondsToUnlock() const;
  bool LockedByTimer() const { return GetLeftSecondsToUnlock() > 0; }
};

using InventoryItemPtr = std::shared_ptr<QRVInventoryItem>;
using LootboxItemPtr = std::shared_ptr<QRVLootboxInventoryItem>;

struct QRVGetInventoryResult : QRVBaseResult {
  std::string TargetID;
  std::vector<InventoryItemPtr> QRVInstances;

  std::vector<InventoryItemPtr> AllItems() const;
  std::vector<InventoryItemPtr> Lootboxes() const;
  std::vector<InventoryItemPtr> EquippedItems() const;
  std::vector<InventoryItemPtr> NonEquippedItems() const;
  std::vector<InventoryItemPtr> EquippableItems() const;
  std::vector<InventoryItemPtr> TradableItems() const;
  std::vector<InventoryItemPtr> ConsumableItems() const;
  std::vector<InventoryItemPtr> RecipeItems() const;
  std::vector<InventoryItemPtr> IsInTradingItems() const;
};

struct QRVGetInventoryItemResult : QRVBaseResult {
  InventoryItemPtr InventoryItem;
};

struct QRVChangeEquipStateResult : QRVBaseResult {
  InventoryItemPtr InventoryItem;
  bool IsEquip = false;
};

struct QRVConsumeInventoryItemResult : QRVBaseResult {
  std::string ProfileID;
  std::string InstanceId;
  InventoryItemPtr ConsumedItem;
  int CountLeft = 0;
};

struct QRVModifyItemUsesCountResult : QRVBaseResult {
  std::string ProfileID;
  std::string InstanceId;
  InventoryItemPtr UpdatedItem;
  int UpdatedCount = 0;
};

struct QRVGetLootboxesResult : QRVBaseResult {
  std::vector<LootboxItemPtr> Lootboxes;
};

struct QRVOpenLootboxResult : QRVBaseResult {
  std::vector<InventoryItemPtr> GrantedItems;
  std::map<std::string, std::uint32_t> Currencies;
};

struct QRVRemoveItemsResult : QRVBaseResult {
  std::string ProfileID;
  std::vector<std::string> RemovedInstanceItemsIDs;
};

struct QRVSetInventoryDataResult : QRVBaseResult {
  InventoryItemPtr InventoryItem;
};

struct QRVUnlockLootboxTimerResult : QRVBaseResult {
  LootboxItemPtr UpdatedInstance;
};

/// The argument of the inventory's uses event.
struct ItemUsesCountChange {
  std::string ItemInventoryID;
  int UsesLeft = 0;
  bool Removed = false;  ///< no uses are left and the instance is gone
  InventoryItemPtr ChangedItem;
};

/// The argument of the crate-opened event.
struct LootboxBundle {
  std::vector<InventoryItemPtr> GrantedItems;
  std::map<std::string, std::uint32_t> Currencies;
};

/// The reply of the chat's item claim.
struct TransferItemResult {
  ItemInstance Item;
  std::string OwnerID;
  std::string ReceiverID;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Item, OwnerID, ReceiverID); }
};

}  // namespace velkor::backend
