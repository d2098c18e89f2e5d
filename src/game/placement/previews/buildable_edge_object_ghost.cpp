/*
 * Previews the active edge object as a single copy that starts at the cell corner nearest the
 * pointer and runs in the active direction. Notices from the hub store the definition, the
 * placement type and the ends of a drag, and LateUpdate moves and turns the copy from them and
 * from the tessarel's current rotation and flip. Once a drag reaches from one cell into another
 * the single copy is no longer shown or moved, and the drag is described to others by its two
 * ends. The tint comes from a placement test over all the cells that the edge touches.
 */
#include "game/placement/previews/buildable_edge_object_ghost.h"

#include "engine/scene/scene_object.h"
#include "game/placement/grid/corner_cells.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/planar_tessarel.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {

void BuildableEdgeObjectGhost::Start() {
  ListenToHub(gridManager, activeTessarel, [this] { UpdateActiveBuildableObjects(); });
}

void BuildableEdgeObjectGhost::ListenToPlacements(GridManager& hub) {
  KeepConnection(hub.OnEdgeObjectBoxPlacementStarted.Connect(
      [this](Ref<Tessarel>, Vec3 startPosition, EdgeObjectPlacementType placementType) {
        boxPlacementStartPosition = startPosition;
        activeBuildableEdgeObjectSOPlacementType = placementType;
        RefreshGhostObjectVisual();
      }));
  // Only the end is stored here. LateUpdate and DragUnderWay read it when they run.
  KeepConnection(hub.OnEdgeObjectBoxPlacementUpdated.Connect(
      [this](Ref<Tessarel>, Vec3 endPosition) { boxPlacementEndPosition = endPosition; }));
  // Both ends are set to the same point, so they fall in one cell and SpansCells is false. The
  // refresh can therefore bring the single copy back even when the type read from the tessarel is
  // a box type.
  const auto ended = [this](Ref<Tessarel> tessarel) {
    if (tessarel) activeBuildableEdgeObjectSOPlacementType = tessarel->GetActiveBuildableEdgeObjectSOPlacementType();
    boxPlacementStartPosition = {};
    boxPlacementEndPosition = {};
    RefreshGhostObjectVisual();
  };
  KeepConnection(hub.OnEdgeObjectBoxPlacementFinalized.Connect(ended));
  KeepConnection(hub.OnEdgeObjectBoxPlacementCancelled.Connect(ended));
}

void BuildableEdgeObjectGhost::UpdateActiveBuildableObjects() {
  if (!activeTessarel) return;
  // The cast gives null for a definition that is not an edge object, and the refresh then shows
  // nothing.
  activeBuildableObjectSO = activeTessarel->GetActiveBuildableObjectSO().As<BuildableEdgeObjectSO>();
  activeBuildableObjectSORandomPrefab = activeTessarel->GetActiveBuildableObjectSORandomPrefab();
  RefreshGhostObjectVisual();
}

// Compares cells, not points, so small pointer movements inside the start cell do not count as a
// span. Without a tessarel the answer is false, which is why callers test for one themselves.
bool BuildableEdgeObjectGhost::IsBoxPlacementStartAndEndCellsAreTheSame() {
  return activeTessarel && activeTessarel->GetActiveGridCellPosition(boxPlacementStartPosition) ==
                               activeTessarel->GetActiveGridCellPosition(boxPlacementEndPosition);
}

bool BuildableEdgeObjectGhost::SpansCells() {
  return IsActiveBuildableEdgeObjectSOPlacementTypeOneOfTheBoxPlacementTypes() &&
         !IsBoxPlacementStartAndEndCellsAreTheSame();
}

void BuildableEdgeObjectGhost::RefreshGhostObjectVisual() {
  ClearSpawnedObjects();
  // A drag kept within one cell still shows the single copy.
  if (SpansCells() || !activeTessarel || activeTessarel->GetActiveGridMode() != GridMode::BuildMode) return;
  if (activeBuildableObjectSO && activeBuildableObjectSORandomPrefab) {
    ShowSingleVisual(*activeBuildableObjectSO, *activeBuildableObjectSORandomPrefab);
  }
}

void BuildableEdgeObjectGhost::Update() {
  if (IsListening() && activeTessarel) KeepSingleVisualToBuildMode(*activeTessarel);
}

void BuildableEdgeObjectGhost::LateUpdate() {
  if (!IsListening() || !activeTessarel || !activeBuildableObjectSO) return;
  // The tessarel is asked again instead of relying on the stored definition, so the copy stops
  // following the pointer as soon as the active object is no longer an edge.
  const auto definition = activeTessarel->GetActiveBuildableObjectSO().As<BuildableEdgeObjectSO>();
  if (!definition || activeTessarel->GetActiveGridMode() != GridMode::BuildMode) return;
  if (MouseInteractionUtilities::IsMousePointerOverUI()) return;
  // The definition's own shape, where the building of the copy reads the shape that the notices reported.
  if (definition->placementType >= EdgeObjectPlacementType::WireBoxPlacement &&
      !IsBoxPlacementStartAndEndCellsAreTheSame()) {
    return;
  }
  UpdateGhostObjectSinglePlacementPosition();
  UpdateGhostObjectSinglePlacementRotation();
}

// Gives the point where the copy's origin goes. Unflipped, that is the snapped corner. Flipped, it
// is the far end of the edge: with a length of 2 cells and a cell size of 1.5 the point moves 3
// units along the direction, and the extra half turn in the rotation step makes the copy run back
// to the corner, over the same cells. The caller must have checked the definition and the hub.
Vec3 BuildableEdgeObjectGhost::CalculateSnappingPosition(PlanarTessarel& planar) {
  CornerObjectCellDirection corner = CornerObjectCellDirection::SouthWest;
  const Vec3 point = SnapToNearestCorner(planar, SurfaceSnapping::Of(*activeBuildableObjectSO), *gridManager, corner);
  if (!planar.GetActiveBuildableEdgeObjectFlipped() || !activeBuildableObjectSORandomPrefab) return point;
  const float c = planar.GetCellSize();
  const auto length = static_cast<float>(
      activeBuildableObjectSO->GetObjectLengthRelativeToCellSize(c, *activeBuildableObjectSORandomPrefab));
  // To its far end: its run towards its direction.
  return point + grid_plane::Towards(planar.Plane(), planar.GetActiveBuildableEdgeObjectRotation(), length * c);
}

void BuildableEdgeObjectGhost::UpdateGhostObjectSinglePlacementPosition() {
  const auto planar = activeTessarel.As<PlanarTessarel>();
  if (!planar || !gridManager) return;
  const Vec3 target =
      LevelCorrected(CalculateSnappingPosition(*planar), *activeBuildableObjectSO, *planar, planar->Plane());
  MoveTowards(target);
}

void BuildableEdgeObjectGhost::UpdateGhostObjectSinglePlacementRotation() {
  auto angle = static_cast<float>(
      BuildableEdgeObjectSO::GetRotationAngle(activeTessarel->GetActiveBuildableEdgeObjectRotation()));
  // The half turn belongs with the shift in CalculateSnappingPosition; one without the other would
  // put the copy on the wrong stretch. A direction of 90 degrees becomes 270.
  if (activeTessarel->GetActiveBuildableEdgeObjectFlipped()) angle += 180;
  // The sign is -1 here, where the corner preview passes 1, so equal angles turn the two kinds in
  // opposite senses.
  const Quat target = PlaneTurn(PlaneOf(activeTessarel), angle, -1);
  TurnTowards(target);
}

// Whether the grid system would take it, and its tint.

bool BuildableEdgeObjectGhost::IsVisualObjectPlaceable() {
  const auto planar = activeTessarel.As<PlanarTessarel>();
  // Without the means to judge, the answer is yes and the copy takes the placeable tint.
  if (!planar || !activeBuildableObjectSO || !activeBuildableObjectSORandomPrefab || !gridManager) return true;
  const BuildableEdgeObjectSO& definition = *activeBuildableObjectSO;
  // The test starts from the pointer's own point, not from the copy's position, which may still be
  // on its way to the target.
  const Vec3 pointer = PointAtGrid(planar->Plane(), definition.customSurfaceLayerMask, *gridManager).position;
  const Int2 cell = planar->GetActiveGridCellPosition(pointer);
  CornerObjectCellDirection corner = CornerObjectCellDirection::SouthWest;
  planar->GetClosestCorner(pointer, planar->GetActiveGridCellWorldPosition(cell), corner);
  const float c = planar->GetCellSize();
  // Maps each cell along the edge to the side of it on which the edge lies. The flip is not passed
  // in, because a flipped edge covers the same stretch from its other end.
  const EdgeCellMap covered = corner_cells::EdgeObjectCells(
      cell, corner, planar->GetActiveBuildableEdgeObjectRotation(),
      definition.GetObjectLengthRelativeToCellSize(c, *activeBuildableObjectSORandomPrefab));
  // As the grid system judges it: an edge on the rim has its outer row off the grid, but no row may run past it.
  if (!corner_cells::EdgeLiesOnLevel(covered,
                                     [&](Int2 covering) { return planar->IsWithinActiveGridBounds(covering); })) {
    return false;
  }
  for (const auto& [covering, side] : covered) {
    // Cells of the outer row have no place on the grid, so there are no occupants to look up for
    // them.
    if (!planar->IsWithinActiveGridBounds(covering)) continue;
    GridCellData data = planar->GetActiveGridCellData(covering);
    const auto& objects = data.GetBuildableEdgeObjectData(side);
    // Occupants are kept by side and category, so an edge object of another category on the same
    // side does not block this one.
    const auto found = objects.find(definition.buildableEdgeObjectCategorySO);
    if (found != objects.end() && !OccupantGivesWay(*planar, *gridManager, found->second)) return false;
  }
  GridLevel* level = planar->GetActiveGrid();
  // The areas are asked about every covered cell, those off the grid included, and one refusal
  // rejects the whole edge. Without an active level this loop refuses nothing.
  for (const auto& [covering, side] : covered) {
    if (level &&
        !AllowedByAreas(
            *planar, definition,
            [&] {
              return planar->IsEdgeObjectEnabledByGridAreaEnablers(*level, activeBuildableObjectSO, covering, side);
            },
            [&] {
              return planar->IsEdgeObjectDisabledByGridAreaDisablers(*level, activeBuildableObjectSO, covering, side);
            })) {
      return false;
    }
  }
  // Reach comes last and is measured from the pointer's point, not from the middle or the far end
  // of the edge.
  return WithinReach(*planar, *gridManager, pointer);
}

Ref<Material> BuildableEdgeObjectGhost::DetermineMaterialBasedOnPlacement() {
  return activeBuildableObjectSO ? GetPlacementMaterial(*activeBuildableObjectSO, IsVisualObjectPlaceable())
                                 : Ref<Material>();
}

// Does nothing without a copy or a definition, and a null material leaves the copy's present look
// alone.
void BuildableEdgeObjectGhost::UpdateSingleVisualMaterial() {
  if (!ghostTransformVisual || !activeBuildableObjectSO) return;
  if (const Ref<Material> material = DetermineMaterialBasedOnPlacement()) {
    ApplyMaterial(*ghostTransformVisual, material, activeBuildableObjectSO->excludedMaterialChangeLayers);
  }
}

// What the object grid's mask reads.

std::optional<PlacementPreview::DragEnds> BuildableEdgeObjectGhost::DragUnderWay() const {
  // A drag with a box type is reported even while it stays within one cell, although the single
  // copy is still allowed then; SpansCells is the stricter test.
  if (!IsActiveBuildableEdgeObjectSOPlacementTypeOneOfTheBoxPlacementTypes() || !activeTessarel) return std::nullopt;
  return DragEnds{boxPlacementStartPosition, boxPlacementEndPosition, activeTessarel->GetCellSize()};
}

}  // namespace velkor
