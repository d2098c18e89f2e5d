#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "game/placement/areas/grid_area.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableCornerObjectCategorySO;
class BuildableCornerObjectSO;
class BuildableEdgeObjectCategorySO;
class BuildableEdgeObjectSO;
class BuildableFreeObjectCategorySO;
class BuildableFreeObjectSO;
class BuildableGridObjectCategorySO;
class BuildableGridObjectSO;
class GridLevel;
class Tessarel;

// Area disablers and area enablers are twins: a disabler blocks chosen objects on the cells of the areas it lists, an
// enabler allows them there even where a disabler blocks. Everything they share lives here; the two components and
// their managers differ only in their names and in which tint wins.

/// What a disabler or enabler covers of one kind of placed object: every object of the kind, those of listed
/// categories, or listed definitions. Categories and definitions are compared by identity.
template <class Definition, class Category>
struct KindCoverage {
  bool all = false;
  std::vector<Ref<Category>> categories;
  std::vector<Ref<Definition>> definitions;

  bool Covers(const Ref<Definition>& definition, const Ref<Category>& category) const {
    if (all) return true;
    if (category && std::find(categories.begin(), categories.end(), category) != categories.end()) return true;
    return definition && std::find(definitions.begin(), definitions.end(), definition) != definitions.end();
  }
};

/// The records of the listed areas that have announced themselves, in the order they did.
using GridAreaRecords = std::vector<std::pair<Ref<GridArea>, std::shared_ptr<GridAreaData>>>;

/// What a disabler or enabler announces to its manager. It shares the component's own map of area records, so the
/// manager sees every area as soon as it is announced; the rest is copied from the settings whenever an area
/// announces itself.
struct GridAreaCoverData {
  std::shared_ptr<GridAreaRecords> GridAreaDataDictionary = std::make_shared<GridAreaRecords>();
  KindCoverage<BuildableGridObjectSO, BuildableGridObjectCategorySO> gridObjects;
  KindCoverage<BuildableEdgeObjectSO, BuildableEdgeObjectCategorySO> edgeObjects;
  KindCoverage<BuildableCornerObjectSO, BuildableCornerObjectCategorySO> cornerObjects;
  KindCoverage<BuildableFreeObjectSO, BuildableFreeObjectCategorySO> freeObjects;
  bool changeBlockedCellColor = false;  ///< tint the covered cells
  Color highlightColor{0, 0, 0, 0};
};
using GridAreaDisablerData = GridAreaCoverData;
using GridAreaEnablerData = GridAreaCoverData;

/// The cells, besides its own, that one area must cover for an edge or a corner of a cell to count as covered: the
/// cell across the edge, or the three others around the corner. x+1 is east and y+1 north.
struct CoveredNeighbours {
  std::array<Int2, 4> cells{};
  int count = 0;

  std::span<const Int2> Cells() const { return {cells.data(), static_cast<std::size_t>(count)}; }
};
/// The cell itself.
CoveredNeighbours CellsToCover(Int2 cell);
CoveredNeighbours CellsToCover(Int2 cell, EdgeObjectCellDirection direction);
CoveredNeighbours CellsToCover(Int2 cell, CornerObjectCellDirection direction);

/// The part that disablers and enablers share: they keep the records of the areas they list, copy their settings into
/// the record they announce, and announce it when they come up, whenever one of their areas changes, and when they go.
/// One on a placement preview's copy stays inert, so a preview never blocks or allows anything.
class GridAreaCover : public Component {
 public:
  std::vector<Ref<GridArea>> gridAreaList;  ///< the areas that make up its shape
  bool changeBlockedCellColor = false;      ///< tint the covered cells on the object grid

  void Describe(Fields& fields);

  bool GetIsInstantiatedByGhostObject() const { return isInstantiatedByGhostObject; }
  /// None while inert or before it starts.
  const std::shared_ptr<GridAreaCoverData>& GetData() const { return _data; }

 protected:
  GridAreaCover() = default;

  /// Its own settings, copied into the record.
  virtual void PopulateCoverage(GridAreaCoverData& data) const = 0;
  virtual void RaiseInitialized() = 0;
  virtual void RaiseUpdated() = 0;
  virtual void RaiseDisabled() = 0;

  // NOLINTNEXTLINE(readability-identifier-naming)
  bool isInstantiatedByGhostObject = false;

 private:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnGridAreaInitialized(Ref<GridArea> gridArea, std::shared_ptr<GridAreaData> gridAreaData);
  void OnGridAreaUpdated(Ref<GridArea> gridArea);
  void InitializeGridAreaData(const Ref<GridArea>& gridArea, std::shared_ptr<GridAreaData> gridAreaData);
  void PopulateCoverData();
  bool Lists(const Ref<GridArea>& gridArea) const;
  Task<> LateOnEnable();

  std::shared_ptr<GridAreaCoverData> _data;
  Connection _areaInitialized;
  Connection _areaUpdated;
  bool _started = false;
};

/// The part that the disabler and enabler managers share: a registry of what announced itself, the placement queries
/// of the grid systems, and the tint of the covered cells on the grid systems' object grids. A disabler or enabler
/// that is disabled or destroyed leaves the registry: its cells are blocked or allowed no longer and lose its tint.
class GridAreaCoverManager : public Component {
 public:
  void Describe(Fields&) {}

  bool IsGridObjectCovered(const Ref<Tessarel>& tessarel, const GridLevel& level,
                           const Ref<BuildableGridObjectSO>& definition, Int2 cell) const;
  bool IsEdgeObjectCovered(const Ref<Tessarel>& tessarel, const GridLevel& level,
                           const Ref<BuildableEdgeObjectSO>& definition, Int2 cell,
                           EdgeObjectCellDirection direction) const;
  bool IsCornerObjectCovered(const Ref<Tessarel>& tessarel, const GridLevel& level,
                             const Ref<BuildableCornerObjectSO>& definition, Int2 cell,
                             CornerObjectCellDirection direction) const;
  bool IsFreeObjectCovered(const Ref<Tessarel>& tessarel, const GridLevel& level,
                           const Ref<BuildableFreeObjectSO>& definition, Int2 cell) const;

  /// The cells its covers have tinted and not yet returned to the default colour.
  const CellPositionList& GetTintedCells() const { return _tintedCells; }
  /// Paints every registered cover's current cells again, over cells that another cover has just let go.
  void RepaintRegistered();
  bool IsRegistered(const Ref<GridAreaCover>& cover) const { return Find(cover) != nullptr; }

 protected:
  GridAreaCoverManager() = default;

  void HandleInitialized(Ref<GridAreaCover> cover, std::shared_ptr<GridAreaCoverData> data);
  void HandleUpdated(Ref<GridAreaCover> cover);
  void HandleDisabled(Ref<GridAreaCover> cover);
  /// Recolours one registered cover's areas: back to default when it goes, else its previous cells back to default
  /// and its current ones tinted.
  void CalculateCellsColors(const Ref<GridAreaCover>& cover, bool isCalledFromOnDisable);

  /// Cells whose tint is another manager's and wins over this one's; none when this one's wins.
  virtual const CellPositionList* WinningTints() const { return nullptr; }
  /// After a cover has gone and its cells returned to the default colour.
  virtual void AfterCoverRemoved() { RepaintRegistered(); }

 private:
  using Registration = std::pair<Ref<GridAreaCover>, std::shared_ptr<GridAreaCoverData>>;

  const GridAreaCoverData* Find(const Ref<GridAreaCover>& cover) const;
  /// Whether some registered, living cover that `covers` accepts has one area on the level that holds every cell.
  template <class CoverTest>
  bool AnyAreaHolds(const Ref<Tessarel>& tessarel, const GridLevel& level, std::span<const Int2> cells,
                    const CoverTest& covers) const;
  void ResetCellsColor(GridAreaData& area);
  void SetCellsColor(const Ref<Tessarel>& tessarel, int levelIndex, bool affectAllVerticalGrids,
                     const CellPositionList& cells, Color color);
  void SetGeneratedTextureCellsToDefault(const Ref<Tessarel>& tessarel, int levelIndex, bool affectAllVerticalGrids,
                                         const CellPositionList& cells);
  bool IsWinningTint(Int2 cell) const;

  std::vector<Registration> _registry;
  CellPositionList _tintedCells;
};

}  // namespace velkor
