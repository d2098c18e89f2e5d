/*
 * Runs the screen of the hangar's livery editor: clicks and slider moves become calls on a
 * VehicleDecalPaintMode, whose callbacks in turn refresh the edit panel, the stamp list and the
 * toolbar. Awake wires the widgets, Show opens a session on the previewed unit, and ExitPaintMode
 * ends it and brings the hangar's own widgets back. _mode is the state that the handlers share: it
 * is set for the length of a session, and answers that come later from a popup test it again
 * before they act. Saving under a name runs from OnSaveAsClicked through OnSaveAction, which may
 * ask first, to SaveNamed.
 */
#include "game/livery/vehicle_decal_paint_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/base/text.h"
#include "engine/platform/clipboard.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "engine/ui/widgets/slider.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/livery/decal_picker_popup.h"
#include "game/livery/vehicle_decal_paint_mode.h"
#include "game/livery/vehicle_decal_store.h"
#include "game/menus/hangar/hangar_widgets.h"
#include "game/menus/hangar/item_select_panel.h"
#include "game/menus/hangar/unit_catalog.h"
#include "game/menus/hangar/unit_spec_display.h"
#include "game/menus/loadout_editor/loadout_widgets.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/menus/popups/file_list_popup.h"
#include "game/menus/popups/flag_list.h"
#include "game/menus/popups/popup_ui.h"
#include "game/menus/popups/popup_ui_manager.h"
#include "game/menus/widgets/ui_strings.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

// Nothing reads this object; constructing it during static initialisation is what registers the
// type.
const RegisterTypes<VehicleDecalPaintPanel> registered;

constexpr std::string_view SAVE_TITLE = "Livery-SaveTitle";
constexpr std::string_view COPY_JSON_LABEL = "Livery-CopyJson";
constexpr std::string_view NO_PRESETS = "Livery-NoPresets";

// Leaves the button visible but dead, where SetButtonShown takes it off the screen. Both skip an
// unset button, so a layout may lack one.
void SetUsable(const Ref<Button>& button, bool enabled) {
  if (button) button->interactable = enabled;
}

void SetButtonShown(const Ref<Button>& button, bool shown) {
  if (button) button->Node().SetActive(shown);
}

}  // namespace

// Session state such as _mode, _picker and _vehicleName is not listed, nor are the two button
// images, which Awake derives from their buttons.
void VehicleDecalPaintPanel::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, panelRoot, addDecalButton, undoButton, redoButton, newButton, loadButton, saveButton,
                saveAsButton, hubButton, backButton, vehicleSelectContent, currencyDisplay, vehicleNameText);
  VELKOR_FIELDS(fields, editPanel, widthSlider, heightSlider, rotateSlider, widthValueText, heightValueText,
                rotateValueText, colorPanel, redSlider, greenSlider, blueSlider, redValueText, greenValueText,
                blueValueText);
  VELKOR_FIELDS(fields, mirrorButton, flipButton, duplicateButton, deleteButton, confirmPlaceButton, cancelPlaceButton,
                mirrorIcon, flipIcon, moveUpIcon, moveDownIcon, selectionMarker);
  VELKOR_FIELDS(fields, listPanel, listScroll, listContent, listFont, saveFileListPopup, confirmPopup,
                confirmPopupMessageText, confirmPopupYesButton, confirmPopupNoButton);
  VELKOR_FIELDS(fields, loadFileListPopup, unitCatalog);
}

void VehicleDecalPaintPanel::Awake() {
  // Needs the selection panel's Instance to exist already, since the subscription is not tried
  // again. Passing true makes leaving the editor also step back one UI state.
  if (const auto selection = VehicleSelectPanel::Instance) Listen(selection->paintViewAsked, [this] { Show(true); });
  // The handler is captured by value because this helper's parameters are gone by the time a click
  // arrives.
  const auto on = [this](const Ref<Button>& button, void (VehicleDecalPaintPanel::*handler)()) {
    if (button) Listen(button->clicked, [this, handler] { (this->*handler)(); });
  };
  on(addDecalButton, &VehicleDecalPaintPanel::OnDecalSourceClicked);
  on(undoButton, &VehicleDecalPaintPanel::OnUndoClicked);
  on(redoButton, &VehicleDecalPaintPanel::OnRedoClicked);
  on(newButton, &VehicleDecalPaintPanel::OnNewClicked);
  on(saveButton, &VehicleDecalPaintPanel::OnSaveClicked);
  on(saveAsButton, &VehicleDecalPaintPanel::OnSaveAsClicked);
  on(backButton, &VehicleDecalPaintPanel::OnBackClicked);
  on(duplicateButton, &VehicleDecalPaintPanel::OnDuplicateClicked);
  on(deleteButton, &VehicleDecalPaintPanel::OnDeleteClicked);
  on(confirmPlaceButton, &VehicleDecalPaintPanel::OnConfirmPlaceClicked);
  on(cancelPlaceButton, &VehicleDecalPaintPanel::OnCancelPlaceClicked);
  on(mirrorButton, &VehicleDecalPaintPanel::OnMirrorClicked);
  on(flipButton, &VehicleDecalPaintPanel::OnFlipClicked);
  on(loadButton, &VehicleDecalPaintPanel::OnLoadClicked);
  on(hubButton, &VehicleDecalPaintPanel::OnHubClicked);
  const auto onSlider = [this](const Ref<Slider>& slider, void (VehicleDecalPaintPanel::*handler)(float)) {
    if (slider) Listen(slider->changed, [this, handler](float value) { (this->*handler)(value); });
  };
  onSlider(widthSlider, &VehicleDecalPaintPanel::OnWidthSliderChanged);
  onSlider(heightSlider, &VehicleDecalPaintPanel::OnHeightSliderChanged);
  onSlider(rotateSlider, &VehicleDecalPaintPanel::OnRotateSliderChanged);
  // One handler serves all three channels, so its argument alone does not tell which of them
  // moved.
  for (const Ref<Slider>& slider : {redSlider, greenSlider, blueSlider})
    onSlider(slider, &VehicleDecalPaintPanel::OnColorSliderChanged);
  // The template lays the mirror and flip buttons out in the edit row; their images show whether each is on.
  if (mirrorButton) {
    mirrorButton->SetIcon(mirrorIcon);
    mirrorButtonImage = mirrorButton->iconImage;
  }
  if (flipButton) {
    flipButton->SetIcon(flipIcon);
    flipButtonImage = flipButton->iconImage;
  }
  BuildListFrame();
  // Comes after BuildListFrame so that what it adds under this node gets the UI layer too.
  SetUILayerRecursively(Node());
}

// ExitPaintMode empties _mode, so this acts only on a session that is still open.
void VehicleDecalPaintPanel::OnDestroy() {
  // Torn down with the menus while the studio is open: the mode ends with it and restores the hangar.
  if (_mode) Destroy(Ref(_mode->Node()));
}

void VehicleDecalPaintPanel::SetUILayerRecursively(SceneObject& object) { object.SetLayerWithChildren(UI_LAYER); }

void VehicleDecalPaintPanel::Show(bool popPanelOnHide) {
  const auto spawner = SpawnManager::Instance;
  const auto unit = spawner ? spawner->PreviewUnit() : nullptr;
  // A unit implies a spawner, so the spawner needs no second test here.
  const auto item = unit ? spawner->PreviewUnitItem() : nullptr;
  // Returns before any field or widget has changed, so without a previewed item the hangar stays
  // as it was.
  if (!item) return;
  _popPanelOnHide = popPanelOnHide;
  _vehicleName = ItemName(*item);
  if (UnitSpecDisplay::Instance) UnitSpecDisplay::Instance->Hide();
  if (panelRoot) panelRoot->SetActive(true);
  if (vehicleNameText) vehicleNameText->SetText(_vehicleName);
  _mode = VehicleDecalPaintMode::Enter(*unit, item->ItemId());
  // The callbacks are set only once Enter has returned, so nothing that it changes is reported
  // through them. The explicit refreshes below show the starting state instead.
  _mode->onSelectionChanged = [this] { RefreshEditPanel(); };
  _mode->onStampsChanged = [this] { RefreshList(); };
  _mode->onDirtyChanged = [this] { RefreshToolbar(); };
  RefreshEditPanel();
  RefreshList();
  if (listPanel) listPanel->Node().SetActive(true);
  SetButtonShown(backButton, true);
  SetShown(vehicleSelectContent, false);
  SetShown(currencyDisplay, false);
  RefreshToolbar();
}

void VehicleDecalPaintPanel::RefreshToolbar() {
  // A locked livery is a community one: it loses the buttons that edit or save it, while New,
  // Load, the hub and Back remain. Without a mode the buttons show, but the stamp count of 0
  // disables both saves.
  const bool editable = !_mode || !_mode->IsLocked();
  for (const Ref<Button>& button : {addDecalButton, undoButton, redoButton, saveButton, saveAsButton})
    SetButtonShown(button, editable);
  for (const Ref<Button>& button : {newButton, loadButton, hubButton, backButton}) SetButtonShown(button, true);
  const int stamps = _mode ? _mode->StampCount() : 0;
  // Save needs both a change and a stamp, Save As only a stamp, so that an unchanged livery can be
  // stored under another name. A livery with 3 stamps and no changes has Save off and Save As on;
  // once it is dirty both are on, and with 0 stamps both are off.
  SetUsable(saveButton, _mode && _mode->IsDirty() && stamps > 0);
  SetUsable(saveAsButton, stamps > 0);
}

void VehicleDecalPaintPanel::OnUndoClicked() {
  if (_mode) _mode->Undo();
}

void VehicleDecalPaintPanel::OnRedoClicked() {
  if (_mode) _mode->Redo();
}

// Without a confirm popup the action is dropped rather than run unasked.
void VehicleDecalPaintPanel::ShowConfirm(std::string_view message, std::function<void()> onYes) {
  if (!confirmPopup) return;
  if (confirmPopupYesButton) confirmPopupYesButton->SetLabel(UIStrings::Get("Menu-Confirm"));
  if (confirmPopupNoButton) confirmPopupNoButton->SetLabel(UIStrings::Get("Menu-Cancel"));
  confirmPopup->Node().SetActive(true);
  // The box hides itself on either answer, and runs the action on yes.
  confirmPopup->Ask(message, std::move(onYes));
}

// With nothing unsaved the exit is immediate; otherwise the session goes on until the question is
// answered with yes.
void VehicleDecalPaintPanel::OnBackClicked() {
  if (!_mode || !_mode->IsDirty()) return ExitPaintMode();
  ShowConfirm(UIStrings::Get("Menu-UnsavedExit"), [this] { ExitPaintMode(); });
}

void VehicleDecalPaintPanel::ExitPaintMode() {
  // Goes first, so that no thumbnail stays queued for a mode that is about to end.
  thumbQueue.clear();
  if (_mode) _mode->CancelAndExit();
  // From here on, late popup answers and OnDestroy find no mode and do nothing to it.
  _mode = {};
  // A picker still open holds the mode that has just ended, so it goes too.
  if (_picker) Destroy(Ref(_picker->Node()));
  SetShown(editPanel, false);
  SetShown(colorPanel, false);
  if (selectionMarker) selectionMarker->Node().SetActive(false);
  if (confirmPopup) confirmPopup->Node().SetActive(false);
  SetShown(vehicleSelectContent, true);
  SetShown(currencyDisplay, true);
  if (panelRoot) panelRoot->SetActive(false);
  // The flag is cleared before Back runs, so one Show leads to at most one step back, even if Back
  // reaches this method again.
  if (std::exchange(_popPanelOnHide, false) && UIStateManager::Instance) UIStateManager::Instance->Back();
}

void VehicleDecalPaintPanel::OnNewClicked() {
  if (!_mode) return;
  // Tests the mode again because it may run from the confirm popup, after the session has ended.
  const auto clear = [this] {
    if (_mode) _mode->ClearAll();
  };
  _mode->IsDirty() ? ShowConfirm(UIStrings::Get("Menu-UnsavedNew"), clear) : clear();
}

void VehicleDecalPaintPanel::OnSaveClicked() {
  if (!_mode) return;
  // A livery with no preset name has nothing to be saved over, so the player is asked for a name.
  // A named one is saved over its preset without a question.
  if (_mode->currentPresetName.empty()) return OnSaveAsClicked();
  _mode->SaveAs(_mode->currentPresetName);
  RefreshToolbar();
}

void VehicleDecalPaintPanel::OnSaveAsClicked() {
  if (!_mode || !saveFileListPopup) return;
  // Set only after the guards, because the popup's onHide is what releases it; without a popup the
  // camera would stay locked.
  _mode->cameraLock = true;
  const std::vector<std::string> names = VehicleDecalStore::ListPresets(_mode->vehicleID);
  FileListPopup::Listing listing{.onAction = [this](std::string name) { OnSaveAction(std::move(name)); },
                                 .emptyText = std::string(NO_PRESETS),
                                 .isSave = true,
                                 .defaultFilename = _mode->currentPresetName,
                                 .saveExtension = "",
                                 .fileNames = false};
  for (const std::string& name : names) listing.entries.push_back({.label = name});
  const int count = static_cast<int>(names.size());
  saveFileListPopup->Show({.title = std::string(SAVE_TITLE),
                           .countLabel = std::to_string(count) + " / " + std::to_string(VehicleDecalStore::MaxPresets),
                           .countFull = count >= VehicleDecalStore::MaxPresets,
                           .onExtra =
                               [this] {
                                 // Copies the working livery as text and closes the list without
                                 // saving a preset.
                                 if (_mode) Clipboard::SetText(_mode->ExportJson());
                                 if (saveFileListPopup) saveFileListPopup->Hide();
                               },
                           .extraLabel = std::string(COPY_JSON_LABEL),
                           .onHide =
                               [this] {
                                 // Releases the camera however the list came to be hidden: by a
                                 // save, by the copy button or by the player.
                                 if (_mode) _mode->cameraLock = false;
                               }},
                          std::move(listing));
}

std::string VehicleDecalPaintPanel::CleanPresetName(std::string_view name) {
  std::string clean(name);
  // Commas go before the trim, so that those at the ends vanish with the spaces. ",Red, Fox,"
  // becomes " Red  Fox " and then "Red  Fox", its inner double space kept; "," alone becomes
  // empty, which OnSaveAction refuses.
  std::ranges::replace(clean, ',', ' ');
  return std::string(Trim(clean));
}

void VehicleDecalPaintPanel::OnSaveAction(std::string name) {
  if (!_mode) return;
  // Cleaned before the comparison, so that the name looked up is the very one that is saved. An
  // empty result leaves the list open for another try.
  name = CleanPresetName(name);
  if (name.empty()) return;
  // Read afresh, since the presets may have changed after the popup was filled.
  const std::vector<std::string> names = VehicleDecalStore::ListPresets(_mode->vehicleID);
  // Checked ahead of the limit because overwriting adds no preset: with a full store an existing
  // name can still be saved, and a new one cannot.
  if (std::ranges::find(names, name) != names.end()) {
    ShowConfirm(UIStrings::Get("Menu-OverwriteConfirm"), [this, name] { SaveNamed(name); });
    return;
  }
  if (std::ssize(names) >= VehicleDecalStore::MaxPresets) {
    // Nothing is saved on either answer; yes only closes the list.
    ShowConfirm(UIStrings::FormatValues("Menu-SaveLimitReached", {std::to_string(VehicleDecalStore::MaxPresets)}),
                [this] {
                  if (saveFileListPopup) saveFileListPopup->Hide();
                });
    return;
  }
  SaveNamed(name);
}

void VehicleDecalPaintPanel::SaveNamed(const std::string& name) {
  // May run long after OnSaveAction, once the overwrite question is answered, so the mode is
  // tested again.
  if (!_mode) return;
  _mode->SaveAs(name);
  if (saveFileListPopup) saveFileListPopup->Hide();
  RefreshToolbar();
}

void VehicleDecalPaintPanel::OnDecalSourceClicked() {
  // A picker that is already open makes further clicks do nothing.
  if (!_mode || _picker || !PopupUIManager::Instance) return;
  const Ref<PopupUI> shown = PopupUIManager::Instance->ShowPopup(PopupUIEnum::DecalPicker);
  _picker = shown ? shown->Node().GetComponent<DecalPickerPopup>() : Ref<DecalPickerPopup>();
  if (!_picker) return;
  // Hidden only once a picker surely exists, because its onClosed is what shows the button again.
  SetButtonShown(backButton, false);
  _picker->mode = _mode;
  // The picker fills the brush before it says what was picked.
  _picker->onPicked = [this] {
    if (_mode) _mode->StartPlacement();
    RefreshEditPanel();
  };
  _picker->onChanged = [this] { RefreshEditPanel(); };
  _picker->onClosed = [this] {
    // Emptied so that the next click can open a new picker. The Back button is left alone if the
    // session has ended meanwhile.
    _picker = {};
    if (_mode) SetButtonShown(backButton, true);
  };
}

void VehicleDecalPaintPanel::OnCountryClicked() {
  if (!_mode || _mode->IsLocked()) return;
  PickCountry([this](std::string_view code) {
    if (_mode) _mode->SetCountry(code);
  });
}

// Knows nothing of the session, so the callback must test for itself that the mode is still there,
// as OnCountryClicked's does. It is not called when the popup cannot be shown or holds no flag
// list.
void VehicleDecalPaintPanel::PickCountry(std::function<void(std::string_view code)> onPicked) {
  if (!PopupUIManager::Instance) return;
  const Ref<PopupUI> popup = PopupUIManager::Instance->ShowPopup(PopupUIEnum::SelectFlag);
  const auto flags = popup ? popup->GetComponent<FlagList>() : Ref<FlagList>();
  if (!flags) return;
  flags->onFlagSelected = [popup, onPicked = std::move(onPicked)](std::string_view code) {
    if (popup) popup->Close();
    if (onPicked) onPicked(code);
  };
}

}  // namespace velkor
