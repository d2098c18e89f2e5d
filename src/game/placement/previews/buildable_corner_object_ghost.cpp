/*
 * Previews the active corner object before it is placed, as one copy that follows the pointer or
 * as a set of copies while a box or wire shape is dragged. Notices from the hub store the
 * definition, the placement type and the two ends of a drag; the stored type then decides which of
 * the two forms is shown. The single copy is moved and turned in LateUpdate, while the drag's
 * copies are worked out afresh from the two ends at each update notice. Both forms take their tint
 * from the same placement test, which checks bounds, occupants, areas and reach in that order.
 */
#include "game/placement/previews/buildable_corner_object_ghost.h"

#include "engine/physics/physics.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/corner_cells.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/placement_shapes.h"
#include "game/placement/grid/planar_tessarel.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {
namespace {

constexpr float PROBE_DISTANCE = 1000;  // metres in front of the corner that a height probe starts from

}  // namespace

void BuildableCornerObjectGhost::Start() {
  ListenToHub(gridManager, activeTessarel, [this] { UpdateActiveBuildableObjects(); });
}

// The start handler stores the position and the type before it calls StartBoxPlacement, because
// DragUnderWay and the single copy's refresh both read them. The type comes from the notice here,
// not from the tessarel.
void BuildableCornerObjectGhost::ListenToPlacements(GridManager& hub) {
  KeepConnection(hub.OnCornerObjectBoxPlacementStarted.Connect(
      [this](Ref<Tessarel>, Vec3 startPosition, CornerObjectPlacementType placementType) {
        boxPlacementStartPosition = startPosition;
        activeBuildableCornerObjectSOPlacementType = placementType;
        StartBoxPlacement();
      }));
  KeepConnection(hub.OnCornerObjectBoxPlacementUpdated.Connect([this](Ref<Tessarel>, Vec3 endPosition) {
    boxPlacementEndPosition = endPosition;
    UpdateBoxPlacement();
  }));
  // Finalizing and cancelling end a drag in the same way. The type is read back from the tessarel
  // before FinalizeBoxPlacement, whose refresh shows no single copy while the stored type is still
  // a box type. Without a tessarel the last reported type stays.
  const auto ended = [this](Ref<Tessarel> tessarel) {
    if (tessarel)
      activeBuildableCornerObjectSOPlacementType = tessarel->GetActiveBuildableCornerObjectSOPlacementType();
    FinalizeBoxPlacement();
  };
  KeepConnection(hub.OnCornerObjectBoxPlacementFinalized.Connect(ended));
  KeepConnection(hub.OnCornerObjectBoxPlacementCancelled.Connect(ended));
}

// An edge definition that merges with a corner object is replaced here by that corner object, and
// its prefab then comes from the secondary slot, as the primary one belongs to the edge. For any
// other definition that is not a corner object the cast gives null, so the refresh shows nothing.
void BuildableCornerObjectGhost::UpdateActiveBuildableObjects() {
  if (!activeTessarel) return;
  const Ref<BuildableObjectSO> active = activeTessarel->GetActiveBuildableObjectSO();
  if (const auto edge = active.As<BuildableEdgeObjectSO>();
      edge && edge->mergeWithBuildableCornerObject && edge->buildableCornerObjectSO) {
    activeBuildableObjectSO = edge->buildableCornerObjectSO;
    activeBuildableObjectSORandomPrefab = activeTessarel->GetActiveSecondaryBuildableObjectSORandomPrefab();
  } else {
    activeBuildableObjectSO = active.As<BuildableCornerObjectSO>();
    activeBuildableObjectSORandomPrefab = activeTessarel->GetActiveBuildableObjectSORandomPrefab();
  }
  RefreshGhostObjectVisual();
}

// The single copy.

void BuildableCornerObjectGhost::RefreshGhostObjectVisual() {
  // Clearing comes before the checks, so it also happens on the paths that show no new copy.
  ClearSpawnedObjects();
  if (IsActiveBuildableCornerObjectSOPlacementTypeOneOfTheBoxPlacementTypes() || !activeTessarel ||
      activeTessarel->GetActiveGridMode() != GridMode::BuildMode) {
    return;
  }
  if (activeBuildableObjectSO && activeBuildableObjectSORandomPrefab) {
    ShowSingleVisual(*activeBuildableObjectSO, *activeBuildableObjectSORandomPrefab);
  }
}

void BuildableCornerObjectGhost::Update() {
  if (IsListening() && activeTessarel) KeepSingleVisualToBuildMode(*activeTessarel);
}

// The checks here are also the preconditions of the two steps below: UpdateGhostObjectPosition
// dereferences the definition without testing it again. Over the UI neither step runs, so the copy
// gets no new target from a pointer that is busy with a panel.
void BuildableCornerObjectGhost::LateUpdate() {
  if (!IsListening() || !activeTessarel || !activeBuildableObjectSO) return;
  if (activeTessarel->GetActiveGridMode() != GridMode::BuildMode) return;
  if (MouseInteractionUtilities::IsMousePointerOverUI()) return;
  UpdateGhostObjectPosition();
  UpdateGhostObjectRotation();
}

void BuildableCornerObjectGhost::UpdateGhostObjectPosition() {
  const auto planar = activeTessarel.As<PlanarTessarel>();
  if (!planar || !gridManager) return;
  CornerObjectCellDirection corner = CornerObjectCellDirection::SouthWest;
  // The point is snapped to a corner first and corrected for the vertical level after that. The
  // corner's name is filled in along the way, but only the point matters for the position.
  const Vec3 target =
      LevelCorrected(SnapToNearestCorner(*planar, SurfaceSnapping::Of(*activeBuildableObjectSO), *gridManager, corner),
                     *activeBuildableObjectSO, *planar, planar->Plane());
  MoveTowards(target);
}

// Four and eight directional rotations are enum values that the definition class turns into
// degrees, while a free rotation is already an angle and is used as it is. Without a tessarel or a
// definition the angle is 0.
float BuildableCornerObjectGhost::GetParentRotation() const {
  if (!activeTessarel || !activeBuildableObjectSO) return 0;
  switch (activeBuildableObjectSO->rotationType) {
    case CornerObjectRotationType::FourDirectionalRotation:
      return static_cast<float>(BuildableCornerObjectSO::GetFourDirectionalRotationAngle(
          activeTessarel->GetActiveBuildableCornerObjectFourDirectionalRotation()));
    case CornerObjectRotationType::EightDirectionalRotation:
      return static_cast<float>(BuildableCornerObjectSO::GetEightDirectionalRotationAngle(
          activeTessarel->GetActiveBuildableCornerObjectEightDirectionalRotation()));
    case CornerObjectRotationType::FreeRotation: return activeTessarel->GetActiveBuildableCornerObjectFreeRotation();
  }
  return 0;
}

void BuildableCornerObjectGhost::UpdateGhostObjectRotation() { TurnTowards(TurnOf(GetParentRotation())); }

// Whether the grid system would take it, and its tint.

bool BuildableCornerObjectGhost::IsVisualObjectPlaceable(bool isBoxPlacementVisual, Int2 cell,
                                                         CornerObjectCellDirection corner) {
  const auto planar = activeTessarel.As<PlanarTessarel>();
  // With nothing to judge by, the answer is yes, so the copy takes the tint of a placeable object.
  if (!planar || !activeBuildableObjectSO || !gridManager) return true;
  const BuildableCornerObjectSO& definition = *activeBuildableObjectSO;
  Vec3 position;
  // A drag's copy is judged at the cell and corner passed in. For the single copy both are worked
  // out from the pointer instead, so the values that its caller passes don't matter.
  if (isBoxPlacementVisual) {
    position = planar->GetActiveGridCellWorldPosition(cell);
  } else {
    position = PointAtGrid(planar->Plane(), definition.customSurfaceLayerMask, *gridManager).position;
    cell = planar->GetActiveGridCellPosition(position);
    planar->GetClosestCorner(position, planar->GetActiveGridCellWorldPosition(cell), corner);
  }
  // One corner point is shared by neighbouring cells, and each knows it by another corner name.
  // The map pairs every such cell with its own name for the point, so that an object recorded
  // under any of them is found.
  const CornerCellMap sharing = corner_cells::CornerObjectCells(cell, corner);
  // A rim corner has cells off the grid: one inside is enough.
  bool anyInside = false;
  for (const auto& [shared, point] : sharing) {
    if (!planar->IsWithinActiveGridBounds(shared)) continue;
    anyInside = true;
    GridCellData data = planar->GetActiveGridCellData(shared);
    const auto& objects = data.GetBuildableCornerObjectData(point);
    // Occupants are kept by category, so only an object of the same category can block the corner,
    // and then only if it does not give way.
    const auto found = objects.find(definition.buildableCornerObjectCategorySO);
    if (found != objects.end() && !OccupantGivesWay(*planar, *gridManager, found->second)) return false;
  }
  if (!anyInside) return false;
  // Unlike the occupant loop, this one also asks about sharing cells outside the bounds, and a
  // single refusal is enough to reject the corner. Without an active grid level the areas are not
  // consulted.
  if (GridLevel* level = planar->GetActiveGrid()) {
    for (const auto& [shared, point] : sharing) {
      const bool allowed = AllowedByAreas(
          *planar, definition,
          [&] {
            return planar->IsCornerObjectEnabledByGridAreaEnablers(*level, activeBuildableObjectSO, shared, point);
          },
          [&] {
            return planar->IsCornerObjectDisabledByGridAreaDisablers(*level, activeBuildableObjectSO, shared, point);
          });
      if (!allowed) return false;
    }
  }
  // Reach is measured from the pointer's point for the single copy, but from the cell's world
  // position, without the corner offset, for a drag's copy.
  return WithinReach(*planar, *gridManager, position);
}

// The definition must be set, which UpdateVisualMaterials checks before it gets here. The empty
// cell and corner are placeholders that the test replaces with those under the pointer.
Ref<Material> BuildableCornerObjectGhost::DetermineMaterialBasedOnPlacement() {
  return GetPlacementMaterial(*activeBuildableObjectSO, IsVisualObjectPlaceable(false, {}, {}));
}

Ref<Material> BuildableCornerObjectGhost::DetermineMaterialBasedOnBoxPlacement(Int2 cell,
                                                                               CornerObjectCellDirection corner) {
  return GetPlacementMaterial(*activeBuildableObjectSO, IsVisualObjectPlaceable(true, cell, corner));
}

void BuildableCornerObjectGhost::UpdateVisualMaterials() {
  if (!activeBuildableObjectSO) return;
  if (ghostTransformVisual) {
    // A null material means no change of tint, so the copy keeps what it wears.
    if (const Ref<Material> material = DetermineMaterialBasedOnPlacement()) {
      ApplyMaterial(*ghostTransformVisual, material, activeBuildableObjectSO->excludedMaterialChangeLayers);
    }
  }
  UpdateMultipleVisualMaterials();
}

void BuildableCornerObjectGhost::UpdateMultipleVisualMaterials() {
  if (ghostTransformVisualDictionary.empty()) return;
  Vec3 offset;
  // The corner depends only on where the drag started, so it is worked out once and serves all the
  // copies.
  const CornerObjectCellDirection corner = BoxPlacementCorner(offset);
  for (const auto& [cell, visual] : ghostTransformVisualDictionary) {
    const Ref<Material> material = DetermineMaterialBasedOnBoxPlacement(cell, corner);
    if (!material) return;
    if (visual) ApplyMaterial(*visual, material, activeBuildableObjectSO->excludedMaterialChangeLayers);
  }
}

// A drag's copies.

void BuildableCornerObjectGhost::UpdateBoxPlacement() {
  if (!activeTessarel || !activeBuildableObjectSO) return;
  const Int2 start = activeTessarel->GetActiveGridCellPosition(boxPlacementStartPosition);
  const Int2 end = activeTessarel->GetActiveGridCellPosition(boxPlacementEndPosition);
  // The cell set is rebuilt from nothing on each update, so a drag that shrinks loses the cells it
  // no longer covers. The visuals are then matched to the new set.
  ClearBoxPlacementCells();
  FillBoxPlacementCells(start, end);
  UpdateBoxPlacementVisuals();
}

// A filled box is laid out here and the other shapes go to FillWireShape. For a drag from (3, 1)
// to (1, 2) the order is (1, 1), (1, 2), (2, 1), (2, 2), (3, 1), (3, 2), and a cap of 4 stops it
// after (2, 2). Without a hub the cap is 0 and no cell is added.
void BuildableCornerObjectGhost::FillBoxPlacementCells(Int2 start, Int2 end) {
  if (activeBuildableCornerObjectSOPlacementType == CornerObjectPlacementType::BoxPlacement) {
    // Column by column whichever way the drag ran, up to the hub's cap.
    const int cap = gridManager ? gridManager->GetMaxBoxPlacementObjects() : 0;
    for (int x = std::min(start.x, end.x); x <= std::max(start.x, end.x); ++x) {
      for (int y = std::min(start.y, end.y); y <= std::max(start.y, end.y); ++y) {
        if (static_cast<int>(boxPlacementCellPositionSet.size()) >= cap) return;
        AddCell({x, y});
      }
    }
    return;
  }
  FillWireShape(placement_shapes::ShapeOf(activeBuildableCornerObjectSOPlacementType), start, end,
                activeBuildableObjectSO->spawnOnlyAtEndPoints);
}

// Gives the corner as its result and the way from the cell's position to that corner in `offset`.
// If the tessarel is not a planar one, they stay at SouthWest and zero.
CornerObjectCellDirection BuildableCornerObjectGhost::BoxPlacementCorner(Vec3& offset) const {
  CornerObjectCellDirection corner = CornerObjectCellDirection::SouthWest;
  offset = {};
  if (const auto planar = activeTessarel.As<PlanarTessarel>()) {
    offset = planar->GetBuildableCornerObjectOffsetForBoxPlacementTypes(
        planar->GetActiveGridCellPosition(boxPlacementStartPosition), boxPlacementStartPosition, corner);
  }
  return corner;
}

void BuildableCornerObjectGhost::UpdateBoxPlacementVisuals() {
  // A corner object covers only its own cell.
  const auto own = [](Int2 cell) { return std::vector<Int2>{cell}; };
  RemoveInvalidGhostObjects(own);
  Vec3 offset;
  BoxPlacementCorner(offset);
  AddValidGhostObjects(own, [&](Int2 cell, Ref<SceneObject>& root) {
    const Vec3 world = activeTessarel->GetActiveGridCellWorldPosition(cell);
    return InstantiateVisualAtCell(world, offset, GetAdjustedHeight(world, offset), root);
  });
  // New copies are turned as they are made; this pass is for those kept from earlier updates,
  // which would otherwise hold an old rotation.
  UpdateGhostObjectsRotation();
}

void BuildableCornerObjectGhost::UpdateGhostObjectsRotation() {
  const Quat turn = TurnOf(GetParentRotation());
  for (const auto& [cell, visual] : ghostTransformVisualDictionary) {
    // The turn goes on the visual's parent, so that the visual's own local rotation is kept.
    if (visual && visual->Parent()) visual->Parent()->SetLocalRotation(turn);
  }
}

// Height is y on the XZ plane and z on the other. Without custom surface layers it is the cell's
// own height; otherwise a ray looks for the surface at the corner, and a miss falls back to the
// cell's height.
float BuildableCornerObjectGhost::GetAdjustedHeight(Vec3 w, Vec3 offset) const {
  const BuildableCornerObjectSO& definition = *activeBuildableObjectSO;
  const bool ground = PlaneOf(activeTessarel) == GridPlane::XZ;
  if (definition.customSurfaceLayerMask.bits == 0) return ground ? w.y : w.z;
  const LayerMask layers =
      definition.customSurfaceLayerMask | (gridManager ? gridManager->gridSystemLayerMask : LayerMask{});
  // A definition that rises with the vertical grids gains the height of the levels below: index 2
  // with a level height of 3 gives 6. It is added to y on the ground plane and subtracted from z
  // on the other, in both cases back against the ray.
  const float levelOffset =
      definition.raiseObjectWithVerticalGrids
          ? static_cast<float>(activeTessarel->GetActiveVerticalGridIndex()) * activeTessarel->GetVerticalGridHeight()
          : 0;
  const Vec3 corner = w + offset;
  if (ground) {
    // For a corner at y = 2 the ray starts at y = 1002 and runs down, so surfaces above the cell
    // are met as well.
    const auto hit = Physics::Raycast({corner + Vec3{0, PROBE_DISTANCE, 0}, {0, -1, 0}}, INF, {.layers = layers});
    return hit ? SurfaceSnapping::Of(definition)
                     .Height(*activeTessarel, hit->point.y + levelOffset, activeTessarel->Position().y)
               : w.y;
  }
  const auto hit = Physics::Raycast({corner - Vec3{0, 0, PROBE_DISTANCE}, {0, 0, 1}}, INF, {.layers = layers});
  return hit ? SurfaceSnapping::Of(definition)
                   .Height(*activeTessarel, hit->point.z - levelOffset, activeTessarel->Position().z)
             : w.z;
}

// Builds a small tree: the root stands at the cell, the visual's parent carries the corner offset
// and the turn, and the visual hangs below. `root` is handed back for the caller to keep with the
// visual.
Ref<SceneObject> BuildableCornerObjectGhost::InstantiateVisualAtCell(Vec3 w, Vec3 offset, float height,
                                                                     Ref<SceneObject>& root) {
  const BuildableCornerObjectSO& definition = *activeBuildableObjectSO;
  // The first template's copy, whichever template is drawn next: the drag shows one kind throughout.
  const Ref<SceneObject> visual = MakeFirstEntryVisual(definition);
  // Returns before the root is created, so a definition that yields no visual leaves no empty
  // object in the scene.
  if (!visual) return {};
  root = SceneObject::Create(definition.objectName);
  const Ref<SceneObject> parent = ParentOf(visual, definition.objectName, root);
  parent->SetLocalRotation(TurnOf(GetParentRotation()));
  if (boxPlacementHolderObject) root->SetParent(boxPlacementHolderObject, Keep::LocalPose);
  const bool ground = PlaneOf(activeTessarel) == GridPlane::XZ;
  const Vec3 own = visual->LocalPosition();
  // The offset sets the two axes that lie in the plane; the height axis takes the template's own
  // local value, since the surface height goes on the root.
  parent->SetLocalPosition(ground ? Vec3{offset.x, own.y, offset.z} : Vec3{offset.x, offset.y, own.z});
  Vec3 position = w;
  if (ground) {
    position.y = height;
  } else {
    position.z = height;
  }
  root->SetLocalPosition(position);
  // The layer is set last, when the tree is complete, so that the recursion from the root reaches
  // all of it.
  SetLayerRecursive(*root, GhostLayerOf(ghostObjectLayer), definition.excludedMaterialChangeLayers);
  return visual;
}

// Expects the stored placement type to be up to date already, since the refresh decides by it
// whether the single copy returns.
void BuildableCornerObjectGhost::FinalizeBoxPlacement() {
  EndBoxPlacement();
  RefreshGhostObjectVisual();
}

// The stored type alone decides: with a box type the ends are reported as the notices last left
// them, and with a single placement there is no drag.
std::optional<PlacementPreview::DragEnds> BuildableCornerObjectGhost::DragUnderWay() const {
  if (!IsActiveBuildableCornerObjectSOPlacementTypeOneOfTheBoxPlacementTypes() || !activeTessarel) return std::nullopt;
  return DragEnds{boxPlacementStartPosition, boxPlacementEndPosition, activeTessarel->GetCellSize()};
}

}  // namespace velkor
