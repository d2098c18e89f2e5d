/*
 * Drives a shop screen in which a press on a card selects its item, and equips it first if that
 * option is on.
 */
#include "game/menus/shop/shop.h"

#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "game/menus/hangar/item_ui_collection.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"

namespace velkor {
namespace {
const RegisterTypes<Shop> registered;
}  // namespace

void Shop::Describe(Fields& fields) {
  ShopCounter::Describe(fields);
  VELKOR_FIELDS(fields, equipOnPress, isRandomBuy, randomBuyPrice);
}

void Shop::OnItemClicked(Ref<Item> item) {
  if (equipOnPress) InventoryWrapper::EquipItemIfOwned(item);
  SelectItem(item);
}

void Shop::Start() {
  if (isRandomBuy && purchase.priceUI) purchase.priceUI->SetText(std::to_string(randomBuyPrice));
  // Each match replaces the selection before it, so with two equipped items in the list the later
  // one stays chosen.
  for (const auto item : itemListUI->Items()) {
    if (InventoryWrapper::Equiped(item)) SelectItem(item);
  }
}

}  // namespace velkor
