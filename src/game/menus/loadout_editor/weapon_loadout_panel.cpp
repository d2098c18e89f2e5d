/*
 * Keeps three things in step for the vehicle on show: what its role slots hold, the selections it
 * is spawned with, and the rows on screen. A choice goes to its slot first, then through
 * ApplySelectionsToPreview into the stored selections, after which RefreshAfterChange rebuilds the
 * vehicle and the rows. Opening and closing bring the stored selections back to the active slot.
 * The loadout belongs to the vehicle, so the pointer to it has to be fetched again after every
 * rebuild.
 */
#include "game/menus/loadout_editor/weapon_loadout_panel.h"

#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/menus/hangar/unit_spec_display.h"
#include "game/menus/loadout_editor/loadout_widgets.h"
#include "game/menus/loadout_editor/preview_presentation.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

const RegisterTypes<WeaponLoadoutPanel> registered;

Ref<WeaponLoadout> PreviewLoadout() {
  const auto unit = SpawnManager::Instance ? SpawnManager::Instance->PreviewUnit() : nullptr;
  return unit ? unit->GetComponent<WeaponLoadout>() : nullptr;
}

}  // namespace

void WeaponLoadoutPanel::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, panelRoot, vehicleSelectContent, presentation, backButton, vehicleName);
  VELKOR_FIELDS(fields, table, header, presetScroll, presetTemplate, plusTemplate);
  VELKOR_FIELDS(fields, optionsRoot, optionsScroll, optionTemplate, infoCard, confirmBox);
}

void WeaponLoadoutPanel::Show(bool popPanelOnHide) {
  const auto loadout = PreviewLoadout();
  const auto item = loadout ? SpawnManager::Instance->PreviewUnitItem() : nullptr;
  // Leaves before anything is changed, so a failed call keeps the panel as it was.
  if (!item) return;
  _loadout = loadout;
  _popPanelOnHide = popPanelOnHide;
  _vehicleId = item->ItemId();
  // Comes before the selections are first read below.
  _loadout->MigrateLegacySelections(_vehicleId);

  if (UnitSpecDisplay::Instance) UnitSpecDisplay::Instance->Hide();
  SetShown(vehicleSelectContent, false);
  panelRoot->SetActive(true);
  vehicleName->SetText(ItemName(*item));
  ExitSlotEditView();
  SyncPreviewToActiveSlot();
}

void WeaponLoadoutPanel::Hide() {
  if (!IsOpen()) return;
  SyncPreviewToActiveSlot();
  // Closed before stepping back: if that disables this component, OnDisable finds the panel closed
  // and does nothing. The flag is cleared as it is read, so one opening steps back at most once.
  Close();
  if (std::exchange(_popPanelOnHide, false)) UIStateManager::Instance->Back();
}

void WeaponLoadoutPanel::OnBackClicked() { _slotEditView ? ExitSlotEditView() : Hide(); }

void WeaponLoadoutPanel::ExitSlotEditView() {
  _slotEditView = false;
  CloseOptions();
  BuildPresets();
}

void WeaponLoadoutPanel::Awake() { Listen(backButton->clicked, &WeaponLoadoutPanel::OnBackClicked); }

// Another panel has been opened over it: what was only being looked at must not go into a match.
void WeaponLoadoutPanel::OnDisable() {
  if (!IsOpen()) return;
  // Only stores, without rebuilding the vehicle or the rows as Hide may do.
  if (_loadout) StoreSelections(SlotSelections(WeaponLoadout::GetActiveSlot(_vehicleId)));
  Close();
}

// Stores nothing itself, so Hide and OnDisable bring the selections in line before they call it.
void WeaponLoadoutPanel::Close() {
  CloseWeaponInfo();
  confirmBox->Node().SetActive(false);
  panelRoot->SetActive(false);
  SetShown(vehicleSelectContent, true);
}

WeaponSelections WeaponLoadoutPanel::SlotSelections(LoadoutRole role) const {
  // An empty list stands for the factory weapons: StoreSelections then clears the choice of every
  // hardpoint.
  return _loadout->ResolveSlotSelections(_vehicleId, role).value_or(WeaponSelections());
}

WeaponSelections WeaponLoadoutPanel::DefaultSelections(LoadoutRole role) const {
  const WeaponLoadoutPreset* preset = _loadout->PrefabPresetForRole(role);
  return preset ? preset->selections : WeaponSelections();
}

std::string WeaponLoadoutPanel::FocusedSourceName(LoadoutRole role) const {
  const std::string name = WeaponLoadout::LoadSlotName(_vehicleId, role);
  const WeaponLoadoutPreset* preset = _loadout->PrefabPresetForRole(role);
  // A slot filled from its role's own preset reads "DEFAULT", like one without a name. "FACTORY"
  // is treated that way only if the role has no preset, and a name such as "CUSTOM 2" is shown as
  // it is.
  return name.empty() || name == (preset ? preset->name : "FACTORY") ? "DEFAULT" : name;
}

void WeaponLoadoutPanel::SelectSlot(LoadoutRole role) {
  CloseWeaponInfo();
  WeaponLoadout::SetActiveSlot(_vehicleId, role);
  _slotEditView = true;
  // Refreshes even if the weapons are the same, which SyncPreviewToActiveSlot would not do,
  // because the rows have to change to the edit view. Slot and view are set before this for the
  // same reason.
  ApplySelectionsToPreview(SlotSelections(role));
  presetScroll->ScrollToTop();
}

void WeaponLoadoutPanel::EquipDefault(LoadoutRole role) {
  // The slot is emptied and not filled with a copy of the default, so it carries no selections of
  // its own.
  WeaponLoadout::ClearSlot(_vehicleId, role);
  ApplySelectionsToPreview(DefaultSelections(role));
}

void WeaponLoadoutPanel::ApplyPreset(const WeaponLoadoutPreset& preset) {
  const LoadoutRole role = WeaponLoadout::GetActiveSlot(_vehicleId);
  // Goes into the active slot, whereas EquipDefault is told its role.
  WeaponLoadout::SaveSlotSelections(_vehicleId, role, preset.selections, preset.name);
  ApplySelectionsToPreview(preset.selections);
}

void WeaponLoadoutPanel::ApplySelectionsToPreview(const WeaponSelections& selections) {
  // Must come before the refresh, as the new vehicle is spawned with what is stored.
  StoreSelections(selections);
  RefreshAfterChange();
}

void WeaponLoadoutPanel::SyncPreviewToActiveSlot() {
  if (StoreSelections(SlotSelections(WeaponLoadout::GetActiveSlot(_vehicleId)))) RefreshAfterChange();
}

/// Makes them what the vehicle is spawned with. False when they were already.
bool WeaponLoadoutPanel::StoreSelections(const WeaponSelections& selections) const {
  bool changed = false;
  for (std::size_t i = 0; i < _loadout->hardpoints.size(); ++i) {
    const std::string& id = _loadout->hardpoints[i].id;
    std::optional<std::string> wanted, stored;
    // No value and an empty string differ here: no value removes the stored choice, and an empty
    // string stores an empty station. With the list {"A", ""} and three hardpoints, the third has
    // its choice removed if it had one.
    if (i < selections.size()) wanted = selections[i];
    if (WeaponLoadout::HasSelection(_vehicleId, id)) stored = WeaponLoadout::GetSelection(_vehicleId, id);
    // Skipping equal entries keeps the result false when nothing differs, which spares
    // SyncPreviewToActiveSlot a rebuild.
    if (wanted == stored) continue;
    WeaponLoadout::SetSelection(_vehicleId, id, wanted);
    changed = true;
  }
  return changed;
}

void WeaponLoadoutPanel::RefreshAfterChange() {
  presentation->RebuildVehicle();
  // The rows are built from this loadout, so it is replaced before BuildPresets. The option list
  // was made for the old one and is closed.
  _loadout = PreviewLoadout();
  CloseOptions();
  BuildPresets();
}

}  // namespace velkor
