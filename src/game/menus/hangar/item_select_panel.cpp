/*
 * Runs the screens on which an item is chosen for a lineup slot. A click on a card marks the item,
 * shows its data and previews it; the player can then equip it if it is owned, or else buy it here
 * or go on to the shop. The slot is read from the lineup view when the panel is enabled and kept
 * until the next time. Derived panels decide how to preview an item and where in the lineup it is
 * written.
 */
#include "game/menus/hangar/item_select_panel.h"

#include "engine/scene/register.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/toggle.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/stage/spawn_manager.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/menus/hangar/hangar_widgets.h"
#include "game/menus/hangar/item_ui_collection.h"
#include "game/menus/hangar/unit_spec_display.h"
#include "game/menus/hangar/vehicle_lineup_view.h"
#include "game/menus/loadout_editor/weapon_loadout_panel.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/menus/shop/new_shop.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/ground/ground_unit.h"
#include "game/units/rotor/helicopter_kel.h"

namespace velkor {
namespace {
const RegisterTypes<VehicleSelectPanel, CIWSSelectPanel> registered;
}  // namespace

void ItemSelectPanel::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, itemUICollections, choiceBar, selectButton, shopButton, purchase);
}

void ItemSelectPanel::OnItemUIClicked(Ref<Item> item) {
  Mark(item);
  if (UnitSpecDisplay::Instance) UnitSpecDisplay::Instance->Show(item);
  Preview(item);
}

void ItemSelectPanel::OnShopButtonClicked() {
  // Held in a local, so that a Deselect during the change of panels cannot lose it.
  const Ref<Item> item = _selected;
  if (!item) return;
  if (const auto lineup = VehicleLineupView::Instance) {
    // Passes on this panel's slot and kind but keeps the item that the view had selected.
    lineup->SetSelection({_slotIndex, VehicleLineupView::Selected().item, _isCIWS});
  }
  UIStateManager::Instance->OpenPanel("Vehicle Shop");
  if (VehicleShopPanel::Instance) VehicleShopPanel::Instance->SelectItemAndPanel(item);
}

void ItemSelectPanel::BuySelected() {
  if (!Purchase(_selected, /*forceSave=*/true)) return;
  // Ownership has just changed, so marking again swaps the shop button for the select button.
  // EquipSelected then checks ownership itself.
  Mark(_selected);
  EquipSelected();
}

void ItemSelectPanel::EquipSelected() {
  // An index of -1 means that no slot was pressed, so there is nowhere to put the item.
  if (!InventoryWrapper::HasItem(_selected) || !VehicleLineupView::Instance || _slotIndex < 0) return;
  PutIntoSlot(_slotIndex, _selected);
  UIStateManager::Instance->OpenPanel("Main");
}

void ItemSelectPanel::Awake() {
  Listen(selectButton->clicked, &ItemSelectPanel::EquipSelected);
  Listen(shopButton->clicked, &ItemSelectPanel::OnShopButtonClicked);
  Listen(purchase.buyButton->clicked, &ItemSelectPanel::BuySelected);
}

void ItemSelectPanel::OnEnable() {
  _slotIndex = VehicleLineupView::Selected().index;
  Deselect();
}

void ItemSelectPanel::OnDisable() {
  if (UnitSpecDisplay::Instance) UnitSpecDisplay::Instance->Hide();
}

// The one place that sets the selection, so that cards, buttons and purchase controls agree. An
// owned item shows the select button and one not owned the shop button; with no item the bar is
// hidden.
void ItemSelectPanel::Mark(Ref<Item> item) {
  _selected = item;
  for (const auto collection : itemUICollections) collection->MarkSelected(item);
  const bool owned = InventoryWrapper::HasItem(item);
  SetShown(choiceBar, static_cast<bool>(item));
  selectButton->Node().SetActive(owned);
  shopButton->Node().SetActive(item && !owned);
  purchase.Show(item);
}

void VehicleSelectPanel::Describe(Fields& fields) {
  ItemSelectPanel::Describe(fields);
  VELKOR_FIELDS(fields, categoryPanelManager, loadoutPanel);
}

// The names must equal those of the pages, or OpenPage turns to none. Ships are ground units with
// isNavy set, hence the check after aircraft and helicopters. An item without a prefab falls back
// to the ground page.
std::string_view VehicleSelectPanel::GetCategoryPanelName(Ref<Item> item) {
  const auto prefab = GameAssetCatalog::GetUnitPrefab(item);
  if (!prefab) return "Ground Forces";
  if (prefab->GetComponent<AircraftKel>()) return "Aviation";
  if (prefab->GetComponent<HelicopterKel>()) return "Helicopter";
  const auto vehicle = prefab->GetComponent<GroundUnit>();
  return vehicle && vehicle->isNavy ? "Naval Forces" : "Ground Forces";
}

void VehicleSelectPanel::SelectCategoryPanelForItem(Ref<Item> item) {
  OpenPage(*categoryPanelManager, GetCategoryPanelName(item));
}

void VehicleSelectPanel::ShowLoadoutView() { loadoutPanel->Show(/*popPanelOnHide=*/true); }

void VehicleSelectPanel::Awake() {
  // The base call connects the buttons; without it they would do nothing here.
  ItemSelectPanel::Awake();
  Instance = this;
}

void VehicleSelectPanel::OnEnable() {
  // The base reads the slot and clears the mark first. The preview then shows the view's selected
  // item, or else what the lineup holds in that slot.
  ItemSelectPanel::OnEnable();
  const auto selection = VehicleLineupView::Selected();
  const auto lineup = VehicleLineup::Instance;
  if (lineup) Preview(selection.item ? selection.item : lineup->GetSlot(selection.index));
}

void VehicleSelectPanel::Preview(Ref<Item> item) {
  if (item && SpawnManager::Instance) SpawnManager::Instance->ShowPreview(item);
}

void VehicleSelectPanel::PutIntoSlot(int index, Ref<Item> item) {
  // The lineup is written first, so that the slot already holds the new item when the view is told
  // to equip it.
  VehicleLineup::Instance->SetSlotItem(index, item);
  VehicleLineupView::Instance->EquipSlot(index);
}

// Uses the same slot index but sets the CIWS item, not the vehicle. This panel keeps the base's
// empty preview, so a click leaves the vehicle on show.
void CIWSSelectPanel::PutIntoSlot(int index, Ref<Item> item) { VehicleLineup::Instance->SetCIWSItem(index, item); }

}  // namespace velkor
