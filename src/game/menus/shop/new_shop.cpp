/*
 * Answers presses on the cards of a shop section and finds the section that sells a given item. A
 * press selects the card, shows its specifications and equips the item if owned; an owned item
 * also goes into the lineup slot being edited. VehicleShopPanel sends its callers down the same
 * path, by pressing the card in code.
 */
#include "game/menus/shop/new_shop.h"

#include "engine/scene/register.h"
#include "engine/ui/widgets/toggle.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/velkor.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/menus/hangar/item_ui_collection.h"
#include "game/menus/hangar/unit_spec_display.h"
#include "game/menus/hangar/vehicle_lineup_view.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

const RegisterTypes<NewShop, VehicleShopPanel> registered;

bool IsCIWS(const Item& item) { return item.unitType == UnitType::MultiPlatformWeapon; }

}  // namespace

bool NewShop::CatalogContains(Ref<Item> item) const { return itemListUI->Contains(item); }

void NewShop::OnItemClicked(Ref<Item> item) {
  SelectItem(item);
  if (UnitSpecDisplay::Instance) UnitSpecDisplay::Instance->Show(item);
  // A null item still reaches the selection and the display above, but must stop here, as IsCIWS
  // dereferences it.
  if (!item) return;
  InventoryWrapper::EquipItemIfOwned(item);
  if (SpawnManager::Instance && !IsCIWS(*item)) SpawnManager::Instance->ShowPreview(item);
  if (InventoryWrapper::HasItem(item)) PutIntoEditedSlot(item);
}

void NewShop::OnDisable() {
  if (UnitSpecDisplay::Instance) UnitSpecDisplay::Instance->Hide();
}

// The press on Buy falls outside the sheet, which would close it on what was just bought.
void NewShop::OnBought(Ref<Item> item) {
  if (UnitSpecDisplay::Instance) UnitSpecDisplay::Instance->Show(item);
}

void NewShop::PutIntoEditedSlot(Ref<Item> item) {
  const int index = VehicleLineupView::Selected().index;
  const auto lineup = VehicleLineup::Instance;
  // A negative index means that no slot is being edited, and the lineup is left as it is.
  if (!lineup || index < 0) return;
  VehicleLineupView::Instance->SetSelection({index, item, IsCIWS(*item)});
  IsCIWS(*item) ? lineup->SetCIWSItem(index, item) : lineup->SetSlotItem(index, item);
  if (Velkor::Instance) Velkor::Instance->Save(false);
}

void VehicleShopPanel::Describe(Fields& fields) { VELKOR_FIELDS(fields, panelManager); }

void VehicleShopPanel::SelectItemAndPanel(Ref<Item> item) {
  for (const auto page : panelManager->pages) {
    const auto shop = page->GetComponent<NewShop>();
    // Pages without a NewShop are passed over. If no section has the item, the loop runs out and
    // the open page stays.
    if (!shop || !shop->CatalogContains(item)) continue;
    OpenPage(*panelManager, page->Name());
    shop->OnItemClicked(item);
    return shop->itemListUI->Reveal(item);
  }
}

}  // namespace velkor
