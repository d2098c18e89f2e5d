/*
 * Keeps a drag's copies in step with its target cells by difference, so that a copy whose cell
 * stays a target is not made anew. A fill rewrites the target list; RemoveInvalidGhostObjects then
 * drops the copies outside it, and AddValidGhostObjects makes those that are lacking. Removal has
 * to come first, because it frees covered cells that new copies may need. The visual and root maps
 * share their keys, and the occupied set holds what those copies cover.
 */
#include "game/placement/previews/drag_preview.h"

#include <algorithm>
#include <cstdlib>

#include "engine/scene/scene_object.h"

namespace velkor {

bool DragPreview::TryGetGhostObjectVisualDictionary(std::map<Int2, Ref<SceneObject>>& visuals) const {
  visuals = ghostTransformVisualDictionary;
  return !visuals.empty();
}

void DragPreview::StartBoxPlacement() {
  boxPlacementHolderObject = SceneObject::Create(BOX_PLACEMENT_HOLDER_NAME);
  ClearSpawnedObjects();
}

void DragPreview::ClearBoxPlacementCells() {
  boxPlacementCellPositionSet.clear();
  _boxPlacementCellLookup.clear();
}

bool DragPreview::AddCell(Int2 cell) {
  if (_boxPlacementCellLookup.insert(cell).second) boxPlacementCellPositionSet.push_back(cell);
  return true;
}

bool DragPreview::FillWireShape(GridObjectPlacementType shape, Int2 start, Int2 end, bool onlyEnds) {
  const int minX = std::min(start.x, end.x), maxX = std::max(start.x, end.x);
  const int minY = std::min(start.y, end.y), maxY = std::max(start.y, end.y);
  // A tie runs along x, as the placement lays it.
  const bool alongX =
      std::abs(static_cast<long long>(end.x) - start.x) >= std::abs(static_cast<long long>(end.y) - start.y);
  switch (shape) {
    case GridObjectPlacementType::WireBoxPlacement:
      if (onlyEnds) {
        for (const Int2 cell : {Int2{minX, minY}, Int2{maxX, minY}, Int2{minX, maxY}, Int2{maxX, maxY}}) AddCell(cell);
        return true;
      }
      for (int x = minX; x <= maxX; ++x) {
        AddCell({x, minY});
        AddCell({x, maxY});
      }
      // The rows above already hold the corners, so the columns leave them out. From (0, 0) to (3,
      // 2) the rows give 8 cells and this loop 2 more, both at y = 1.
      for (int y = minY + 1; y <= maxY - 1; ++y) {
        AddCell({minX, y});
        AddCell({maxX, y});
      }
      return true;
    case GridObjectPlacementType::FourDirectionWirePlacement:
      if (onlyEnds) {
        AddCell(alongX ? Int2{minX, start.y} : Int2{start.x, minY});
        AddCell(alongX ? Int2{maxX, start.y} : Int2{start.x, maxY});
      } else if (alongX) {
        for (int x = minX; x <= maxX; ++x) AddCell({x, start.y});
      } else {
        for (int y = minY; y <= maxY; ++y) AddCell({start.x, y});
      }
      return true;
    case GridObjectPlacementType::LShapedPlacement:
      if (onlyEnds) {
        for (const Int2 cell : {start, alongX ? Int2{end.x, start.y} : Int2{start.x, end.y}, end}) AddCell(cell);
      } else if (alongX) {
        // Each leg is walked from the start's side, not from the smaller coordinate, because
        // earlier targets win when covers overlap. The bend belongs to both legs, and AddCell
        // keeps it once.
        Walk(start.x, end.x, [&](int x) { return AddCell({x, start.y}); });
        Walk(start.y, end.y, [&](int y) { return AddCell({end.x, y}); });
      } else {
        Walk(start.y, end.y, [&](int y) { return AddCell({start.x, y}); });
        Walk(start.x, end.x, [&](int x) { return AddCell({x, end.y}); });
      }
      return true;
    case GridObjectPlacementType::SinglePlacement:
    case GridObjectPlacementType::PaintPlacement:
    case GridObjectPlacementType::BoxPlacement: break;
  }
  return false;
}

void DragPreview::RemoveInvalidGhostObjects(const Cover& cover) {
  std::vector<Int2> cells;
  cells.reserve(ghostTransformVisualDictionary.size());
  for (const auto& [cell, visual] : ghostTransformVisualDictionary) cells.push_back(cell);
  // Works on a copy of the keys, since erasing from the map while iterating over it would
  // invalidate the iterator.
  for (const Int2 cell : cells) {
    if (_boxPlacementCellLookup.contains(cell)) continue;
    if (const auto root = parentObjectDictionary.find(cell); root != parentObjectDictionary.end() && root->second) {
      Destroy(root->second);
    }
    ghostTransformVisualDictionary.erase(cell);
    parentObjectDictionary.erase(cell);
    // The cover is worked out afresh, so `cover` has to give the same cells as when the copy was
    // made, or some stay occupied.
    for (const Int2 covered : cover(cell)) occupiedCellsSet.erase(covered);
  }
}

void DragPreview::AddValidGhostObjects(const Cover& cover, const MakeCopy& make) {
  for (const Int2 cell : boxPlacementCellPositionSet) {
    if (ghostTransformVisualDictionary.contains(cell)) continue;
    const std::vector<Int2> covered = cover(cell);
    // With a footprint two cells wide on targets 0 to 3 of a row, cell 0 covers 0 and 1, cell 1 is
    // skipped, and cell 2 gets the next copy.
    if (occupiedCellsSet.contains(cell) ||
        std::any_of(covered.begin(), covered.end(), [&](Int2 c) { return occupiedCellsSet.contains(c); })) {
      continue;
    }
    Ref<SceneObject> root;
    const Ref<SceneObject> visual = make(cell, root);
    // A copy that could not be made leaves no trace, so the next call tries its cell again.
    if (!visual) continue;
    ghostTransformVisualDictionary[cell] = visual;
    parentObjectDictionary[cell] = root;
    occupiedCellsSet.insert(covered.begin(), covered.end());
  }
}

void DragPreview::EndBoxPlacement() {
  if (boxPlacementHolderObject) Destroy(boxPlacementHolderObject);
  boxPlacementHolderObject = {};
  ClearPlacementData();
}

void DragPreview::ClearPlacementData() {
  ghostTransformVisualDictionary.clear();
  parentObjectDictionary.clear();
  ClearBoxPlacementCells();
  occupiedCellsSet.clear();
}

}  // namespace velkor
