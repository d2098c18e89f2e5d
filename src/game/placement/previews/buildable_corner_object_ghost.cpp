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

constexpr float SECOND_RAY_LENGTH = 9999;    // metres
constexpr float POINTER_RAY_LENGTH = 99999;  // metres
constexpr float PROBE_DISTANCE = 1000;       // metres in front of the corner that a height probe starts from

/// The corner map of a cell for the corner that a point is of it.
auto& CornerOf(GridCellData& data, CornerObjectCellDirection corner) {
  switch (corner) {
    case CornerObjectCellDirection::NorthEast: return data.GetBuildableCornerObjectNorthEastData();
    case CornerObjectCellDirection::SouthEast: return data.GetBuildableCornerObjectSouthEastData();
    case CornerObjectCellDirection::SouthWest: return data.GetBuildableCornerObjectSouthWestData();
    case CornerObjectCellDirection::NorthWest: break;
  }
  return data.GetBuildableCornerObjectNorthWestData();
}

}  // namespace

void BuildableCornerObjectGhost::Start() {
  ListenToHub(gridManager, activeTessarel, [this] { UpdateActiveBuildableObjects(); });
}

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
  const auto ended = [this](Ref<Tessarel> tessarel) {
    if (tessarel)
      activeBuildableCornerObjectSOPlacementType = tessarel->GetActiveBuildableCornerObjectSOPlacementType();
    FinalizeBoxPlacement();
  };
  KeepConnection(hub.OnCornerObjectBoxPlacementFinalized.Connect(ended));
  KeepConnection(hub.OnCornerObjectBoxPlacementCancelled.Connect(ended));
}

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
  ClearSpawnedObjects();
  if (IsActiveBuildableCornerObjectSOPlacementTypeOneOfTheBoxPlacementTypes() || !activeTessarel ||
      activeTessarel->GetActiveGridMode() != GridMode::BuildMode) {
    return;
  }
  if (!activeBuildableObjectSO || !activeBuildableObjectSORandomPrefab) return;
  const Ref<SceneObject> visual = MakeVisual(*activeBuildableObjectSO, *activeBuildableObjectSORandomPrefab);
  if (!visual) return;
  AttachSingleVisual(visual, *activeBuildableObjectSO);
  UpdateVisualMaterials();
  SetLayerRecursive(*parentTransform, GhostLayerOf(ghostObjectLayer),
                    activeBuildableObjectSO->excludedMaterialChangeLayers);
}

void BuildableCornerObjectGhost::Update() {
  if (!IsListening() || !activeTessarel) return;
  if (activeTessarel->GetActiveGridMode() != GridMode::BuildMode || !activeTessarel->GetActiveBuildableObjectSO()) {
    ClearSpawnedObjects();
  }
  UpdateVisualMaterials();
}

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
  const Vec3 target =
      LevelCorrected(SnapToNearestCorner(*planar, SurfaceSnapping::Of(*activeBuildableObjectSO), *gridManager, corner),
                     *activeBuildableObjectSO, *planar, planar->Plane());
  const Vec3 current = Position();
  Node().SetPosition(current + (target - current) * SmoothingFactor(ghostObjectMoveSpeed));
}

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

void BuildableCornerObjectGhost::UpdateGhostObjectRotation() {
  Node().SetRotation(Lerp(Node().Rotation(), TurnOf(GetParentRotation()), SmoothingFactor(ghostObjectRotationSpeed)));
}

// Whether the grid system would take it, and its tint.

bool BuildableCornerObjectGhost::IsVisualObjectPlaceable(bool isBoxPlacementVisual, Int2 cell,
                                                         CornerObjectCellDirection corner) {
  const auto planar = activeTessarel.As<PlanarTessarel>();
  if (!planar || !activeBuildableObjectSO || !gridManager) return true;
  const BuildableCornerObjectSO& definition = *activeBuildableObjectSO;
  Vec3 position;
  if (isBoxPlacementVisual) {
    position = planar->GetActiveGridCellWorldPosition(cell);
  } else {
    bool direct = false;
    Vec3 firstHit;
    position = MouseInteractionUtilities::GetMouseWorldPositionWithCustomSurface(
        definition.customSurfaceLayerMask, gridManager->gridSystemLayerMask,
        grid_plane::TowardsFirstLevel(planar->Plane(), SECOND_RAY_LENGTH), direct, firstHit, POINTER_RAY_LENGTH);
    cell = planar->GetActiveGridCellPosition(position);
    planar->GetClosestCorner(position, planar->GetActiveGridCellWorldPosition(cell), corner);
  }
  const CornerCellMap sharing = corner_cells::CornerObjectCells(cell, corner);
  // A rim corner has cells off the grid: one inside is enough.
  bool anyInside = false;
  for (const auto& [shared, point] : sharing) {
    if (!planar->IsWithinActiveGridBounds(shared)) continue;
    anyInside = true;
    GridCellData data = planar->GetActiveGridCellData(shared);
    const auto& objects = CornerOf(data, point);
    const auto found = objects.find(definition.buildableCornerObjectCategorySO);
    if (found != objects.end() && !OccupantGivesWay(*planar, *gridManager, found->second)) return false;
  }
  if (!anyInside) return false;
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
  return WithinReach(*planar, *gridManager, position);
}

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
    if (const Ref<Material> material = DetermineMaterialBasedOnPlacement()) {
      ApplyMaterial(*ghostTransformVisual, material, activeBuildableObjectSO->excludedMaterialChangeLayers);
    }
  }
  UpdateMultipleVisualMaterials();
}

void BuildableCornerObjectGhost::UpdateMultipleVisualMaterials() {
  if (ghostTransformVisualDictionary.empty()) return;
  Vec3 offset;
  const CornerObjectCellDirection corner = BoxPlacementCorner(offset);
  for (const auto& [cell, visual] : ghostTransformVisualDictionary) {
    const Ref<Material> material = DetermineMaterialBasedOnBoxPlacement(cell, corner);
    if (!material) return;
    if (visual) ApplyMaterial(*visual, material, activeBuildableObjectSO->excludedMaterialChangeLayers);
  }
}

// A drag's copies.

void BuildableCornerObjectGhost::StartBoxPlacement() {
  boxPlacementHolderObject = SceneObject::Create(BOX_PLACEMENT_HOLDER_NAME);
  ClearSpawnedObjects();
}

void BuildableCornerObjectGhost::UpdateBoxPlacement() {
  if (!activeTessarel || !activeBuildableObjectSO) return;
  const Int2 start = activeTessarel->GetActiveGridCellPosition(boxPlacementStartPosition);
  const Int2 end = activeTessarel->GetActiveGridCellPosition(boxPlacementEndPosition);
  boxPlacementCellPositionSet.clear();
  _boxPlacementCellLookup.clear();
  FillBoxPlacementCells(start, end);
  UpdateBoxPlacementVisuals();
}

void BuildableCornerObjectGhost::FillBoxPlacementCells(Int2 start, Int2 end) {
  const auto add = [this](Int2 cell) {
    if (_boxPlacementCellLookup.insert(cell).second) boxPlacementCellPositionSet.push_back(cell);
  };
  if (activeBuildableCornerObjectSOPlacementType == CornerObjectPlacementType::BoxPlacement) {
    // Column by column whichever way the drag ran, up to the hub's cap.
    const int cap = gridManager ? gridManager->GetMaxBoxPlacementObjects() : 0;
    for (int x = std::min(start.x, end.x); x <= std::max(start.x, end.x); ++x) {
      for (int y = std::min(start.y, end.y); y <= std::max(start.y, end.y); ++y) {
        if (static_cast<int>(boxPlacementCellPositionSet.size()) >= cap) return;
        add({x, y});
      }
    }
    return;
  }
  if (!IsActiveBuildableCornerObjectSOPlacementTypeOneOfTheBoxPlacementTypes()) return;
  // The wire shapes are those that the grid system lays; they have no cap.
  for (const placement_shapes::CellStep& step :
       placement_shapes::CellSteps(placement_shapes::ShapeOf(activeBuildableCornerObjectSOPlacementType), start, end,
                                   activeBuildableObjectSO->spawnOnlyAtEndPoints)) {
    for (const Int2 cell : step) add(cell);
  }
}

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
  RemoveInvalidGhostObjects();
  Vec3 offset;
  BoxPlacementCorner(offset);
  AddValidGhostObjects(offset);
  UpdateGhostObjectsRotation();
}

void BuildableCornerObjectGhost::RemoveInvalidGhostObjects() {
  std::vector<Int2> cells;
  for (const auto& [cell, visual] : ghostTransformVisualDictionary) cells.push_back(cell);
  for (const Int2 cell : cells) {
    if (_boxPlacementCellLookup.contains(cell)) continue;
    if (const auto root = parentObjectDictionary.find(cell); root != parentObjectDictionary.end() && root->second) {
      Destroy(root->second);
    }
    ghostTransformVisualDictionary.erase(cell);
    parentObjectDictionary.erase(cell);
    occupiedCellsSet.erase(cell);
  }
}

void BuildableCornerObjectGhost::AddValidGhostObjects(Vec3 offset) {
  for (const Int2 cell : boxPlacementCellPositionSet) {
    if (ghostTransformVisualDictionary.contains(cell) || occupiedCellsSet.contains(cell)) continue;
    const Vec3 world = activeTessarel->GetActiveGridCellWorldPosition(cell);
    Ref<SceneObject> root;
    const Ref<SceneObject> visual = InstantiateVisualAtCell(world, offset, GetAdjustedHeight(world, offset), root);
    if (!visual) continue;
    ghostTransformVisualDictionary[cell] = visual;
    parentObjectDictionary[cell] = root;
    occupiedCellsSet.insert(cell);
  }
}

void BuildableCornerObjectGhost::UpdateGhostObjectsRotation() {
  const Quat turn = TurnOf(GetParentRotation());
  for (const auto& [cell, visual] : ghostTransformVisualDictionary) {
    if (visual && visual->Parent()) visual->Parent()->SetLocalRotation(turn);
  }
}

float BuildableCornerObjectGhost::GetAdjustedHeight(Vec3 w, Vec3 offset) const {
  const BuildableCornerObjectSO& definition = *activeBuildableObjectSO;
  const bool ground = PlaneOf(activeTessarel) == GridPlane::XZ;
  if (definition.customSurfaceLayerMask.bits == 0) return ground ? w.y : w.z;
  const LayerMask layers =
      definition.customSurfaceLayerMask | (gridManager ? gridManager->gridSystemLayerMask : LayerMask{});
  const float levelOffset =
      definition.raiseObjectWithVerticalGrids
          ? static_cast<float>(activeTessarel->GetActiveVerticalGridIndex()) * activeTessarel->GetVerticalGridHeight()
          : 0;
  const Vec3 corner = w + offset;
  if (ground) {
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

Ref<SceneObject> BuildableCornerObjectGhost::InstantiateVisualAtCell(Vec3 w, Vec3 offset, float height,
                                                                     Ref<SceneObject>& root) {
  const BuildableCornerObjectSO& definition = *activeBuildableObjectSO;
  // The first template's copy, whichever template is drawn next: the drag shows one kind throughout.
  const Ref<SceneObject> visual = MakeFirstEntryVisual(definition);
  if (!visual) return {};
  const Ref<SceneObject> parent = SceneObject::Create(definition.objectName);
  root = SceneObject::Create(definition.objectName);
  visual->SetParent(parent, Keep::LocalPose);
  visual->SetLocalPosition({});
  visual->SetLocalRotation(Quat());
  parent->SetParent(root, Keep::LocalPose);
  parent->SetLocalRotation(TurnOf(GetParentRotation()));
  parent->SetLocalScale(parent->LocalScale() + Vec3{ADDITIVE_SCALE, ADDITIVE_SCALE, ADDITIVE_SCALE});
  if (boxPlacementHolderObject) root->SetParent(boxPlacementHolderObject, Keep::LocalPose);
  const bool ground = PlaneOf(activeTessarel) == GridPlane::XZ;
  const Vec3 own = visual->LocalPosition();
  parent->SetLocalPosition(ground ? Vec3{offset.x, own.y, offset.z} : Vec3{offset.x, offset.y, own.z});
  Vec3 position = w;
  if (ground) {
    position.y = height;
  } else {
    position.z = height;
  }
  root->SetLocalPosition(position);
  SetLayerRecursive(*root, GhostLayerOf(ghostObjectLayer), definition.excludedMaterialChangeLayers);
  return visual;
}

void BuildableCornerObjectGhost::ClearPlacementData() {
  ghostTransformVisualDictionary.clear();
  parentObjectDictionary.clear();
  boxPlacementCellPositionSet.clear();
  _boxPlacementCellLookup.clear();
  occupiedCellsSet.clear();
}

void BuildableCornerObjectGhost::FinalizeBoxPlacement() {
  if (boxPlacementHolderObject) Destroy(boxPlacementHolderObject);
  boxPlacementHolderObject = {};
  ClearPlacementData();
  RefreshGhostObjectVisual();
}

// What the object grid's mask reads.

bool BuildableCornerObjectGhost::TryGetGhostObjectVisualDictionary(std::map<Int2, Ref<SceneObject>>& visuals) const {
  visuals = ghostTransformVisualDictionary;
  return !visuals.empty();
}

Vec3 BuildableCornerObjectGhost::GetObjectScaleForObjectGridAlphaMask() const {
  if (!IsActiveBuildableCornerObjectSOPlacementTypeOneOfTheBoxPlacementTypes() || !activeTessarel) {
    return PlacementPreview::GetObjectScaleForObjectGridAlphaMask();
  }
  return DragMaskScale(activeTessarel->GetCellSize(), boxPlacementStartPosition, boxPlacementEndPosition);
}

Vec3 BuildableCornerObjectGhost::GetObjectPositionForObjectGridAlphaMask() const {
  if (!IsActiveBuildableCornerObjectSOPlacementTypeOneOfTheBoxPlacementTypes() || !activeTessarel) {
    return PlacementPreview::GetObjectPositionForObjectGridAlphaMask();
  }
  return DragMaskPosition(activeTessarel->GetCellSize(), boxPlacementStartPosition, boxPlacementEndPosition);
}

}  // namespace velkor
