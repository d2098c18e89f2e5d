#pragma once

#include <optional>

#include "game/placement/grid/grid_types.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/previews/placement_preview.h"

namespace velkor {

class GridManager;
class PlanarTessarel;
class Tessarel;

/// Shows where an edge object would go: one copy at the cell corner nearest the pointer, turned to the grid system's
/// edge direction, moved to its far end when flipped, and tinted by whether the grid system would take it there. A
/// drag that spans more than one cell shows nothing; the grid system lays those edges itself.
class BuildableEdgeObjectGhost final : public PlacementPreview {
 public:
  void Describe(Fields& fields) { PlacementPreview::Describe(fields); }

  /// Whether the grid system would take the edge where the pointer is.
  bool IsVisualObjectPlaceable();
  bool IsBoxPlacementStartAndEndCellsAreTheSame();
  bool IsActiveBuildableEdgeObjectSOPlacementTypeOneOfTheBoxPlacementTypes() const {
    return activeBuildableEdgeObjectSOPlacementType >= EdgeObjectPlacementType::WireBoxPlacement;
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
  void UpdateVisualMaterials() override { UpdateSingleVisualMaterial(); }
  void UpdateSingleVisualMaterial();
  Ref<Material> DetermineMaterialBasedOnPlacement();
  void UpdateGhostObjectSinglePlacementPosition();
  void UpdateGhostObjectSinglePlacementRotation();
  /// The snapped corner, moved to the edge's far end when it is flipped.
  Vec3 CalculateSnappingPosition(PlanarTessarel& planar);
  /// Whether a drag now spans more than one cell.
  bool SpansCells();

  // NOLINTBEGIN(readability-identifier-naming): the names that the record gives these
  Ref<Tessarel> activeTessarel;
  Ref<GridManager> gridManager;
  Ref<BuildableEdgeObjectSO> activeBuildableObjectSO;
  std::optional<RandomPrefabs> activeBuildableObjectSORandomPrefab;
  EdgeObjectPlacementType activeBuildableEdgeObjectSOPlacementType = EdgeObjectPlacementType::SinglePlacement;
  Vec3 boxPlacementStartPosition;
  Vec3 boxPlacementEndPosition;
  // NOLINTEND(readability-identifier-naming)
};

}  // namespace velkor
