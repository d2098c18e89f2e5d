#pragma once

#include <functional>
#include <string>

#include "game/loadout/weapon_loadout.h"
#include "game/menus/hangar/hangar_widgets.h"

namespace velkor {

class Button;
class ConfirmBox;
class LoadoutRow;
class PreviewPresentation;
class ScrollView;
class Text;
class WeaponView;

/// Where the player chooses the weapons of the vehicle on show. The overview lists its three role slots; the edit view
/// fills one of them from a preset, and edits the player's own presets. Every choice is stored at once, and hung on the
/// vehicle.
class WeaponLoadoutPanel final : public Component {
 public:
  static constexpr float OPTIONS_MAX_HEIGHT = 634;
  static constexpr float EDIT_SCROLL_HEIGHT = 520;  ///< at most, with the header

  Ref<SceneObject> panelRoot;
  Ref<SceneObject> vehicleSelectContent;  ///< hidden meanwhile
  Ref<PreviewPresentation> presentation;
  Ref<Button> backButton;
  Ref<Text> vehicleName;

  Ref<SceneObject> table;  ///< the header, and the rows of either view
  Ref<Text> header;
  Ref<ScrollView> presetScroll;
  Ref<LoadoutRow> presetTemplate;
  Ref<Button> plusTemplate;  ///< with a child "Count"

  Ref<SceneObject> optionsRoot;
  Ref<ScrollView> optionsScroll;
  Ref<WeaponView> optionTemplate;
  Ref<WeaponView> infoCard;
  Ref<ConfirmBox> confirmBox;

  void Describe(Fields& fields);

  /// Nothing happens unless a vehicle with a loadout is on show. `popPanelOnHide`: closing also steps the panels back.
  void Show(bool popPanelOnHide = false);
  void Hide();
  bool IsOpen() const { return panelRoot->IsActiveSelf(); }
  void OnBackClicked();
  void ExitSlotEditView();
  void CloseOptions();
  void CloseWeaponInfo();

 private:
  /// A cell of the rows: the name of its preset or role, and its hardpoint.
  using CellKey = std::pair<std::string, int>;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void Close();

  // The rows.
  void BuildPresets();
  void AddSlotRow(LoadoutRole role);
  void AddPresetRows(LoadoutRole role);
  LoadoutRow& AddPresetRow(const WeaponLoadoutPreset& preset, bool custom, bool active, std::function<void()> equip);
  void AddCustomRow(const WeaponLoadoutPreset& preset, bool active);
  void AddPlusRow(int customCount);
  void FitTable();

  // The model.
  WeaponSelections SlotSelections(LoadoutRole role) const;
  WeaponSelections DefaultSelections(LoadoutRole role) const;
  std::string FocusedSourceName(LoadoutRole role) const;
  void SelectSlot(LoadoutRole role);
  void EquipDefault(LoadoutRole role);
  void ApplyPreset(const WeaponLoadoutPreset& preset);
  void ApplySelectionsToPreview(const WeaponSelections& selections);
  void SyncPreviewToActiveSlot();
  bool StoreSelections(const WeaponSelections& selections) const;
  void RefreshAfterChange();

  // The pop-ups.
  void OnPresetCellClicked(const WeaponLoadoutPreset& preset, int index, SceneObject& cell);
  void BuildOptions(const WeaponLoadoutPreset& preset, int index);
  void OnOptionClicked(const std::string& presetName, int index, const std::string& weapon);
  void ShowWeaponInfo(LoadoutRole role, int index, SceneObject& cell);
  bool TogglePopup(SceneObject& popup, CellKey key, SceneObject& cell);

  std::string _vehicleId;
  Ref<WeaponLoadout> _loadout;  ///< of the vehicle on show, which every change makes anew
  bool _slotEditView = false;
  bool _popPanelOnHide = false;
  CellKey _popupCell;
  OutsidePress _outsidePress;
};

}  // namespace velkor
