/*
 * Shows the settings of whatever is chosen in the mission's list and writes edits back to the
 * placed object's record, the mission settings or the sky. A selection closes everything, then
 * opens one panel and fills it from stored values without notifying the widgets' listeners. A
 * handler works the other way: it checks the input, stores it and marks the mission as changed.
 * Edits of text fields also request a redraw, which LateUpdate carries out, so a refused entry
 * gives way to the stored value. The object being shown and the open panel are the state that
 * these paths share.
 */
#include "game/editor/inspector/mission_editor_inspector.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/base/text.h"
#include "engine/render/environment/sky.h"
#include "engine/render/environment/weather.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/choice.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/text_field.h"
#include "engine/ui/widgets/toggle.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage_environment.h"
#include "game/editor/hierarchy/mission_editor_hierarchy.h"
#include "game/editor/hierarchy/placement_records.h"
#include "game/editor/inspector/inspector_values.h"
#include "game/editor/screen/custom_game_editor_panel.h"
#include "game/editor/units/mission_editor_unit_categories.h"
#include "game/loadout/weapon_loadout.h"
#include "game/mission/spawnable_unit_database.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

const RegisterTypes<MissionEditorInspector> registered;

// The choices of the dropdowns, in the order of their values, as keys of the string table.
constexpr std::array<std::string_view, 5> TEAM_NAMES = {"Editor-Team-None", "Editor-Team-Ground", "Editor-Team-Air",
                                                        "Editor-Team-Red", "Editor-Team-Blue"};
constexpr std::array<std::string_view, 2> WIN_CONDITION_NAMES = {"Editor-Win-EliminateAllEnemies", "Editor-Win-Manual"};
constexpr int MULTIROLE_ENTRY = 2;  ///< what a unit without a role shows

// Display goes through Notify::No here and in the other setters, because the change handlers write
// to records and mark the mission as changed; merely showing a value must do neither.
void SetIndex(const Ref<Dropdown>& dropdown, int index) {
  if (dropdown) dropdown->SetIndex(index, Notify::No);
}

void SetText(const Ref<Text>& text, std::string_view value) {
  if (text) text->SetText(value);
}

/// Keeps the text in the player's language.
void SetKey(const Ref<Text>& text, std::string_view key, std::vector<std::string> arguments = {}) {
  if (text) text->Node().GetOrAddComponent<LocalizedText>()->SetKey(key, std::move(arguments));
}

// The texts are fixed in the language of the moment, so the lists made from them have to be filled
// again when the language changes.
template <std::size_t N>
std::vector<std::string> Localized(const std::array<std::string_view, N>& keys) {
  std::vector<std::string> texts;
  texts.reserve(N);
  for (const std::string_view key : keys) texts.push_back(Localization::Get(key));
  return texts;
}

/// A weather by its name in the player's language; one without a text of its own keeps its name.
std::string WeatherName(const Ref<Weather>& weather) {
  if (!weather) return {};
  // Spaces are dropped to form the key: a weather named "Light Rain" is looked up as
  // "Editor-Weather-LightRain".
  const std::string key = "Editor-Weather-" + ReplaceAll(weather->Name(), " ", "");
  return Localization::Has(key) ? Localization::Get(key) : weather->Name();
}

void SetValue(const Ref<TextField>& input, std::string_view value) {
  if (input) input->SetValue(value, Notify::No);
}

// Writes a parsed value into a record. A null field or a refused value leaves the record untouched
// and returns false, which tells the caller that there is nothing to save.
template <class T>
bool Store(T* field, std::optional<T> value) {
  if (!field || !value) return false;
  *field = *value;
  return true;
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

/// In the order of the editor screen's map names, by which its map change counts.
std::vector<Ref<MapSceneConfig>> Maps() {
  std::vector<Ref<MapSceneConfig>> maps = MapSceneConfig::All();
  // Empty entries go before positions are counted. The dropdown's options and the search for the
  // loaded map both use this list, so their indices agree.
  std::erase(maps, Ref<MapSceneConfig>());
  return maps;
}

}  // namespace

// The loadout label and dropdown are absent from these fields because MakeLoadoutRow creates them
// at start.
void MissionEditorInspector::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, editorPanel, panel, titleText, baseMapPanel, mapDropdown, unitPanel, unitNameText, teamDropdown,
                isPlayerToggle, hpMultiplierInput, altitudeGroup, altitudeInput, goToUnitButton, deleteUnitButton,
                missionSettingsPanel, winConditionDropdown, playerTypeDropdown, revealAllEnemiesToggle,
                timeWeatherPanel, timeSlider, timeText, weatherDropdown, buildingPanel, buildingNameText,
                goToBuildingButton, deleteBuildingButton, spawnerPanel, spawnerNameText, missileDirectionInput,
                missileDistanceInput, missileHeightInput, spawnRadiusInput, spawnCountInput, spawnIntervalInput,
                pairPerSpawnInput, goToSpawnerButton, deleteSpawnerButton);
}

// Set-up.

void MissionEditorInspector::Start() {
  // The list set on the editor screen comes first; the shared instance is the fallback. With
  // neither, the panels can still be set up but no selection reaches them.
  _hierarchy = editorPanel && editorPanel->hierarchy ? editorPanel->hierarchy : MissionEditorHierarchy::Instance;
  if (_hierarchy)
    _itemSelected =
        _hierarchy->OnItemSelected.Connect([this](auto type, auto payload) { OnItemSelected(type, payload); });
  // The order matters: the loadout dropdown has to exist before the next two calls, which fill it
  // and listen to it and skip any widget that is null.
  MakeLoadoutRow();
  FillDropdowns();
  BindWidgets();
  HideAll();
  // The texts of the panels follow the language on their own; the choices and the compass point are made again.
  Listen(Localization::LocaleChanged(), [this] {
    FillDropdowns();
    // The compass point is passed into its label as finished text, so a new language does not
    // reach it until the panel is refreshed. With no object shown this does nothing.
    RefreshSpawnerPanel();
  });
}

// The callback holds a bare pointer to this component, so it must be cut before the component is
// gone; the list may go on sending selections.
void MissionEditorInspector::OnDestroy() { _itemSelected.Disconnect(); }

// The loadout row is the team row's twin, made beside it so that the scene keeps one row to lay out.
void MissionEditorInspector::MakeLoadoutRow() {
  // The second test makes a repeated call harmless to the layout: no second row is added.
  if (!teamDropdown || _loadoutDropdown) return;
  const Ref<SceneObject> row = teamDropdown->Node().Parent();
  if (!row) return;
  const int teamPosition = teamDropdown->Node().SiblingIndex();
  if (const Ref<SceneObject> teamLabel = row->FindChild("TeamLabel")) {
    _loadoutLabel = Instantiate(teamLabel, row);
    _loadoutLabel->SetName("LoadoutLabel");
    SetKey(_loadoutLabel->GetComponentInChildren<Text>(Search::IncludeInactive), "Editor-Loadout");
    // The copies are placed behind the team dropdown: with that at position 3, the loadout label
    // goes to 4 and the loadout dropdown to 5.
    _loadoutLabel->SetSiblingIndex(teamPosition + 1);
  }
  const Ref<SceneObject> copy = Instantiate(Ref<SceneObject>(teamDropdown->Node()), row);
  copy->SetName("LoadoutDropdown");
  _loadoutDropdown = copy->GetComponent<Dropdown>();
  // A caption outside the copy's own subtree is still the team row's text. Were it kept, showing a
  // loadout would overwrite the team's name.
  if (_loadoutDropdown && _loadoutDropdown->caption && !_loadoutDropdown->caption->Node().IsUnder(*copy))
    _loadoutDropdown->caption = {};
  copy->SetSiblingIndex(teamPosition + 2);
}

// Runs at start and again after each change of language. Option order is a contract with the
// handlers, which turn an index straight back into a map, team, role, win condition, player kind
// or weather.
void MissionEditorInspector::FillDropdowns() {
  if (mapDropdown) {
    const auto maps = Maps();
    std::vector<std::string> names;
    names.reserve(maps.size());
    for (const Ref<MapSceneConfig>& map : maps) names.push_back(Localization::Get(map->mapName));
    mapDropdown->SetOptions(std::move(names));
    // The options have just been replaced, so the loaded map is picked out again by its position
    // in the new list.
    UpdateMapDropdown();
  }
  if (teamDropdown) teamDropdown->SetOptions(Localized(TEAM_NAMES));
  if (_loadoutDropdown) {
    std::vector<std::string> roles;
    roles.reserve(WeaponLoadout::SLOT_ROLES.size());
    // Same array and order as OnLoadoutChanged reads, so the entry at an index names the role that
    // will be stored.
    for (const LoadoutRole role : WeaponLoadout::SLOT_ROLES) roles.push_back(WeaponLoadout::RoleDisplayName(role));
    _loadoutDropdown->SetOptions(std::move(roles));
  }
  if (winConditionDropdown) winConditionDropdown->SetOptions(Localized(WIN_CONDITION_NAMES));
  if (playerTypeDropdown) {
    std::vector<std::string> kinds;
    kinds.reserve(MissionEditorHierarchy::PlayerSlotNames.size());
    for (const std::string_view kind : MissionEditorHierarchy::PlayerSlotNames)
      kinds.push_back(Localization::Get(fmt::format("Editor-Player-{}", kind)));
    playerTypeDropdown->SetOptions(std::move(kinds));
  }
  // Weathers come from the sky; while there is none, the dropdown keeps the options it has.
  if (weatherDropdown && Sky::Instance) {
    std::vector<std::string> names;
    names.reserve(Sky::Instance->Weathers().size());
    for (const Ref<Weather>& weather : Sky::Instance->Weathers()) names.push_back(WeatherName(weather));
    weatherDropdown->SetOptions(std::move(names));
  }
}

// Any widget may be missing from the scene and is then left unbound. Call it once, after
// MakeLoadoutRow, since a second call would add a second set of listeners.
void MissionEditorInspector::BindWidgets() {
  const auto choose = [this](const Ref<Dropdown>& dropdown, void (MissionEditorInspector::*handler)(int)) {
    if (dropdown) Listen(dropdown->changed, handler);
  };
  choose(mapDropdown, &MissionEditorInspector::OnMapChanged);
  choose(teamDropdown, &MissionEditorInspector::OnTeamChanged);
  choose(winConditionDropdown, &MissionEditorInspector::OnWinConditionChanged);
  choose(playerTypeDropdown, &MissionEditorInspector::OnPlayerTypeChanged);
  choose(weatherDropdown, &MissionEditorInspector::OnWeatherChanged);
  choose(_loadoutDropdown, &MissionEditorInspector::OnLoadoutChanged);
  if (isPlayerToggle) Listen(isPlayerToggle->changed, &MissionEditorInspector::OnIsPlayerChanged);
  if (revealAllEnemiesToggle)
    Listen(revealAllEnemiesToggle->changed, &MissionEditorInspector::OnRevealAllEnemiesChanged);
  // Text fields report when editing ends, so a half-typed number such as "1," is not judged on the
  // way to "1,5".
  if (hpMultiplierInput) Listen(hpMultiplierInput->endedEdit, &MissionEditorInspector::OnHpMultiplierChanged);
  if (altitudeInput) Listen(altitudeInput->endedEdit, &MissionEditorInspector::OnAltitudeChanged);
  if (timeSlider) Listen(timeSlider->changed, &MissionEditorInspector::OnTimeChanged);
  for (const Ref<TextField>& input : {missileDirectionInput, missileDistanceInput, missileHeightInput, spawnRadiusInput,
                                      spawnCountInput, spawnIntervalInput, pairPerSpawnInput}) {
    // The seven spawner fields share one handler. Each listener keeps its own copy of the field
    // reference, by which the handler tells which value was typed.
    if (input) Listen(input->endedEdit, [this, input](const std::string& text) { OnSpawnerFieldChanged(text, input); });
  }
  for (const Ref<Button>& button : {goToUnitButton, goToBuildingButton, goToSpawnerButton}) {
    if (button) Listen(button->clicked, &MissionEditorInspector::OnGoTo);
  }
  for (const Ref<Button>& button : {deleteUnitButton, deleteBuildingButton, deleteSpawnerButton}) {
    if (button) Listen(button->clicked, &MissionEditorInspector::OnDelete);
  }
}

// Choosing the panel.

void MissionEditorInspector::HideAll() {
  for (const Ref<SceneObject>& shown :
       {panel, baseMapPanel, unitPanel, missionSettingsPanel, timeWeatherPanel, buildingPanel, spawnerPanel}) {
    SetShown(shown, false);
  }
  _currentUnit = {};
  _shownPanel = {};
}

void MissionEditorInspector::OnItemSelected(HierarchyItemType type, const HierarchyPayload& payload) {
  // Closing first means that a choice with nothing to show, such as a category header, an empty
  // player slot or an object that is gone, leaves the inspector closed instead of showing the
  // previous object.
  HideAll();
  const auto* object = std::get_if<Ref<BuildableObject>>(&payload);
  const bool alive = object && *object;
  switch (type) {
    case HierarchyItemType::BaseMap: ShowBaseMap(); break;
    case HierarchyItemType::TimeWeather: ShowTimeWeather(); break;
    case HierarchyItemType::MissionSettings: ShowMissionSettings(); break;
    case HierarchyItemType::Unit:
      if (alive) ShowUnit(*object);
      break;
    case HierarchyItemType::PlayerSlot:
      // A slot's payload carries a kind of unit, not an object. The unit is asked for at the time
      // of the click, because the one filling the slot can change.
      if (const auto* slot = std::get_if<PlayerUnitType>(&payload); slot && _hierarchy) {
        if (const Ref<BuildableObject> unit = _hierarchy->GetPlayerUnit(*slot)) ShowUnit(unit);
      }
      break;
    case HierarchyItemType::Spawner:
      if (alive) ShowSpawner(*object);
      break;
    case HierarchyItemType::Building:
      if (alive) ShowBuilding(*object);
      break;
    case HierarchyItemType::Category: break;
  }
}

// Opens the common frame and one panel in it. It does not close the others, so HideAll has to run
// before. LateUpdate relies on the panel remembered here to know what may be refreshed.
void MissionEditorInspector::Show(const Ref<SceneObject>& shown, std::string_view titleKey) {
  SetShown(panel, true);
  SetShown(shown, true);
  SetKey(titleText, titleKey);
  _shownPanel = shown;
}

// Base map.

void MissionEditorInspector::ShowBaseMap() {
  Show(baseMapPanel, "Editor-BaseMap");
  UpdateMapDropdown();
}

void MissionEditorInspector::UpdateMapDropdown() {
  const Ref<MapSceneConfig> loaded = MapLoader::Get().CurrentMapConfig();
  const auto maps = Maps();
  const auto found = std::ranges::find(maps, loaded);
  // A map that is not in the list, or no loaded map, leaves the dropdown's choice as it stands.
  if (loaded && found != maps.end()) SetIndex(mapDropdown, static_cast<int>(found - maps.begin()));
}

// The editor screen asks first when the mission has unsaved changes; a cancel puts the list back on the loaded map.
void MissionEditorInspector::OnMapChanged(int index) {
  // Without the editor screen nothing can be loaded, so the dropdown returns to the map that is in
  // place.
  if (!editorPanel) return UpdateMapDropdown();
  editorPanel->LoadMap(index, [this] { UpdateMapDropdown(); });
}

// Time and weather.

void MissionEditorInspector::ShowTimeWeather() {
  Show(timeWeatherPanel, "Editor-TimeWeather");
  RefreshTimeWeather();
}

void MissionEditorInspector::RefreshTimeWeather() {
  const float hours = Sky::Instance ? Sky::Instance->TimeOfDay() : CustomGameEditorPanel::DEFAULT_TIME;
  // Only the display is rounded here; the sky keeps its exact time until the slider is moved.
  const float shown = InspectorValues::SnapToTenMinutes(hours);
  // The slider runs over a day as a fraction: 12 hours is shown as 0.5.
  if (timeSlider) timeSlider->SetValue(shown / InspectorValues::HOURS_PER_DAY, Notify::No);
  SetText(timeText, InspectorValues::FormatTimeOfDay(shown));
  if (!Sky::Instance || !Sky::Instance->TargetWeather()) return;
  const auto weathers = Sky::Instance->Weathers();
  // The search is for the target weather, so the dropdown agrees with the last weather asked for.
  const auto found = std::ranges::find(weathers, Sky::Instance->TargetWeather());
  if (found != weathers.end()) SetIndex(weatherDropdown, static_cast<int>(found - weathers.begin()));
}

// The slider's fraction is snapped to ten minutes before use: 0.3 of a day is 7.2 hours, which
// snaps to 7.1667 and reads "07:10".
void MissionEditorInspector::OnTimeChanged(float fraction) {
  const float hours = InspectorValues::SnapToTenMinutes(fraction * InspectorValues::HOURS_PER_DAY);
  // The handle is moved to the snapped time without notification; otherwise this write would call
  // the handler again from within itself.
  if (timeSlider) timeSlider->SetValue(hours / InspectorValues::HOURS_PER_DAY, Notify::No);
  if (Sky::Instance) Sky::Instance->SetTimeOfDay(hours);
  SetText(timeText, InspectorValues::FormatTimeOfDay(hours));
  MarkDirty();
}

void MissionEditorInspector::OnWeatherChanged(int index) {
  if (!Sky::Instance) return;
  const auto weathers = Sky::Instance->Weathers();
  // The sky's list is read anew, so the index is checked against its present length and not
  // against the options filled earlier.
  if (index < 0 || index >= static_cast<int>(weathers.size())) return;
  Sky::Instance->ChangeWeather(weathers[static_cast<std::size_t>(index)]);
  MarkDirty();
}

// Mission settings.

void MissionEditorInspector::ShowMissionSettings() {
  Show(missionSettingsPanel, "Editor-MissionSettings");
  // With no editor screen there are no settings to read; the panel is open but its widgets keep
  // what they showed.
  if (!editorPanel) return;
  const MissionSettings& settings = editorPanel->settings;
  const auto found = std::ranges::find(SupportedWinConditions, settings.winCondition);
  // The dropdown holds positions in SupportedWinConditions, not enum values. A stored condition
  // outside that list shows as the first entry, and the setting itself is not altered.
  SetIndex(winConditionDropdown,
           found == SupportedWinConditions.end() ? 0 : static_cast<int>(found - SupportedWinConditions.begin()));
  SetIndex(playerTypeDropdown, static_cast<int>(settings.playerType));
  if (revealAllEnemiesToggle) revealAllEnemiesToggle->SetOn(settings.revealAllEnemies, Notify::No);
}

void MissionEditorInspector::OnWinConditionChanged(int index) {
  if (!editorPanel || index < 0 || index >= static_cast<int>(SupportedWinConditions.size())) return;
  editorPanel->settings.winCondition = SupportedWinConditions[static_cast<std::size_t>(index)];
  MarkDirty();
}

void MissionEditorInspector::OnPlayerTypeChanged(int index) {
  // The player kinds are stored by position, so PlayerSlotNames has to stay in the order of the
  // PlayerUnitType values.
  if (!editorPanel || index < 0 || index >= static_cast<int>(MissionEditorHierarchy::PlayerSlotNames.size())) return;
  editorPanel->settings.playerType = static_cast<PlayerUnitType>(index);
  MarkDirty();
}

void MissionEditorInspector::OnRevealAllEnemiesChanged(bool value) {
  if (!editorPanel) return;
  editorPanel->settings.revealAllEnemies = value;
  MarkDirty();
}

// Units.

UnitPlacementData* MissionEditorInspector::CurrentRecord() const {
  return PlacementRecordOf<UnitPlacementData>(_currentUnit);
}

void MissionEditorInspector::ShowUnit(const Ref<BuildableObject>& object) {
  Show(unitPanel, "Editor-UnitInspector");
  // Has to follow HideAll, which clears it, and precede the refresh, which reads it.
  _currentUnit = object;
  RefreshUnitPanel();
}

void MissionEditorInspector::RefreshUnitPanel() {
  if (!_currentUnit) return;
  SetText(unitNameText, _hierarchy ? _hierarchy->GetUnitName(_currentUnit) : _currentUnit->Node().Name());
  UnitPlacementData* record = CurrentRecord();
  const Ref<BuildableObjectSO> definition = _currentUnit->GetBuildableObjectSO();
  const MissionEditorUnitCategories* categories = _hierarchy ? _hierarchy->Categories() : nullptr;
  // Altitude is offered for aircraft and helicopters that have a record. If the categories are
  // unavailable, the group stays hidden.
  const bool flies = record && categories && categories->IsAircraftOrHeli(definition);
  SetShown(altitudeGroup, flies);
  const bool armed = record && HasWeaponLoadout(_currentUnit);
  SetShown(_loadoutLabel, armed);
  SetShown(_loadoutDropdown ? Ref<SceneObject>(_loadoutDropdown->Node()) : nullptr, armed);
  // The name is set and the optional rows are hidden by now, so an object without a unit record
  // does not show an altitude or loadout left from another.
  if (!record) return;
  SetIndex(teamDropdown, static_cast<int>(record->team));
  if (isPlayerToggle) isPlayerToggle->SetOn(record->isPlayer, Notify::No);
  SetValue(hpMultiplierInput, FormatFixed(record->hpMultiplier, 2));
  if (flies) {
    // Shown as it will fly: never below the least height, which the record takes without a change to save.
    record->airAltitude = std::max(record->airAltitude, MinimumAltitude());
    SetValue(altitudeInput, FormatFixed(record->airAltitude, 1));
  }
  if (armed) {
    // Roles are numbered from 1 and entries from 0: role 1 shows entry 0. No role is 0, gives -1
    // and shows the multirole entry; the record keeps its 0 until the user chooses.
    const int entry = static_cast<int>(record->loadout) - 1;
    SetIndex(_loadoutDropdown, entry < 0 ? MULTIROLE_ENTRY : entry);
  }
}

// The answer comes from the unit's prefab, found by its unit id, and not from the object on the
// grid. Inactive children count too. A definition of another type, an empty id or an unknown
// prefab means no loadout row.
bool MissionEditorInspector::HasWeaponLoadout(const Ref<BuildableObject>& object) const {
  const auto definition = object->GetBuildableObjectSO().As<BuildableGridObjectSO>();
  if (!definition || definition->GetUnitId().empty()) return false;
  const Ref<SceneObject> prefab = SpawnableUnitDatabase::GetPrefab(definition->GetUnitId());
  return prefab && prefab->GetComponentInChildren<WeaponLoadout>(Search::IncludeInactive);
}

// With the lowest ground at -5 the least altitude is 15. Without a stage environment the ground
// counts as 0, which gives 20.
float MissionEditorInspector::MinimumAltitude() const {
  const float lowest = StageEnvironment::Instance ? StageEnvironment::Instance->lowestTerrainY : 0;
  return lowest + InspectorValues::MIN_ALTITUDE_ABOVE_TERRAIN;
}

void MissionEditorInspector::OnTeamChanged(int index) {
  UnitPlacementData* record = CurrentRecord();
  if (!record || index < 0 || index >= static_cast<int>(TEAM_NAMES.size())) return;
  record->team = static_cast<Team>(index);
  // The player's units share one team. Changing it on a flagged unit or on a default player unit
  // therefore changes it for all the slots and for the mission settings; any other unit changes
  // alone.
  if (record->isPlayer || (_hierarchy && _hierarchy->IsDefaultPlayerSO(_currentUnit->GetBuildableObjectSO())))
    SyncPlayerTeam(record->team);
  MarkDirty();
}

void MissionEditorInspector::SyncPlayerTeam(Team team) {
  if (editorPanel) editorPanel->settings.playerTeam = team;
  if (!_hierarchy) return;
  for (const PlayerUnitType type :
       {PlayerUnitType::Ground, PlayerUnitType::Aircraft, PlayerUnitType::Helicopter, PlayerUnitType::Ship}) {
    // An empty slot yields no object and hence no record, so it is passed over.
    if (UnitPlacementData* record = PlacementRecordOf<UnitPlacementData>(_hierarchy->GetPlayerUnit(type)))
      record->team = team;
  }
}

// Moves the player flag between units. The slot of a kind has one holder, so the earlier holder
// must give way before the list is refreshed: the list keeps the first flagged unit in its order,
// and an earlier one left flagged would take the flag back from this unit.
void MissionEditorInspector::OnIsPlayerChanged(bool value) {
  UnitPlacementData* record = CurrentRecord();
  if (!record) return;
  record->isPlayer = value;
  if (value && _hierarchy) {
    const Ref<BuildableObject> holder = _hierarchy->GetPlayerUnit(_hierarchy->GetPlayerUnitType(_currentUnit));
    if (holder && holder != _currentUnit) {
      // A default unit stands in while nobody else fills the slot, so it is taken off the map. A
      // unit placed by the user stays and merely loses its flag.
      if (_hierarchy->IsDefaultPlayerSO(holder->GetBuildableObjectSO())) {
        // Through the grid, so that nothing is left of it in the list of what was built.
        if (const auto unit = holder.As<BuildableGridObject>()) EditorMissionGrid::RemovePlacedObject(unit);
      } else if (UnitPlacementData* other = PlacementRecordOf<UnitPlacementData>(holder)) {
        other->isPlayer = false;
      }
    }
    _hierarchy->ForceRefresh();
    // The record is fetched again because the refresh can change flags and objects. The new
    // player's team then becomes the team of the settings and the other slots.
    if (UnitPlacementData* now = CurrentRecord()) SyncPlayerTeam(now->team);
  } else if (_hierarchy) {
    // With the flag cleared the slot may be empty, and the refresh is what fills it again.
    _hierarchy->ForceRefresh();
  }
  MarkDirty();
}

void MissionEditorInspector::OnHpMultiplierChanged(const std::string& text) {
  UnitPlacementData* record = CurrentRecord();
  // A factor such as 0.05 lies below the least of 0.1 and is refused, so the record keeps its
  // value and the mission is not marked as changed.
  if (const auto value = InspectorValues::TryParseHpMultiplier(text); record && value) {
    record->hpMultiplier = *value;
    MarkDirty();
  }
  // Requested after accepted input as well, so that "2" is shown as "2.00". The field is rewritten
  // in LateUpdate and not from inside its own event.
  _pendingUnitUIUpdate = true;
}

void MissionEditorInspector::OnAltitudeChanged(const std::string& text) {
  UnitPlacementData* record = CurrentRecord();
  // Unlike the hit-point factor, a number that is too low is raised, not refused: with a least
  // altitude of 20, typing 5 stores 20 and the field then shows "20.0".
  if (const auto value = InspectorValues::TryParseAltitude(text, MinimumAltitude()); record && value) {
    record->airAltitude = *value;
    MarkDirty();
  }
  _pendingUnitUIUpdate = true;
}

void MissionEditorInspector::OnLoadoutChanged(int index) {
  UnitPlacementData* record = CurrentRecord();
  if (!record || index < 0 || index >= static_cast<int>(WeaponLoadout::SLOT_ROLES.size())) return;
  // The index goes through the same role table that filled the dropdown, so no numeric offset is
  // needed on the way back.
  record->loadout = WeaponLoadout::SLOT_ROLES[static_cast<std::size_t>(index)];
  MarkDirty();
}

// Buildings.

void MissionEditorInspector::ShowBuilding(const Ref<BuildableObject>& object) {
  // Checked before Show, so that a scene without this panel does not open an empty frame.
  // ShowSpawner does the same.
  if (!buildingPanel) return;
  Show(buildingPanel, "Editor-BuildingInspector");
  _currentUnit = object;
  SetText(buildingNameText, _hierarchy ? _hierarchy->GetUnitName(object) : object->Node().Name());
}

// Spawners.

void MissionEditorInspector::ShowSpawner(const Ref<BuildableObject>& object) {
  if (!spawnerPanel) return;
  Show(spawnerPanel, "Editor-SpawnerInspector");
  _currentUnit = object;
  // A spawner with neither kind of record gets a new one on being shown, since the fields need
  // something to read and write. The assignment replaces whatever the holder contained, and the
  // mission is not marked as changed by it.
  if (!PlacementRecordOf<MissileSpawnerPlacementData>(object) &&
      !PlacementRecordOf<MissileWaveSpawnerPlacementData>(object)) {
    object->Node().GetOrAddComponent<MissionPlacementData>()->data = EditorMissionGrid::NewSpawnerRecord(
        object->GetBuildableObjectSO(), _hierarchy ? _hierarchy->Categories() : nullptr);
  }
  // The label is searched for on the first showing and kept. If it is not found, the search is
  // repeated next time and the compass point is not shown.
  if (!_directionLabelText) {
    if (const Ref<SceneObject> label = spawnerPanel->FindDescendant("DirectionLabel"))
      _directionLabelText = label->GetComponentInChildren<Text>(Search::IncludeInactive);
  }
  RefreshSpawnerPanel();
}

// Both kinds of spawner use the same seven fields. The first four mean the same for each; the last
// three hold the number of waves and the least and most missiles per wave for one, and the spawn
// count, interval and pairs per spawn for the other.
void MissionEditorInspector::RefreshSpawnerPanel() {
  if (!_currentUnit) return;
  SetText(spawnerNameText, _hierarchy ? _hierarchy->GetUnitName(_currentUnit) : _currentUnit->Node().Name());
  const auto* wave = PlacementRecordOf<MissileWaveSpawnerPlacementData>(_currentUnit);
  const auto* pair = PlacementRecordOf<MissileSpawnerPlacementData>(_currentUnit);
  const auto decimal = [](float value) { return FormatFixed(value, 1); };
  const auto whole = [](int value) { return std::to_string(value); };
  if (wave) {
    SetValue(missileDirectionInput, decimal(wave->missileDirection));
    SetValue(missileDistanceInput, decimal(wave->missileDistance));
    SetValue(missileHeightInput, decimal(wave->missileHeight));
    SetValue(spawnRadiusInput, decimal(wave->spawnRadius));
    SetValue(spawnCountInput, whole(wave->totalWaves));
    SetValue(spawnIntervalInput, whole(wave->minMissilesPerWave));
    SetValue(pairPerSpawnInput, whole(wave->maxMissilesPerWave));
  } else if (pair) {
    SetValue(missileDirectionInput, decimal(pair->missileDirection));
    SetValue(missileDistanceInput, decimal(pair->missileDistance));
    SetValue(missileHeightInput, decimal(pair->missileHeight));
    SetValue(spawnRadiusInput, decimal(pair->spawnRadius));
    SetValue(spawnCountInput, whole(pair->spawnCount));
    SetValue(spawnIntervalInput, decimal(pair->spawnInterval));
    SetValue(pairPerSpawnInput, whole(pair->pairPerSpawn));
  }
  // Without a record the direction counts as 0, which reads as north. A stored -30 stays "-30.0"
  // in its field while the label names the north-west.
  const float direction = wave ? wave->missileDirection : pair ? pair->missileDirection : 0;
  const std::string point =
      Localization::Get(fmt::format("Editor-Compass-{}", InspectorValues::CompassPoint(direction)));
  SetKey(_directionLabelText, "Editor-DirectionPoint", {point});
}

void MissionEditorInspector::OnSpawnerFieldChanged(const std::string& text, const Ref<TextField>& input) {
  using namespace InspectorValues;
  // Set before any exit, so the field is redrawn from the record whether the text is stored or
  // refused.
  _pendingSpawnerUIUpdate = true;
  auto* wave = PlacementRecordOf<MissileWaveSpawnerPlacementData>(_currentUnit);
  // At most one of the two pointers is set, and after the next check exactly one is. Each choice
  // on `wave` below thus reaches the record that exists.
  auto* pair = wave ? nullptr : PlacementRecordOf<MissileSpawnerPlacementData>(_currentUnit);
  if (!wave && !pair) return;
  bool stored = false;
  if (input == missileDirectionInput) {
    // Directions have no limit: 370 is stored as 10, and the redraw then shows "10.0".
    stored = Store(wave ? &wave->missileDirection : &pair->missileDirection, TryParseDirection(text));
  } else if (input == missileDistanceInput) {
    stored = Store(wave ? &wave->missileDistance : &pair->missileDistance, TryParseAtLeast(text, MIN_MISSILE_DISTANCE));
  } else if (input == missileHeightInput) {
    stored = Store(wave ? &wave->missileHeight : &pair->missileHeight, TryParseAtLeast(text, MIN_MISSILE_HEIGHT));
  } else if (input == spawnRadiusInput) {
    stored = Store(wave ? &wave->spawnRadius : &pair->spawnRadius, TryParseAtLeast(text, MIN_SPAWN_RADIUS));
  } else if (input == spawnCountInput) {
    stored = Store(wave ? &wave->totalWaves : &pair->spawnCount, TryParseCount(text));
  } else if (input == spawnIntervalInput) {
    // The two kinds need separate calls here because the types differ: a whole number of missiles
    // for waves, seconds with a fraction for pairs.
    stored = wave ? Store(&wave->minMissilesPerWave, TryParseCount(text))
                  : Store(&pair->spawnInterval, TryParseAtLeast(text, MIN_SPAWN_INTERVAL));
  } else if (input == pairPerSpawnInput) {
    stored = Store(wave ? &wave->maxMissilesPerWave : &pair->pairPerSpawn, TryParseCount(text));
  }
  if (stored) MarkDirty();
}

// Go to and delete.

void MissionEditorInspector::OnGoTo() {
  if (_currentUnit && editorPanel) editorPanel->MoveCameraTo(_currentUnit->Node().Position());
}

void MissionEditorInspector::OnDelete() {
  // A copy is needed because HideAll clears the current object.
  const Ref<BuildableObject> object = _currentUnit;
  if (!object) return;
  HideAll();
  if (_hierarchy) _hierarchy->DeselectAll();
  // Through the grid, as the destroy mode takes it: its cells and its entry in the list of what was built are freed,
  // and undo brings it back.
  if (const auto unit = object.As<BuildableGridObject>()) {
    EditorMissionGrid::RemovePlacedObject(unit);
  } else {
    // Destroyed at once and not at the end of the frame, so that the refresh below no longer lists
    // it.
    DestroyImmediate(object->Node());
  }
  if (_hierarchy) _hierarchy->ForceRefresh();
  MarkDirty();
}

// The values that were refused show what is stored again at the end of the frame. An object that went some other way
// than through this panel takes the panel with it.
void MissionEditorInspector::LateUpdate() {
  // The map, time and settings panels have no object behind them, so a missing one must not close
  // them.
  const bool showsObject =
      _shownPanel && (_shownPanel == unitPanel || _shownPanel == buildingPanel || _shownPanel == spawnerPanel);
  if (showsObject && !_currentUnit) {
    HideAll();  // taken away by the grid's own modes
    return;
  }
  // The request is taken back even when another panel is open by now; tested the other way round,
  // it would linger and fire when the spawner panel is next shown.
  if (std::exchange(_pendingSpawnerUIUpdate, false) && _shownPanel == spawnerPanel) RefreshSpawnerPanel();
  if (std::exchange(_pendingUnitUIUpdate, false) && _shownPanel == unitPanel) RefreshUnitPanel();
}

void MissionEditorInspector::MarkDirty() {
  if (editorPanel) editorPanel->MarkDirty();
}

}  // namespace velkor
