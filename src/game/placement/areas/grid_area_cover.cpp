/*
 * Keeps, for each cover component, the shared records of the areas it lists, and turns those
 * records into placement answers and cell tints. A cover gathers records from the areas' two
 * static events, copies its settings into one shared data object and raises it to a manager, which
 * registers it. Queries then walk the registry down to the cell lists that the areas themselves
 * keep current, so no cells are copied here. Tinting must follow registration and precede removal,
 * because it looks the cover up in the registry.
 */
#include "game/placement/areas/grid_area_cover.h"

#include "game/placement/grid/tessarel.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {
namespace {

bool Holds(const CellPositionList& cells, Int2 cell) {
  return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// Removes the first match only, which is enough for the tinted list because SetCellsColor never
// adds a cell twice; a cell that is absent is ignored.
void Forget(CellPositionList& cells, Int2 cell) {
  if (const auto found = std::find(cells.begin(), cells.end(), cell); found != cells.end()) cells.erase(found);
}

/// The level's index in its grid system, for the grid system's tint operations; -1 for a level it no longer has.
int LevelIndex(const Ref<Tessarel>& tessarel, const GridLevel* level) {
  return tessarel && level ? tessarel->GetVerticalGridIndexOf(level) : -1;
}

}  // namespace

CoveredNeighbours CellsToCover(Int2 cell) { return {{cell}, 1}; }

// For cell (3, 4), North gives (3, 4) and (3, 5), the two cells that share that edge. A value
// outside the four directions falls through to the cell alone.
CoveredNeighbours CellsToCover(Int2 cell, EdgeObjectCellDirection direction) {
  const auto [x, y] = cell;
  switch (direction) {
    case EdgeObjectCellDirection::North: return {{cell, Int2{x, y + 1}}, 2};
    case EdgeObjectCellDirection::East: return {{cell, Int2{x + 1, y}}, 2};
    case EdgeObjectCellDirection::South: return {{cell, Int2{x, y - 1}}, 2};
    case EdgeObjectCellDirection::West: return {{cell, Int2{x - 1, y}}, 2};
  }
  return CellsToCover(cell);
}

// Goes around the corner that four cells share: NorthEast of (3, 4) gives (3, 4), (3, 5), (4, 5)
// and (4, 4).
CoveredNeighbours CellsToCover(Int2 cell, CornerObjectCellDirection direction) {
  const auto [x, y] = cell;
  switch (direction) {
    case CornerObjectCellDirection::NorthEast: return {{cell, Int2{x, y + 1}, Int2{x + 1, y + 1}, Int2{x + 1, y}}, 4};
    case CornerObjectCellDirection::SouthEast: return {{cell, Int2{x + 1, y}, Int2{x + 1, y - 1}, Int2{x, y - 1}}, 4};
    case CornerObjectCellDirection::SouthWest: return {{cell, Int2{x, y - 1}, Int2{x - 1, y - 1}, Int2{x - 1, y}}, 4};
    case CornerObjectCellDirection::NorthWest: return {{cell, Int2{x - 1, y}, Int2{x - 1, y + 1}, Int2{x, y + 1}}, 4};
  }
  return CellsToCover(cell);
}

// The cover.

void GridAreaCover::Describe(Fields& fields) { VELKOR_FIELDS(fields, gridAreaList, changeBlockedCellColor); }

void GridAreaCover::Start() {
  if (const Ref<BuildableObject> placed = Node().GetComponentInParent<BuildableObject>()) {
    isInstantiatedByGhostObject = placed->GetIsInstantiatedByGhostObject();
  }
  _started = true;
  // Leaving before the record exists is what keeps a preview's copy inert: it connects to no
  // event, and the enable and disable paths both test `_data` before they announce.
  if (isInstantiatedByGhostObject) return;
  _data = std::make_shared<GridAreaCoverData>();
  // Both connections last until OnDestroy, not OnDisable, so a disabled cover goes on collecting
  // records and settings. The handlers capture `this`, so they must be disconnected before the
  // component is gone.
  _areaInitialized =
      GridArea::OnGridAreaInitialized().Connect([this](Ref<GridArea> area, std::shared_ptr<GridAreaData> record) {
        OnGridAreaInitialized(area, std::move(record));
      });
  _areaUpdated = GridArea::OnGridAreaUpdated().Connect([this](Ref<GridArea> area) { OnGridAreaUpdated(area); });
  // Areas that announced themselves before this started are taken as they stand.
  for (const Ref<GridArea>& area : gridAreaList) {
    if (area && area->GetGridAreaData() && area->GetOccupiedTessarel()) {
      InitializeGridAreaData(area, area->GetGridAreaData());
    }
  }
}

void GridAreaCover::OnEnable() { StartTask(LateOnEnable()); }

Task<> GridAreaCover::LateOnEnable() {
  // Waiting until the end of the frame gives Start a chance to create `_data` when the component
  // is enabled for the first time. The cover may also be disabled again during the wait, hence the
  // second check after it.
  co_await EndOfFrame();
  if (_data && IsActiveAndEnabled()) RaiseInitialized();
}

void GridAreaCover::OnDisable() {
  if (_data) RaiseDisabled();
}

void GridAreaCover::OnDestroy() {
  _areaInitialized.Disconnect();
  _areaUpdated.Disconnect();
}

void GridAreaCover::OnGridAreaInitialized(Ref<GridArea> gridArea, std::shared_ptr<GridAreaData> gridAreaData) {
  InitializeGridAreaData(gridArea, std::move(gridAreaData));
}

void GridAreaCover::InitializeGridAreaData(const Ref<GridArea>& gridArea, std::shared_ptr<GridAreaData> gridAreaData) {
  GridAreaRecords& records = *_data->GridAreaDataDictionary;
  // The same area can arrive both through the event and through the loop in Start; a second entry
  // would have its cells painted and searched twice.
  const bool known =
      std::any_of(records.begin(), records.end(), [&](const auto& entry) { return entry.first == gridArea; });
  if (Lists(gridArea) && !known && gridAreaData) records.emplace_back(gridArea, std::move(gridAreaData));
  // Runs even when the area is not listed, because the event reaches every cover. The repeated
  // announcement adds nothing to the registry, as the manager keeps one entry per cover.
  PopulateCoverData();
  // A disabled one keeps its records, to announce them when it is enabled again, but announces nothing meanwhile.
  if (IsActiveAndEnabled()) RaiseInitialized();
}

void GridAreaCover::OnGridAreaUpdated(Ref<GridArea> gridArea) {
  // The event is shared by all areas, so updates from those this cover doesn't list are dropped
  // here. No record needs replacing, since the area writes its new cells into the one already
  // held.
  if (!Lists(gridArea)) return;
  PopulateCoverData();
  if (IsActiveAndEnabled()) RaiseUpdated();
}

// Fills in the one setting the base class owns and leaves the rest to the derived class. The
// manager holds this same object, so it sees the new values without being handed them again.
void GridAreaCover::PopulateCoverData() {
  _data->changeBlockedCellColor = changeBlockedCellColor;
  PopulateCoverage(*_data);
}

bool GridAreaCover::Lists(const Ref<GridArea>& gridArea) const {
  return gridArea && std::find(gridAreaList.begin(), gridAreaList.end(), gridArea) != gridAreaList.end();
}

// The manager.

const GridAreaCoverData* GridAreaCoverManager::Find(const Ref<GridAreaCover>& cover) const {
  for (const auto& [registered, data] : _registry) {
    if (registered == cover) return data.get();
  }
  return nullptr;
}

void GridAreaCoverManager::HandleInitialized(Ref<GridAreaCover> cover, std::shared_ptr<GridAreaCoverData> data) {
  // A later record for one already registered is ignored: it is the same shared record.
  if (!cover || !data) return;
  // Registration comes before the tint because CalculateCellsColors finds the data through the
  // registry and does nothing for a cover it can't find.
  if (!Find(cover)) _registry.emplace_back(cover, std::move(data));
  CalculateCellsColors(cover, false);
}

void GridAreaCoverManager::HandleUpdated(Ref<GridAreaCover> cover) { CalculateCellsColors(cover, false); }

void GridAreaCoverManager::HandleDisabled(Ref<GridAreaCover> cover) {
  // The cells are cleared while the cover is still registered; after the erase its data could no
  // longer be found. AfterCoverRemoved comes last, so that its repaint leaves out the cover that
  // has gone.
  CalculateCellsColors(cover, true);
  // Also sweeps out entries whose cover reference has become empty, which the loops elsewhere only
  // skip.
  std::erase_if(_registry, [&](const Registration& entry) { return entry.first == cover || !entry.first; });
  AfterCoverRemoved();
}

void GridAreaCoverManager::RepaintRegistered() {
  for (const auto& [cover, data] : _registry) {
    if (!cover || !data->changeBlockedCellColor) continue;
    for (const auto& [area, record] : *data->GridAreaDataDictionary) {
      if (!record->currentOccupiedTessarel) continue;
      SetCellsColor(record->currentOccupiedTessarel,
                    LevelIndex(record->currentOccupiedTessarel, record->currentOccupiedGrid),
                    record->affectAllVerticalGrids, *record->currentOccupiedCellPositionList, data->highlightColor);
    }
  }
}

// Queries.

template <class CoverTest>
bool GridAreaCoverManager::AnyAreaHolds(const Ref<Tessarel>& tessarel, const GridLevel& level,
                                        std::span<const Int2> cells, const CoverTest& covers) const {
  for (const auto& [cover, data] : _registry) {
    if (!cover || !covers(*data)) continue;
    for (const auto& [area, record] : *data->GridAreaDataDictionary) {
      // Only on the level nearest to the area, whatever it tints.
      if (record->currentOccupiedTessarel != tessarel || record->currentOccupiedGrid != &level) continue;
      const CellPositionList& covered = *record->currentOccupiedCellPositionList;
      // One area has to hold all the cells by itself. If one area holds (3, 4) and another (3, 5),
      // the edge between them is not covered, even when both belong to the same cover.
      if (std::all_of(cells.begin(), cells.end(), [&](Int2 cell) { return Holds(covered, cell); })) return true;
    }
  }
  return false;
}

bool GridAreaCoverManager::IsGridObjectCovered(const Ref<Tessarel>& tessarel, const GridLevel& level,
                                               const Ref<BuildableGridObjectSO>& definition, Int2 cell) const {
  // Without this test a missing definition would count as covered by any cover whose `all` flag is
  // set, since Covers checks that flag first.
  if (!definition) return false;
  // The span points into the temporary that CellsToCover returns, which lives until the end of
  // this whole expression. Storing the span in a local first would leave it dangling.
  return AnyAreaHolds(tessarel, level, CellsToCover(cell).Cells(), [&](const GridAreaCoverData& data) {
    return data.gridObjects.Covers(definition, definition->buildableGridObjectCategorySO);
  });
}

bool GridAreaCoverManager::IsEdgeObjectCovered(const Ref<Tessarel>& tessarel, const GridLevel& level,
                                               const Ref<BuildableEdgeObjectSO>& definition, Int2 cell,
                                               EdgeObjectCellDirection direction) const {
  if (!definition) return false;
  // The north edge of (3, 4) is covered only where a single area holds both (3, 4) and (3, 5).
  return AnyAreaHolds(tessarel, level, CellsToCover(cell, direction).Cells(), [&](const GridAreaCoverData& data) {
    return data.edgeObjects.Covers(definition, definition->buildableEdgeObjectCategorySO);
  });
}

bool GridAreaCoverManager::IsCornerObjectCovered(const Ref<Tessarel>& tessarel, const GridLevel& level,
                                                 const Ref<BuildableCornerObjectSO>& definition, Int2 cell,
                                                 CornerObjectCellDirection direction) const {
  if (!definition) return false;
  // All four cells around the corner must lie in a single area; three of them are not enough.
  return AnyAreaHolds(tessarel, level, CellsToCover(cell, direction).Cells(), [&](const GridAreaCoverData& data) {
    return data.cornerObjects.Covers(definition, definition->buildableCornerObjectCategorySO);
  });
}

bool GridAreaCoverManager::IsFreeObjectCovered(const Ref<Tessarel>& tessarel, const GridLevel& level,
                                               const Ref<BuildableFreeObjectSO>& definition, Int2 cell) const {
  if (!definition) return false;
  return AnyAreaHolds(tessarel, level, CellsToCover(cell).Cells(), [&](const GridAreaCoverData& data) {
    return data.freeObjects.Covers(definition, definition->buildableFreeObjectCategorySO);
  });
}

// Tints.

void GridAreaCoverManager::CalculateCellsColors(const Ref<GridAreaCover>& cover, bool isCalledFromOnDisable) {
  const GridAreaCoverData* data = Find(cover);
  if (!data || !data->changeBlockedCellColor) return;
  for (const auto& [area, record] : *data->GridAreaDataDictionary) {
    const Ref<Tessarel>& tessarel = record->currentOccupiedTessarel;
    if (!tessarel) continue;
    const int level = LevelIndex(tessarel, record->currentOccupiedGrid);
    // A departing cover only gives up its current cells. The record's change triggers are left as
    // they are, and nothing is tinted afterwards.
    if (isCalledFromOnDisable) {
      SetGeneratedTextureCellsToDefault(tessarel, level, record->affectAllVerticalGrids,
                                        *record->currentOccupiedCellPositionList);
      continue;
    }
    // What the area left behind first, so that a cell in both lists ends up tinted.
    ResetCellsColor(*record);
    SetCellsColor(tessarel, level, record->affectAllVerticalGrids, *record->currentOccupiedCellPositionList,
                  data->highlightColor);
  }
}

void GridAreaCoverManager::ResetCellsColor(GridAreaData& area) {
  const Ref<Tessarel>& current = area.currentOccupiedTessarel;
  // Returning here leaves both triggers raised, so the cells of an earlier level or grid system
  // can still be cleared by a later repaint.
  if (!current || !current->GetIsDisplayObjectGrid()) return;
  const bool all = area.affectAllVerticalGrids;
  SetGeneratedTextureCellsToDefault(current, LevelIndex(current, area.currentOccupiedGrid), all,
                                    *area.previousOccupiedCellPositionList);
  // The area has moved to another level, so the full cell list from the old level is cleared there
  // as well. Lowering the trigger makes this happen once per change rather than on every repaint.
  if (area.currentOccupiedGrid != area.previousOccupiedGrid && area.currentGridChangedDynamicTrigger) {
    area.currentGridChangedDynamicTrigger = false;
    SetGeneratedTextureCellsToDefault(current, LevelIndex(current, area.previousOccupiedGrid), all,
                                      *area.previousGridAllOccupiedCellPositionList);
  }
  const Ref<Tessarel>& previous = area.previousOccupiedTessarel;
  // Handles a move to another grid system, where the old level has to be looked up in the system
  // it belonged to. On an area's first grid system `previous` may be empty; LevelIndex and the
  // reset both accept that and do nothing.
  if (previous != current && area.currentTessarelChangedDynamicTrigger) {
    area.currentTessarelChangedDynamicTrigger = false;
    SetGeneratedTextureCellsToDefault(previous, LevelIndex(previous, area.previousOccupiedGrid), all,
                                      *area.previousGridAllOccupiedCellPositionList);
  }
}

void GridAreaCoverManager::SetCellsColor(const Ref<Tessarel>& tessarel, int levelIndex, bool affectAllVerticalGrids,
                                         const CellPositionList& cells, Color color) {
  // An index of -1 means the level is not in this grid system. That only matters when a single
  // level is painted; with `affectAllVerticalGrids` set the work goes ahead.
  if (!tessarel || !tessarel->GetIsDisplayObjectGrid() || (levelIndex < 0 && !affectAllVerticalGrids)) return;
  for (const Int2 cell : cells) {
    if (IsWinningTint(cell)) continue;
    tessarel->SetRuntimeObjectGridGeneratedTextureCellColor(cell, color, affectAllVerticalGrids, levelIndex);
    // An area's list may repeat a cell and several covers may tint the same one, so each cell is
    // recorded once. Forget relies on this when it erases a single entry.
    if (!Holds(_tintedCells, cell)) _tintedCells.push_back(cell);
  }
}

void GridAreaCoverManager::SetGeneratedTextureCellsToDefault(const Ref<Tessarel>& tessarel, int levelIndex,
                                                             bool affectAllVerticalGrids,
                                                             const CellPositionList& cells) {
  if (!tessarel || !tessarel->GetIsDisplayObjectGrid() || (levelIndex < 0 && !affectAllVerticalGrids)) return;
  for (const Int2 cell : cells) {
    // A cell that the other manager's tint has won keeps its colour, even when the cover that let
    // it go belongs to this manager.
    if (IsWinningTint(cell)) continue;
    tessarel->SetRuntimeObjectGridGeneratedTextureCellToDefault(cell, affectAllVerticalGrids, levelIndex);
    Forget(_tintedCells, cell);
  }
}

// With no winning list, the default, this is false for every cell and nothing is held back.
bool GridAreaCoverManager::IsWinningTint(Int2 cell) const {
  const CellPositionList* winning = WinningTints();
  return winning && Holds(*winning, cell);
}

}  // namespace velkor
