/*
 * Joins a service instance to its catalogue model, answers questions about the copy's upgrade
 * level and filters inventories into views. The constructor copies the instance first, then lays
 * the catalogue's fields over it, and last derives the flags and the level. Recipes, upgrade lists
 * and typed custom data are read through BaseItem, so without a model they are absent. The crate
 * form runs the same constructor and then works out its seal from the drop table and the purchase
 * date.
 */
#include "game/backend/economy/inventory/qrv_inventory_item.h"

#include <algorithm>
#include <chrono>

#include "engine/base/text.h"
#include "game/backend/core/format/date_record.h"

namespace velkor::backend {
namespace {

// Empty text and text that does not parse both give no date, so a bad expiration leaves the item
// without a lifetime instead of failing the whole construction.
std::optional<DateTime> DateOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  try {
    return FromIsoText(text);
  } catch (const JsonError&) {
    return std::nullopt;
  }
}

/// The member's value when the map exists, holds something and holds the key.
std::optional<std::string> Present(const std::optional<std::map<std::string, std::string>>& map, std::string_view key) {
  if (!map || map->empty()) return std::nullopt;
  const auto found = map->find(std::string(key));
  if (found == map->end()) return std::nullopt;
  return found->second;
}

// Keeps the order of the list and skips null entries. The result shares the item objects with the
// source, so a change to one shows in both.
template <class Keep>
std::vector<InventoryItemPtr> Select(const std::vector<InventoryItemPtr>& items, Keep keep) {
  std::vector<InventoryItemPtr> kept;
  for (const auto& item : items) {
    if (item && keep(*item)) kept.push_back(item);
  }
  return kept;
}

// The base condition of most views: crates and copies held in a trade are left out.
bool IsPlainItem(const QRVInventoryItem& item) { return item.Type == ItemType::ITEMS && !item.IsInTrading; }

// Each level names its own class, so two levels of one item may be read by different classes.
// Nothing is caught here: a failed read reaches the caller.
std::optional<Json> LevelDictionary(const QRVItemUpgradeState* level) {
  if (!level) return std::nullopt;
  return CustomDataClasses::Read(level->CustomDataClassName, level->CustomRawData);
}

}  // namespace

QRVInventoryItem::QRVInventoryItem(const ItemInstance& instance, std::shared_ptr<QRVBaseItem> catalogItem) {
  Prices.clear();
  BackendInstance = instance;
  // Set before the reads below, because GetCustomData and GetUpgradeList go through BaseItem.
  BaseItem = std::move(catalogItem);
  ItemID = instance.ItemId;
  InstanceID = instance.ItemInstanceId;
  DisplayName = instance.DisplayName;
  ItemClass = instance.ItemClass;
  Expiration = DateOf(instance.Expiration);
  PurchaseDate = DateOf(instance.PurchaseDate);
  Count = instance.RemainingUses;
  PurchasePrice = static_cast<int>(instance.UnitPrice);
  PurchaseCurrency = instance.UnitCurrency;
  // Both conditions are needed for a grant: price 0 without a currency is GRANTED, while price 0
  // with a currency named still counts as PURCHASED.
  PurchaseAction =
      instance.UnitPrice == 0 && instance.UnitCurrency.empty() ? PurchaseType::GRANTED : PurchaseType::PURCHASED;
  InventoryData = instance.CustomData;
  HasLifeTime = Expiration.has_value();

  const auto equipped = Present(InventoryData, ItemDataKeys::InventoryEquippedKey);
  const auto trading = Present(InventoryData, ItemDataKeys::InventoryTradeKey);
  const auto upgrade = Present(InventoryData, ItemDataKeys::UpgradeIndexKey);

  // The catalogue's ItemClass replaces the instance's, which remains only when there is no model.
  // DisplayName is not touched and stays the instance's.
  if (BaseItem) {
    Category = BaseItem->Category;
    Description = BaseItem->Description;
    ExternalIconURL = BaseItem->ExternalIconURL;
    Prices = BaseItem->Prices;
    CustomData = BaseItem->CustomData;
    ItemClass = BaseItem->ItemClass;
  }
  // Without a model this yields nothing, and the flags and Type keep their defaults.
  if (const auto custom = GetCustomData<QRVItemCustomData>()) {
    IsEquippable = custom->IsEquippable;
    IsConsumable = custom->IsConsumable;
    IsStackable = custom->IsStackable;
    IsTradable = custom->IsTradable;
    IsRecipe = custom->IsRecipe;
    Type = custom->ItemType;
  }
  // IsUpgradable is true only for a list with at least one level; the upgrade methods below rely
  // on that when they dereference the list.
  const auto levels = GetUpgradeList();
  IsUpgradable = levels && !levels->empty();
  Equipped = equipped && ParseBoolText(*equipped);
  IsInTrading = trading && ParseBoolText(*trading);
  // Anything but decimal text reads as level 0, as a fresh copy.
  UpgradeIndex = upgrade ? std::max(ParseInt(*upgrade).value_or(0), 0) : 0;
}

std::shared_ptr<QRVItemRecipe> QRVInventoryItem::GetRecipeData() const {
  return BaseItem ? BaseItem->GetRecipeData() : nullptr;
}

std::shared_ptr<UpgradeList> QRVInventoryItem::GetUpgradeList() const {
  return BaseItem ? BaseItem->GetUpgradeList() : nullptr;
}

std::map<std::string, std::string> QRVInventoryItem::GetInventoryData() const {
  return InventoryData.value_or(std::map<std::string, std::string>{});
}

// A missing key and an empty value both give empty text, so GetInventoryDataAsDictionary answers
// none for either.
std::string QRVInventoryItem::GetInventoryDataByKey(std::string_view key) const {
  if (!InventoryData) return {};
  const auto found = InventoryData->find(std::string(key));
  return found == InventoryData->end() ? std::string() : found->second;
}

std::optional<Json> QRVInventoryItem::GetInventoryDataAsDictionary(std::string_view className,
                                                                   std::string_view key) const {
  const auto text = GetInventoryDataByKey(key);
  if (text.empty()) return std::nullopt;
  const Json all = CustomDataClasses::Read(className, text);
  const auto& common = CustomDataClasses::ItemCustomDataFields();
  Json own = Json::Object();
  // If the class yields IsStackable and Damage, and IsStackable is among the common fields, only
  // Damage is kept.
  for (const auto& [name, value] : all.Members()) {
    if (std::ranges::find(common, name) == common.end()) own.Set(name, value);
  }
  return own;
}

// With three levels the last index is 2, so UpgradeIndex 1 gives false, and 2 or a stray 5 gives
// true. An item that cannot be upgraded gives false, not true.
bool QRVInventoryItem::IsMaxUpgrade() const {
  if (!IsUpgradable) return false;
  return UpgradeIndex >= static_cast<int>(GetUpgradeList()->size()) - 1;
}

// An index past the end is held at the last level: index 5 of three levels gives the third. The
// pointer owns nothing and is good only while the upgrade list lives.
const QRVItemUpgradeState* QRVInventoryItem::GetCurrentUpgradeData() const {
  if (!IsUpgradable) return nullptr;
  const auto& levels = *GetUpgradeList();
  return IsMaxUpgrade() ? &levels.back() : &levels[static_cast<std::size_t>(UpgradeIndex)];
}

const QRVItemUpgradeState* QRVInventoryItem::GetNextUpgradeData() const {
  if (!IsUpgradable || IsMaxUpgrade()) return nullptr;
  // The checks above leave an index of at most size - 2, so adding one stays in range: index 1 of
  // three levels gives the third.
  return &(*GetUpgradeList())[static_cast<std::size_t>(UpgradeIndex) + 1];
}

std::optional<Json> QRVInventoryItem::GetCurrentUpgradeCustomDataAsDictionary() const {
  return LevelDictionary(GetCurrentUpgradeData());
}

std::optional<Json> QRVInventoryItem::GetNextUpgradeCustomDataAsDictionary() const {
  return LevelDictionary(GetNextUpgradeData());
}

void QRVInventoryItem::SpendCount(int count) {
  // It is all or nothing: with 3 uses left, spending 5 changes nothing, and spending 3 leaves a
  // count of 0, not an absent one.
  if (!Count || *Count < count) return;
  *Count -= count;
}

QRVLootboxInventoryItem::QRVLootboxInventoryItem(const ItemInstance& instance, std::shared_ptr<QRVBaseItem> catalogItem)
    : QRVInventoryItem(instance, std::move(catalogItem)) {
  // A null model or one that is not a crate fails the cast, which leaves the item with no slots
  // and no seal.
  const auto* lootbox = dynamic_cast<const QRVLootbox*>(BaseItem.get());
  if (!lootbox) return;
  // A crate without a table gets an empty one, so the lookup below has an object to ask.
  auto table = lootbox->LootboxTable ? lootbox->LootboxTable : std::make_shared<QRVLootboxTable>();
  Entity = table->GetDropEntityForItem(ItemID);
  const auto unlocked = Present(InventoryData, ItemDataKeys::TimerUnlockKey);
  ForceUnlocked = unlocked && ParseBoolText(*unlocked);
  RewardSlots = Entity.Slots.value_or(std::vector<DropSlot>{});
  // The seal runs from the purchase: bought at 12:00:00 with LockSeconds 3600, it lifts at
  // 13:00:00. Without a purchase date there is no seal.
  if (Entity.TimerLocked && PurchaseDate) UnlockDate = *PurchaseDate + std::chrono::seconds(Entity.LockSeconds);
}

int QRVLootboxInventoryItem::GetLeftSecondsToUnlock() const {
  if (ForceUnlocked || !UnlockDate) return 0;
  const auto now = std::chrono::system_clock::now();
  // The cast drops the fraction: 90.7 seconds read as 90, and 0.5 as 0, so LockedByTimer already
  // answers false within the last second.
  return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(*UnlockDate - now).count());
}

// ---- the views of an inventory ----

std::vector<InventoryItemPtr> QRVGetInventoryResult::AllItems() const { return Select(QRVInstances, IsPlainItem); }

// Tests the type alone, so a crate held in a trade is listed here and in IsInTradingItems too.
std::vector<InventoryItemPtr> QRVGetInventoryResult::Lootboxes() const {
  return Select(QRVInstances, [](const QRVInventoryItem& item) { return item.Type == ItemType::LOOT_BOXES; });
}

std::vector<InventoryItemPtr> QRVGetInventoryResult::EquippedItems() const {
  return Select(QRVInstances, [](const QRVInventoryItem& item) { return IsPlainItem(item) && item.Equipped; });
}

// Together with EquippedItems this splits AllItems in two, with no item in both.
std::vector<InventoryItemPtr> QRVGetInventoryResult::NonEquippedItems() const {
  return Select(QRVInstances, [](const QRVInventoryItem& item) { return IsPlainItem(item) && !item.Equipped; });
}

std::vector<InventoryItemPtr> QRVGetInventoryResult::EquippableItems() const {
  return Select(QRVInstances, [](const QRVInventoryItem& item) { return IsPlainItem(item) && item.IsEquippable; });
}

std::vector<InventoryItemPtr> QRVGetInventoryResult::TradableItems() const {
  return Select(QRVInstances, [](const QRVInventoryItem& item) { return IsPlainItem(item) && item.IsTradable; });
}

std::vector<InventoryItemPtr> QRVGetInventoryResult::ConsumableItems() const {
  return Select(QRVInstances, [](const QRVInventoryItem& item) { return IsPlainItem(item) && item.IsConsumable; });
}

std::vector<InventoryItemPtr> QRVGetInventoryResult::RecipeItems() const {
  return Select(QRVInstances, [](const QRVInventoryItem& item) { return IsPlainItem(item) && item.IsRecipe; });
}

// Takes items of any type, unlike the views built on IsPlainItem.
std::vector<InventoryItemPtr> QRVGetInventoryResult::IsInTradingItems() const {
  return Select(QRVInstances, [](const QRVInventoryItem& item) { return item.IsInTrading; });
}

}  // namespace velkor::backend
