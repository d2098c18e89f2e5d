#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "game/core/game_types.h"
#include "game/editor/hierarchy/hierarchy_item_ui.h"
#include "game/mission/text/mission_draft.h"

namespace velkor {

class BuildableObject;
class Button;
class CustomGameEditorPanel;
class Dropdown;
class MissionEditorHierarchy;
class SceneObject;
class Slider;
class Text;
class TextField;
class Toggle;

/// The panel beside the mission's list that edits what is chosen there: the base map, the time and weather, the
/// mission's settings, or the values of a unit or missile spawner. Every edit is written at once where it lives, and
/// marks the mission unsaved; what cannot be taken shows the stored value again.
class MissionEditorInspector final : public Component {
 public:
  /// The ends a mission made here can have, in the order of the list.
  // NOLINTNEXTLINE(readability-identifier-naming): the name that the editor's other parts know it by
  static constexpr std::array<WinConditionType, 2> SupportedWinConditions = {WinConditionType::EliminateAllEnemies,
                                                                             WinConditionType::Manual};

  Ref<CustomGameEditorPanel> editorPanel;
  Ref<SceneObject> panel;
  Ref<Text> titleText;

  Ref<SceneObject> baseMapPanel;
  Ref<Dropdown> mapDropdown;

  Ref<SceneObject> unitPanel;
  Ref<Text> unitNameText;
  Ref<Dropdown> teamDropdown;
  Ref<Toggle> isPlayerToggle;
  Ref<TextField> hpMultiplierInput;
  Ref<SceneObject> altitudeGroup;  ///< shown for aircraft and helicopters
  Ref<TextField> altitudeInput;
  Ref<Button> goToUnitButton, deleteUnitButton;

  Ref<SceneObject> missionSettingsPanel;
  Ref<Dropdown> winConditionDropdown, playerTypeDropdown;
  Ref<Toggle> revealAllEnemiesToggle;

  Ref<SceneObject> timeWeatherPanel;
  Ref<Slider> timeSlider;
  Ref<Text> timeText;
  Ref<Dropdown> weatherDropdown;

  // Optional.
  Ref<SceneObject> buildingPanel;
  Ref<Text> buildingNameText;
  Ref<Button> goToBuildingButton, deleteBuildingButton;
  Ref<SceneObject> spawnerPanel;
  Ref<Text> spawnerNameText;
  Ref<TextField> missileDirectionInput, missileDistanceInput, missileHeightInput, spawnRadiusInput, spawnCountInput,
      spawnIntervalInput, pairPerSpawnInput;
  Ref<Button> goToSpawnerButton, deleteSpawnerButton;

  void Describe(Fields& fields);

  void OnItemSelected(HierarchyItemType type, const HierarchyPayload& payload);
  /// Hides every panel and forgets what was shown.
  void HideAll();
  /// The map that is loaded, chosen again in the list.
  void UpdateMapDropdown();

  // What is shown, for those who look.
  Ref<BuildableObject> CurrentUnit() const { return _currentUnit; }
  Ref<Dropdown> LoadoutDropdown() const { return _loadoutDropdown; }
  Ref<SceneObject> LoadoutLabel() const { return _loadoutLabel; }
  Ref<Text> DirectionLabel() const { return _directionLabelText; }

 private:
  void Start() override;
  void OnDestroy() override;
  void LateUpdate() override;

  void MakeLoadoutRow();
  void FillDropdowns();
  void BindWidgets();
  void Show(const Ref<SceneObject>& shown, std::string_view titleKey);

  void ShowBaseMap();
  void ShowTimeWeather();
  void ShowMissionSettings();
  void ShowUnit(const Ref<BuildableObject>& object);
  void ShowBuilding(const Ref<BuildableObject>& object);
  void ShowSpawner(const Ref<BuildableObject>& object);
  void RefreshUnitPanel();
  void RefreshSpawnerPanel();
  void RefreshTimeWeather();

  void OnMapChanged(int index);
  void OnTimeChanged(float fraction);
  void OnWeatherChanged(int index);
  void OnWinConditionChanged(int index);
  void OnPlayerTypeChanged(int index);
  void OnRevealAllEnemiesChanged(bool value);
  void OnTeamChanged(int index);
  void OnIsPlayerChanged(bool value);
  void OnHpMultiplierChanged(const std::string& text);
  void OnAltitudeChanged(const std::string& text);
  void OnLoadoutChanged(int index);
  /// Writes the wave record when there is one, else the pair record, when `text` passes; shown again either way.
  void OnSpawnerFieldChanged(const std::string& text, const Ref<TextField>& input);
  void OnGoTo();
  void OnDelete();

  /// The mission's player team, and that of every unit in a player slot.
  void SyncPlayerTeam(Team team);
  UnitPlacementData* CurrentRecord() const;
  float MinimumAltitude() const;
  bool HasWeaponLoadout(const Ref<BuildableObject>& object) const;
  void MarkDirty();

  Ref<MissionEditorHierarchy> _hierarchy;
  Ref<SceneObject> _loadoutLabel;
  Ref<Dropdown> _loadoutDropdown;
  Ref<Text> _directionLabelText;
  Ref<BuildableObject> _currentUnit;
  Ref<SceneObject> _shownPanel;
  bool _pendingSpawnerUIUpdate = false;
  bool _pendingUnitUIUpdate = false;
  Connection _itemSelected;
};

}  // namespace velkor
