#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "game/placement/grid/grid_types.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/previews/drag_preview.h"

namespace velkor {

class GridManager;
class PlanarTessarel;
class Tessarel;

/// Shows where a corner object would go: one copy at the cell corner nearest the pointer, turned by the definition's
/// rotation type and tinted by whether the grid system would take it there; during a drag, one copy at the same
/// corner of every cell of the shape. An edge definition that brings its own corner object shows that one too, beside
/// the edge's preview. The object grid's mask follows this preview for edges as well.
class BuildableCornerObjectGhost final : public DragPreview {
 public:
  void Describe(Fields& fields) { PlacementPreview::Describe(fields); }

  /// Whether the grid system would take the object at `corner` of `cell` (a drag's copy), or under the pointer.
  bool IsVisualObjectPlaceable(bool isBoxPlacementVisual, Int2 cell, CornerObjectCellDirection corner);
  bool IsActiveBuildableCornerObjectSOPlacementTypeOneOfTheBoxPlacementTypes() const {
    return activeBuildableCornerObjectSOPlacementType >= CornerObjectPlacementType::BoxPlacement;
  }

 private:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override { StopListening(); }
  std::optional<DragEnds> DragUnderWay() const override;
  void ListenToPlacements(GridManager& hub) override;

  void UpdateActiveBuildableObjects();
  void RefreshGhostObjectVisual();
  void UpdateVisualMaterials() override;
  Ref<Material> DetermineMaterialBasedOnPlacement();
  Ref<Material> DetermineMaterialBasedOnBoxPlacement(Int2 cell, CornerObjectCellDirection corner);
  void UpdateMultipleVisualMaterials();
  void UpdateGhostObjectPosition();
  void UpdateGhostObjectRotation();
  /// The turn that the definition's rotation type gives the active rotation, in degrees.
  float GetParentRotation() const;
  Quat TurnOf(float degrees) const { return PlaneTurn(PlaneOf(activeTessarel), degrees, 1); }

  void UpdateBoxPlacement();
  void FinalizeBoxPlacement();
  void FillBoxPlacementCells(Int2 start, Int2 end);
  void UpdateBoxPlacementVisuals();
  void UpdateGhostObjectsRotation();
  /// The corner of the drag's start cell nearest to where it started, which every copy of the drag takes.
  CornerObjectCellDirection BoxPlacementCorner(Vec3& offset) const;
  float GetAdjustedHeight(Vec3 cellWorldPosition, Vec3 offset) const;
  Ref<SceneObject> InstantiateVisualAtCell(Vec3 cellWorldPosition, Vec3 offset, float height, Ref<SceneObject>& root);

  // NOLINTBEGIN(readability-identifier-naming): the names that the record gives these
  Ref<Tessarel> activeTessarel;
  Ref<GridManager> gridManager;
  /// The corner definition shown: an edge definition's own corner object when it brings one.
  Ref<BuildableCornerObjectSO> activeBuildableObjectSO;
  std::optional<RandomPrefabs> activeBuildableObjectSORandomPrefab;
  CornerObjectPlacementType activeBuildableCornerObjectSOPlacementType = CornerObjectPlacementType::SinglePlacement;
  Vec3 boxPlacementStartPosition;
  Vec3 boxPlacementEndPosition;
  // NOLINTEND(readability-identifier-naming)
};

}  // namespace velkor
