/*
 * Declares the settings and the state of the component that runs the placement panels. The five
 * data structs hold references to scene objects, buttons and pictures, and the component reads
 * them when it wires clicks and when it shows or hides a panel. Its state mirrors the grid side:
 * the active grid system and its mode, a shown flag for each panel that can be hidden, and the
 * buttons made for the browser. Signals from the grid manager and the selector change that state,
 * and the private steps then bring the panels into line with it.
 */
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

// Names are enough here, since this header only holds or passes references to these types. A
// source file that calls their members has to include the full headers.
class BuildableObject;
class BuildableObjectSO;
class BuildableObjectSelector;
class BuildableObjectUICategorySO;
class Button;
class GridManager;
class Sprite;
class Tessarel;
class UiImage;

/// The main panel: the grid-mode bar, levels, history, saves and the heat-map controls.
struct MainUIPanelData {
  // When this is empty none of the buttons below is wired, and the mode bar is neither shown,
  // hidden nor tinted.
  Ref<SceneObject> mainUIPanel;
  Ref<Button> buildButton;
  Ref<Button> destroyButton;
  Ref<Button> selectButton;
  Ref<Button> moveButton;
  // Stands for GridMode::None in the mode bar, so it is the highlighted one while no mode is
  // active.
  Ref<Button> resetButton;
  Ref<Button> switchAboveVerticalGridButton;
  Ref<Button> switchBelowVerticalGridButton;
  Ref<Button> undoButton;
  Ref<Button> redoButton;
  Ref<Button> saveButton;
  Ref<Button> loadButton;
  Ref<Button> jsSaveButton;
  Ref<Button> jsLoadButton;
  // This button and the next take turns: entering heat-map mode hides the first and shows the
  // second, leaving it does the reverse.
  Ref<Button> enableHeatMapModeButton;
  Ref<Button> disableHeatMapModeButton;
  // The two size buttons and the two switch buttons below are shown on entering heat-map mode and
  // hidden on leaving it.
  Ref<Button> heatMapBrushSizeIncreaseButton;
  Ref<Button> heatMapBrushSizeDecreaseButton;
  float heatMapBrushSizeChangeAmount = 25;  ///< brush units a press, times the frame time
  Ref<Button> switchNextHeatMapButton;
  Ref<Button> switchPreviousHeatMapButton;

  void Describe(Fields& fields);
};

/// The object browser: buttons made from two templates, for the categories and the definitions of the active grid.
struct BuildableObjectsUIPanelData {
  // The browser is brought up to date on a change of mode or grid system only when this is set.
  Ref<SceneObject> buildableObjectsUIPanel;
  Ref<SceneObject> buildablesContentUIPanel;
  Ref<SceneObject> buildablesTemplateButton;
  Ref<SceneObject> categoriesContentUIPanel;
  Ref<SceneObject> categoriesTemplateButton;

  void Describe(Fields& fields);
};

/// The options that fit the active definition: rotation, flip, placement type, end points and spline.
struct BuildingOptionsUIPanelData {
  // When this is empty the option buttons are not wired and changes of definition are not passed
  // on to the panel.
  Ref<SceneObject> buildingOptionsUIPanel;
  Ref<Button> rotateLeftButton;
  Ref<Button> rotateRightButton;
  Ref<Button> flipButton;
  Ref<Button> placementTypeButton;
  Ref<Button> swapSpawnOnlyAtEndPointsButton;
  Ref<Button> increaseSplineSpaceButton;
  Ref<Button> decreaseSplineSpaceButton;
  float splineSpaceChangeAmount = 1;  ///< metres a press
  Ref<Button> swapSplineConnectionButton;
  Ref<Button> resetSplinePlacementButton;
  // A panel with a shown flag of its own, isPlacementTypeUIPanelEnabled, apart from that of the
  // options panel.
  Ref<SceneObject> placementTypeUIPanel;
  Ref<Button> singlePlacementButton;
  Ref<Button> boxPlacementButton;
  Ref<Button> wireBoxPlacementButton;
  Ref<Button> lShapedPlacementButton;
  Ref<Button> wirePlacementButton;
  Ref<Button> paintPlacementButton;
  Ref<Button> splinePlacementButton;
  Ref<Sprite> singlePlacementTypeImage;
  Ref<Sprite> boxPlacementTypeImage;
  Ref<Sprite> wireBoxPlacementTypeImage;
  Ref<Sprite> lShapedPlacementTypeImage;
  Ref<Sprite> wirePlacementTypeImage;
  Ref<Sprite> paintPlacementTypeImage;
  Ref<Sprite> splinePlacementTypeImage;
  Ref<Sprite> swapSpawnOnlyAtEndPointsTrueImage;
  Ref<Sprite> swapSpawnOnlyAtEndPointsFalseImage;
  Ref<Sprite> swapSplineConnectionTrueImage;
  Ref<Sprite> swapSplineConnectionFalseImage;

  void Describe(Fields& fields);
};

/// Shown while objects are selected: a portrait of the selection and what can be done to it.
struct SelectorUIPanelData {
  // Shown when a selection begins and hidden once the selector's list is found empty at the end of
  // a frame.
  Ref<SceneObject> selectorUIPanel;
  // May be left empty: the panel then works without a portrait.
  Ref<UiImage> selectorPortraitImage;
  Ref<Button> selectorCloseButton;
  Ref<Button> selectorDestroyButton;
  Ref<Button> selectorMoveButton;
  Ref<Button> selectorCopyBuildableButton;
  Ref<Button> selectorFlipButton;
  Ref<Button> selectorRotateLeftButton;
  Ref<Button> selectorRotateRightButton;

  void Describe(Fields& fields);
};

/// Grows and shrinks the active grid.
struct GridCellManipulatorPanelData {
  Ref<SceneObject> gridCellManipulatorPanel;
  Ref<Button> increaseGridWidthButton;
  Ref<Button> decreaseGridWidthButton;
  Ref<Button> increaseGridLengthButton;
  Ref<Button> decreaseGridLengthButton;

  void Describe(Fields& fields);
};

/// A ready-made panel that drives every grid system with buttons and keeps what it shows in step with the active grid
/// system, its mode and its definition. Every button sits in a holder, its parent, which is what is shown and hidden
/// and which carries the background that the mode colours tint. Panels show and hide at once.
class GridUIManager final : public Component {
 public:
  static constexpr Color HIGHLIGHT_COLOR{0.647f, 0.906f, 0.2f, 1};  ///< the current mode and category
  // Given to the buttons of the mode bar whose mode is not the current one.
  static constexpr Color NORMAL_COLOR{0.125f, 0.482f, 1, 1};

  // One setting for each grid mode. They are read whenever the mode or the active grid system
  // changes, so a new value shows at the next such change and not before.
  bool displayMainUIPanelOnGridModeNone = true;
  bool displayMainUIPanelOnGridModeBuild = true;
  bool displayMainUIPanelOnGridModeDestroy = true;
  bool displayMainUIPanelOnGridModeSelect = true;
  bool displayMainUIPanelOnGridModeMove = true;
  MainUIPanelData mainUIPanelData;
  bool displayBuildableObjectsPanelOnBuildMode = true;
  BuildableObjectsUIPanelData buildableObjectsUIPanelData;
  bool displayBuildingOptionsPanelOnBuildMode = true;
  BuildingOptionsUIPanelData buildingOptionsUIPanelData;
  // Read when the buttons are wired and again at each showing and hiding, so it should be set
  // before the component starts.
  bool displaySelectorPanelOnObjectSelection = true;
  SelectorUIPanelData selectorUIPanelData;
  // Read only during start-up. Changing it later neither shows nor hides the panel.
  bool displayGridCellManipulatorPanel = true;
  GridCellManipulatorPanelData gridCellManipulatorPanelData;

  // Public, so that other code can listen for presses or raise one. The manager connects to both
  // signals at the end of its first frame, and a press raised before that does not reach it.
  Signal<Ref<BuildableObjectUICategorySO>> OnCategoryButtonPressed;
  Signal<Ref<BuildableObjectSO>> OnBuildableButtonPressed;

  void Describe(Fields& fields);

  // The object browser and the building options.
  void HandleBuildableObjectsUIPanelActiveSelf(GridMode gridMode);
  // Called when the mode or the active grid system changes while the browser is shown.
  void HandleBuildableObjectsUICategories();
  void HandleBuildableObjectsUIBuildables();
  // The definition may be empty, which is what it gets when there is no active grid system.
  void HandleBuildingOptionsUIPanelActiveSelf(Ref<BuildableObjectSO> buildableObjectSO);
  void HandleOnCategoryButtonPressed(Ref<BuildableObjectUICategorySO> category);
  void HandleOnBuildableButtonPressed(Ref<BuildableObjectSO> buildableObjectSO);

  // The shown flags start out false and are first brought into line at the end of the first frame,
  // so an earlier answer says nothing about the scene.
  bool GetIsMainUIPanelEnabled() const { return isMainUIPanelEnabled; }
  bool GetIsHeatMapModeEnabled() const { return isHeatMapModeEnabled; }
  bool GetIsBuildableObjectsUIPanelEnabled() const { return isBuildableObjectsUIPanelEnabled; }
  bool GetIsBuildingOptionsUIPanelEnabled() const { return isBuildingOptionsUIPanelEnabled; }
  bool GetIsPlacementTypeUIPanelEnabled() const { return isPlacementTypeUIPanelEnabled; }
  bool GetIsSelectorUIPanelEnabled() const { return isSelectorUIPanelEnabled; }
  Ref<BuildableObjectUICategorySO> GetActiveCategory() const { return activeBuildableObjectUICategorySO; }
  /// The buttons made for the categories and the definitions, by what they stand for.
  const std::map<Ref<BuildableObjectUICategorySO>, Ref<SceneObject>>& GetCategoryButtons() const {
    // This is the live map and not a copy. Its entries can change when the buttons are made anew,
    // so do not hold on to iterators across such a change.
    return instantiatedUICategoryObjectsDictionary;
  }
  const std::map<Ref<BuildableObjectSO>, Ref<SceneObject>>& GetBuildableButtons() const {
    return instantiatedUIBuildableObjectsDictionary;
  }

 private:
  void Start() override;
  void OnDestroy() override;

  Task<> LateStart();
  // Needs gridManager to be set, and does the wiring of the panels as well as the subscriptions.
  void SubscribeToEvents();
  void WireMainPanel();
  void WireBuildingOptions();
  void WireSelectorPanel();
  void WireGridCellManipulatorPanel();
  // Takes the handler by value so that it can be moved into the connection.
  void Wire(const Ref<Button>& button, std::function<void()> onClick);

  void OnActiveTessarelChanged(Ref<Tessarel> tessarel);
  void OnActiveGridModeChanged(Ref<Tessarel> tessarel, GridMode gridMode);
  void OnActiveBuildableSOChanged(Ref<Tessarel> tessarel, Ref<BuildableObjectSO> buildableObjectSO);
  void OnBuildableObjectSOAddedOrRemoved(Ref<Tessarel> tessarel);
  // Reads activeTessarel and activeGridMode, which have to be up to date before the call.
  void FollowActiveMode();

  void HandleMainUIPanelActiveSelf(GridMode gridMode);
  void SetUIBGColorForGridMode(GridMode gridMode);
  void SetActiveGridModeInAllGrids(GridMode gridMode);
  void ResetGridMode();
  void EnableHeatMapMode();
  void DisableHeatMapMode();
  void InAllGrids(const std::function<void(Tessarel&)>& call) const;

  void OnBuildableObjectSelected(Ref<BuildableObject> object);
  void OnBuildableObjectDeselected(Ref<BuildableObject> object);
  Task<> ShowSelectorPanelAtEndOfFrame();
  Task<> HideSelectorPanelAtEndOfFrame();
  void UpdateSelectorUIPortraitImage();
  // The arguments are changes in cells, not new sizes.
  void ResizeActiveGrid(int widthChange, int lengthChange);

  // The browser's and options' steps.
  void ClearButtons(std::map<Ref<BuildableObjectUICategorySO>, Ref<SceneObject>>& buttons);
  void ClearButtons(std::map<Ref<BuildableObjectSO>, Ref<SceneObject>>& buttons);
  Ref<SceneObject> CreateButton(const Ref<SceneObject>& templateButton, const Ref<SceneObject>& content,
                                const Ref<Sprite>& icon);
  void HandleActiveBuildableObjectUICategorySOInteraction();
  void HandleBuildingOptionsUIButtonsActiveSelf(const Ref<BuildableObjectSO>& definition);
  void HandleBuildingOptionsUIPlacementTypeButtonImage(const Ref<BuildableObjectSO>& definition);
  void HandleSwapOnlySpawnEndPointsButtonImage(const Ref<BuildableObjectSO>& definition);
  void HandleswapSplineConnectionButtonImage(const Ref<BuildableObjectSO>& definition);
  // Takes the definition by value, unlike its neighbours. A coroutine keeps its own copy of a
  // value parameter across a suspension, while a reference could outlive what it refers to.
  Task<> HandleBuildingOptionsUIButtonsActiveSelfForMoving(Ref<BuildableObjectSO> definition);
  void TogglePlacementTypePanel();
  // Takes one placement type for each of the four kinds of object, with the picture that goes with
  // the choice.
  void ChoosePlacementType(GridObjectPlacementType grid, EdgeObjectPlacementType edge, CornerObjectPlacementType corner,
                           FreeObjectPlacementType free, const Ref<Sprite>& picture);
  void CompleteSetPlacementTypeButtonClick();
  bool IsMoving() const;

  // NOLINTBEGIN(readability-identifier-naming)
  Ref<GridManager> gridManager;
  // Compared with the sender of each grid signal, so that news from other grid systems is left
  // aside.
  Ref<Tessarel> activeTessarel;
  // A copy of the active grid system's mode, and None when there is no such system.
  GridMode activeGridMode = GridMode::None;
  // Handed to FadeIn and FadeOut together with the panel, and not written elsewhere by the code
  // that shows the main panel.
  bool isMainUIPanelEnabled = false;
  bool isHeatMapModeEnabled = false;
  bool isBuildableObjectsUIPanelEnabled = false;
  std::vector<Ref<BuildableObjectUICategorySO>> buildableObjectUICategorySOList;
  std::vector<Ref<BuildableObjectSO>> buildableObjectSOList;
  // Keyed by what the button stands for, so a category can have one button at most. The map below
  // does the same for definitions.
  std::map<Ref<BuildableObjectUICategorySO>, Ref<SceneObject>> instantiatedUICategoryObjectsDictionary;
  std::map<Ref<BuildableObjectSO>, Ref<SceneObject>> instantiatedUIBuildableObjectsDictionary;
  Ref<BuildableObjectUICategorySO> activeBuildableObjectUICategorySO;
  bool isBuildingOptionsUIPanelEnabled = false;
  bool isPlacementTypeUIPanelEnabled = false;
  // Looked up once while subscribing and empty if the grid manager has none, so test it before
  // use.
  Ref<BuildableObjectSelector> buildableObjectSelector;
  bool isSelectorUIPanelEnabled = false;
  // NOLINTEND(readability-identifier-naming)
  std::vector<Connection> _connections;
  // Kept apart from _connections because generated buttons come and go, while the fixed buttons
  // stay wired until the component is destroyed.
  std::vector<Connection> _categoryClicks;  ///< of the buttons made, until they are made anew
  // The same for the definition buttons, in a list of their own so that they can be replaced
  // without touching the category clicks.
  std::vector<Connection> _buildableClicks;
};

}  // namespace velkor
