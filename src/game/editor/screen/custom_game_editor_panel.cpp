/*
 * Runs the mission editor's screen: while enabled it holds the floating origin, loads a base map,
 * puts the player's default units on it and ties the toolbar, popups and grid events to the edit.
 * Loading is asynchronous, so the grid, toolbar and units are set up in the callback given to
 * `StartMapLoad`, not when the screen opens. Placed units and spawners carry their mission values
 * in a `MissionPlacementData` component; `Draft` gathers these with `settings` and `_mapName` for
 * the script, and `Rebuild` goes the other way. `_isDirty` decides whether a new mission, an exit
 * or another map asks first.
 */
#include "game/editor/screen/custom_game_editor_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/camera/camera_offset.h"
#include "engine/camera/pov_aim.h"
#include "engine/render/environment/sky.h"
#include "engine/render/environment/weather.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/choice.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/core/velkor.h"
#include "game/editor/browser/mission_editor_object_browser.h"
#include "game/editor/building/mission_editor_building_options.h"
#include "game/editor/files/mission_editor_files.h"
#include "game/editor/grid/editor_mission_grid.h"
#include "game/editor/grid/mission_placement_snapshots.h"
#include "game/editor/hierarchy/mission_editor_hierarchy.h"
#include "game/editor/inspector/mission_editor_inspector.h"
#include "game/editor/toolbar/grid_vertical_level_manager.h"
#include "game/editor/units/mission_editor_unit_categories.h"
#include "game/hud/camera/camera_manager.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/mission/tessarel_js_converter.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/modes/buildable_object_mover.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/previews/naval_ghost_hook.h"

namespace velkor {
namespace {

const RegisterTypes<CustomGameEditorPanel> registered;

// Gives an empty reference when no stage environment is registered or the type is none of the
// four, so callers test the result before they read a position.
Ref<SceneObject> StartPointOf(PlayerUnitType type) {
  const Ref<StageEnvironment> environment = StageEnvironment::Instance;
  if (!environment) return {};
  switch (type) {
    case PlayerUnitType::Ground: return environment->playerGroundStartPosition;
    case PlayerUnitType::Aircraft: return environment->playerAircraftStartPosition;
    case PlayerUnitType::Helicopter: return environment->playerHelicopterStartPosition;
    case PlayerUnitType::Ship: return environment->playerNavalStartPosition;
  }
  return {};
}

}  // namespace

void CustomGameEditorPanel::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, hierarchy, inspector);
  VELKOR_FIELDS(fields, gridManager, gridVerticalLevelManager, files, snapshots, tessarelContainer, uiStateManager,
                baseMap, startMarkers, mapDropdown, objectBrowser, buildingOptions, selectedBgColor, selectedTextColor,
                newButton, openButton, saveButton, publishButton, undoButton, redoButton, addButton, deleteButton,
                selectButton, moveButton, goToStartButton, backButton, confirmPopup, confirmPopupMessageText,
                confirmPopupYesButton, confirmPopupNoButton);
}

// Opening and closing.

void CustomGameEditorPanel::Awake() {
  // The map list holds translated text, so a change of language has to build it again. While the
  // panel is closed nothing is done, since the next opening fills the list when its map is laid
  // out.
  Listen(Localization::LocaleChanged(), [this] {
    if (_open) ShowMapInDropdown();
  });
}

// The order counts: the old game state is read before it is overwritten, the settings are reset
// before units take their team from them, and `_open` is true before the load starts, because the
// load's callback is dropped when it is false.
void CustomGameEditorPanel::OnEnable() {
  FloatingOrigin::ResetToZero();
  FloatingOrigin::Hold();
  if (Velkor::Instance) {
    _previousGameState = Velkor::Instance->GetGameState();
    Velkor::Instance->SetGameState(GameState::MissionEditor);
  }
  if (!uiStateManager) uiStateManager = FindComponent<UIStateManager>();
  ResetMissionSettings();
  if (files) {
    files->Bind(this);
    files->SetCurrentFilename(std::string(DEFAULT_FILENAME));
  }
  if (tessarelContainer) tessarelContainer->SetActive(true);
  HideConfirmPopup();
  _isDirty = false;
  _open = true;
  if (Sky::Instance) Sky::Instance->SetTimeOfDay(DEFAULT_TIME);
  // Ship previews float on the water of the naval start while the editor is open.
  NavalGhostHook::IsShip = [this](const Ref<BuildableObjectSO>& definition) { return IsShip(definition); };
  // The coordinates matter only on a stage without a naval start; then the terrain height at 0, 0
  // stands in for the water.
  NavalGhostHook::WaterLevel = [this] { return GetWaterLevel(0, 0); };
  StartMapLoad(baseMap, [this] { LayOutBaseMap(); });
}

// Closing undoes what opening set up. `_open` falls first and the load is cancelled, so that no
// late callback lays out units on a closed screen. `_isDirty` is cleared after `ClearEdit`,
// because the removals recorded there can mark the mission unsaved through the history's signal,
// which is still connected. The naval hooks capture this panel and so must be emptied here.
void CustomGameEditorPanel::OnDisable() {
  _open = false;
  _mapLoad.Cancel();
  ClearEdit();
  _isDirty = false;
  NavalGhostHook::IsShip = {};
  NavalGhostHook::WaterLevel = {};
  for (Connection& connection : _connections) connection.Disconnect();
  _connections.clear();
  for (const Ref<SceneObject>& marker : startMarkers) {
    if (marker) marker->SetActive(false);
  }
  if (tessarelContainer) tessarelContainer->SetActive(false);
  if (Velkor::Instance) Velkor::Instance->SetGameState(_previousGameState);
  FloatingOrigin::Release();
}

// Loads a map by name and runs `then` when it is ready. With an unknown name `then` still runs, at
// once and within this call, on whatever map is there, and `_mapName` keeps its old value.
void CustomGameEditorPanel::StartMapLoad(std::string mapName, std::function<void()> then) {
  // A newer load replaces the one under way, so that only the last one lays out its units.
  _mapLoad.Cancel();
  const Ref<MapSceneConfig> map = MapSceneConfig::Find(mapName);
  if (!map) {
    Log::Warning("Mission editor: no map named {}", mapName);
    if (then) then();
    return;
  }
  // Set before the load ends, so the callback's `ShowMapInDropdown` already finds the new map.
  _mapName = mapName;
  _mapLoad = StartTask(LoadMapThenSpawn(map, std::move(then)));
}

// Needs the map's environment, for the start points. The unit categories must be found before the
// last step, since the default units' definitions come from them. `Rebuild` also calls this and
// then removes those units again.
void CustomGameEditorPanel::LayOutBaseMap() {
  // The grid and its hub come to life with the container; by now they have bound to each other.
  const Ref<Tessarel> grid = EditorMissionGrid::GetGridSystem();
  if (grid) {
    if (!unitCategories) unitCategories = grid->GetComponent<MissionEditorUnitCategories>();
    const Vec3 start = GroundStart();
    grid->Node().SetPose(Vec3{start.x, start.y, start.z}, Quat());
  }
  if (gridVerticalLevelManager) gridVerticalLevelManager->unitCategories = unitCategories;
  BindToolbar();
  ShowMapInDropdown();
  ClearHistory();
  ResetCamera();
  SpawnDefaultPlayerUnits();
}

// The parameters are taken by value so that they live in the coroutine across its waits. A map
// that is already current and loaded is not loaded again, but the one-frame wait still happens.
Task<> CustomGameEditorPanel::LoadMapThenSpawn(Ref<MapSceneConfig> map, std::function<void()> then) {
  MapLoader& loader = MapLoader::Get();
  if (loader.CurrentMapConfig() != map || !loader.IsLoaded()) co_await loader.LoadSpecificMapAsync(map);
  co_await NextFrame();  // the map's environment registers in its first frame
  // The panel may have been closed during the waits above.
  if (_open && then) then();
}

// Empties the grid and what belongs to the edit, but leaves `settings`, `_mapName` and the
// selection to the caller. The caller must also clear `_isDirty` afterwards, because removing
// objects can set it. A carry under way is ended first, while the carried object still exists.
void CustomGameEditorPanel::ClearEdit() {
  EndCarry();
  EditorMissionGrid::ClearExistingGridObjects();
  _spawnedByHand.clear();
  // Clearing records a removal of each object: undoing those would bring the old mission's units back.
  ClearHistory();
  if (snapshots) snapshots->Clear();
  if (Sky::Instance) Sky::Instance->SetTimeOfDay(DEFAULT_TIME);
  ResetCamera();
}

void CustomGameEditorPanel::ClearHistory() {
  const Ref<GridManager> hub = gridManager ? gridManager : GridManager::Instance;
  GridCommandInvoker* history = hub ? hub->GetGridCommandInvoker() : nullptr;
  if (history) {
    history->ClearUndoCommandLinkedList();
    history->ClearRedoCommandStack();
  }
  // Called directly so that both buttons go dead even when there is no hub or history to report
  // it. An undo count of 0 does not mark the mission unsaved.
  OnCommandStackChanged(0, 0);
}

// Has to run before default units are made, since they stand at the start positions and take
// `settings.playerTeam`.
void CustomGameEditorPanel::ResetMissionSettings() {
  if (StageEnvironment::Instance) StageEnvironment::Instance->ResetPlayerStartPositions();
  settings = MissionSettings{};
}

void CustomGameEditorPanel::ForgetSelection() {
  if (hierarchy) hierarchy->DeselectAll();
  if (inspector) inspector->HideAll();
}

// Toolbar.

void CustomGameEditorPanel::BindToolbar() {
  // Every map layout binds the toolbar again; without dropping the old connections one click would
  // act twice, then three times after the next map.
  for (Connection& connection : _connections) connection.Disconnect();
  _connections.clear();
  const auto bind = [this](const Ref<Button>& button, std::function<void()> action) {
    if (button) _connections.push_back(button->clicked.Connect(std::move(action)));
  };
  const Ref<GridManager> hub = gridManager ? gridManager : GridManager::Instance;
  // Builds the click action for one grid mode. The hub is captured by value, as the action
  // outlives this call.
  const auto mode = [hub](GridMode gridMode) {
    return [hub, gridMode] {
      if (hub) hub->SetActiveGridModeInAllGrids(gridMode, false);
    };
  };
  bind(newButton, [this] { TryNew(); });
  bind(openButton, [this] {
    if (files) files->ShowLoadPopup();
  });
  bind(saveButton, [this] {
    if (files) files->ShowSavePopup();
  });
  bind(publishButton, [this] {
    if (files) files->OnUploadToCommunityClicked();
  });
  bind(undoButton, [hub] {
    if (hub && hub->GetGridCommandInvoker()) hub->GetGridCommandInvoker()->UndoCommand();
  });
  bind(redoButton, [hub] {
    if (hub && hub->GetGridCommandInvoker()) hub->GetGridCommandInvoker()->RedoCommand();
  });
  bind(addButton, mode(GridMode::BuildMode));
  bind(deleteButton, mode(GridMode::DestroyMode));
  bind(selectButton, mode(GridMode::SelectMode));
  bind(moveButton, mode(GridMode::MoveMode));
  bind(goToStartButton, [this] { ResetCamera(); });
  bind(backButton, [this] { TryExit(); });
  if (mapDropdown) {
    _connections.push_back(mapDropdown->changed.Connect([this](int index) {
      // Said no to: the list shows the map that stays.
      LoadMap(index, [this] { ShowMapInDropdown(); });
    }));
  }
  if (!hub) return;
  if (GridCommandInvoker* history = hub->GetGridCommandInvoker()) {
    _connections.push_back(history->OnCommandStackChanged.Connect(
        [this](int undoCount, int redoCount) { OnCommandStackChanged(undoCount, redoCount); }));
  }
  _connections.push_back(hub->OnBuildableObjectPlaced.Connect(
      [this](Ref<Tessarel>, Ref<BuildableObject> object) { OnObjectPlaced(object); }));
  _connections.push_back(
      hub->OnActiveGridModeChanged.Connect([this](Ref<Tessarel>, GridMode gridMode) { UpdateModeButtons(gridMode); }));
  // The signal reports only later changes, so the buttons are set once to the mode that is active
  // now.
  UpdateModeButtons(hub->GetActiveTessarel() ? hub->GetActiveTessarel()->GetActiveGridMode() : GridMode::None);
}

// Gives a newly placed object the record that the mission stores for it. Spawners get a spawner
// record, buildings get none here, and everything else gets unit values. An object that already
// has a record keeps it, which lets undo and redo bring back edited values.
void CustomGameEditorPanel::OnObjectPlaced(const Ref<BuildableObject>& placed) {
  const Ref<BuildableGridObject> object = placed.As<BuildableGridObject>();
  if (!object) return;
  const Ref<BuildableObjectSO> definition = object->GetBuildableObjectSO();
  if (unitCategories && unitCategories->IsSpawnerSO(definition)) {
    if (!object->GetComponent<MissionPlacementData>()) {
      object->Node().AddComponent<MissionPlacementData>()->data =
          EditorMissionGrid::NewSpawnerRecord(definition, unitCategories.Get());
    }
    return;
  }
  if (unitCategories && unitCategories->IsBuildingSO(definition)) return;
  const Vec3 at = object->Node().Position();
  // Done before the check for an existing record, so a ship that the history brings back is also
  // set on the water.
  if (IsShip(definition)) object->Node().SetPosition({at.x, GetWaterLevel(at.x, at.z), at.z});
  // A unit that the history brought back has its values already, or gets them late in the frame.
  if (object->GetComponent<MissionPlacementData>()) return;
  UnitPlacementData data;
  data.team = buildingOptions ? buildingOptions->BuildModeTeam() : Team::Red;
  if (unitCategories && unitCategories->IsAircraftOrHeli(definition)) {
    // Aircraft fly their default height, and never lower than a margin over the ground they were put over.
    const bool heli = unitCategories->GetPlayerUnitType(definition) == PlayerUnitType::Helicopter;
    // The terrain height is turned into an absolute one before the margin is added. The larger
    // value wins: with a default of 500, say, a floor of 620 stores 620, while a floor of 300
    // stores 500.
    const float floor = FloatingOrigin::AbsoluteY(TerrainSurface::HeightAt(at.x, at.z)) + AIR_CLEARANCE;
    data.airAltitude =
        std::max(heli ? UnitPlacementData::DEFAULT_HELI_ALTITUDE : UnitPlacementData::DEFAULT_AIR_ALTITUDE, floor);
  }
  object->Node().AddComponent<MissionPlacementData>()->data = data;
}

// After one placement the counts are 1 and 0: undo is live and the mission is unsaved. Undoing it
// gives 0 and 1: undo goes dead and redo live, but the unsaved mark stays, as nothing here clears
// it.
void CustomGameEditorPanel::OnCommandStackChanged(int undoCount, int redoCount) {
  if (undoButton) undoButton->interactable = undoCount > 0;
  if (redoButton) redoButton->interactable = redoCount > 0;
  if (undoCount > 0) MarkDirty();
}

void CustomGameEditorPanel::UpdateModeButtons(GridMode mode) {
  if (addButton) addButton->SetSelected(mode == GridMode::BuildMode);
  if (deleteButton) deleteButton->SetSelected(mode == GridMode::DestroyMode);
  if (selectButton) selectButton->SetSelected(mode == GridMode::SelectMode);
  if (moveButton) moveButton->SetSelected(mode == GridMode::MoveMode);
}

// Camera.

Vec3 CustomGameEditorPanel::GroundStart() const {
  const Ref<SceneObject> start = StartPointOf(PlayerUnitType::Ground);
  return start ? start->Position() : Vec3{};
}

// Places the camera's root on the target without rotation, then sets heading 0 and the fixed
// pitch. The negative z offset stands the camera `CAMERA_DISTANCE` behind the target. Without a
// separate root the camera's own node is moved.
void CustomGameEditorPanel::MoveCameraTo(Vec3 target) {
  const Ref<CameraManager> cameras = CameraManager::Instance;
  if (!cameras || !cameras->freeTouchCamera) return;
  cameras->SetFreeTouchCamera();
  // The free camera turns about its root and stands back from it along its view.
  SceneObject& root = cameras->freeTouchCameraRoot ? *cameras->freeTouchCameraRoot : cameras->freeTouchCamera->Node();
  root.SetPose(target, Quat());
  if (const Ref<PovAim> aim = cameras->freeTouchCamera->GetComponent<PovAim>()) {
    aim->horizontal.value = 0;
    aim->vertical.value = CAMERA_PITCH;
    aim->Snap();
  }
  if (const Ref<CameraOffset> offset = cameras->freeTouchCamera->GetComponent<CameraOffset>())
    offset->offset = {0, 0, -CAMERA_DISTANCE};
}

void CustomGameEditorPanel::ResetCamera() {
  // Without this check `GroundStart` would give the zero vector and the camera would jump there.
  if (!StageEnvironment::Instance) return;
  MoveCameraTo(GroundStart());
}

// Default player units.

void CustomGameEditorPanel::SpawnDefaultPlayerUnits() {
  for (const PlayerUnitType type :
       {PlayerUnitType::Ground, PlayerUnitType::Aircraft, PlayerUnitType::Helicopter, PlayerUnitType::Ship}) {
    SpawnDefaultPlayerUnit(type);
  }
}

// Fills the player slots that a script left open. If it gave only a player aircraft, then a ground
// unit, a helicopter and a ship are added. Without unit categories no kind counts as held, but
// then no default definition is found either and nothing is made.
void CustomGameEditorPanel::SpawnMissingPlayerUnits() {
  const std::vector<Ref<BuildableGridObject>> players = PlayerUnits();
  for (const PlayerUnitType type :
       {PlayerUnitType::Ground, PlayerUnitType::Aircraft, PlayerUnitType::Helicopter, PlayerUnitType::Ship}) {
    const bool held = std::ranges::any_of(players, [&](const Ref<BuildableGridObject>& unit) {
      return unitCategories && unitCategories->GetPlayerUnitType(unit->GetBuildableObjectSO()) == type;
    });
    if (!held) SpawnDefaultPlayerUnit(type);
  }
}

// Makes the player's unit of one kind at its start point and returns it, or an empty reference
// when the start, the definition or its prefab is missing. The start marker is shown even when no
// unit can be made.
Ref<BuildableGridObject> CustomGameEditorPanel::SpawnDefaultPlayerUnit(PlayerUnitType type) {
  const Ref<SceneObject> start = StartPointOf(type);
  if (!start) return {};
  // The enum's value is the index of the marker, so `startMarkers` must follow the order of
  // `PlayerUnitType`.
  const auto index = static_cast<std::size_t>(type);
  if (index < startMarkers.size() && startMarkers[index]) {
    startMarkers[index]->SetPose(start->Position(), start->Rotation());
    startMarkers[index]->SetActive(true);
  }
  const Ref<BuildableGridObjectSO> definition = unitCategories ? unitCategories->GetDefaultPlayerSO(type) : nullptr;
  if (!definition || definition->randomPrefabs.empty() || !definition->randomPrefabs.front().objectPrefab) return {};
  const Ref<SceneObject> made = Instantiate(definition->randomPrefabs.front().objectPrefab,
                                            DefaultPlayerPosition(definition, start->Position()), start->Rotation());
  if (!made) return {};
  Ref<BuildableGridObject> object = made->GetComponent<BuildableGridObject>();
  // The prefab need not carry the component; the grid and the hierarchy work with the object
  // through it.
  if (!object) object = made->AddComponent<BuildableGridObject>();
  object->SetBuildableObjectSO(definition);
  object->SetBuildableObjectSORandomPrefab(definition->randomPrefabs.front());
  // It belongs to the grid, so that it can be selected and moved there, but holds none of its cells.
  if (const Ref<Tessarel> grid = EditorMissionGrid::GetGridSystem()) {
    object->SetOccupiedGridSystem(grid);
    object->SetOccupiedCellSize(grid->GetCellSize());
  }
  object->SetObjectCellPositionList({});
  UnitPlacementData data;
  data.team = settings.playerTeam;
  data.isPlayer = true;
  // Only helicopters need this; the other kinds keep the altitude that a fresh record starts with.
  if (type == PlayerUnitType::Helicopter) data.airAltitude = UnitPlacementData::DEFAULT_HELI_ALTITUDE;
  made->AddComponent<MissionPlacementData>()->data = data;
  // Collecting player units and drafting the mission both take this list beside the grid's own
  // objects; a unit left out of it could be missed there, as it holds no cells.
  _spawnedByHand.push_back(object);
  if (hierarchy) hierarchy->TrackManuallySpawned(object);
  return object;
}

// Aircraft and helicopters start one vertical grid height above the ground: terrain at 12 and a
// grid height of 50 give y = 62. This is only where the object stands in the editor; its flying
// altitude is kept in its record.
Vec3 CustomGameEditorPanel::DefaultPlayerPosition(const Ref<BuildableGridObjectSO>& definition, Vec3 start) const {
  const Ref<Tessarel> grid = EditorMissionGrid::GetGridSystem();
  if (grid && unitCategories && unitCategories->IsAircraftOrHeli(definition))
    return {start.x, TerrainSurface::HeightAt(start.x, start.z) + grid->GetVerticalGridHeight(), start.z};
  if (IsShip(definition)) return {start.x, GetWaterLevel(start.x, start.z), start.z};
  return start;
}

std::vector<Ref<BuildableGridObject>> CustomGameEditorPanel::PlayerUnits() const {
  std::vector<Ref<BuildableGridObject>> players;
  for (const Ref<BuildableGridObject>& object : EditorMissionGrid::CollectPlacedObjects(_spawnedByHand)) {
    const Ref<MissionPlacementData> holder = object->GetComponent<MissionPlacementData>();
    // A record is either unit or spawner data; for a spawner `get_if` gives null and the object is
    // passed over.
    const auto* unit = holder ? std::get_if<UnitPlacementData>(&holder->data) : nullptr;
    if (unit && unit->isPlayer) players.push_back(object);
  }
  return players;
}

// The water.

bool CustomGameEditorPanel::IsShip(const Ref<BuildableObjectSO>& definition) const {
  return definition && unitCategories && unitCategories->GetPlayerUnitType(definition) == PlayerUnitType::Ship;
}

// One level serves the whole map, the height of the naval start. The point is used only when there
// is no such start, and then the terrain height there is returned.
float CustomGameEditorPanel::GetWaterLevel(float x, float z) const {
  if (const Ref<SceneObject> naval = StartPointOf(PlayerUnitType::Ship)) return naval->Position().y;
  return TerrainSurface::HeightAt(x, z);
}

// The base map.

void CustomGameEditorPanel::LoadMap(int index, std::function<void()> onCancel) {
  const std::vector<std::string> maps = MapNames();
  if (index < 0 || index >= static_cast<int>(maps.size())) return;
  // The name is copied into the action, since the popup may run it long after `maps` is gone.
  const auto change = [this, mapName = maps[static_cast<std::size_t>(index)]] {
    ClearEdit();
    _isDirty = false;
    StartMapLoad(mapName, [this] { LayOutBaseMap(); });
  };
  if (_isDirty) {
    ShowConfirmPopup(Localization::Get(UNSAVED_MAP_PROMPT), change, std::move(onCancel));
    return;
  }
  change();
}

void CustomGameEditorPanel::ShowMapInDropdown() {
  if (!mapDropdown) return;
  // The list names the maps in the player's language, in the order of `MapNames`.
  std::vector<std::string> shown;
  // Skips empty entries just as `MapNames` does; the two lists must stay in step, because an index
  // chosen in this one is looked up in the other.
  for (const Ref<MapSceneConfig>& map : MapSceneConfig::All()) {
    if (map) shown.push_back(Localization::Get(map->mapName));
  }
  if (mapDropdown->Options() != shown) mapDropdown->SetOptions(std::move(shown));
  const std::vector<std::string> maps = MapNames();
  const auto current = std::ranges::find(maps, _mapName);
  // Set without notifying, or showing the current map would count as a choice and start `LoadMap`
  // again.
  if (current != maps.end()) mapDropdown->SetIndex(static_cast<int>(current - maps.begin()), Notify::No);
}

// Confirmations.

void CustomGameEditorPanel::TryNew() {
  const auto clear = [this] {
    ClearEdit();
    if (files) files->SetCurrentFilename(std::string(DEFAULT_FILENAME));
    _isDirty = false;
    ResetMissionSettings();
    ForgetSelection();
    SpawnDefaultPlayerUnits();
  };
  if (_isDirty) {
    ShowConfirmPopup(Localization::Get(UNSAVED_NEW_PROMPT), clear);
    return;
  }
  clear();
}

void CustomGameEditorPanel::TryExit() {
  const auto leave = [this] {
    _isDirty = false;
    if (uiStateManager) uiStateManager->Back();
  };
  if (_isDirty) {
    ShowConfirmPopup(Localization::Get(UNSAVED_EXIT_PROMPT), leave);
    return;
  }
  leave();
}

// Asks before running `onConfirm`. There is one popup and one pair of pending actions, so a second
// call replaces the first question, and neither of its actions runs. Where no popup is assigned,
// the action runs at once as if confirmed.
void CustomGameEditorPanel::ShowConfirmPopup(std::string_view message, std::function<void()> onConfirm,
                                             std::function<void()> onCancel) {
  if (!confirmPopup) {
    if (onConfirm) onConfirm();
    return;
  }
  _pendingConfirm = std::move(onConfirm);
  _pendingCancel = std::move(onCancel);
  if (confirmPopupMessageText) confirmPopupMessageText->SetText(message);
  if (confirmPopupNoButton) confirmPopupNoButton->Node().SetActive(true);
  confirmPopup->SetActive(true);
  _popupConnections.clear();
  if (confirmPopupYesButton) {
    _popupConnections.push_back(confirmPopupYesButton->clicked.Connect([this] {
      // Hiding empties both pending actions and drops this connection, so the action is first
      // moved into a local. It runs after hiding so that a popup it opens itself stays open.
      std::function<void()> confirm = std::move(_pendingConfirm);
      HideConfirmPopup();
      if (confirm) confirm();
    }));
  }
  if (confirmPopupNoButton) {
    _popupConnections.push_back(confirmPopupNoButton->clicked.Connect([this] {
      std::function<void()> cancel = std::move(_pendingCancel);
      HideConfirmPopup();
      if (cancel) cancel();
    }));
  }
}

void CustomGameEditorPanel::ShowAlertPopup(std::string message) {
  ShowConfirmPopup(std::move(message), {});
  // Must follow `ShowConfirmPopup`, which turns this button on. With no action given, the
  // remaining button just closes the popup.
  if (confirmPopupNoButton) confirmPopupNoButton->Node().SetActive(false);
}

// Closes the popup without running either action, and turns the no button back on after an alert.
void CustomGameEditorPanel::HideConfirmPopup() {
  _pendingConfirm = {};
  _pendingCancel = {};
  if (confirmPopup) confirmPopup->SetActive(false);
  if (confirmPopupNoButton) confirmPopupNoButton->Node().SetActive(true);
  // The buttons are bound afresh by the next popup.
  _popupConnections.clear();
}

// The edit as a script, and back.

MissionDraft CustomGameEditorPanel::Draft() const {
  MissionDraft frame = EditorMissionGrid::SkyFrame();
  frame.mapName = _mapName;
  frame.settings = settings;
  return EditorMissionGrid::DraftFromGrid(std::move(frame), _spawnedByHand, unitCategories.Get());
}

std::string CustomGameEditorPanel::ConvertToJS() { return velkor::ConvertToJS(Draft()); }

std::string CustomGameEditorPanel::ParseMapName(std::string_view script) {
  return TessarelJSConverter::Instance ? TessarelJSConverter::Instance->ParseMapName(script) : std::string{};
}

std::vector<std::string> CustomGameEditorPanel::MapNames() const {
  std::vector<std::string> names;
  for (const Ref<MapSceneConfig>& map : MapSceneConfig::All()) {
    if (map) names.push_back(map->sceneName);
  }
  return names;
}

// Replaces the edit with the mission in `script`. A script that fails to parse calls `done(false)`
// before anything is cleared, so the current edit stays. Otherwise `done(true)` comes once the map
// is loaded and the units stand; if the panel closes or another load starts first, `done` is not
// called.
void CustomGameEditorPanel::Rebuild(std::string script, std::function<void(bool complete)> done) {
  const Ref<TessarelJSConverter> converter = TessarelJSConverter::Instance;
  if (!converter) {
    if (done) done(false);
    return;
  }
  const std::string mapName = converter->ParseMapName(script);
  // Tested after `ParseMapName`, which is the call that reads the script.
  if (!converter->LoadFailure().empty()) {
    if (done) done(false);
    return;
  }
  ClearEdit();
  StartMapLoad(mapName.empty() ? baseMap : mapName, [this, converter, done] {
    LayOutBaseMap();
    // The layout has just made the default units; they go before the script's own are spawned, or
    // both would stand on the map.
    EditorMissionGrid::ClearExistingGridObjects();
    _spawnedByHand.clear();
    // Settings come before the missing player units, which take their team from them. Time and
    // weather wait until here because `ClearEdit` put the time of day back to the default.
    converter->ApplyMissionSettings(settings);
    converter->ApplyTimeAndWeather();
    _spawnedByHand = EditorMissionGrid::SpawnFromDataList(converter->ExecuteSpawnUnits(), unitCategories.Get());
    for (const auto& object : EditorMissionGrid::SpawnObjectsFromDataList(converter->GetObjectDataList()))
      _spawnedByHand.push_back(object);
    // The script's starts hold the player's units of the kinds that it gives no unit of its own.
    converter->ApplyPlayerStartPositions();
    SpawnMissingPlayerUnits();
    // Emptied after the spawning, so that undo cannot take the opened mission apart. The unsaved
    // mark is cleared after it, once the steps that could set it are done.
    ClearHistory();
    _isDirty = false;
    ForgetSelection();
    if (hierarchy) hierarchy->ForceRefresh();
    if (done) done(true);
  });
}

// Resets the mover only when a move has started; with no hub or mover there is nothing to end.
void CustomGameEditorPanel::EndCarry() {
  const Ref<GridManager> hub = gridManager ? gridManager : GridManager::Instance;
  Ref<BuildableObjectMover> mover;
  if (hub && hub->TryGetBuildableObjectMover(mover) && mover->GetIsMovingStarted()) mover->SetInputObjectMovingReset();
}

}  // namespace velkor
