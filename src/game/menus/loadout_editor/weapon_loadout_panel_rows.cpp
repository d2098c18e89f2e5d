// The rows of the overview and of the edit view, which every change builds anew from what is stored.

#include <fmt/format.h>

#include "engine/ui/layout.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "engine/ui/widgets/text_field.h"
#include "game/menus/loadout_editor/custom_presets.h"
#include "game/menus/loadout_editor/loadout_widgets.h"
#include "game/menus/loadout_editor/weapon_loadout_panel.h"

namespace velkor {
namespace {

// Empty, "DEFAULT" and "FACTORY" share one localized word and "CUSTOM" has its own; another name
// is shown as stored, untranslated.
std::string SourceText(const std::string& slotName) {
  if (slotName.empty() || slotName == "DEFAULT" || slotName == "FACTORY") return Localization::Get("Menu-Default");
  return slotName == "CUSTOM" ? Localization::Get("Menu-Custom") : slotName;
}

}  // namespace

// Clears the list and fills it again, so handlers change the stored data and then call this
// instead of patching single rows. It does nothing without a loadout or while the panel is
// inactive. `_slotEditView` decides between one row for each role and the choices for the active
// slot.
void WeaponLoadoutPanel::BuildPresets() {
  if (!_loadout || !panelRoot->IsActive()) return;
  ClearChildren(*presetScroll->content);
  header->Node().SetActive(_slotEditView);
  if (_slotEditView) {
    AddPresetRows(WeaponLoadout::GetActiveSlot(_vehicleId));
  } else {
    for (const LoadoutRole role : WeaponLoadout::SLOT_ROLES) AddSlotRow(role);
  }
  // Comes last, because the height is measured from the rows that were just added.
  FitTable();
}

void WeaponLoadoutPanel::AddSlotRow(LoadoutRole role) {
  LoadoutRow& row = *Instantiate(presetTemplate, presetScroll->content);
  row.label->SetText(WeaponLoadout::RoleDisplayName(role));
  row.source->Node().SetActive(true);
  row.source->SetText(SourceText(WeaponLoadout::LoadSlotName(_vehicleId, role)));
  row.FillCells(CellsOf(*_loadout, SlotSelections(role)),
                [this, role](int index, SceneObject& cell) { ShowWeaponInfo(role, index, cell); });
  // The selections are looked up at the press, not captured, so the preview gets what the slot
  // holds by then.
  row.Offer(row.viewButton, [this, role] {
    CloseWeaponInfo();
    ApplySelectionsToPreview(SlotSelections(role));
  });
  row.changeButton->Node().SetName(fmt::format("Change {}", WeaponLoadout::RoleKey(role)));
  row.Offer(row.changeButton, [this, role] { SelectSlot(role); });
}

void WeaponLoadoutPanel::AddPresetRows(LoadoutRole role) {
  header->SetText(
      fmt::format("{}  —  {}", WeaponLoadout::RoleDisplayName(role), Localization::Get("Menu-SelectLoadout")));
  // Found once and compared with each row's name, to put the active mark on the row that the slot
  // is using.
  const std::string focused = FocusedSourceName(role);
  AddPresetRow({Localization::Get("Menu-Default"), DefaultSelections(role)}, /*custom=*/false, focused == "DEFAULT",
               [this, role] { EquipDefault(role); });
  for (const WeaponLoadoutPreset& preset : _loadout->presets) {
    // A preset that is named like a role key is not offered as a choice.
    if (CustomPresets::IsRoleKey(preset.name)) continue;
    // The preset is captured by value because the handler outlives this loop. For custom rows it
    // matters more, since their list is a local of this method.
    AddPresetRow(preset, /*custom=*/false, focused == preset.name, [this, preset] { ApplyPreset(preset); });
  }
  const auto customs = WeaponLoadout::LoadCustomPresets(_vehicleId);
  for (const WeaponLoadoutPreset& preset : customs) AddCustomRow(preset, focused == preset.name);
  AddPlusRow(static_cast<int>(customs.size()));
}

LoadoutRow& WeaponLoadoutPanel::AddPresetRow(const WeaponLoadoutPreset& preset, bool custom, bool active,
                                             std::function<void()> equip) {
  LoadoutRow& row = *Instantiate(presetTemplate, presetScroll->content);
  row.label->SetText(preset.name);
  row.activeMark->SetActive(active);
  row.lock->SetActive(!custom);
  // Stays empty for a preset that is not custom, so those cells get no handler that could edit
  // them.
  LoadoutRow::CellHandler onCell;
  if (custom) onCell = [this, preset](int index, SceneObject& cell) { OnPresetCellClicked(preset, index, cell); };
  row.FillCells(CellsOf(*_loadout, preset.selections), onCell);
  row.Offer(row.equipButton, [this, equip = std::move(equip)] {
    // Cleared before `equip` runs, so a `BuildPresets` from there on draws the overview and not
    // the edit view.
    _slotEditView = false;
    equip();
  });
  return row;
}

void WeaponLoadoutPanel::AddCustomRow(const WeaponLoadoutPreset& preset, bool active) {
  LoadoutRow& row = AddPresetRow(preset, /*custom=*/true, active, [this, preset] { ApplyPreset(preset); });
  row.Offer(row.renameButton, [&row] { row.StartRename(); });
  // `name` is a copy of the old name, which `Rename` needs beside the typed one. The active check
  // keeps a rebuild that ends the edit from starting another rebuild inside itself.
  row.Listen(row.renameField->endedEdit, [this, &row, name = preset.name](const std::string& typed) {
    if (_loadout) CustomPresets::Rename(*_loadout, _vehicleId, name, typed);
    if (row.Node().IsActive()) BuildPresets();  // otherwise it is a rebuild that has ended the edit
  });
  row.Offer(row.deleteButton, [this, name = preset.name] {
    // Nothing is deleted until the box is confirmed. The inner handler holds its own copy of the
    // name and does not touch the row.
    confirmBox->Ask(Localization::Format(Localization::Get("Menu-DeleteConfirm"), std::array{name}), [this, name] {
      CustomPresets::Delete(_vehicleId, name);
      CloseOptions();
      BuildPresets();
    });
  });
}

void WeaponLoadoutPanel::AddPlusRow(int customCount) {
  const auto plus = Instantiate(plusTemplate, presetScroll->content);
  plus->Node().SetName("Add Preset");
  // Reaching the maximum already disables the button, and the count turns to the danger colour
  // with it.
  plus->interactable = customCount < WeaponLoadout::MAX_CUSTOM_PRESETS;
  Text& count = *plus->Node().FindChild("Count")->GetComponent<Text>();
  count.SetText(fmt::format("{} / {}", customCount, WeaponLoadout::MAX_CUSTOM_PRESETS));
  count.color = plus->interactable ? Theme::MUTED : Theme::DANGER;
  // The rebuild clears this button along with the rows, so scrolling has to wait until the new
  // rows are in place.
  plus->Listen(plus->clicked, [this] {
    CustomPresets::Add(*_loadout, _vehicleId);
    BuildPresets();
    presetScroll->ScrollToBottom();
  });
}

/// The table is no taller than its rows, to leave the vehicle in view.
void WeaponLoadoutPanel::FitTable() {
  UiRect& list = UiRect::Of(presetScroll->Node());
  // The header's height is taken off even while the header is hidden. If the scroll height were
  // 500 and the header 60, rows of 300 would give a list of 300, and rows of 700 one of 440.
  const float room = EDIT_SCROLL_HEIGHT - UiRect::Of(header->Node()).SizeDelta().y;
  list.SetSizeDelta({0, std::min(Layout::PreferredHeight(*presetScroll->content), room)});
  Layout::Rebuild(*table);
}

}  // namespace velkor
