/*
 * Changes a numeric value on the grid cells under chosen areas, and can take the change back. A
 * GridAreaModifier collects a record for each listed area and raises events;
 * GridAreaModifierManager registers the modifier, works out the new cell values, writes them to
 * the tessarel and reports them in its own event. Both sides hold the same GridAreaModifierData,
 * so settings copied in by the modifier are seen by the manager without a new registration. The
 * initialised event has to come before the others, since the manager ignores a modifier it has not
 * registered.
 */
#include "game/placement/areas/grid_area_modifier.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/placement/grid/global_time_tick_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {
namespace {

const RegisterTypes<GridAreaModifier, GridAreaModifierManager> registered;

WorldLocal<GridEvent<GridAreaModifier::OnGridAreaModifierInitializedDelegate>> modifierInitialized;
WorldLocal<GridEvent<GridAreaModifier::OnGridAreaModifierUpdatedDelegate>> modifierUpdated;
WorldLocal<GridEvent<GridAreaModifier::OnGridAreaModifierDisabledDelegate>> modifierDisabled;
WorldLocal<GridEvent<GridAreaModifierManager::OnGridAreaModifierManagerUpdatedDelegate>> managerUpdated;

// Keeps a value within its limits, so 12 in the range 0 to 10 becomes 10. Unlike std::clamp it
// stays defined when the minimum is above the maximum. NaN fails both tests and comes back
// unchanged.
float Clamped(float value, float minimumValue, float maximumValue) {
  if (value < minimumValue) return minimumValue;
  if (value > maximumValue) return maximumValue;
  return value;
}

}  // namespace

GridEvent<GridAreaModifier::OnGridAreaModifierInitializedDelegate>& GridAreaModifier::OnGridAreaModifierInitialized() {
  return *modifierInitialized;
}
GridEvent<GridAreaModifier::OnGridAreaModifierUpdatedDelegate>& GridAreaModifier::OnGridAreaModifierUpdated() {
  return *modifierUpdated;
}
GridEvent<GridAreaModifier::OnGridAreaModifierDisabledDelegate>& GridAreaModifier::OnGridAreaModifierDisabled() {
  return *modifierDisabled;
}
GridEvent<GridAreaModifierManager::OnGridAreaModifierManagerUpdatedDelegate>&
GridAreaModifierManager::OnGridAreaModifierManagerUpdated() {
  return *managerUpdated;
}

// The modifier.

void GridAreaModifier::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, gridAreaList, gridModifierSO, modifierValueChangeAmount, valueChangeType, enableValueFallOff,
                resetValuesOnDestroy, updateWhenTransformChange, updateConstantly, updateInterval);
}

void GridAreaModifier::Start() {
  if (const Ref<BuildableObject> placed = Node().GetComponentInParent<BuildableObject>()) {
    isInstantiatedByGhostObject = placed->GetIsInstantiatedByGhostObject();
  }
  // For a placement preview the data stays null and nothing is connected. LateOnEnable and
  // OnDisable take the null data as the sign to do nothing.
  if (isInstantiatedByGhostObject) return;
  // Created before the connections are made, because the handlers dereference it without a test.
  gridAreaModifierData = std::make_shared<GridAreaModifierData>();
  _connections.push_back(
      GridArea::OnGridAreaInitialized().Connect([this](Ref<GridArea> area, std::shared_ptr<GridAreaData> record) {
        OnGridAreaInitialized(area, std::move(record));
      }));
  _connections.push_back(
      GridArea::OnGridAreaUpdated().Connect([this](Ref<GridArea> area) { OnGridAreaUpdated(area); }));
  _connections.push_back(
      GlobalTimeTickManager::OnGlobalTimeTickManagerTick().Connect([this] { OnGlobalTimeTickManagerTick(); }));
  // Areas that announced themselves before this started are taken as they stand.
  for (const Ref<GridArea>& area : gridAreaList) {
    // An empty slot, an area without data and an area on no tessarel are passed over here; such an
    // area can still join later through OnGridAreaInitialized.
    if (area && area->GetGridAreaData() && area->GetOccupiedTessarel()) {
      InitializeGridAreaModifierData(area, area->GetGridAreaData());
    }
  }
}

void GridAreaModifier::OnEnable() { StartTask(LateOnEnable()); }

Task<> GridAreaModifier::LateOnEnable() {
  co_await EndOfFrame();
  // The data is tested after the wait, not before it, so an OnEnable that runs ahead of Start can
  // still announce the modifier. The modifier may also have been switched off during the wait.
  if (!gridAreaModifierData || !IsActiveAndEnabled()) co_return;
  // Enabled again, it changes each of its areas once more.
  for (GridAreaModifierRecord& record : *gridAreaModifierData->GridAreaDataDictionary) {
    record.initializedAsGridAreaModifier = false;
    record.gridAreaData->initializedAsGridAreaModifier = false;
  }
  if (const auto* event = modifierInitialized.Peek()) (*event)(Ref<GridAreaModifier>(this), gridAreaModifierData);
}

// The records stay in gridAreaModifierData while the manager drops its registration, so
// LateOnEnable can announce the same areas again.
void GridAreaModifier::OnDisable() {
  // Told whether or not it takes its change back, so that the manager stops applying it.
  if (!gridAreaModifierData) return;
  if (const auto* event = modifierDisabled.Peek()) (*event)(Ref<GridAreaModifier>(this));
}

// Only the connections are released here; taking values back is started by the event in OnDisable.
void GridAreaModifier::OnDestroy() { _connections.clear(); }

void GridAreaModifier::OnGridAreaInitialized(Ref<GridArea> gridArea, std::shared_ptr<GridAreaData> gridAreaData) {
  // The event is shared by all areas, so those not in gridAreaList are filtered out.
  if (!Lists(gridArea)) return;
  InitializeGridAreaModifierData(gridArea, std::move(gridAreaData));
}

// Adds the area to the records once and announces the whole modifier. While it is inactive the
// record is still kept, and the announcement is left to LateOnEnable.
void GridAreaModifier::InitializeGridAreaModifierData(const Ref<GridArea>& gridArea,
                                                      std::shared_ptr<GridAreaData> gridAreaData) {
  GridAreaModifierRecords& records = *gridAreaModifierData->GridAreaDataDictionary;
  const bool known = std::any_of(records.begin(), records.end(),
                                 [&](const GridAreaModifierRecord& record) { return record.gridArea == gridArea; });
  // Null data is not recorded, which is why the loops over the records can dereference
  // gridAreaData without a test.
  if (!known && gridAreaData) records.push_back({gridArea, std::move(gridAreaData)});
  PopulateGridAreaModifierData();
  if (!IsActiveAndEnabled()) return;
  if (const auto* event = modifierInitialized.Peek()) (*event)(Ref<GridAreaModifier>(this), gridAreaModifierData);
}

void GridAreaModifier::OnGridAreaUpdated(Ref<GridArea> gridArea) {
  if (!Lists(gridArea) || !updateWhenTransformChange || !IntervalPassed() || !IsActiveAndEnabled()) return;
  UpdateGridAreaModifierData(gridArea);
}

// The area is unnamed because the event names just the modifier: the manager then goes over all of
// its records, not only the one that moved. The settings are refreshed first since the manager
// reads them while the event runs.
void GridAreaModifier::UpdateGridAreaModifierData(const Ref<GridArea>&) {
  PopulateGridAreaModifierData();
  if (const auto* event = modifierUpdated.Peek()) (*event)(Ref<GridAreaModifier>(this));
  // The count is shared with OnGlobalTimeTickManagerTick, so an update from either source makes
  // both wait for a full interval again.
  tickCount = 0;
}

void GridAreaModifier::OnGlobalTimeTickManagerTick() {
  // Counted whatever the settings, so that the first area update after a long pause passes at once.
  ++tickCount;
  if (!updateConstantly || !IntervalPassed() || !IsActiveAndEnabled()) return;
  if (const auto* event = modifierUpdated.Peek()) (*event)(Ref<GridAreaModifier>(this));
  tickCount = 0;
}

// Compares as float, so a fractional interval works. An interval of 2 needs twice
// UPDATE_INTERVAL_MULTIPLIER ticks, and an interval of 0 passes even at a count of 0.
bool GridAreaModifier::IntervalPassed() const {
  return static_cast<float>(tickCount) >= updateInterval * static_cast<float>(UPDATE_INTERVAL_MULTIPLIER);
}

// Copies the settings into the shared data and leaves the area records alone.
void GridAreaModifier::PopulateGridAreaModifierData() {
  GridAreaModifierData& data = *gridAreaModifierData;
  data.gridModifierSO = gridModifierSO;
  data.modifierValueChangeAmount = modifierValueChangeAmount;
  data.valueChangeType = valueChangeType;
  data.enableValueFallOff = enableValueFallOff;
  data.resetValuesOnDestroy = resetValuesOnDestroy;
}

// A null area is never listed, even if gridAreaList has an empty slot.
bool GridAreaModifier::Lists(const Ref<GridArea>& gridArea) const {
  return gridArea && std::find(gridAreaList.begin(), gridAreaList.end(), gridArea) != gridAreaList.end();
}

// The manager.

void GridAreaModifierManager::Start() {
  _connections.push_back(GridAreaModifier::OnGridAreaModifierInitialized().Connect(
      [this](Ref<GridAreaModifier> modifier, std::shared_ptr<GridAreaModifierData> data) {
        HandleGridAreaModifierInitialized(modifier, std::move(data));
      }));
  _connections.push_back(GridAreaModifier::OnGridAreaModifierUpdated().Connect(
      [this](Ref<GridAreaModifier> modifier) { HandleGridAreaModifierUpdated(modifier); }));
  _connections.push_back(GridAreaModifier::OnGridAreaModifierDisabled().Connect(
      [this](Ref<GridAreaModifier> modifier) { HandleGridAreaModifierDisabled(modifier); }));
}

// The lambdas capture this as a raw pointer and must go with the manager.
void GridAreaModifierManager::OnDestroy() { _connections.clear(); }

// A linear search that gives null for an unregistered modifier. The pointer is borrowed from the
// registration, so do not use it after the entry is erased.
const GridAreaModifierData* GridAreaModifierManager::Find(const Ref<GridAreaModifier>& modifier) const {
  for (const auto& [registered, data] : gridAreaModifierDataDictionary) {
    if (registered == modifier) return data.get();
  }
  return nullptr;
}

void GridAreaModifierManager::HandleGridAreaModifierInitialized(Ref<GridAreaModifier> modifier,
                                                                std::shared_ptr<GridAreaModifierData> data) {
  // Registration comes first, because the update looks the modifier up with Find and would
  // otherwise do nothing.
  InitializeGridAreaModifierData(modifier, std::move(data));
  UpdateGridAreaModifierData(modifier, true);
}

void GridAreaModifierManager::HandleGridAreaModifierUpdated(Ref<GridAreaModifier> modifier) {
  UpdateGridAreaModifierData(modifier, false);
}

void GridAreaModifierManager::HandleGridAreaModifierDisabled(Ref<GridAreaModifier> modifier) {
  const GridAreaModifierData* data = Find(modifier);
  if (!data) return;
  // Must run before the erase below, as the reset finds the data through the registration.
  if (data->resetValuesOnDestroy) ResetModifiedHeatMapCellsValues(modifier);
  // Entries whose modifier reference has become null are swept out along the way.
  std::erase_if(gridAreaModifierDataDictionary,
                [&](const Registration& entry) { return entry.first == modifier || !entry.first; });
}

void GridAreaModifierManager::InitializeGridAreaModifierData(Ref<GridAreaModifier> modifier,
                                                             std::shared_ptr<GridAreaModifierData> data) {
  // A modifier that announces itself again keeps its first entry, which avoids applying it twice
  // per update.
  if (modifier && data && !Find(modifier)) gridAreaModifierDataDictionary.emplace_back(modifier, std::move(data));
}

void GridAreaModifierManager::UpdateGridAreaModifierData(Ref<GridAreaModifier> modifier, bool isCalledFromInitialize) {
  CalculateModifiedCellsColors(modifier, isCalledFromInitialize);
}

// Applies the modifier to its recorded areas. An initialise call skips records already flagged, so
// announcing a second area does not change the first one again. An update call ignores the flag
// and applies the change afresh: with an addition of 2 and no limit reached, a cell at 5 goes to 7
// and at the next update to 9.
void GridAreaModifierManager::CalculateModifiedCellsColors(Ref<GridAreaModifier> modifier,
                                                           bool isCalledFromInitialize) {
  const GridAreaModifierData* data = Find(modifier);
  if (!data) return;
  for (GridAreaModifierRecord& record : *data->GridAreaDataDictionary) {
    GridAreaData& area = *record.gridAreaData;
    if (!area.currentOccupiedTessarel || (isCalledFromInitialize && record.initializedAsGridAreaModifier)) continue;
    // Set before the cells change, so an announcement made by a listener during that change skips
    // this record.
    record.initializedAsGridAreaModifier = true;
    area.initializedAsGridAreaModifier = true;
    ModifyGridCellValues(*data, area);
  }
}

// Works on the cells the areas occupy at this moment. The flags stay set; LateOnEnable clears them
// when the modifier returns.
void GridAreaModifierManager::ResetModifiedHeatMapCellsValues(Ref<GridAreaModifier> modifier) {
  const GridAreaModifierData* data = Find(modifier);
  if (!data) return;
  for (const GridAreaModifierRecord& record : *data->GridAreaDataDictionary) {
    if (record.gridAreaData->currentOccupiedTessarel) ResetModifiedGridCellValues(*data, *record.gridAreaData);
  }
}

void GridAreaModifierManager::ModifyGridCellValues(const GridAreaModifierData& modifier, const GridAreaData& area) {
  ChangeGridCellValues(modifier, area, Direction::Apply);
}

void GridAreaModifierManager::ResetModifiedGridCellValues(const GridAreaModifierData& modifier,
                                                          const GridAreaData& area) {
  ChangeGridCellValues(modifier, area, Direction::TakeBack);
}

// Both directions run through here, so applying and taking back use the same level, shares and
// bounds test.
void GridAreaModifierManager::ChangeGridCellValues(const GridAreaModifierData& modifier, const GridAreaData& area,
                                                   Direction direction) {
  const Ref<Tessarel>& tessarel = area.currentOccupiedTessarel;
  const Ref<GridModifierSO>& definition = modifier.gridModifierSO;
  // The area's own level, which need not be the active one.
  const int level = tessarel ? tessarel->GetVerticalGridIndexOf(area.currentOccupiedGrid) : -1;
  // A missing tessarel, a negative index or a missing definition ends the call before the event,
  // so listeners hear nothing.
  if (level < 0 || !definition) return;
  const CellPositionList& cells = *area.currentOccupiedCellPositionList;
  // Has one share per entry, at the same index as in cells. Entries outside the grid count too, so
  // the fall-off keeps its shape where an area hangs over the edge.
  const std::vector<float> changes = CalculateCellValues(modifier.modifierValueChangeAmount, definition->minimumValue,
                                                         modifier.enableValueFallOff, cells);
  const float amount = modifier.modifierValueChangeAmount;
  const float minimum = definition->minimumValue, maximum = definition->maximumValue;
  // Serves twice: it marks the cells already done and becomes the report sent with the event.
  std::map<Int2, float> values;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Int2 cell = cells[i];
    // A cell that several sample points fall into changes once, by its first entry's share.
    if (values.contains(cell) || !tessarel->IsWithinGridBounds(cell, level)) continue;
    GridCellData data = tessarel->GetCellData(cell, level);
    const float value = data.GetCustomModifierValue(definition);
    const std::optional<float> changed =
        direction == Direction::Apply
            ? ChangedValue(modifier.valueChangeType, value, changes[i], amount, minimum, maximum)
            : RestoredValue(modifier.valueChangeType, value, changes[i], amount, minimum, maximum);
    // No value means the cell cannot be restored; it is left untouched and stays out of the
    // report.
    if (!changed) continue;
    // The change is made on the local data, and SetCellData then hands it back to the tessarel.
    data.GetCustomModifierData()[definition] = *changed;
    tessarel->SetCellData(cell, level, data);
    values[cell] = *changed;
  }
  // Raised even if no cell changed, with an empty map. The loop wrote a single level;
  // affectAllVerticalGrids is merely passed on to the listeners.
  if (const auto* event = managerUpdated.Peek()) {
    (*event)(definition, values, tessarel, area.currentOccupiedGrid, area.affectAllVerticalGrids);
  }
}

// The arithmetic.

std::vector<float> GridAreaModifierManager::CalculateCellValues(float amount, float minimumValue,
                                                                bool enableValueFallOff, std::span<const Int2> cells) {
  // Without fall-off the full amount goes to each entry.
  std::vector<float> changes(cells.size(), amount);
  if (!enableValueFallOff) return changes;
  const Int2 centre = CalculateCenter(cells);
  const float maxDistance = CalculateMaxDistance(centre, cells);
  // Every entry at the middle: the whole area is its middle.
  if (!(maxDistance > 0)) return changes;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const float distance =
        std::hypot(static_cast<float>(cells[i].x - centre.x), static_cast<float>(cells[i].y - centre.y));
    // Falls in a straight line from the amount at the centre to minimumValue at the farthest
    // entry. For x from 0 to 4 in one row, amount 10 and minimum 0, the centre is 2 and the shares
    // are 0, 5, 10, 5, 0. An amount below the minimum rises outwards instead: -4 with minimum 0
    // ends at 0.
    changes[i] = amount - distance / maxDistance * (amount - minimumValue);
  }
  return changes;
}

// Averages the entries in whole cells, with repeated cells weighing more. Division drops the
// fraction towards zero: x values 0, 1, 2, 3 sum to 6 and give 1. The sums are 64-bit so that
// large coordinates do not overflow, and an empty list returns early to avoid dividing by zero.
Int2 GridAreaModifierManager::CalculateCenter(std::span<const Int2> cells) {
  if (cells.empty()) return {};
  std::int64_t x = 0, y = 0;
  for (const Int2 cell : cells) {
    x += cell.x;
    y += cell.y;
  }
  // Made signed, since an unsigned count would turn a negative sum into a huge number.
  const auto count = static_cast<std::int64_t>(cells.size());
  return {static_cast<std::int32_t>(x / count), static_cast<std::int32_t>(y / count)};
}

// Gives 0 for an empty list or when all entries lie at the centre, which CalculateCellValues tests
// before it divides.
float GridAreaModifierManager::CalculateMaxDistance(Int2 centre, std::span<const Int2> cells) {
  float largest = 0;
  for (const Int2 cell : cells) {
    largest =
        std::max(largest, std::hypot(static_cast<float>(cell.x - centre.x), static_cast<float>(cell.y - centre.y)));
  }
  return largest;
}

// Works out a cell's new value, then limits it. With limits 0 to 10, a value of 3 and a share of
// 5, Fixed gives 5 and Addition gives 8; Multiplication by an amount of 4 gives 12, which is held
// at 10.
float GridAreaModifierManager::ChangedValue(ValueChangeType type, float value, float change, float amount,
                                            float minimumValue, float maximumValue) {
  switch (type) {
    case ValueChangeType::Fixed: value = change; break;
    case ValueChangeType::Addition: value += change; break;
    // The fall-off plays no part in a multiplication.
    case ValueChangeType::Multiplication: value *= amount; break;
  }
  return Clamped(value, minimumValue, maximumValue);
}

// Reverses the arithmetic of ChangedValue and limits the result again. An addition of 5 that took
// 3 to 8 goes back to 3, and a multiplication by 2 that took 4 to 8 goes back to 4, provided
// neither step hit a limit.
std::optional<float> GridAreaModifierManager::RestoredValue(ValueChangeType type, float value, float change,
                                                            float amount, float minimumValue, float maximumValue) {
  switch (type) {
    // A fixed value is taken back by subtracting it, not by restoring what the cell held before.
    case ValueChangeType::Fixed:
    // For Fixed, a share of 5 on a cell holding 5 leaves 0, which then rises to the minimum if
    // that is higher.
    case ValueChangeType::Addition: value -= change; break;
    case ValueChangeType::Multiplication:
      // Nothing of a multiplication by 0 can be taken back.
      if (amount == 0) return std::nullopt;
      value /= amount;
      break;
  }
  return Clamped(value, minimumValue, maximumValue);
}

}  // namespace velkor
