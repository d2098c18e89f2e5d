#include "game/placement/previews/drag_preview.h"

#include <algorithm>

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

void DragPreview::RemoveInvalidGhostObjects(const Cover& cover) {
  std::vector<Int2> cells;
  for (const auto& [cell, visual] : ghostTransformVisualDictionary) cells.push_back(cell);
  for (const Int2 cell : cells) {
    if (_boxPlacementCellLookup.contains(cell)) continue;
    if (const auto root = parentObjectDictionary.find(cell); root != parentObjectDictionary.end() && root->second) {
      Destroy(root->second);
    }
    ghostTransformVisualDictionary.erase(cell);
    parentObjectDictionary.erase(cell);
    for (const Int2 covered : cover(cell)) occupiedCellsSet.erase(covered);
  }
}

void DragPreview::AddValidGhostObjects(const Cover& cover, const MakeCopy& make) {
  for (const Int2 cell : boxPlacementCellPositionSet) {
    if (ghostTransformVisualDictionary.contains(cell)) continue;
    const std::vector<Int2> covered = cover(cell);
    if (occupiedCellsSet.contains(cell) ||
        std::any_of(covered.begin(), covered.end(), [&](Int2 c) { return occupiedCellsSet.contains(c); })) {
      continue;
    }
    Ref<SceneObject> root;
    const Ref<SceneObject> visual = make(cell, root);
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
