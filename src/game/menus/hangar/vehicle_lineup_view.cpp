/*
 * Keeps the lineup cards, the previewed vehicle and the quick actions in step with the lineup.
 * Clicks either equip a slot or store a selection and open a select panel; that selection is
 * shared, as cards and panels read it through Selected. Changes of the lineup come back through
 * OnLineupChanged, which redraws everything while the view is active, and OnEnable catches up on
 * what happened while it was not.
 */
#include "game/menus/hangar/vehicle_lineup_view.h"

#include "engine/scene/register.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "game/core/services/online.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/velkor.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/menus/hangar/item_select_panel.h"
#include "game/menus/hangar/item_ui.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

const RegisterTypes<VehicleLineupView> registered;

// Needs a living lineup. Awake and OnEnable check for one before they call this.
VehicleLineup& Lineup() { return *VehicleLineup::Instance; }

// Init without an item would hide the card, and an empty slot must stay pressable.
void ShowOnCard(ItemUI& card, Ref<Item> item) { item ? card.Init(item) : card.HideContentKeepFrame(); }

// A card's position in the vector becomes its slot number, so both vectors must follow the order
// of the slots.
void AssignSlots(std::span<const Ref<ItemUI>> cards, CardContext context) {
  int index = 0;
  for (const auto card : cards) {
    card->context = context;
    card->slotIndex = index++;
  }
}

}  // namespace

void VehicleLineupView::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, slotUIs, ciwsUIs, quickActionsBar, quickLoadoutButton, quickPaintButton);
}

void VehicleLineupView::SetSelection(Selection selection) {
  _selection = selection;
  // Choosing a turret leaves the preview as it is.
  if (!selection.isCIWS && IsActiveAndEnabled()) RefreshPreview();
}

void VehicleLineupView::EquipSlot(int index) {
  // Dropped before the lineup changes, because RefreshPreview prefers a selected vehicle to the
  // equipped one.
  _selection.item = {};
  Lineup().EquipSlot(index);
}

void VehicleLineupView::OnVehicleCardClicked(int index) {
  Lineup().HasSlot(index) && !Lineup().IsEquipped(index) ? EquipSlot(index) : OpenVehicleSelect(index);
}

void VehicleLineupView::OnCIWSCardClicked(int index) {
  // Set before the panel opens, as the turret cards look up the selected slot to mark what is
  // fitted there.
  SetSelection({index, Lineup().GetCIWS(index), true});
  UIStateManager::Instance->OpenPanel("CIWS Select");
}

void VehicleLineupView::OpenLoadoutForEquipped() {
  OpenVehicleSelect(Lineup().EquippedSlotIndex());
  // Comes after OpenVehicleSelect, which opens the panel and picks its category for the slot.
  VehicleSelectPanel::Instance->ShowLoadoutView();
}

void VehicleLineupView::OpenPaintForEquipped() {
  OpenVehicleSelect(Lineup().EquippedSlotIndex());
  VehicleSelectPanel::Instance->ShowPaintView();
}

void VehicleLineupView::RefreshAllUIs() {
  for (const auto card : slotUIs) ShowOnCard(*card, Lineup().GetSlot(card->slotIndex));
  for (const auto card : ciwsUIs) {
    // A slot without a ground unit has no turret card at all, while a ground unit without a turret
    // shows an empty one.
    Lineup().IsGroundUnit(card->slotIndex) ? ShowOnCard(*card, Lineup().GetCIWS(card->slotIndex)) : card->Init({});
  }
}

void VehicleLineupView::RefreshPreview() const {
  const auto spawner = SpawnManager::Instance;
  if (!spawner) return;
  // A selected turret is no vehicle to preview, so the equipped slot is shown then, as it is when
  // nothing is selected.
  const bool showsSelection = _selection.item && !_selection.isCIWS;
  const int index = showsSelection ? _selection.index : Lineup().EquippedSlotIndex();
  const Ref<Item> vehicle = showsSelection ? _selection.item : Lineup().GetSlot(index);
  vehicle ? spawner->ShowPreview(vehicle, Lineup().GetCIWS(index)) : spawner->ClearPreview();
}

void VehicleLineupView::RefreshQuickActions() {
  const int index = Lineup().EquippedSlotIndex();
  const Ref<Item> vehicle = Lineup().GetEquippedVehicle();
  // There may be more slots than cards, and the bar needs a card to hang on.
  const bool shown = vehicle && index < std::ssize(slotUIs);
  quickActionsBar->SetActive(shown);
  if (!shown) return;
  quickLoadoutButton->Node().SetActive(VehicleLineup::HasWeaponLoadout(vehicle));
  quickPaintButton->Node().SetActive(Liveries::Get().IsAvailable());

  UiRect& bar = UiRect::Of(*quickActionsBar);
  // Read before the move and written back after it, so the bar sits at the same offset in every
  // card.
  const Vec2 position = bar.AnchoredPosition();
  quickActionsBar->SetParent(slotUIs[index]->Node(), Keep::LocalPose);
  bar.SetAnchoredPosition(position);
}

void VehicleLineupView::Awake() {
  Instance = this;
  AssignSlots(slotUIs, CardContext::LineupVehicle);
  AssignSlots(ciwsUIs, CardContext::LineupCIWS);
  Listen(quickLoadoutButton->clicked, &VehicleLineupView::OpenLoadoutForEquipped);
  Listen(quickPaintButton->clicked, &VehicleLineupView::OpenPaintForEquipped);
  if (VehicleLineup::Instance) Listen(Lineup().changed, &VehicleLineupView::OnLineupChanged);
}

void VehicleLineupView::OnEnable() {
  if (!VehicleLineup::Instance) return;
  _equippedIndex = Lineup().EquippedSlotIndex();
  RefreshAllUIs();
  RefreshPreview();
  RefreshQuickActions();
}

void VehicleLineupView::OnLineupChanged() {
  // When another slot has been equipped, the old selection would hide its vehicle in the preview.
  // If slot 0 was equipped and now slot 2 is, the item is dropped and the index becomes 2; a
  // change that leaves slot 0 equipped keeps the selection.
  if (!Lineup().IsEquipped(_equippedIndex)) _selection.item = {};
  // Updated even while the view is inactive, so the next change is compared with the latest state.
  _equippedIndex = Lineup().EquippedSlotIndex();
  if (!IsActiveAndEnabled()) return;
  RefreshAllUIs();
  RefreshQuickActions();
  // The preview is left alone during a transition; cards and quick actions are still brought up to
  // date.
  if (!Velkor::Instance || !Velkor::Instance->IsInTransition()) RefreshPreview();
}

void VehicleLineupView::OpenVehicleSelect(int index) {
  SetSelection({index, Lineup().GetSlot(index), false});
  UIStateManager::Instance->OpenPanel("Vehicle Select");
  VehicleSelectPanel::Instance->SelectCategoryPanelForItem(_selection.item);
}

}  // namespace velkor
