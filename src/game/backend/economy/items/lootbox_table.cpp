/*
 * Edits the crate drop table in place, from the table down through crates and slots to items and
 * currencies. Lists are optionals that come into being with their first element; removal does
 * nothing on a missing list and leaves an emptied one present, so a missing and an empty list stay
 * distinct. Removal goes by full equality of the element, except for currency amounts, which go by
 * the amount alone.
 */
#include "game/backend/economy/items/lootbox_table.h"

#include <algorithm>

namespace velkor::backend {
namespace {

template <class T>
void Append(std::optional<std::vector<T>>& list, const T& element) {
  if (!list) list.emplace();
  list->push_back(element);
}

template <class T>
void RemoveFirst(std::optional<std::vector<T>>& list, const T& element) {
  if (!list) return;
  if (const auto found = std::ranges::find(*list, element); found != list->end()) list->erase(found);
}

}  // namespace

void DropCurrency::AddToTable(int amount) {
  if (!DropTable) DropTable.emplace();
  // An amount listed already keeps its slot and weight: adding 50 twice leaves one slot {1, 50}.
  if (std::ranges::any_of(*DropTable, [amount](const CurrencyDropSlot& slot) { return slot.Amount == amount; })) return;
  DropTable->push_back({1, amount});
}

void DropCurrency::RemoveFromTable(int amount) {
  if (!DropTable) return;
  const auto found = std::ranges::find(*DropTable, amount, &CurrencyDropSlot::Amount);
  if (found != DropTable->end()) DropTable->erase(found);
}

void DropSlot::AddItem(const DropItem& item) { Append(ItemsToDrop, item); }
void DropSlot::RemoveItem(const DropItem& item) { RemoveFirst(ItemsToDrop, item); }
void DropSlot::AddCurrency(const DropCurrency& currency) { Append(CurrenciesToDrop, currency); }
void DropSlot::RemoveCurrency(const DropCurrency& currency) { RemoveFirst(CurrenciesToDrop, currency); }

void LootBoxEntity::AddSlot(const DropSlot& slot) { Append(Slots, slot); }
void LootBoxEntity::RemoveSlot(const DropSlot& slot) { RemoveFirst(Slots, slot); }

LootBoxEntity& QRVLootboxTable::GetDropEntityForItem(const std::string& itemId) {
  if (!LootBoxDropTable) LootBoxDropTable.emplace();
  // The reference stays good while other crates are added, since std::map does not move its
  // entries, and ends when this crate is erased.
  LootBoxEntity& entity = (*LootBoxDropTable)[itemId];
  entity.ItemID = itemId;
  return entity;
}

void QRVLootboxTable::RemoveEntity(const std::string& itemId) {
  if (LootBoxDropTable) LootBoxDropTable->erase(itemId);
}

bool QRVLootboxTable::ContainItem(const std::string& itemId) const {
  return LootBoxDropTable && LootBoxDropTable->contains(itemId);
}

std::string LootboxUtils::GetNextDateNotification(DateTime date) {
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  return DateUtils::FormatSpan(date - now, DateUtils::LootboxTimerFormat);
}

}  // namespace velkor::backend
