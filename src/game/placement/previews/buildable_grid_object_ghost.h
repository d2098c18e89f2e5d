#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/base/signal.h"
#include "game/placement/grid/grid_plane.h"
#include "game/placement/grid/grid_types.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/previews/drag_preview.h"

namespace velkor {

class GridManager;
class Tessarel;

/// Shows where a grid object would go: one copy under the pointer, snapped to the cells, set on the surfaces below it,
/// eased towards its spot and tinted by whether it may go there; during a drag, one copy on every cell of the shape
/// instead. It follows the hub's notices and places nothing itself.
class BuildableGridObjectGhost final : public DragPreview {
 public:
  void Describe(Fields& fields) { PlacementPreview::Describe(fields); }

  /// Whether the object may go where its copy stands: under the pointer, or on `cell` for a drag's copy.
  bool IsVisualObjectPlaceable(bool isBoxPlacementVisual, Int2 cell);

 private:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override { StopListening(); }
  std::optional<DragEnds> DragUnderWay() const override;
  void ListenToPlacements(GridManager& hub) override;

  void UpdateActiveBuildableObjects();
  void RefreshGhostObjectVisual();
  /// The parent's local spot that puts the visual at the middle of a footprint whose corner is the root's.
  void PositionParentTransform(SceneObject& parent, const SceneObject& visual) const;
  void UpdateVisualMaterials() override;
  void UpdateSingleVisualMaterial();
  void UpdateMultipleVisualMaterials();
  void UpdateGhostObjectPosition();
  void UpdateGhostObjectRotation();
  Quat TargetRotation() const;
  /// Where the pointer is, on the first surface or grid that it meets.
  Vec3 PointerPosition() const;
  /// What both planes' targets start from: the cell under the pointer and the turn of the footprint in it.
  struct PointedCell {
    float cellSize;
    FourDirectionalRotation rotation;
    Int2 offset;    ///< from the cell to the pivot's corner of the turned footprint, in cells
    Vec3 firstHit;  ///< where the pointer met the first surface or grid
    Vec3 corner;    ///< the cell's minimum corner
    Int2 size;      ///< of the footprint unturned, in cells
  };
  PointedCell GetPointedCell(const RandomPrefabs& entry) const;
  Vec3 CalculateSnappingPositionXZ(const PointedCell& pointed) const;
  Vec3 CalculateSnappingPositionXY(const PointedCell& pointed) const;
  float SnappingHeight(float height, float gridHeight) const;

  void UpdateBoxPlacement();
  void FinalizeBoxPlacement();
  void FillBoxPlacementCells(Int2 start, Int2 end);
  void FillBox(Int2 start, Int2 end);
  float GetAdjustedHeight(Vec3 cellWorldPosition) const;
  Ref<SceneObject> InstantiateVisualAtCell(Vec3 cellWorldPosition, float height, Ref<SceneObject>& root);
  std::vector<Int2> FootprintOf(Int2 origin) const;
  bool IsMultiPlacement() const {
    return activeBuildableGridObjectSOPlacementType >= GridObjectPlacementType::BoxPlacement;
  }
  int Layer() const { return GhostLayerOf(ghostObjectLayer); }
  LayerMask ExcludedLayers() const;

  // NOLINTBEGIN(readability-identifier-naming): the names that the record gives these
  Ref<Tessarel> activeTessarel;
  Ref<GridManager> gridManager;
  Ref<BuildableGridObjectSO> activeBuildableObjectSO;
  std::optional<RandomPrefabs> activeBuildableObjectSORandomPrefab;
  GridObjectPlacementType activeBuildableGridObjectSOPlacementType = GridObjectPlacementType::SinglePlacement;
  Vec3 boxPlacementStartPosition;
  Vec3 boxPlacementEndPosition;
  // NOLINTEND(readability-identifier-naming)
};

}  // namespace velkor
