#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/game_types.h"
#include "game/editor/hierarchy/hierarchy_item_ui.h"

namespace velkor {

class BuildableGridObject;
class BuildableGridObjectSO;
class BuildableObjectSO;
class BuildableObjectSelector;
class Button;
class CustomGameEditorPanel;
class GridBuiltObjectsManager;
class GridManager;
class MissionEditorUnitCategories;
class SceneObject;
class StageEnvironment;

/// The mission's list: the settings, the four player slots, the units and the props, each under a header that opens
/// and closes its group. A click on a row makes it the current choice, which the inspector follows, and selects the
/// unit on the grid; what is selected on the grid is marked in the list in return.
///
/// It also decides which placed unit is the player's of each kind: the first flagged one in the list's order. Others
/// of that kind lose the flag, and an empty slot gets the default unit at the map's start.
class MissionEditorHierarchy final : public Component {
 public:
  static inline Ref<MissionEditorHierarchy> Instance;
  // NOLINTNEXTLINE(readability-identifier-naming): the name that the editor's other parts know it by
  static constexpr std::array<std::string_view, 4> PlayerSlotNames = {"Ground", "Aircraft", "Helicopter", "Ship"};

  Ref<CustomGameEditorPanel> editorPanel;
  Ref<SceneObject> contentParent;  ///< headers and rows, in one flat list in display order
  Ref<SceneObject> settingsCategoryHeader, playerCategoryHeader, unitsCategoryHeader;
  Ref<SceneObject> propsCategoryHeader;     ///< optional: without it spawners and buildings are listed with the units
  Ref<SceneObject> itemTemplate;            ///< cloned for each row
  Color selectedBgColor{0.3f, 0.6f, 1, 1};  ///< behind a selected row
  Color selectedTextColor = Color::WHITE;

  Signal<HierarchyItemType, HierarchyPayload> OnItemSelected;

  void Describe(Fields& fields);

  void BuildHierarchy();
  /// Makes the unit and prop rows and fills the slots afresh, keeping what was selected.
  void RefreshUnits();
  void ForceRefresh();
  /// The grid's listed objects that are alive and shown, then those spawned by hand.
  std::vector<Ref<BuildableObject>> GetAllUnits();
  void SelectItem(const Ref<HierarchyItemUI>& item);
  /// Unmarks every row; the anchor of a range stays.
  void DeselectAll();
  void OnUnitSelected(Ref<BuildableObject> object);
  void OnUnitDeselected(Ref<BuildableObject> object);
  void TrackManuallySpawned(const Ref<BuildableGridObject>& object);
  const std::vector<Ref<BuildableGridObject>>& ManuallySpawnedObjects() const { return _manuallySpawnedObjects; }
  Ref<BuildableObject> GetPlayerUnit(PlayerUnitType type) const;
  std::string GetUnitName(const Ref<BuildableObject>& object) const;
  void ToggleCategory(std::string_view name);

  // The kinds of unit, as the editor's unit categories tell them.
  const MissionEditorUnitCategories* Categories() const;
  PlayerUnitType GetPlayerUnitType(const Ref<BuildableObject>& object) const;
  PlayerUnitType GetPlayerUnitType_FromSO(const Ref<BuildableObjectSO>& definition) const;
  bool IsDefaultPlayerSO(const Ref<BuildableObjectSO>& definition) const;
  bool IsDefaultPlayerUnitId(std::string_view unitId) const;
  bool IsSpawnerSO(const Ref<BuildableObjectSO>& definition) const;
  bool IsBuildingSO(const Ref<BuildableObjectSO>& definition) const;
  bool IsSpawner(const Ref<BuildableObject>& object) const;
  bool IsBuilding(const Ref<BuildableObject>& object) const;
  Ref<BuildableGridObjectSO> GetDefaultPlayerSO(PlayerUnitType type) const;

  // What the list shows, for those who look at it.
  const std::vector<Ref<HierarchyItemUI>>& SelectedItems() const { return _selectedItems; }
  Ref<HierarchyItemUI> ItemOf(const Ref<BuildableObject>& object) const;
  Ref<HierarchyItemUI> PlayerSlotItem(PlayerUnitType type) const;
  int UnitRowCount() const { return static_cast<int>(_unitItems.size()); }
  int PropRowCount() const { return static_cast<int>(_propItems.size()); }

 private:
  using Rows = std::vector<std::pair<Ref<BuildableObject>, Ref<HierarchyItemUI>>>;

  /// What the list was last made from: when none of it changes, the list stays as it is.
  struct Listed {
    std::vector<std::pair<Ref<BuildableObject>, bool>> objects;  ///< with their player flags
    Ref<StageEnvironment> environment;                           ///< where empty slots find their start
    const MissionEditorUnitCategories* categories = nullptr;     ///< and their default unit

    bool operator==(const Listed&) const = default;
  };

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  Task<> LateStart();

  Ref<HierarchyItemUI> CreateItem(std::string_view name, HierarchyItemType type, HierarchyPayload data,
                                  const Ref<SceneObject>& after);
  void DestroyRows(Rows& rows);
  void FillPlayerSlots(const std::vector<Ref<BuildableObject>>& units);
  void UpdatePlayerSlotLabels();
  /// The rows and headers, again in the player's language.
  void ShowLabels();
  void AddObjectRows(const std::vector<Ref<BuildableObject>>& units);
  void UpdateCategoryVisuals(const Ref<SceneObject>& header, std::string_view name, bool expanded);
  void SelectOnly(const Ref<HierarchyItemUI>& item);
  void Select(const Ref<HierarchyItemUI>& item);
  void Unselect(const Ref<HierarchyItemUI>& item);
  void HandlePlayerSlotClick(const Ref<HierarchyItemUI>& item);
  Task<> SelectInTessarelAfterFrame();
  Task<> SelectPlayerUnitAfterFrame(Ref<BuildableObject> unit);
  /// Puts every grid in select mode when the grid of `object` is not in it, and empties the grid's selection.
  void PrepareGridSelection(const Ref<BuildableObject>& object);
  Listed WhatIsListed(const std::vector<Ref<BuildableObject>>& units) const;
  int SlotOf(const Ref<BuildableObject>& object) const;

  Rows _unitItems, _propItems;
  Ref<HierarchyItemUI> _baseMapItem, _timeWeatherItem, _missionSettingsItem;
  std::vector<Ref<HierarchyItemUI>> _selectedItems;
  Ref<HierarchyItemUI> _lastClickedItem;  ///< the anchor of a shift-click range
  std::vector<Ref<HierarchyItemUI>> _allUnitItemsOrdered;
  bool _settingsExpanded = true, _playerExpanded = true, _unitsExpanded = true, _propsExpanded = true;
  std::array<Ref<HierarchyItemUI>, 4> _playerSlotItems;
  std::array<Ref<BuildableObject>, 4> _playerSlotUnits;
  Ref<BuildableObjectSelector> _selector;
  Ref<GridBuiltObjectsManager> _builtObjectsManager;
  Ref<GridManager> _cachedGridManager;
  bool _isSelectingFromHierarchy = false;
  bool _built = false;
  bool _refreshDue = false;  ///< a row of an object that is gone was clicked
  Listed _lastListed;
  std::vector<Ref<BuildableGridObject>> _manuallySpawnedObjects;
  std::vector<Connection> _headerClicks;
  Connection _selected, _deselected;
};

}  // namespace velkor
