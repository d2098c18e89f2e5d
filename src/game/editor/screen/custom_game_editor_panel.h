#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "game/core/game_types.h"
#include "game/editor/files/mission_edit.h"
#include "game/mission/text/mission_draft.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableGridObject;
class BuildableObject;
class BuildableGridObjectSO;
class BuildableObjectSO;
class Button;
class Dropdown;
class GridManager;
class GridVerticalLevelManager;
class MapSceneConfig;
class MissionEditorBuildingOptions;
class MissionEditorFiles;
class MissionEditorObjectBrowser;
class MissionPlacementSnapshots;
class MissionEditorUnitCategories;
class MissionEditorHierarchy;
class MissionEditorInspector;
class SceneObject;
class Tessarel;
class Text;
class UIStateManager;

/// The mission editor screen. Showing it opens the editor over a base map: the origin held at zero, the editor grid
/// shown, the camera over the ground start and one player unit of each kind at its start. Hiding it clears the edit
/// and gives the world back as it was.
class CustomGameEditorPanel final : public Component, public MissionEdit {
 public:
  static constexpr float DEFAULT_TIME = 11;     ///< hour of day on opening and on New
  static constexpr float CAMERA_DISTANCE = 80;  ///< metres from the ground start
  static constexpr float CAMERA_PITCH = 30;     ///< degrees down, no yaw
  static constexpr float AIR_CLEARANCE = 20;    ///< metres that a placed aircraft keeps at least over the ground
  static constexpr std::string_view DEFAULT_FILENAME = "mission";
  // The questions before unsaved changes are lost, as keys of the string table.
  static constexpr std::string_view UNSAVED_NEW_PROMPT = "Editor-UnsavedNew";
  static constexpr std::string_view UNSAVED_EXIT_PROMPT = "Editor-UnsavedExit";
  static constexpr std::string_view UNSAVED_MAP_PROMPT = "Editor-UnsavedMap";

  Ref<GridManager> gridManager;
  Ref<GridVerticalLevelManager> gridVerticalLevelManager;
  Ref<MissionEditorFiles> files;
  Ref<MissionPlacementSnapshots> snapshots;  ///< gives units that the history brings back their values
  Ref<SceneObject> tessarelContainer;        ///< parent of the editor grid; active only while the editor is open
  Ref<UIStateManager> uiStateManager;
  std::string baseMap = "Kuwait";  ///< the map an edit starts on
  /// In the order of `PlayerUnitType`; each stands at its start point while the editor is open.
  std::vector<Ref<SceneObject>> startMarkers;
  Ref<MissionEditorUnitCategories> unitCategories;  ///< taken from the grid's object on opening
  Ref<MissionEditorHierarchy> hierarchy;
  Ref<MissionEditorInspector> inspector;

  // Toolbar.
  Ref<Button> newButton, openButton, saveButton, publishButton, undoButton, redoButton;
  Ref<Button> addButton, deleteButton, selectButton, moveButton, goToStartButton, backButton;

  Ref<Dropdown> mapDropdown;  ///< the base map, by its index in `MapNames`
  Ref<MissionEditorObjectBrowser> objectBrowser;
  Ref<MissionEditorBuildingOptions> buildingOptions;
  Color selectedBgColor;    ///< behind a chosen tab
  Color selectedTextColor;  ///< of a chosen tab's name and icon

  // The shared confirm and alert popup.
  Ref<SceneObject> confirmPopup;
  Ref<Text> confirmPopupMessageText;
  Ref<Button> confirmPopupYesButton, confirmPopupNoButton;

  MissionSettings settings;

  void Describe(Fields& fields);

  void MoveCameraTo(Vec3 target);
  void ResetCamera();
  void TryNew();
  void TryExit();
  void SpawnDefaultPlayerUnits();
  /// A default unit for each kind of player that no unit plays yet.
  void SpawnMissingPlayerUnits();
  Ref<BuildableGridObject> SpawnDefaultPlayerUnit(PlayerUnitType type);
  /// Changes the base map, asking first when there are unsaved changes; `onCancel` runs when the player says no.
  void LoadMap(int index, std::function<void()> onCancel = {});
  /// The height of the naval start, where ships float; the ground's without one.
  float GetWaterLevel(float x, float z) const;
  /// The units that play the player's part: one of each kind.
  std::vector<Ref<BuildableGridObject>> PlayerUnits() const;

  // MissionEdit.
  /// The mission being edited, with its map and settings.
  MissionDraft Draft() const;
  std::string ConvertToJS() override;
  std::string ParseMapName(std::string_view script) override;
  std::vector<std::string> MapNames() const override;
  void Rebuild(std::string script, std::function<void(bool complete)> done) override;
  void EndCarry() override;
  bool IsDirty() const override { return _isDirty; }
  void MarkDirty() override { _isDirty = true; }
  void ClearDirty() override { _isDirty = false; }
  void ShowConfirmPopup(std::string message, std::function<void()> onConfirm) override {
    ShowConfirmPopup(std::string_view(message), std::move(onConfirm), {});
  }
  void ShowConfirmPopup(std::string_view message, std::function<void()> onConfirm, std::function<void()> onCancel);
  void ShowAlertPopup(std::string message) override;
  void SetCameraMovesEnabled(bool enabled) override { _cameraMovesEnabled = enabled; }

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void BindToolbar();
  void ShowMapInDropdown();
  bool IsShip(const Ref<BuildableObjectSO>& definition) const;
  /// Gives a unit that the grid placed its mission values, unless the history brought it back with them.
  void OnObjectPlaced(const Ref<BuildableObject>& placed);
  void OnCommandStackChanged(int undoCount, int redoCount);
  void UpdateModeButtons(GridMode mode);
  /// Empties the grid and the scene of the edit's objects and sets the time and the view back. What the history held
  /// belonged to the edit that ends, so it goes too.
  void ClearEdit();
  void ClearHistory();
  void ResetMissionSettings();
  /// Nothing is chosen in the mission's list, and the inspector shows nothing.
  void ForgetSelection();
  void HideConfirmPopup();
  Vec3 GroundStart() const;
  /// Aircraft stand on the upper level over the ground, ships on the water.
  Vec3 DefaultPlayerPosition(const Ref<BuildableGridObjectSO>& definition, Vec3 start) const;
  Task<> LoadMapThenSpawn(Ref<MapSceneConfig> map, std::function<void()> then);
  /// Puts the grid over the ground start and the default players at their starts, once the map is there.
  void LayOutBaseMap();
  void StartMapLoad(std::string mapName, std::function<void()> then);

  GameState _previousGameState = GameState::Main;
  std::vector<Ref<BuildableGridObject>> _spawnedByHand;  ///< default players and what stands off the grid
  std::vector<Connection> _connections;
  std::vector<Connection> _popupConnections;  ///< the confirm popup's buttons, for the popup shown
  TaskHandle _mapLoad;
  std::function<void()> _pendingConfirm, _pendingCancel;
  std::string _mapName;
  bool _isDirty = false;
  bool _cameraMovesEnabled = true;
  bool _open = false;
};

}  // namespace velkor
