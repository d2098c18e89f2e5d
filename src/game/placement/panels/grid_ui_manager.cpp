/*
 * Connects the buttons of the main, selection and grid-size panels to the grid systems and keeps
 * what the panels show in step with the active one. Start defers to LateStart, which at the end of
 * the frame finds the grid manager, subscribes to its signals, wires the buttons and then sets the
 * first display. From there a click sends a request to the grid side, and the manager's signals
 * come back through FollowActiveMode, which refreshes the panels from activeTessarel and
 * activeGridMode. The selection panel follows the selector's signals instead, a step later, at the
 * end of the frame.
 */
#include "game/placement/panels/grid_ui_manager.h"

#include "engine/scene/register.h"
#include "engine/ui/sprite.h"
#include "game/mission/tessarel_js_converter.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/heatmap/grid_heat_map_manager.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/panels/panel_elements.h"
#include "game/placement/save/grid_save_and_load_manager.h"

namespace velkor {
namespace {

// Nothing reads this object. It is here for its constructor, which runs during static
// initialisation, so it must stay although it looks unused.
const RegisterTypes<GridUIManager> registered;

using namespace panel_elements;

}  // namespace

// A field added to the struct is described only once it is named in this list too.
void MainUIPanelData::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, mainUIPanel, buildButton, destroyButton, selectButton, moveButton, resetButton,
                switchAboveVerticalGridButton, switchBelowVerticalGridButton, undoButton, redoButton, saveButton,
                loadButton, jsSaveButton, jsLoadButton, enableHeatMapModeButton, disableHeatMapModeButton,
                heatMapBrushSizeIncreaseButton, heatMapBrushSizeDecreaseButton, heatMapBrushSizeChangeAmount,
                switchNextHeatMapButton, switchPreviousHeatMapButton);
}

void SelectorUIPanelData::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, selectorUIPanel, selectorPortraitImage, selectorCloseButton, selectorDestroyButton,
                selectorMoveButton, selectorCopyBuildableButton, selectorFlipButton, selectorRotateLeftButton,
                selectorRotateRightButton);
}

void GridCellManipulatorPanelData::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, gridCellManipulatorPanel, increaseGridWidthButton, decreaseGridWidthButton,
                increaseGridLengthButton, decreaseGridLengthButton);
}

// Names the public settings and the data of the five panels. The signals, the shown flags, the
// button maps and the connections are run-time state and stay out of the list.
void GridUIManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, displayMainUIPanelOnGridModeNone, displayMainUIPanelOnGridModeBuild,
                displayMainUIPanelOnGridModeDestroy, displayMainUIPanelOnGridModeSelect,
                displayMainUIPanelOnGridModeMove, mainUIPanelData, displayBuildableObjectsPanelOnBuildMode,
                buildableObjectsUIPanelData, displayBuildingOptionsPanelOnBuildMode, buildingOptionsUIPanelData,
                displaySelectorPanelOnObjectSelection, selectorUIPanelData, displayGridCellManipulatorPanel,
                gridCellManipulatorPanelData);
}

// Start-up.

void GridUIManager::Start() {
  // The lists and maps of the object browser start empty, before any signal is connected that
  // could fill them.
  buildableObjectUICategorySOList.clear();
  buildableObjectSOList.clear();
  instantiatedUICategoryObjectsDictionary.clear();
  instantiatedUIBuildableObjectsDictionary.clear();
  StartTask(LateStart());
}

// Runs once, started by Start. Without a grid manager it ends before anything is subscribed or
// wired, and gridManager stays empty, which is why the other methods test it.
Task<> GridUIManager::LateStart() {
  co_await EndOfFrame();
  gridManager = GridManager::Instance;
  if (!gridManager) co_return;
  SubscribeToEvents();
  // The signals tell only of later changes, so the state at start-up is read directly here.
  activeTessarel = gridManager->GetActiveTessarel();
  if (activeTessarel) activeGridMode = activeTessarel->GetActiveGridMode();
  if (mainUIPanelData.mainUIPanel) {
    HandleMainUIPanelActiveSelf(activeGridMode);
    SetUIBGColorForGridMode(GridMode::None);
  }
  const Ref<SceneObject>& sizePanel = gridCellManipulatorPanelData.gridCellManipulatorPanel;
  if (sizePanel && displayGridCellManipulatorPanel && HasGroup(sizePanel)) {
    // FadeIn wants a flag to work with, and a local one is enough here.
    bool shown = false;  // never hidden by the panel, so no flag is kept
    FadeIn(sizePanel, shown);
  }
}

// Must run once only, since a second call would connect each handler again and one click would
// then act twice. It relies on LateStart having found the grid manager.
void GridUIManager::SubscribeToEvents() {
  GridManager& manager = *gridManager;
  _connections.push_back(
      manager.OnActiveTessarelChanged.Connect([this](Ref<Tessarel> tessarel) { OnActiveTessarelChanged(tessarel); }));
  _connections.push_back(manager.OnActiveGridModeChanged.Connect(
      [this](Ref<Tessarel> tessarel, GridMode mode) { OnActiveGridModeChanged(tessarel, mode); }));
  _connections.push_back(
      manager.OnActiveBuildableSOChanged.Connect([this](Ref<Tessarel> tessarel, Ref<BuildableObjectSO> definition) {
        OnActiveBuildableSOChanged(tessarel, definition);
      }));
  _connections.push_back(manager.OnBuildableObjectSOAdded.Connect(
      [this](Ref<Tessarel> tessarel, Ref<BuildableObjectSO>) { OnBuildableObjectSOAddedOrRemoved(tessarel); }));
  _connections.push_back(manager.OnBuildableObjectSORemoved.Connect(
      [this](Ref<Tessarel> tessarel, Ref<BuildableObjectSO>) { OnBuildableObjectSOAddedOrRemoved(tessarel); }));
  // The manager listens to its own two public signals, so a press takes effect through the same
  // path whoever raises the signal.
  _connections.push_back(OnCategoryButtonPressed.Connect(
      [this](Ref<BuildableObjectUICategorySO> category) { HandleOnCategoryButtonPressed(category); }));
  _connections.push_back(OnBuildableButtonPressed.Connect(
      [this](Ref<BuildableObjectSO> definition) { HandleOnBuildableButtonPressed(definition); }));
  if (manager.TryGetBuildableObjectSelector(buildableObjectSelector)) {
    _connections.push_back(buildableObjectSelector->OnBuildableObjectSelected.Connect(
        [this](Ref<BuildableObject> object) { OnBuildableObjectSelected(object); }));
    _connections.push_back(buildableObjectSelector->OnBuildableObjectDeselected.Connect(
        [this](Ref<BuildableObject> object) { OnBuildableObjectDeselected(object); }));
  } else {
    // Emptied so that the tests for a selector in the click handlers and the end-of-frame tasks
    // can rely on it when there is none.
    buildableObjectSelector = {};
  }
  // A panel that is not set has none of its buttons wired, even if the buttons themselves are set.
  if (mainUIPanelData.mainUIPanel) WireMainPanel();
  if (buildingOptionsUIPanelData.buildingOptionsUIPanel) WireBuildingOptions();
  // The display flags of this panel and the next are read here once for the wiring. Turning one on
  // later does not connect the buttons.
  if (selectorUIPanelData.selectorUIPanel && displaySelectorPanelOnObjectSelection) WireSelectorPanel();
  if (gridCellManipulatorPanelData.gridCellManipulatorPanel && displayGridCellManipulatorPanel) {
    WireGridCellManipulatorPanel();
  }
}

// The handlers capture this manager, so their connections are let go here, those of the browser's
// generated buttons included.
void GridUIManager::OnDestroy() {
  _connections.clear();
  _categoryClicks.clear();
  _buildableClicks.clear();
}

// An unset button is passed over, so a panel may leave out any of its buttons. The connection is
// kept in _connections until OnDestroy.
void GridUIManager::Wire(const Ref<Button>& button, std::function<void()> onClick) {
  if (button) _connections.push_back(button->clicked.Connect(std::move(onClick)));
}

// Skips empty entries in the manager's list and does nothing while there is no grid manager, so
// callers can use the reference they are given without a test.
void GridUIManager::InAllGrids(const std::function<void(Tessarel&)>& call) const {
  if (!gridManager) return;
  for (const Ref<Tessarel>& tessarel : gridManager->GetTessarelSystemsList()) {
    if (tessarel) call(*tessarel);
  }
}

// The main panel.

void GridUIManager::WireMainPanel() {
  // The reference serves only while wiring. The handlers below capture this manager, or a copied
  // value, and never the reference.
  const MainUIPanelData& main = mainUIPanelData;
  Wire(main.buildButton, [this] { SetActiveGridModeInAllGrids(GridMode::BuildMode); });
  Wire(main.destroyButton, [this] { SetActiveGridModeInAllGrids(GridMode::DestroyMode); });
  Wire(main.selectButton, [this] { SetActiveGridModeInAllGrids(GridMode::SelectMode); });
  Wire(main.moveButton, [this] { SetActiveGridModeInAllGrids(GridMode::MoveMode); });
  Wire(main.resetButton, [this] { ResetGridMode(); });
  // Level changes go to every grid system, not just the active one, as the mode buttons do.
  Wire(main.switchAboveVerticalGridButton, [this] { InAllGrids([](Tessarel& t) { t.SetInputMoveUpVerticalGrid(); }); });
  Wire(main.switchBelowVerticalGridButton,
       [this] { InAllGrids([](Tessarel& t) { t.SetInputMoveDownVerticalGrid(); }); });
  // The invoker is asked for at each click instead of being kept, so there is no stored pointer to
  // go stale. Without a grid manager or an invoker the click does nothing.
  Wire(main.undoButton, [this] {
    if (GridCommandInvoker* invoker = gridManager ? gridManager->GetGridCommandInvoker() : nullptr) {
      invoker->UndoCommand();
    }
  });
  Wire(main.redoButton, [this] {
    if (GridCommandInvoker* invoker = gridManager ? gridManager->GetGridCommandInvoker() : nullptr) {
      invoker->RedoCommand();
    }
  });
  Wire(main.saveButton, [this] {
    Ref<GridSaveAndLoadManager> saves;
    if (gridManager && gridManager->TryGetGridSaveAndLoadManager(saves)) saves->SetInputSave();
  });
  Wire(main.loadButton, [this] {
    Ref<GridSaveAndLoadManager> saves;
    if (gridManager && gridManager->TryGetGridSaveAndLoadManager(saves)) saves->SetInputLoad();
  });
  // The mission script of what stands on the grid, under "MissionJS".
  Wire(main.jsSaveButton, [] {
    // The converter is looked up in the scene at the click and does not depend on the grid
    // manager. With none in the scene the button does nothing.
    if (const auto converter = FindComponent<TessarelJSConverter>()) converter->SaveJS();
  });
  Wire(main.jsLoadButton, [] {
    if (const auto converter = FindComponent<TessarelJSConverter>()) converter->LoadJS();
  });
  Wire(main.enableHeatMapModeButton, [this] { EnableHeatMapMode(); });
  Wire(main.disableHeatMapModeButton, [this] { DisableHeatMapMode(); });
  // Turns a call on the heat-map manager into a click handler. The inner lambda holds its own copy
  // of the call, so it outlives this local helper, and it looks the manager up at each click.
  const auto heatMaps = [this](auto call) {
    return [this, call] {
      Ref<GridHeatMapManager> heatMap;
      if (gridManager && gridManager->TryGetGridHeatMapManager(heatMap)) call(*heatMap);
    };
  };
  // Copied into the two handlers below, so a later change to the setting does not reach buttons
  // that are already wired.
  const float amount = main.heatMapBrushSizeChangeAmount;
  Wire(main.heatMapBrushSizeIncreaseButton,
       heatMaps([amount](GridHeatMapManager& m) { m.SetInputHeatMapBrushSizeIncrease(amount); }));
  Wire(main.heatMapBrushSizeDecreaseButton,
       heatMaps([amount](GridHeatMapManager& m) { m.SetInputHeatMapBrushSizeDecrease(amount); }));
  Wire(main.switchNextHeatMapButton, heatMaps([](GridHeatMapManager& m) { m.SetInputSwitchNextHeatMap(); }));
  Wire(main.switchPreviousHeatMapButton, heatMaps([](GridHeatMapManager& m) { m.SetInputSwitchPreviousHeatMap(); }));
}

void GridUIManager::SetActiveGridModeInAllGrids(GridMode gridMode) {
  // The request goes out first and the bar is tinted afterwards, so the requested mode has the
  // last word over any tint a mode signal sets during the call.
  if (gridManager) gridManager->SetActiveGridModeInAllGrids(gridMode, false);
  SetUIBGColorForGridMode(gridMode);
}

// Each grid system gets the reset as an input of its own, while the bar goes straight to the
// colours of no mode.
void GridUIManager::ResetGridMode() {
  InAllGrids([](Tessarel& tessarel) { tessarel.SetInputGridModeReset(); });
  SetUIBGColorForGridMode(GridMode::None);
}

// Looks up the display setting of the given mode and shows or hides the panel by it. A panel that
// fails HasGroup is left as it stands, with its flag unchanged.
void GridUIManager::HandleMainUIPanelActiveSelf(GridMode gridMode) {
  const Ref<SceneObject>& panel = mainUIPanelData.mainUIPanel;
  if (!HasGroup(panel)) return;
  // Stays false for a value outside the five modes, which hides the panel.
  bool display = false;
  switch (gridMode) {
    case GridMode::None: display = displayMainUIPanelOnGridModeNone; break;
    case GridMode::BuildMode: display = displayMainUIPanelOnGridModeBuild; break;
    case GridMode::DestroyMode: display = displayMainUIPanelOnGridModeDestroy; break;
    case GridMode::SelectMode: display = displayMainUIPanelOnGridModeSelect; break;
    case GridMode::MoveMode: display = displayMainUIPanelOnGridModeMove; break;
  }
  if (display) {
    FadeIn(panel, isMainUIPanelEnabled);
  } else {
    FadeOut(panel, isMainUIPanelEnabled);
  }
}

// Tints the whole bar on each call, so the button of the previous mode needs no remembering. For
// BuildMode the holder of buildButton gets HIGHLIGHT_COLOR and the other four get NORMAL_COLOR;
// for None it is resetButton that stands out.
void GridUIManager::SetUIBGColorForGridMode(GridMode gridMode) {
  const MainUIPanelData& main = mainUIPanelData;
  const std::pair<GridMode, const Ref<Button>*> bar[] = {{GridMode::None, &main.resetButton},
                                                         {GridMode::BuildMode, &main.buildButton},
                                                         {GridMode::DestroyMode, &main.destroyButton},
                                                         {GridMode::SelectMode, &main.selectButton},
                                                         {GridMode::MoveMode, &main.moveButton}};
  for (const auto& [mode, button] : bar) TintHolder(*button, mode == gridMode ? HIGHLIGHT_COLOR : NORMAL_COLOR);
}

void GridUIManager::EnableHeatMapMode() {
  Ref<GridHeatMapManager> heatMap;
  if (gridManager && gridManager->TryGetGridHeatMapManager(heatMap)) heatMap->SetInputEnableHeatMapMode();
  // The input above goes out on every call, but the buttons are switched over only on the first,
  // until DisableHeatMapMode clears the flag.
  if (isHeatMapModeEnabled) return;
  isHeatMapModeEnabled = true;
  const MainUIPanelData& main = mainUIPanelData;
  // These two trade places through their own nodes, unlike the buttons below, which are switched
  // through their holders.
  if (main.enableHeatMapModeButton) main.enableHeatMapModeButton->Node().SetActive(false);
  if (main.disableHeatMapModeButton) main.disableHeatMapModeButton->Node().SetActive(true);
  // The buttons that make way for the heat-map controls. Reset, the two level buttons and the two
  // script buttons are not in the list and keep their state.
  for (const Ref<Button>* button : {&main.buildButton, &main.destroyButton, &main.selectButton, &main.moveButton,
                                    &main.undoButton, &main.redoButton, &main.saveButton, &main.loadButton}) {
    SetHolderActive(*button, false);
  }
  for (const Ref<Button>* button : {&main.heatMapBrushSizeIncreaseButton, &main.heatMapBrushSizeDecreaseButton,
                                    &main.switchNextHeatMapButton, &main.switchPreviousHeatMapButton}) {
    SetHolderActive(*button, true);
  }
}

// The reverse of EnableHeatMapMode, step for step. The two button lists must match those above: a
// button hidden there but left out here would stay hidden after the mode ends.
void GridUIManager::DisableHeatMapMode() {
  Ref<GridHeatMapManager> heatMap;
  if (gridManager && gridManager->TryGetGridHeatMapManager(heatMap)) heatMap->SetInputDisableHeatMapMode();
  // Leaves the buttons as they were set up if the mode was never turned on through this panel.
  if (!isHeatMapModeEnabled) return;
  isHeatMapModeEnabled = false;
  const MainUIPanelData& main = mainUIPanelData;
  if (main.enableHeatMapModeButton) main.enableHeatMapModeButton->Node().SetActive(true);
  if (main.disableHeatMapModeButton) main.disableHeatMapModeButton->Node().SetActive(false);
  for (const Ref<Button>* button : {&main.buildButton, &main.destroyButton, &main.selectButton, &main.moveButton,
                                    &main.undoButton, &main.redoButton, &main.saveButton, &main.loadButton}) {
    SetHolderActive(*button, true);
  }
  for (const Ref<Button>* button : {&main.heatMapBrushSizeIncreaseButton, &main.heatMapBrushSizeDecreaseButton,
                                    &main.switchNextHeatMapButton, &main.switchPreviousHeatMapButton}) {
    SetHolderActive(*button, false);
  }
}

// Following the grid core.

void GridUIManager::OnActiveTessarelChanged(Ref<Tessarel> tessarel) {
  // Both members are set before FollowActiveMode, which takes no arguments and reads them. With no
  // active grid system the mode counts as None.
  activeTessarel = tessarel;
  activeGridMode = tessarel ? tessarel->GetActiveGridMode() : GridMode::None;
  FollowActiveMode();
}

void GridUIManager::OnActiveGridModeChanged(Ref<Tessarel> tessarel, GridMode gridMode) {
  // Several grid systems can announce a mode, as when one is set in all of them. Only the active
  // one decides what the panels show.
  if (tessarel != activeTessarel) return;
  activeGridMode = gridMode;
  FollowActiveMode();
}

// The common end of both handlers above. Each panel is tested by itself, so a missing one does not
// keep the others from being refreshed.
void GridUIManager::FollowActiveMode() {
  if (mainUIPanelData.mainUIPanel) {
    HandleMainUIPanelActiveSelf(activeGridMode);
    SetUIBGColorForGridMode(activeGridMode);
  }
  if (buildableObjectsUIPanelData.buildableObjectsUIPanel) {
    HandleBuildableObjectsUIPanelActiveSelf(activeGridMode);
    // The flag is read after the call above, which handles whether the panel is shown. Categories
    // are worked out only for a browser that is on display.
    if (isBuildableObjectsUIPanelEnabled) HandleBuildableObjectsUICategories();
  }
  if (buildingOptionsUIPanelData.buildingOptionsUIPanel) {
    // Without an active grid system the options get an empty definition, so the callee has to
    // accept one.
    HandleBuildingOptionsUIPanelActiveSelf(activeTessarel ? activeTessarel->GetActiveBuildableObjectSO()
                                                          : Ref<BuildableObjectSO>{});
  }
}

void GridUIManager::OnActiveBuildableSOChanged(Ref<Tessarel> tessarel, Ref<BuildableObjectSO> buildableObjectSO) {
  // A definition chosen in another grid system is ignored. It is picked up by FollowActiveMode
  // once that system becomes the active one.
  if (tessarel == activeTessarel && buildingOptionsUIPanelData.buildingOptionsUIPanel) {
    HandleBuildingOptionsUIPanelActiveSelf(buildableObjectSO);
  }
}

void GridUIManager::OnBuildableObjectSOAddedOrRemoved(Ref<Tessarel> tessarel) {
  if (tessarel == activeTessarel && isBuildingOptionsUIPanelEnabled) HandleBuildableObjectsUICategories();
}

// The selection panel.

void GridUIManager::WireSelectorPanel() {
  const SelectorUIPanelData& panel = selectorUIPanelData;
  // Makes click handlers like the heat-map helper, but reads the stored selector at the click.
  // With no selector the button does nothing.
  const auto selector = [this](auto call) {
    return [this, call] {
      if (buildableObjectSelector) call(*buildableObjectSelector);
    };
  };
  Wire(panel.selectorCloseButton, selector([](BuildableObjectSelector& s) { s.SetInputAreaSelectionReset(); }));
  Wire(panel.selectorDestroyButton, selector([](BuildableObjectSelector& s) { s.SetInputSelectionDestroy(); }));
  Wire(panel.selectorMoveButton, selector([](BuildableObjectSelector& s) { s.SetInputSelectionMove(); }));
  Wire(panel.selectorCopyBuildableButton, selector([](BuildableObjectSelector& s) { s.SetInputSelectionCopy(); }));
  Wire(panel.selectorFlipButton,
       selector([](BuildableObjectSelector& s) { s.SetInputSelectedBuildableEdgeObjectFlip(); }));
  // One click sends the rotation and its completion together, in this order, since the button
  // reports no separate release. The same holds for the other direction.
  Wire(panel.selectorRotateLeftButton, selector([](BuildableObjectSelector& s) {
         s.SetInputSelectedBuildableObjectCounterClockwiseRotation();
         s.SetInputSelectedBuildableObjectCounterClockwiseRotationComplete();
       }));
  Wire(panel.selectorRotateRightButton, selector([](BuildableObjectSelector& s) {
         s.SetInputSelectedBuildableObjectClockwiseRotation();
         s.SetInputSelectedBuildableObjectClockwiseRotationComplete();
       }));
}

// The object itself does not matter here or in the handler below, because both tasks read the
// selector's whole list when they run.
void GridUIManager::OnBuildableObjectSelected(Ref<BuildableObject>) { StartTask(ShowSelectorPanelAtEndOfFrame()); }

void GridUIManager::OnBuildableObjectDeselected(Ref<BuildableObject>) { StartTask(HideSelectorPanelAtEndOfFrame()); }

Task<> GridUIManager::ShowSelectorPanelAtEndOfFrame() {
  co_await EndOfFrame();
  const Ref<SceneObject>& panel = selectorUIPanelData.selectorUIPanel;
  // Several objects selected in one frame start as many tasks. The first shows the panel and the
  // rest stop at its flag.
  if (!panel || !displaySelectorPanelOnObjectSelection || isSelectorUIPanelEnabled) co_return;
  FadeIn(panel, isSelectorUIPanelEnabled);
  if (selectorUIPanelData.selectorPortraitImage) UpdateSelectorUIPortraitImage();
}

// Decides by the list as it stands at the end of the frame, not by the single deselection. If one
// object is dropped and another picked within a frame, the list is not empty, so the panel stays
// and only the portrait changes.
Task<> GridUIManager::HideSelectorPanelAtEndOfFrame() {
  co_await EndOfFrame();
  if (!buildableObjectSelector) co_return;
  if (buildableObjectSelector->GetSelectedBuildableObjectsList().empty()) {
    if (selectorUIPanelData.selectorUIPanel && displaySelectorPanelOnObjectSelection) {
      FadeOut(selectorUIPanelData.selectorUIPanel, isSelectorUIPanelEnabled);
    }
  } else if (selectorUIPanelData.selectorPortraitImage) {
    UpdateSelectorUIPortraitImage();
  }
}

// Takes the first object in list order that has a definition with an icon: of three objects where
// the first has none, the second gives the picture. If none has an icon the picture stays as it
// was. Callers must have checked that selectorPortraitImage is set.
void GridUIManager::UpdateSelectorUIPortraitImage() {
  if (!buildableObjectSelector) return;
  for (const Ref<BuildableObject>& object : buildableObjectSelector->GetSelectedBuildableObjectsList()) {
    const Ref<BuildableObjectSO> definition = object ? object->GetBuildableObjectSO() : Ref<BuildableObjectSO>{};
    if (!definition || !definition->objectIcon) continue;
    selectorUIPanelData.selectorPortraitImage->sprite = definition->objectIcon;
    return;
  }
}

// The grid-size panel.

void GridUIManager::WireGridCellManipulatorPanel() {
  const GridCellManipulatorPanelData& panel = gridCellManipulatorPanelData;
  // The first number changes the width and the second the length, one cell a click and one side at
  // a time.
  Wire(panel.increaseGridWidthButton, [this] { ResizeActiveGrid(1, 0); });
  Wire(panel.decreaseGridWidthButton, [this] { ResizeActiveGrid(-1, 0); });
  Wire(panel.increaseGridLengthButton, [this] { ResizeActiveGrid(0, 1); });
  Wire(panel.decreaseGridLengthButton, [this] { ResizeActiveGrid(0, -1); });
}

// Works on the active grid system alone, and does nothing when there is none.
void GridUIManager::ResizeActiveGrid(int widthChange, int lengthChange) {
  if (!activeTessarel) return;
  const int width = activeTessarel->GetGridWidth();
  const int length = activeTessarel->GetGridLength();
  // Keeps both sides at one cell or more: from a width of 2 a step of -1 gives 1, and the next is
  // refused. The test suits steps of one; a change of -2 from 2 would pass it and give 0.
  if ((widthChange < 0 && width <= 1) || (lengthChange < 0 && length <= 1)) return;
  activeTessarel->SetGridWidthAndLength(width + widthChange, length + lengthChange, true);
}

}  // namespace velkor
