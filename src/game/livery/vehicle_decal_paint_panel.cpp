#include "game/livery/vehicle_decal_paint_panel.h"

#include <algorithm>

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/livery/decal_picker_popup.h"
#include "game/livery/vehicle_decal_paint_mode.h"
#include "game/livery/vehicle_decal_store.h"
#include "game/menus/hangar/hangar_widgets.h"
#include "game/menus/hangar/item_select_panel.h"
#include "game/menus/hangar/unit_spec_display.h"
#include "game/menus/loadout_editor/loadout_widgets.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/menus/hangar/unit_catalog.h"
#include "game/menus/popups/file_list_popup.h"
#include "game/menus/popups/popup_ui.h"
#include "game/menus/popups/popup_ui_manager.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

const RegisterTypes<VehicleDecalPaintPanel> registered;

void SetUsable(const Ref<Button>& button, bool enabled) {
  if (button) button->interactable = enabled;
}

}  // namespace

void VehicleDecalPaintPanel::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, panelRoot, vehicleSelectContent, backButton, vehicleName, stampCount);
  VELKOR_FIELDS(fields, addButton, undoButton, redoButton, newButton, saveButton);
  VELKOR_FIELDS(fields, editBar, mirrorButton, flipButton, duplicateButton, deleteButton, confirmButton, cancelButton,
                confirmBox);
  VELKOR_FIELDS(fields, loadButton, hubButton, loadFileListPopup, unitCatalog);
}

void VehicleDecalPaintPanel::Awake() {
  if (const auto selection = VehicleSelectPanel::Instance)
    Listen(selection->paintViewAsked, &VehicleDecalPaintPanel::Show);
  Listen(backButton->clicked, &VehicleDecalPaintPanel::OnBackClicked);
  Listen(saveButton->clicked, &VehicleDecalPaintPanel::OnSaveClicked);
  Listen(newButton->clicked, &VehicleDecalPaintPanel::OnNewClicked);
  Listen(loadButton->clicked, &VehicleDecalPaintPanel::OnLoadClicked);
  Listen(hubButton->clicked, &VehicleDecalPaintPanel::OnHubClicked);
  const auto on = [this](const Ref<Button>& button, void (VehicleDecalPaintMode::*action)()) {
    Listen(button->clicked, [this, action] {
      if (_mode) ((*_mode).*action)();
      Refresh();
    });
  };
  Listen(addButton->clicked, &VehicleDecalPaintPanel::OpenPicker);
  on(undoButton, &VehicleDecalPaintMode::Undo);
  on(redoButton, &VehicleDecalPaintMode::Redo);
  on(mirrorButton, &VehicleDecalPaintMode::ToggleSelectedMirror);
  on(flipButton, &VehicleDecalPaintMode::ToggleSelectedFlip);
  on(duplicateButton, &VehicleDecalPaintMode::DuplicateSelected);
  on(deleteButton, &VehicleDecalPaintMode::DeleteSelected);
  on(confirmButton, &VehicleDecalPaintMode::CommitPlacement);
  on(cancelButton, &VehicleDecalPaintMode::CancelPlacement);
}

void VehicleDecalPaintPanel::OnDestroy() {
  // Torn down with the menus while the studio is open: the mode ends with it and restores the hangar.
  if (_mode) Destroy(Ref(_mode->Node()));
}

void VehicleDecalPaintPanel::Show() {
  const auto spawner = SpawnManager::Instance;
  const auto unit = spawner ? spawner->PreviewUnit() : nullptr;
  const auto item = unit ? spawner->PreviewUnitItem() : nullptr;
  if (!item) return;
  if (UnitSpecDisplay::Instance) UnitSpecDisplay::Instance->Hide();
  SetShown(vehicleSelectContent, false);
  panelRoot->SetActive(true);
  vehicleName->SetText(ItemName(*item));
  _mode = VehicleDecalPaintMode::Enter(*unit, item->ItemId());
  _mode->onDirtyChanged = _mode->onSelectionChanged = _mode->onStampsChanged = [this] { Refresh(); };
  Refresh();
}

void VehicleDecalPaintPanel::SetUILayerRecursively(SceneObject& object) { object.SetLayerWithChildren(UI_LAYER); }

void VehicleDecalPaintPanel::OpenPicker() {
  if (!_mode || _picker || !PopupUIManager::Instance) return;
  const Ref<PopupUI> shown = PopupUIManager::Instance->ShowPopup(PopupUIEnum::DecalPicker);
  _picker = shown ? shown->Node().GetComponent<DecalPickerPopup>() : Ref<DecalPickerPopup>();
  if (!_picker) return;
  _picker->mode = _mode;
  // The stamp to place is what the player just chose; closing the picker without a choice places nothing.
  _picker->onPicked = [this] {
    if (_mode) _mode->StartPlacement();
    Refresh();
  };
  _picker->onClosed = [this] { _picker = {}; };
}

void VehicleDecalPaintPanel::Refresh() {
  if (!_mode) return;
  const VehicleDecalPaintMode& mode = *_mode;
  stampCount->SetText(std::to_string(mode.StampCount()) + " / " + std::to_string(VehicleDecalPaintMode::MaxStamps));
  SetUsable(addButton, !mode.IsLocked() && mode.StampCount() < VehicleDecalPaintMode::MaxStamps);
  SetUsable(undoButton, mode.CanUndo());
  SetUsable(redoButton, mode.CanRedo());
  SetUsable(saveButton, mode.IsDirty() && mode.StampCount() > 0);
  SetShown(editBar, mode.HasSelection());
  SetShown(Ref(confirmButton->Node()), mode.IsPlacing());
  SetShown(Ref(cancelButton->Node()), mode.IsPlacing());
  SetUsable(duplicateButton, mode.StampCount() < VehicleDecalPaintMode::MaxStamps);
  SetUsable(flipButton, mode.SelectedStamp() && mode.SelectedStamp()->mirror);
}

void VehicleDecalPaintPanel::Ask(std::string_view key, std::function<void()> onYes) {
  confirmBox->Node().SetActive(true);
  confirmBox->Ask(Localization::Get(key), std::move(onYes));
}

std::string VehicleDecalPaintPanel::NextPresetName(std::string_view vehicleId) {
  const std::vector<std::string> names = VehicleDecalStore::ListPresets(vehicleId);
  for (int n = 1;; ++n) {
    std::string name = "Livery " + std::to_string(n);
    if (std::ranges::find(names, name) == names.end()) return name;
  }
}

void VehicleDecalPaintPanel::OnSaveClicked() {
  if (!_mode) return;
  std::string name = _mode->currentPresetName;
  if (name.empty()) {
    if (std::ssize(VehicleDecalStore::ListPresets(_mode->vehicleID)) >= VehicleDecalStore::MaxPresets) {
      std::string text = Localization::Get("Menu-SaveLimitReached");
      if (const auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(VehicleDecalStore::MaxPresets));
      confirmBox->Node().SetActive(true);
      confirmBox->Ask(text, [] {});
      return;
    }
    name = NextPresetName(_mode->vehicleID);
  }
  _mode->SaveAs(name);
  Refresh();
}

void VehicleDecalPaintPanel::OnNewClicked() {
  if (!_mode) return;
  const auto clear = [this] {
    if (_mode) _mode->ClearAll();
    Refresh();
  };
  _mode->IsDirty() ? Ask("Menu-UnsavedNew", clear) : clear();
}

void VehicleDecalPaintPanel::OnBackClicked() {
  if (!_mode) return Close();
  if (!_mode->IsDirty()) {
    Destroy(Ref(_mode->Node()));
    return Close();
  }
  Ask("Menu-UnsavedExit", [this] {
    if (_mode) _mode->CancelAndExit();
    Close();
  });
}

void VehicleDecalPaintPanel::Close() {
  thumbQueue.clear();
  _mode = {};
  confirmBox->Node().SetActive(false);
  panelRoot->SetActive(false);
  SetShown(vehicleSelectContent, true);
  if (UIStateManager::Instance) UIStateManager::Instance->Back();
}

}  // namespace velkor
