#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/game_types.h"
#include "game/editor/files/mission_edit.h"
#include "game/mission/text/mission_draft.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableGridObject;
class BuildableObject;
class BuildableGridObjectSO;
class Button;
class GridManager;
class GridVerticalLevelManager;
class MapSceneConfig;
class MissionEditorFiles;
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
  static constexpr std::string_view UNSAVED_NEW_PROMPT = "Unsaved changes. Create new anyway?";
  static constexpr std::string_view UNSAVED_EXIT_PROMPT = "Unsaved changes will be lost. Exit anyway?";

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
  Ref<Button> newButton, openButton, saveButton, undoButton, redoButton;
  Ref<Button> addButton, deleteButton, selectButton, moveButton, goToStartButton, backButton;

  // The unit list: a button for each definition the grid offers, made from the template, beside it unless `unitList`
  // is set.
  Ref<SceneObject> unitList;
  Ref<Button> unitButtonTemplate;

  // The shared confirm and alert popup.
  Ref<SceneObject> confirmPopup;
  Ref<Text> confirmPopupMessageText;
  Ref<Button> confirmPopupYesButton, confirmPopupNoButton;

  MissionSettings settings;
  Team buildModeTeam = Team::Red;  ///< the team of a newly placed unit

  void Describe(Fields& fields);

  void MoveCameraTo(Vec3 target);
  void ResetCamera();
  void TryNew();
  void TryExit();
  void SpawnDefaultPlayerUnits();
  Ref<BuildableGridObject> SpawnDefaultPlayerUnit(PlayerUnitType type);

  // MissionEdit.
  std::string ConvertToJS() override;
  std::string ParseMapName(std::string_view script) override;
  std::vector<std::string> MapNames() const override;
  void Rebuild(std::string script, std::function<void(bool complete)> done) override;
  void EndCarry() override;
  bool IsDirty() const override { return _isDirty; }
  void MarkDirty() override { _isDirty = true; }
  void ClearDirty() override { _isDirty = false; }
  void ShowConfirmPopup(std::string message, std::function<void()> onConfirm) override;
  void ShowAlertPopup(std::string message) override;
  void SetCameraMovesEnabled(bool enabled) override { _cameraMovesEnabled = enabled; }

 private:
  void OnEnable() override;
  void OnDisable() override;

  void BindToolbar();
  void BuildUnitList(const Ref<Tessarel>& grid);
  void ChooseUnit(const Ref<BuildableGridObjectSO>& definition);
  /// Gives a unit that the grid placed its mission values, unless the history brought it back with them.
  void OnObjectPlaced(const Ref<BuildableObject>& placed);
  void OnCommandStackChanged(int undoCount, int redoCount);
  void UpdateModeButtons(GridMode mode);
  /// Empties the grid and the scene of the edit's objects and sets the time and the view back.
  void ClearEdit();
  void ClearHistory();
  void ResetMissionSettings();
  /// Nothing is chosen in the mission's list, and the inspector shows nothing.
  void ForgetSelection();
  void HideConfirmPopup();
  Vec3 GroundStart() const;
  Task<> LoadMapThenSpawn(Ref<MapSceneConfig> map, std::function<void()> then);
  /// Puts the grid over the ground start and the default players at their starts, once the map is there.
  void LayOutBaseMap();
  void StartMapLoad(std::string mapName, std::function<void()> then);

  GameState _previousGameState = GameState::Main;
  std::vector<Ref<BuildableGridObject>> _spawnedByHand;  ///< default players and what stands off the grid
  std::vector<Connection> _connections;
  std::vector<Connection> _popupConnections;  ///< the confirm popup's buttons, for the popup shown
  std::vector<std::pair<Ref<BuildableGridObjectSO>, Ref<Button>>> _unitButtons;
  TaskHandle _mapLoad;
  std::function<void()> _pendingConfirm;
  std::string _mapName;
  bool _isDirty = false;
  bool _cameraMovesEnabled = true;
  bool _open = false;
};

}  // namespace velkor
