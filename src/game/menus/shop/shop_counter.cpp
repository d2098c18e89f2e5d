/*
 * Keeps one selected item and the screen in step: a selection is stored first, then redrawn as
 * offer, marked card and details.
 */
#include "game/menus/shop/shop_counter.h"

#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/menus/hangar/hangar_widgets.h"
#include "game/menus/hangar/item_ui_collection.h"
#include "game/progress/item.h"

namespace velkor {

void ShopCounter::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, itemListUI, details, itemNameText, itemDescriptionText, purchase);
}

void ShopCounter::SelectItem(Ref<Item> item) {
  _selected = item;
  RefreshUI();
}

void ShopCounter::RefreshUI() {
  purchase.Show(_selected);
  itemListUI->MarkSelected(_selected);
  SetShown(details, static_cast<bool>(_selected));
  if (!_selected) return;
  itemNameText->SetText(ItemName(*_selected));
  itemDescriptionText->SetText(ItemDescription(*_selected));
}

void ShopCounter::Buy() {
  if (!Purchase(_selected, _forceSave)) return;
  // The hook runs last, so it finds the offer already redrawn after the purchase. A refused
  // purchase reaches neither step.
  RefreshUI();
  OnBought(_selected);
}

void ShopCounter::Awake() { Listen(purchase.buyButton->clicked, &ShopCounter::Buy); }

}  // namespace velkor
