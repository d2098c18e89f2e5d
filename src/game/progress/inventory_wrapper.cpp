/*
 * Reads and changes the player's gold, items, equipment and experience, all held in the one
 * PlayerProgress instance. While there is none, queries give an empty answer and changes do
 * nothing. The bag and the equipment store item ids, which are looked up again on each use, so an
 * id may no longer lead to an item.
 */
#include "game/progress/inventory_wrapper.h"

#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/settings/game_settings.h"
#include "game/progress/gold_sync.h"
#include "game/progress/item.h"
#include "game/progress/player_progress.h"

namespace velkor {
namespace {

PlayerProgress& Progress() { return *PlayerProgress::Instance; }

}  // namespace

namespace InventoryWrapper {

bool PlayerReady() { return static_cast<bool>(PlayerProgress::Instance); }

int GetCurrency() { return PlayerReady() ? Progress().gold : 0; }

void AddCurrency(int amount) {
  if (!PlayerReady()) return;
  constexpr std::int64_t MOST = std::numeric_limits<int>::max();
  // Summed in 64 bits and then clamped, so 2,000,000,000 plus 500,000,000 stops at 2,147,483,647
  // and does not overflow.
  Progress().gold = static_cast<int>(std::clamp(std::int64_t{Progress().gold} + amount, -MOST, MOST));
  Progress().changed();
  GoldSync::Sync();
}

bool BuyItem(Ref<Item> item) {
  if (!PlayerReady() || !item || !item->canBuy || HasItem(item) || GetCurrency() < item->price) return false;
  // The item goes in before the payment, so the bag already holds it when AddCurrency starts a
  // sync. Listeners hear two changes, the first with the old gold.
  AddItem(item);
  AddCurrency(-item->price);
  return true;
}

void AddItem(Ref<Item> item) {
  if (!PlayerReady() || !item || HasItem(item)) return;
  Progress().bag.emplace_back(item->ItemId());
  Progress().changed();
}

bool HasItem(Ref<Item> item) { return PlayerReady() && item && std::ranges::count(Progress().bag, item->ItemId()) > 0; }

Ref<Item> FirstOwnedOfType(UnitType type) {
  if (!PlayerReady()) return {};
  for (const std::string& id : Progress().bag) {
    if (const auto item = Item::Find(id); item && item->unitType == type) return item;
  }
  return {};
}

bool Equiped(Ref<Item> item) { return item && EquippedItem(item->unitType) == item; }

void EquipItemIfOwned(Ref<Item> item) {
  if (!HasItem(item)) return;
  Progress().equipment[item->unitType] = item->ItemId();
  if (item->unitType == UnitType::Air || item->unitType == UnitType::Heli) {
    GameSettings::Instance().SetQuickPlayAircraftOrHeli(item->unitType);
  }
  Progress().changed();
}

Ref<Item> EquippedItem(UnitType type) {
  if (!PlayerReady()) return {};
  const auto found = Progress().equipment.find(type);
  // Empty both for a type with no slot and for a slot whose id finds no item.
  return found == Progress().equipment.end() ? Ref<Item>() : Item::Find(found->second);
}

bool IsEquippedAnyUnitType(UnitType type) { return type == UnitType::Undefined || EquippedItem(type); }

Ref<SceneObject> GetEquippedUnitPrefab(UnitType type) { return GameAssetCatalog::GetUnitPrefab(EquippedItem(type)); }

void CleanupNullItems() {
  if (!PlayerReady()) return;
  std::erase_if(Progress().bag, [](const std::string& id) { return !Item::Find(id); });
  // A slot stays only if its id still finds an item and the bag holds that item.
  std::erase_if(Progress().equipment, [](const auto& slot) { return !HasItem(Item::Find(slot.second)); });
}

}  // namespace InventoryWrapper

namespace StatsWrapper {

int GetLevel() { return PlayerProgress::Instance ? Progress().LevelAt(Progress().xp) : -1; }
// Capped because casting a double beyond the range of int is undefined; the stored value itself is
// not limited.
int GetExp() { return PlayerProgress::Instance ? static_cast<int>(std::clamp(Progress().xp, 0.0, 2e9)) : -1; }

void AddExp(float xp) {
  if (PlayerProgress::Instance) SetExp(Progress().xp + xp);
}

void SetExp(double xp) {
  if (!PlayerProgress::Instance) return;
  Progress().xp = xp;
  Progress().changed();
}

}  // namespace StatsWrapper
}  // namespace velkor
