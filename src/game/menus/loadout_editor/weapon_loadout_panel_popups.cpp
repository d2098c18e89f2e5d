// What a press on a cell opens: the list of what its hardpoint offers, or the card that describes its weapon.

#include "engine/ui/layout.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "game/loadout/weapon_catalog.h"
#include "game/menus/loadout_editor/custom_presets.h"
#include "game/menus/loadout_editor/loadout_widgets.h"
#include "game/menus/loadout_editor/weapon_loadout_panel.h"

namespace velkor {
namespace {

constexpr float SCREEN_MARGIN = 32;

/// An empty station, the factory weapon, and then the catalogue's.
std::vector<std::string> OptionNames(const WeaponLoadout& loadout, const WeaponHardpoint& hardpoint) {
  std::vector<std::string> names{""};
  const std::string& factory = hardpoint.defaultName;
  if (!factory.empty() && loadout.SelectionAllowed(factory)) names.push_back(factory);
  for (const auto option : WeaponCatalog::OptionsFor(loadout, hardpoint)) {
    // The factory weapon was dealt with above, so the catalogue's entry for it is skipped. With
    // "A" as factory weapon and A, B and C on offer the list is "", "A", "B", "C"; if "A" is not
    // allowed, it is missing altogether.
    if (option->prefabName != factory) names.push_back(option->prefabName);
  }
  return names;
}

/// Sideways only, and no further than the screen's edge. The pop-up is anchored to the middle of its parent's width.
void LineUpWith(SceneObject& popup, SceneObject& cell) {
  UiRect& rect = UiRect::Of(popup);
  UiRect& screen = UiRect::Of(*popup.Parent());
  // A parent 1920 wide and a pop-up of 600 allow 628 to either side. One too wide for the margins
  // would give a negative reach, which std::clamp does not permit as a range, so it becomes 0 and
  // the pop-up stays in the middle.
  const float reach = std::max((screen.Width() - rect.Width()) / 2 - SCREEN_MARGIN, 0.0f);
  const float x = screen.ScreenToLocal(UiRect::Of(cell).ScreenRect().Center()).x - screen.LocalRect().Center().x;
  rect.SetAnchoredPosition({std::clamp(x, -reach, reach), rect.AnchoredPosition().y});
}

}  // namespace

void WeaponLoadoutPanel::CloseOptions() { optionsRoot->SetActive(false); }
void WeaponLoadoutPanel::CloseWeaponInfo() { infoCard->Node().SetActive(false); }

void WeaponLoadoutPanel::Update() {
  if (!optionsRoot->IsActive() && !infoCard->Node().IsActive()) return;
  // The table counts as inside because a press on one of its cells is TogglePopup's to handle.
  if (!_outsidePress.Misses({optionsRoot, infoCard->Node(), table})) return;
  CloseOptions();
  CloseWeaponInfo();
}

void WeaponLoadoutPanel::OnPresetCellClicked(const WeaponLoadoutPreset& preset, int index, SceneObject& cell) {
  if (TogglePopup(*optionsRoot, {preset.name, index}, cell)) BuildOptions(preset, index);
}

void WeaponLoadoutPanel::BuildOptions(const WeaponLoadoutPreset& preset, int index) {
  SceneObject& list = *optionsScroll->content;
  ClearChildren(list);
  // Judged by the preset being edited, not by what hangs on the vehicle.
  const bool podWanted = LacksDesignator(*_loadout, preset.selections);
  for (const std::string& name : OptionNames(*_loadout, _loadout->hardpoints[index])) {
    const auto definition = WeaponCatalog::FindMountable(name);
    const bool hinted = podWanted && definition && definition->kind == WeaponKind::TargetingPod;
    const auto option = Instantiate(optionTemplate, list);
    option->Show(name, MunitionCountFor(*_loadout, index, name),
                 hinted ? DesignatorMark::Wanted : DesignatorMark::None);

    const auto button = option->GetComponent<Button>();
    button->SetSelected(name == SelectionOrFactory(*_loadout, preset.selections, index));
    // The handler owns copies of both names, as the list of options ends with this function. It
    // keeps the preset's name and not the preset, which SetWeapon looks up at the time of the
    // press.
    option->Listen(button->clicked, [=, this, presetName = preset.name] { OnOptionClicked(presetName, index, name); });
  }
  // The list grows with its content up to the maximum height, and scrolls beyond that.
  UiRect::Of(*optionsRoot).SetHeight(std::min(Layout::PreferredHeight(list), OPTIONS_MAX_HEIGHT));
  optionsScroll->ScrollToTop();
}

void WeaponLoadoutPanel::OnOptionClicked(const std::string& presetName, int index, const std::string& weapon) {
  const auto edited = CustomPresets::SetWeapon(*_loadout, _vehicleId, presetName, index, weapon);
  // Applying the edited preset also closes the options, by way of RefreshAfterChange. If the
  // preset is gone, nothing is stored and they are just closed.
  edited ? ApplyPreset(*edited) : CloseOptions();
}

void WeaponLoadoutPanel::ShowWeaponInfo(LoadoutRole role, int index, SceneObject& cell) {
  if (!TogglePopup(infoCard->Node(), {std::string(WeaponLoadout::RoleKey(role)), index}, cell)) return;
  // A copy, because SelectionOrFactory may refer into the temporary list, which is gone after this
  // line.
  const std::string weapon = SelectionOrFactory(*_loadout, SlotSelections(role), index);
  infoCard->Show(weapon, MunitionCountFor(*_loadout, index, weapon));
}

/// Opens it at the cell, unless it is open there already: then it is closed. True when it is now open.
bool WeaponLoadoutPanel::TogglePopup(SceneObject& popup, CellKey key, SceneObject& cell) {
  // Both pop-ups share one remembered cell, so the key alone does not show that this one is open.
  // A second press on the same cell closes it, and a press on another cell moves it there.
  const bool open = !popup.IsActiveSelf() || key != _popupCell;
  popup.SetActive(open);
  _popupCell = std::move(key);
  // Keeps the press that got here from also being taken for one outside.
  _outsidePress.IgnoreThisFrame();
  if (open) LineUpWith(popup, cell);
  return open;
}

}  // namespace velkor
