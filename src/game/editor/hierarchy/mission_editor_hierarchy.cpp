/*
 * Builds the editor's list of the mission from what stands on the grid and keeps the two in step.
 * LateStart finds the hub's selector and built-objects list, then BuildHierarchy makes the fixed
 * rows and has RefreshUnits make those of units and props. From then on Update refreshes whenever
 * what would be listed differs from the last refresh. Selection runs both ways: a clicked row
 * reaches the grid's selector at the end of the frame, and the selector's events mark rows here,
 * with _isSelectingFromHierarchy holding back deselections while a click is on its way.
 */
#include "game/editor/hierarchy/mission_editor_hierarchy.h"

#include <algorithm>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "engine/base/text.h"
#include "engine/input/input.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/core/stage/stage_environment.h"
#include "game/editor/grid/editor_mission_grid.h"
#include "game/editor/hierarchy/placement_records.h"
#include "game/editor/screen/custom_game_editor_panel.h"
#include "game/editor/units/mission_editor_unit_categories.h"
#include "game/placement/grid/grid_built_objects_manager.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

const RegisterTypes<MissionEditorHierarchy> registered;

// The order in which the slots are listed, filled and searched.
constexpr std::array<PlayerUnitType, 4> PLAYER_TYPES = {PlayerUnitType::Ground, PlayerUnitType::Aircraft,
                                                        PlayerUnitType::Helicopter, PlayerUnitType::Ship};

// The enumerator's own value is the index into the slot names, slot rows and slot units, so these
// have to keep the enum's order.
std::size_t IndexOf(PlayerUnitType type) { return static_cast<std::size_t>(type); }

/// Takes an object out of the edit as the destroy mode would, so that its cells and its place in the grid's list are
/// free again.
void Remove(const Ref<BuildableObject>& object) {
  if (const auto unit = object.As<BuildableGridObject>()) {
    EditorMissionGrid::RemovePlacedObject(unit);
  } else if (object) {
    DestroyImmediate(object->Node());
  }
}

// The kinds of row whose payload is a placed object, which can vanish while the row is still
// shown.
bool IsUnitRow(HierarchyItemType type) {
  return type == HierarchyItemType::Unit || type == HierarchyItemType::Spawner || type == HierarchyItemType::Building;
}

Ref<SceneObject> NodeOf(const Ref<HierarchyItemUI>& row) { return row ? Ref<SceneObject>(row->Node()) : nullptr; }

// Rows may be empty, since CreateItem gives none without a template or a parent.
void ShowRows(std::span<const Ref<HierarchyItemUI>> rows, bool shown) {
  for (const Ref<HierarchyItemUI>& row : rows) {
    if (row) row->Node().SetActive(shown);
  }
}

/// A group's header or a row, in the player's language: a group's key is its name after "Editor-", a player slot's
/// its kind after "Editor-Player-".
std::string Label(std::string_view name) { return Localization::Get(fmt::format("Editor-{}", name)); }
std::string SlotLabel(std::string_view kind) { return Localization::Get(fmt::format("Editor-Player-{}", kind)); }

// Inactive children are searched too, so a header that is hidden at the moment still gets its
// text.
Ref<Text> TextOf(const Ref<SceneObject>& header) {
  return header ? header->GetComponentInChildren<Text>(Search::IncludeInactive) : Ref<Text>();
}

}  // namespace

void MissionEditorHierarchy::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, editorPanel, contentParent, settingsCategoryHeader, playerCategoryHeader, unitsCategoryHeader,
                propsCategoryHeader, itemTemplate, selectedBgColor, selectedTextColor);
}

void MissionEditorHierarchy::Awake() {
  Instance = Ref<MissionEditorHierarchy>(this);
  Listen(Localization::LocaleChanged(), &MissionEditorHierarchy::ShowLabels);
}

void MissionEditorHierarchy::Start() { StartDetachedTask(LateStart()); }

// The hub and its modes are bound to each other once every start of the first frame has run.
Task<> MissionEditorHierarchy::LateStart() {
  co_await EndOfFrame();
  // The hub set on the panel goes before the global one. With neither, the list is still built,
  // but only from the objects tracked by hand.
  _cachedGridManager = editorPanel && editorPanel->gridManager ? editorPanel->gridManager : GridManager::Instance;
  if (_cachedGridManager) {
    _cachedGridManager->TryGetBuildableObjectSelector(_selector);
    _cachedGridManager->TryGetGridBuiltObjectsManager(_builtObjectsManager);
  }
  if (_selector) {
    _selected = _selector->OnBuildableObjectSelected.Connect([this](Ref<BuildableObject> o) { OnUnitSelected(o); });
    _deselected =
        _selector->OnBuildableObjectDeselected.Connect([this](Ref<BuildableObject> o) { OnUnitDeselected(o); });
  }
  // Comes last, because the rows are filled from the built-objects list found above.
  BuildHierarchy();
}

void MissionEditorHierarchy::OnDestroy() {
  _selected.Disconnect();
  _deselected.Disconnect();
  // Another hierarchy may have put itself in Instance since; that one is left in place.
  if (Instance == Ref<MissionEditorHierarchy>(this)) Instance = {};
}

// Rows.

void MissionEditorHierarchy::BuildHierarchy() {
  DestroyRows(_unitItems);
  DestroyRows(_propItems);
  _allUnitItemsOrdered.clear();
  // Each reference is emptied after its row is destroyed, so a rebuild that cannot make new rows
  // leaves no stale ones behind.
  for (Ref<HierarchyItemUI>* row : {&_baseMapItem, &_timeWeatherItem, &_missionSettingsItem}) {
    if (*row) DestroyImmediate((*row)->Node());
    *row = {};
  }
  for (Ref<HierarchyItemUI>& row : _playerSlotItems) {
    if (row) DestroyImmediate(row->Node());
    row = {};
  }
  _selectedItems.clear();
  // Until this is set, Update and ShowLabels do nothing; a change of language before the first
  // build needs no work, as the rows are made with the current one.
  _built = true;

  _headerClicks.clear();
  // The click handler keeps `name` as a view, so it must outlive the connection, as the string
  // literals passed below do.
  const auto wire = [this](const Ref<SceneObject>& header, std::string_view name) {
    const Ref<Button> button = header ? header->GetComponentInChildren<Button>(Search::IncludeInactive) : nullptr;
    if (button) _headerClicks.push_back(button->clicked.Connect([this, name] { ToggleCategory(name); }));
  };
  wire(settingsCategoryHeader, "Settings");
  wire(playerCategoryHeader, "Player");
  wire(unitsCategoryHeader, "Units");
  wire(propsCategoryHeader, "Props");

  _baseMapItem = CreateItem(Label("BaseMap"), HierarchyItemType::BaseMap, {}, settingsCategoryHeader);
  // Each row is placed behind the one before it. Were all three placed behind the header, they
  // would come out in reverse order.
  _timeWeatherItem = CreateItem(Label("TimeWeather"), HierarchyItemType::TimeWeather, {}, NodeOf(_baseMapItem));
  _missionSettingsItem =
      CreateItem(Label("MissionSettings"), HierarchyItemType::MissionSettings, {}, NodeOf(_timeWeatherItem));
  Ref<SceneObject> after = playerCategoryHeader;
  for (const PlayerUnitType type : PLAYER_TYPES) {
    const Ref<HierarchyItemUI> slot =
        CreateItem(SlotLabel(PlayerSlotNames[IndexOf(type)]), HierarchyItemType::PlayerSlot, type, after);
    _playerSlotItems[IndexOf(type)] = slot;
    // If a slot's row could not be made, the next one goes behind the last that was.
    if (slot) after = NodeOf(slot);
  }
  UpdateCategoryVisuals(settingsCategoryHeader, "Settings", _settingsExpanded);
  UpdateCategoryVisuals(playerCategoryHeader, "Player", _playerExpanded);
  // Runs after the slot rows exist, since it labels them and puts their selection back.
  RefreshUnits();
}

void MissionEditorHierarchy::ShowLabels() {
  if (!_built) return;
  // The fixed rows are not remade by RefreshUnits, so they are renamed here one by one.
  for (const auto& [row, name] : {std::pair{_baseMapItem, "BaseMap"}, std::pair{_timeWeatherItem, "TimeWeather"},
                                  std::pair{_missionSettingsItem, "MissionSettings"}}) {
    if (row) row->UpdateLabel(Label(name));
  }
  UpdateCategoryVisuals(settingsCategoryHeader, "Settings", _settingsExpanded);
  UpdateCategoryVisuals(playerCategoryHeader, "Player", _playerExpanded);
  RefreshUnits();  // the slots, the groups' counts and the names of buildings and spawners
}

Ref<HierarchyItemUI> MissionEditorHierarchy::CreateItem(std::string_view name, HierarchyItemType type,
                                                        HierarchyPayload data, const Ref<SceneObject>& after) {
  // Callers have to cope with an empty result, which stands for a list that is not set up.
  if (!itemTemplate || !contentParent) return {};
  const Ref<SceneObject> row = Instantiate(itemTemplate, contentParent);
  if (!row) return {};
  // A copy of a hidden template would start out hidden as well.
  row->SetActive(true);
  // Sibling indexes compare only under one parent. With `after` at index 3 the new row goes to 4
  // and what stood there moves down; with no such neighbour the row stays where it was created.
  if (after && after->Parent() == contentParent) row->SetSiblingIndex(after->SiblingIndex() + 1);
  const Ref<HierarchyItemUI> item = row->GetOrAddComponent<HierarchyItemUI>();
  item->Setup(name, type, data, Ref<MissionEditorHierarchy>(this), selectedBgColor, selectedTextColor);
  return item;
}

// Destroys the rows alone; the placed objects they stand for stay in the scene.
void MissionEditorHierarchy::DestroyRows(Rows& rows) {
  for (const auto& [object, row] : rows) {
    if (row) DestroyImmediate(row->Node());
  }
  rows.clear();
}

// Objects from the grid's list come first, then those tracked by hand that the list lacks. Not
// const, because it also drops tracked objects that no longer exist.
std::vector<Ref<BuildableObject>> MissionEditorHierarchy::GetAllUnits() {
  std::vector<Ref<BuildableObject>> units;
  if (_builtObjectsManager) {
    for (const Ref<BuildableObject>& object : _builtObjectsManager->GetBuiltObjectsList()) {
      if (object && object->Node().IsActive()) units.push_back(object);
    }
  }
  // Walks backwards so that erasing an entry does not shift those still to be visited. Tracked A,
  // B, C are therefore appended as C, B, A.
  for (auto entry = _manuallySpawnedObjects.size(); entry-- > 0;) {
    const Ref<BuildableGridObject> object = _manuallySpawnedObjects[entry];
    if (!object) {
      _manuallySpawnedObjects.erase(_manuallySpawnedObjects.begin() + static_cast<std::ptrdiff_t>(entry));
      continue;
    }
    // An object that is both tracked and in the grid's list would otherwise get two rows.
    if (std::ranges::find(units, Ref<BuildableObject>(object)) == units.end()) units.push_back(object);
  }
  return units;
}

void MissionEditorHierarchy::RefreshUnits() {
  // The selection is remembered by object and by slot, not by row, because the unit rows are
  // destroyed below.
  std::vector<Ref<BuildableObject>> selectedUnits;
  std::vector<int> selectedSlots;
  for (const Ref<HierarchyItemUI>& row : _selectedItems) {
    if (!row) continue;
    if (row->ItemType() == HierarchyItemType::Unit && row->Object()) selectedUnits.push_back(row->Object());
    if (row->ItemType() == HierarchyItemType::PlayerSlot) {
      if (const auto* type = std::get_if<PlayerUnitType>(&row->Data()))
        selectedSlots.push_back(static_cast<int>(*type));
    }
    // Slot rows outlive the refresh, so their highlight has to be taken off before the list of
    // selected rows is emptied.
    row->SetSelected(false);
  }
  _selectedItems.clear();

  DestroyRows(_unitItems);
  DestroyRows(_propItems);
  _allUnitItemsOrdered.clear();
  // Emptied so that the slots are claimed anew from the objects' player flags.
  _playerSlotUnits = {};

  const std::vector<Ref<BuildableObject>> units = GetAllUnits();
  // Has to come before AddObjectRows: it settles which objects keep the player flag, and those get
  // no row of their own.
  FillPlayerSlots(units);
  UpdatePlayerSlotLabels();
  AddObjectRows(units);
  // The headers show row counts, so they are written after the rows are made.
  UpdateCategoryVisuals(unitsCategoryHeader, "Units", _unitsExpanded);
  if (propsCategoryHeader) UpdateCategoryVisuals(propsCategoryHeader, "Props", _propsExpanded);

  for (const int slot : selectedSlots) {
    if (const Ref<HierarchyItemUI> row = _playerSlotItems[static_cast<std::size_t>(slot)]) Select(row);
  }
  for (const Ref<HierarchyItemUI>& row : _allUnitItemsOrdered) {
    if (std::ranges::find(selectedUnits, row->Object()) == selectedUnits.end()) continue;
    Select(row);
    // The old anchor for shift-clicks may have been destroyed with its row; the last unit row
    // selected again takes its place.
    _lastClickedItem = row;
  }
  // Asked for again rather than taken from `units`, because the refresh itself may spawn default
  // player units, remove objects and change flags. With the older list Update would see a
  // difference at once and refresh again.
  _lastListed = WhatIsListed(GetAllUnits());
}

void MissionEditorHierarchy::FillPlayerSlots(const std::vector<Ref<BuildableObject>>& units) {
  for (const Ref<BuildableObject>& object : units) {
    // The pointer leads to the object's own record, so clearing the flag below changes the placed
    // unit itself.
    UnitPlacementData* record = PlacementRecordOf<UnitPlacementData>(object);
    if (!record || !record->isPlayer) continue;
    Ref<BuildableObject>& slot = _playerSlotUnits[IndexOf(GetPlayerUnitType(object))];
    if (slot) {
      // One unit per slot: of two ground units both flagged as the player's, the first in the list
      // takes the slot, and the second loses its flag and is then treated like any other unit.
      record->isPlayer = false;
    } else {
      slot = object;
    }
  }
  // Without the panel there is nothing to spawn from, and unclaimed slots stay empty.
  if (!editorPanel) return;
  for (const PlayerUnitType type : PLAYER_TYPES) {
    Ref<BuildableObject>& slot = _playerSlotUnits[IndexOf(type)];
    // The new unit is not in `units`, so AddObjectRows does not meet it in this pass.
    if (!slot) slot = editorPanel->SpawnDefaultPlayerUnit(type);
  }
}

void MissionEditorHierarchy::UpdatePlayerSlotLabels() {
  for (const PlayerUnitType type : PLAYER_TYPES) {
    const Ref<HierarchyItemUI> row = _playerSlotItems[IndexOf(type)];
    if (!row) continue;
    const Ref<BuildableObject> unit = _playerSlotUnits[IndexOf(type)];
    // A slot shows its unit's name only once the unit is something other than the default for that
    // slot; an empty or default slot shows the slot's own label.
    const bool named = unit && unit->GetBuildableObjectSO() != Ref<BuildableObjectSO>(GetDefaultPlayerSO(type));
    row->UpdateLabel(named ? GetUnitName(unit) : SlotLabel(PlayerSlotNames[IndexOf(type)]));
  }
}

void MissionEditorHierarchy::AddObjectRows(const std::vector<Ref<BuildableObject>>& units) {
  // With the header at index 5 the unit rows go to 6, 7, 8 and so on. Without a header it stays at
  // -1 and the rows are left where they were created.
  int position = unitsCategoryHeader ? unitsCategoryHeader->SiblingIndex() : -1;
  for (const Ref<BuildableObject>& object : units) {
    if (!object) continue;
    if (const UnitPlacementData* record = PlacementRecordOf<UnitPlacementData>(object); record && record->isPlayer)
      continue;
    // Reached only by units without the player flag, as flagged ones were skipped above. `units`
    // is a copy of the grid's list, so removing an object does not disturb this loop.
    if (IsDefaultPlayerSO(object->GetBuildableObjectSO())) {
      // A default unit that is no longer the player's has no place in the mission.
      Remove(object);
      continue;
    }
    // The spawner test goes first, so a definition that counts as both is listed as a spawner.
    const HierarchyItemType type = IsSpawner(object)    ? HierarchyItemType::Spawner
                                   : IsBuilding(object) ? HierarchyItemType::Building
                                                        : HierarchyItemType::Unit;
    const Ref<HierarchyItemUI> row = CreateItem(GetUnitName(object), type, object, {});
    if (!row) continue;
    // Without a props header, spawners and buildings are listed among the units but keep their own
    // type.
    if (type != HierarchyItemType::Unit && propsCategoryHeader) {
      // The header's index is read anew for each row, because unit rows put in above it push it
      // down. With the header at 10 and two props listed, the third goes to 13.
      row->Node().SetSiblingIndex(propsCategoryHeader->SiblingIndex() + static_cast<int>(_propItems.size()) + 1);
      row->Node().SetActive(_propsExpanded);
      _propItems.emplace_back(object, row);
      continue;
    }
    if (position >= 0) row->Node().SetSiblingIndex(++position);
    // New rows follow the group's state, so a refresh does not open a collapsed group.
    row->Node().SetActive(_unitsExpanded);
    _unitItems.emplace_back(object, row);
    _allUnitItemsOrdered.push_back(row);
  }
}

void MissionEditorHierarchy::ForceRefresh() { RefreshUnits(); }

// Whenever what the list is made of changes, also the player flags of the same objects, and not otherwise: a slot
// that no unit can fill waits for a map or a unit that can.
void MissionEditorHierarchy::Update() {
  // The flag is cleared as it is read, and a due refresh skips the comparison. Before the first
  // build neither is looked at, so a request made early is not lost.
  if (_built && (std::exchange(_refreshDue, false) || WhatIsListed(GetAllUnits()) != _lastListed)) RefreshUnits();
}

MissionEditorHierarchy::Listed MissionEditorHierarchy::WhatIsListed(
    const std::vector<Ref<BuildableObject>>& units) const {
  Listed listed{.environment = StageEnvironment::Instance, .categories = Categories()};
  for (const Ref<BuildableObject>& object : units) {
    const UnitPlacementData* record = PlacementRecordOf<UnitPlacementData>(object);
    // The flag is stored beside the object, so handing the player's role to another unit counts as
    // a change even though the objects are the same. Objects without a unit record count as not
    // the player's.
    listed.objects.emplace_back(object, record && record->isPlayer);
  }
  return listed;
}

// Gives the slot's index, or -1 for no object and for one that fills no slot; the null check keeps
// an empty slot from matching a null object.
int MissionEditorHierarchy::SlotOf(const Ref<BuildableObject>& object) const {
  if (!object) return -1;
  for (const PlayerUnitType type : PLAYER_TYPES) {
    if (_playerSlotUnits[IndexOf(type)] == object) return static_cast<int>(type);
  }
  return -1;
}

// Units in player slots are in neither list and give no row; callers then try SlotOf.
Ref<HierarchyItemUI> MissionEditorHierarchy::ItemOf(const Ref<BuildableObject>& object) const {
  for (const Rows* rows : {&_unitItems, &_propItems}) {
    const auto found = std::ranges::find(*rows, object, &Rows::value_type::first);
    if (found != rows->end()) return found->second;
  }
  return {};
}

Ref<HierarchyItemUI> MissionEditorHierarchy::PlayerSlotItem(PlayerUnitType type) const {
  // A value outside the slots gives an empty row instead of reading past the array.
  return IndexOf(type) < _playerSlotItems.size() ? _playerSlotItems[IndexOf(type)] : Ref<HierarchyItemUI>();
}

// Call this for objects put down outside the grid's own list, or GetAllUnits will not find them.
// Repeated calls with one object are harmless, and GetAllUnits forgets it once it is gone.
void MissionEditorHierarchy::TrackManuallySpawned(const Ref<BuildableGridObject>& object) {
  if (object && std::ranges::find(_manuallySpawnedObjects, object) == _manuallySpawnedObjects.end())
    _manuallySpawnedObjects.push_back(object);
}

Ref<BuildableObject> MissionEditorHierarchy::GetPlayerUnit(PlayerUnitType type) const {
  return IndexOf(type) < _playerSlotUnits.size() ? _playerSlotUnits[IndexOf(type)] : Ref<BuildableObject>();
}

std::string MissionEditorHierarchy::GetUnitName(const Ref<BuildableObject>& object) const {
  if (!object) return {};
  const auto definition = object->GetBuildableObjectSO().As<BuildableGridObjectSO>();
  // Without a grid definition the scene name has to do: "Tank(Clone)" becomes "Tank".
  if (!definition) return std::string(Trim(ReplaceAll(object->Node().Name(), "(Clone)", "")));
  // Checked before the item's title, so a default unit is named after its slot kind.
  if (IsDefaultPlayerSO(definition)) {
    return Localization::Get(
        fmt::format("Editor-DefaultPlayer-{}", PlayerSlotNames[IndexOf(GetPlayerUnitType_FromSO(definition))]));
  }
  if (!definition->unitItem) return EditorObjectName(definition);
  // An item without a title falls back on its own name.
  return definition->unitItem->title.empty() ? definition->unitItem->Name() : definition->unitItem->title;
}

// Groups.

void MissionEditorHierarchy::ToggleCategory(std::string_view name) {
  if (name == "Settings") {
    _settingsExpanded = !_settingsExpanded;
    UpdateCategoryVisuals(settingsCategoryHeader, name, _settingsExpanded);
    ShowRows(std::array{_baseMapItem, _timeWeatherItem, _missionSettingsItem}, _settingsExpanded);
  } else if (name == "Player") {
    _playerExpanded = !_playerExpanded;
    UpdateCategoryVisuals(playerCategoryHeader, name, _playerExpanded);
    ShowRows(_playerSlotItems, _playerExpanded);
  } else if (name == "Units") {
    _unitsExpanded = !_unitsExpanded;
    UpdateCategoryVisuals(unitsCategoryHeader, name, _unitsExpanded);
    ShowRows(_allUnitItemsOrdered, _unitsExpanded);
  } else if (name == "Props") {
    _propsExpanded = !_propsExpanded;
    UpdateCategoryVisuals(propsCategoryHeader, name, _propsExpanded);
    for (const auto& [object, row] : _propItems) ShowRows(std::array{row}, _propsExpanded);
  }
}

void MissionEditorHierarchy::UpdateCategoryVisuals(const Ref<SceneObject>& header, std::string_view name,
                                                   bool expanded) {
  const Ref<Text> text = TextOf(header);
  if (!text) return;
  std::string suffix;
  // Counts come from the rows made, so units in player slots are not included. An open group of
  // three units labelled "Units" reads "▼ Units (3)".
  if (name == "Units") suffix = fmt::format(" ({})", _unitItems.size());
  if (name == "Props") suffix = fmt::format(" ({})", _propItems.size());
  text->SetText(fmt::format("{}{}{}", expanded ? "▼ " : "▶ ", Label(name), suffix));
}

// Selection.

void MissionEditorHierarchy::Select(const Ref<HierarchyItemUI>& item) {
  if (!item) return;
  item->SetSelected(true);
  if (std::ranges::find(_selectedItems, item) == _selectedItems.end()) _selectedItems.push_back(item);
}

void MissionEditorHierarchy::Unselect(const Ref<HierarchyItemUI>& item) {
  if (!item) return;
  item->SetSelected(false);
  std::erase(_selectedItems, item);
}

// `item` must not refer to an element of _selectedItems, which is emptied before the reference is
// used again.
void MissionEditorHierarchy::SelectOnly(const Ref<HierarchyItemUI>& item) {
  DeselectAll();
  Select(item);
}

void MissionEditorHierarchy::DeselectAll() {
  // The colours are put back before the list is emptied, as the list is the record of which rows
  // are highlighted.
  for (const Ref<HierarchyItemUI>& row : _selectedItems) {
    if (row) row->SetSelected(false);
  }
  _selectedItems.clear();
}

void MissionEditorHierarchy::SelectItem(const Ref<HierarchyItemUI>& item) {
  if (!item) return;
  if (IsUnitRow(item->ItemType()) && !item->Object()) {
    // Made again in this frame's update rather than here, where the clicked row is still telling of its click.
    _refreshDue = true;
    return;
  }
  // Slots take no part in multiple selection: shift and ctrl are ignored for them.
  if (item->ItemType() == HierarchyItemType::PlayerSlot) {
    HandlePlayerSlotClick(item);
    return;
  }
  const bool range = Input::IsShiftDown();
  const bool toggle = Input::IsCtrlDown();
  if (range && _lastClickedItem && item->ItemType() == HierarchyItemType::Unit) {
    // The anchor may lie outside the unit rows, for instance on a settings row, so both ends are
    // looked up first.
    const auto anchor = std::ranges::find(_allUnitItemsOrdered, _lastClickedItem);
    const auto clicked = std::ranges::find(_allUnitItemsOrdered, item);
    if (anchor != _allUnitItemsOrdered.end() && clicked != _allUnitItemsOrdered.end()) {
      DeselectAll();
      // Works in either direction: with the anchor on the sixth row and a click on the third, rows
      // three to six are selected. The anchor stays put, so another shift-click measures from the
      // same row.
      const auto [from, to] = std::minmax(anchor, clicked);
      for (auto row = from; row <= to; ++row) Select(*row);
    }
  } else if (toggle) {
    if (item->IsSelected()) {
      Unselect(item);
    } else {
      Select(item);
    }
    // A ctrl-click moves the anchor even when it takes the row out of the selection.
    _lastClickedItem = item;
  } else {
    SelectOnly(item);
    _lastClickedItem = item;
  }
  OnItemSelected(item->ItemType(), item->Data());
  if (IsUnitRow(item->ItemType())) {
    // Raised before the task starts, so that deselections the grid reports until it ends do not
    // take the highlight off the rows just chosen.
    _isSelectingFromHierarchy = true;
    StartTask(SelectInTessarelAfterFrame());
  }
}

void MissionEditorHierarchy::PrepareGridSelection(const Ref<BuildableObject>& object) {
  const Ref<Tessarel> grid = object ? object->GetOccupiedGridSystem() : nullptr;
  // The grid the object stands on decides; the hub's active grid is asked only if the object has
  // none.
  const Ref<Tessarel> active = grid ? grid : (_cachedGridManager ? _cachedGridManager->GetActiveTessarel() : nullptr);
  // The mode is switched only when that grid is not already in select mode.
  if (_cachedGridManager && (!active || active->GetActiveGridMode() != GridMode::SelectMode))
    _cachedGridManager->SetActiveGridModeInAllGrids(GridMode::SelectMode, false);
  if (_selector) _selector->SetInputGridModeReset();
}

Task<> MissionEditorHierarchy::SelectInTessarelAfterFrame() {
  co_await EndOfFrame();
  std::vector<Ref<BuildableObject>> objects;
  // The rows are read at the end of the frame, not at the click, so the grid gets the selection as
  // it then stands. Only Unit rows are passed on.
  for (const Ref<HierarchyItemUI>& row : _selectedItems) {
    if (row && row->ItemType() == HierarchyItemType::Unit && row->Object()) objects.push_back(row->Object());
  }
  if (!objects.empty() && _selector) {
    PrepareGridSelection(objects.front());
    if (objects.size() == 1) {
      _selector->SetInputSelectBuildableObject(objects.front());
    } else {
      // Several objects are sent between a start and a complete call, so that the selector takes
      // them as one selection.
      _selector->SetInputMultiSelection();
      for (const Ref<BuildableObject>& object : objects) _selector->SetInputSelectBuildableObject(object);
      _selector->SetInputMultiSelectionComplete();
    }
  }
  // Reached with nothing to select too; a flag left raised would make OnUnitDeselected ignore the
  // grid from then on.
  _isSelectingFromHierarchy = false;
}

void MissionEditorHierarchy::HandlePlayerSlotClick(const Ref<HierarchyItemUI>& item) {
  SelectOnly(item);
  _lastClickedItem = item;
  const auto* type = std::get_if<PlayerUnitType>(&item->Data());
  if (!type) return;
  OnItemSelected(HierarchyItemType::PlayerSlot, *type);
  // A slot without a unit is still selected in the list, but the grid is left alone.
  if (const Ref<BuildableObject> unit = GetPlayerUnit(*type)) {
    _isSelectingFromHierarchy = true;
    StartTask(SelectPlayerUnitAfterFrame(unit));
  }
}

// Takes the reference by value, since the caller's variable is gone by the time the task resumes.
Task<> MissionEditorHierarchy::SelectPlayerUnitAfterFrame(Ref<BuildableObject> unit) {
  co_await EndOfFrame();
  if (unit && _selector) {
    // Looks at the active grid only, where PrepareGridSelection starts from the object's own.
    const Ref<Tessarel> active = _cachedGridManager ? _cachedGridManager->GetActiveTessarel() : nullptr;
    if (_cachedGridManager && (!active || active->GetActiveGridMode() != GridMode::SelectMode))
      _cachedGridManager->SetActiveGridModeInAllGrids(GridMode::SelectMode, false);
    _selector->SetInputGridModeReset();
    _selector->SetInputSelectBuildableObject(unit);
  }
  _isSelectingFromHierarchy = false;
}

// Adds a listed object's row to the selection without clearing the others, because the selector
// may report several objects in turn. Rows no longer wanted leave through OnUnitDeselected.
void MissionEditorHierarchy::OnUnitSelected(Ref<BuildableObject> object) {
  if (const Ref<HierarchyItemUI> row = ItemOf(object)) {
    Select(row);
    OnItemSelected(row->ItemType(), object);
    return;
  }
  const int slot = SlotOf(object);
  if (slot < 0) return;
  // A slot is selected alone, as it is when its row is clicked.
  SelectOnly(_playerSlotItems[static_cast<std::size_t>(slot)]);
  OnItemSelected(HierarchyItemType::PlayerSlot, static_cast<PlayerUnitType>(slot));
}

void MissionEditorHierarchy::OnUnitDeselected(Ref<BuildableObject> object) {
  // While a click in the list is being passed on, the list is ahead of the grid, and these events
  // tell of the older selection.
  if (_isSelectingFromHierarchy) return;
  if (const Ref<HierarchyItemUI> row = ItemOf(object)) {
    Unselect(row);
    return;
  }
  if (const int slot = SlotOf(object); slot >= 0) Unselect(_playerSlotItems[static_cast<std::size_t>(slot)]);
}

// Kinds of unit.

const MissionEditorUnitCategories* MissionEditorHierarchy::Categories() const {
  return editorPanel && editorPanel->unitCategories ? editorPanel->unitCategories.Get() : nullptr;
}

PlayerUnitType MissionEditorHierarchy::GetPlayerUnitType(const Ref<BuildableObject>& object) const {
  // No object is passed on as no definition, and the categories decide what that means.
  return GetPlayerUnitType_FromSO(object ? object->GetBuildableObjectSO() : nullptr);
}

PlayerUnitType MissionEditorHierarchy::GetPlayerUnitType_FromSO(const Ref<BuildableObjectSO>& definition) const {
  return Categories() ? Categories()->GetPlayerUnitType(definition) : PlayerUnitType::Ground;
}

bool MissionEditorHierarchy::IsDefaultPlayerSO(const Ref<BuildableObjectSO>& definition) const {
  return Categories() && Categories()->IsDefaultPlayerSO(definition);
}

bool MissionEditorHierarchy::IsDefaultPlayerUnitId(std::string_view unitId) const {
  return Categories() && Categories()->IsDefaultPlayerUnitId(unitId);
}

bool MissionEditorHierarchy::IsSpawnerSO(const Ref<BuildableObjectSO>& definition) const {
  return Categories() && Categories()->IsSpawnerSO(definition);
}

bool MissionEditorHierarchy::IsBuildingSO(const Ref<BuildableObjectSO>& definition) const {
  return Categories() && Categories()->IsBuildingSO(definition);
}

bool MissionEditorHierarchy::IsSpawner(const Ref<BuildableObject>& object) const {
  return object && IsSpawnerSO(object->GetBuildableObjectSO());
}

bool MissionEditorHierarchy::IsBuilding(const Ref<BuildableObject>& object) const {
  return object && IsBuildingSO(object->GetBuildableObjectSO());
}

Ref<BuildableGridObjectSO> MissionEditorHierarchy::GetDefaultPlayerSO(PlayerUnitType type) const {
  // An empty result differs from any real definition, so without categories a slot's unit with a
  // definition is shown by its own name.
  return Categories() ? Categories()->GetDefaultPlayerSO(type) : Ref<BuildableGridObjectSO>();
}

}  // namespace velkor
