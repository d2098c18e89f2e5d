/*
 * Registers the three template assets and lists the fields of each in `Describe`; a template added
 * to a class is added to its list here too.
 */
#include "game/backend/economy/ui/economy_prefabs.h"

#include "engine/scene/register.h"

namespace velkor::backend {
namespace {
const RegisterTypes<InventoryPrefabs, LootboxPrefabs, CraftPrefabs> registered;
}  // namespace

void InventoryPrefabs::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Inventory, InventorySlot, ItemInfo, CategoryTab);
}
void LootboxPrefabs::Describe(Fields& fields) { VELKOR_FIELDS(fields, LootBoxes, LootBoxSlot, LootBoxResult); }
void CraftPrefabs::Describe(Fields& fields) { VELKOR_FIELDS(fields, CraftWindow, DependencySlot, RecipeSlot); }

}  // namespace velkor::backend
