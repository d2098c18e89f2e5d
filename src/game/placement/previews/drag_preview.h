#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "game/placement/grid/grid_types.h"
#include "game/placement/previews/placement_preview.h"

namespace velkor {

/// A preview whose drag shows a copy on each of its target cells, all under one holder: the grid-object and
/// corner-object previews. A copy covers cells (a grid object its footprint, a corner object its own cell), and a
/// target cell whose copy would cover a covered cell gets none, so that the cells filled first keep theirs.
class DragPreview : public PlacementPreview {
 public:
  bool TryGetGhostObjectVisualDictionary(std::map<Int2, Ref<SceneObject>>& visuals) const;
  /// The drag's target cells, in the order in which they were filled.
  const std::vector<Int2>& GetBoxPlacementCells() const { return boxPlacementCellPositionSet; }
  /// The cells that the drag's copies cover.
  const std::set<Int2>& GetOccupiedCells() const { return occupiedCellsSet; }

 protected:
  /// The cells that a copy on a cell covers.
  using Cover = std::function<std::vector<Int2>(Int2 cell)>;
  /// A copy for a cell, handing back the root that takes it away again.
  using MakeCopy = std::function<Ref<SceneObject>(Int2 cell, Ref<SceneObject>& root)>;

  DragPreview() = default;

  /// A new holder for the drag's copies, and the single copy gone.
  void StartBoxPlacement();
  void ClearBoxPlacementCells();
  /// A target cell, each once; always true, so that a fill goes on.
  bool AddCell(Int2 cell);
  /// The target cells of the wire shapes, which both previews' drags fill alike: a wire box's outline, or its four
  /// corners; a four-direction wire's line from the start, or its two ends; an L's two legs, or their three ends. False
  /// for a type that is none of them.
  bool FillWireShape(GridObjectPlacementType shape, Int2 start, Int2 end, bool spawnOnlyAtEndPoints);
  /// `from` to `to` inclusive, a step of one at a time towards `to`; stops when `step` says so.
  template <class Step>
  static bool Walk(int from, int to, Step step) {
    const int delta = to >= from ? 1 : -1;
    for (int i = from;; i += delta) {
      if (!step(i)) return false;
      if (i == to) return true;
    }
  }
  /// Takes away the copies of the cells that are no longer targets, and what they covered.
  void RemoveInvalidGhostObjects(const Cover& cover);
  /// Makes the copies of the target cells that have none and whose cover is free, in the order of the targets.
  void AddValidGhostObjects(const Cover& cover, const MakeCopy& make);
  /// The holder with every copy gone, and the drag forgotten.
  void EndBoxPlacement();
  void ClearPlacementData();

  std::set<Int2> occupiedCellsSet;
  std::map<Int2, Ref<SceneObject>> ghostTransformVisualDictionary;
  std::map<Int2, Ref<SceneObject>> parentObjectDictionary;  ///< the root of each copy
  std::vector<Int2> boxPlacementCellPositionSet;            ///< each cell once, in the order it came

 private:
  std::set<Int2> _boxPlacementCellLookup;  ///< the same cells, to look up
};

}  // namespace velkor
