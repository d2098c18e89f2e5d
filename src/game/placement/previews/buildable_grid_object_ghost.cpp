/*
 * Previews a grid object as a single copy that follows the pointer from cell to cell, or as one
 * copy per chosen cell while a box is dragged. The hub's notices store the drag's ends and type,
 * and every update of the drag works out the wanted cells before copies are removed or added.
 * LateUpdate poses the single copy by probing for the surface under it, whereas the drag's copies
 * are posed once, when they are made. Both kinds share the rotation, the footprint and the
 * placement test, so they agree on what fits.
 */
#include "game/placement/previews/buildable_grid_object_ghost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/physics/physics.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/planar_tessarel.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/previews/naval_ghost_hook.h"

namespace velkor {
namespace {

constexpr float PROBE_DISTANCE = 1000;  // metres in front of the first surface that the probes start from

// A quarter turn swaps the sides of a footprint: an object of 2 by 3 cells covers 3 by 2 when
// turned East or West.
bool Turned(FourDirectionalRotation rotation) {
  return rotation == FourDirectionalRotation::East || rotation == FourDirectionalRotation::West;
}

}  // namespace

// Start-up and the hub's notices.

void BuildableGridObjectGhost::Start() {
  ListenToHub(gridManager, activeTessarel, [this] { UpdateActiveBuildableObjects(); });
}

void BuildableGridObjectGhost::ListenToPlacements(GridManager& hub) {
  KeepConnection(hub.OnGridObjectBoxPlacementStarted.Connect(
      [this](Ref<Tessarel>, Vec3 startPosition, GridObjectPlacementType placementType) {
        // The start and the type are stored before the drag begins, so that whatever reads them
        // from then on sees this drag and not the last one.
        boxPlacementStartPosition = startPosition;
        activeBuildableGridObjectSOPlacementType = placementType;
        StartBoxPlacement();
      }));
  KeepConnection(hub.OnGridObjectBoxPlacementUpdated.Connect([this](Ref<Tessarel>, Vec3 endPosition) {
    boxPlacementEndPosition = endPosition;
    UpdateBoxPlacement();
  }));
  const auto ended = [this](Ref<Tessarel>) {
    // The drag's notice replaced the type, so the grid system's own is read back before the single
    // copy is considered again.
    if (activeTessarel)
      activeBuildableGridObjectSOPlacementType = activeTessarel->GetActiveBuildableGridObjectSOPlacementType();
    FinalizeBoxPlacement();
  };
  KeepConnection(hub.OnGridObjectBoxPlacementFinalized.Connect(ended));
  KeepConnection(hub.OnGridObjectBoxPlacementCancelled.Connect(ended));
}

void BuildableGridObjectGhost::UpdateActiveBuildableObjects() {
  if (!activeTessarel) return;
  // Empty when the selection is another kind of object; the refresh then clears the old copy and
  // shows none.
  activeBuildableObjectSO = activeTessarel->GetActiveBuildableObjectSO().As<BuildableGridObjectSO>();
  activeBuildableObjectSORandomPrefab = activeTessarel->GetActiveBuildableObjectSORandomPrefab();
  RefreshGhostObjectVisual();
}

// Every frame.

void BuildableGridObjectGhost::Update() {
  if (IsListening() && activeTessarel) KeepSingleVisualToBuildMode(*activeTessarel);
}

void BuildableGridObjectGhost::LateUpdate() {
  // The position and rotation helpers below use the grid system and the definition without testing
  // them, so these checks are their precondition.
  if (!IsListening() || !activeTessarel || !activeBuildableObjectSO) return;
  if (!activeTessarel->GetActiveBuildableObjectSO().Is<BuildableGridObjectSO>()) return;
  if (activeTessarel->GetActiveGridMode() != GridMode::BuildMode) return;
  // Over the UI the copy keeps the pose it had.
  if (MouseInteractionUtilities::IsMousePointerOverUI()) return;
  UpdateGhostObjectPosition();
  UpdateGhostObjectRotation();
}

LayerMask BuildableGridObjectGhost::ExcludedLayers() const {
  return activeBuildableObjectSO ? activeBuildableObjectSO->excludedMaterialChangeLayers : LayerMask{};
}

// The single copy.

void BuildableGridObjectGhost::RefreshGhostObjectVisual() {
  ClearSpawnedObjects();
  // The old copy is already gone here, so a drag or another mode leaves no single copy at all.
  if (IsMultiPlacement() || !activeTessarel || activeTessarel->GetActiveGridMode() != GridMode::BuildMode) return;
  if (!activeBuildableObjectSO || !activeBuildableObjectSORandomPrefab) return;
  // The parent and the visual are dereferenced only after the copy was really made.
  if (ShowSingleVisual(*activeBuildableObjectSO, *activeBuildableObjectSORandomPrefab)) {
    PositionParentTransform(*parentTransform, *ghostTransformVisual);
  }
}

// Puts the parent at the middle of the footprint while the root stays at its corner. With cells of
// 2 m, an object of 3 by 1 cells gets x 3 and y 1, and on the ground that y goes to z. The size is
// taken unturned because the root carries the rotation. The visual's own offset across the plane
// is kept.
void BuildableGridObjectGhost::PositionParentTransform(SceneObject& parent, const SceneObject& visual) const {
  if (!activeTessarel || !activeBuildableObjectSO || !activeBuildableObjectSORandomPrefab) return;
  const float c = activeTessarel->GetCellSize();
  const Int2 size = activeBuildableObjectSO->GetObjectSizeRelativeToCellSize(c, *activeBuildableObjectSORandomPrefab);
  const float x = static_cast<float>(size.x) * c / 2, y = static_cast<float>(size.y) * c / 2;
  const Vec3 own = visual.LocalPosition();
  parent.SetLocalPosition(PlaneOf(activeTessarel) == GridPlane::XZ ? Vec3{x, own.y, y} : Vec3{x, y, own.z});
}

// Gives the zero point when there is no hub or definition.
Vec3 BuildableGridObjectGhost::PointerPosition() const {
  if (!gridManager || !activeBuildableObjectSO) return {};
  return PointAtGrid(PlaneOf(activeTessarel), activeBuildableObjectSO->customSurfaceLayerMask, *gridManager).firstHit;
}

// gridHeight is the grid's own position across its plane: y on the ground, z on a wall. The
// definition and the grid system must be set.
float BuildableGridObjectGhost::SnappingHeight(float height, float gridHeight) const {
  return SurfaceSnapping::Of(*activeBuildableObjectSO).Height(*activeTessarel, height, gridHeight);
}

// Gathers all that the two snapping methods need from a single look at the pointer, so cell and
// surface belong together. Both methods unpack the result by position, so a change in the order of
// its fields would silently mix up values of the same type.
BuildableGridObjectGhost::PointedCell BuildableGridObjectGhost::GetPointedCell(const RandomPrefabs& entry) const {
  const float c = activeTessarel->GetCellSize();
  const FourDirectionalRotation r = activeTessarel->GetActiveBuildableGridObjectRotation();
  const Vec3 f = PointerPosition();
  return {.cellSize = c,
          .rotation = r,
          .offset = activeBuildableObjectSO->GetObjectRotationOffset(r, c, entry),
          .firstHit = f,
          .corner = activeTessarel->GetActiveGridCellWorldPosition(activeTessarel->GetActiveGridCellPosition(f)),
          .size = activeBuildableObjectSO->GetObjectSizeRelativeToCellSize(c, entry)};
}

// On the ground the copy rests on the highest surface under its footprint's four corners.
Vec3 BuildableGridObjectGhost::CalculateSnappingPositionXZ(const PointedCell& pointed) const {
  const BuildableGridObjectSO& definition = *activeBuildableObjectSO;
  auto [c, r, offset, f, p, size] = pointed;
  // The size comes unturned, while the corners to probe are those of the turned footprint. With
  // cells of 1 m, 2 by 3 cells turned East give w 3 and l 2.
  if (Turned(r)) std::swap(size.x, size.y);
  const float w = static_cast<float>(size.x) * c, l = static_cast<float>(size.y) * c;
  // Optional, so that a miss at all corners differs from a surface at height 0 or below.
  std::optional<float> highest;
  for (const Vec2 corner : {Vec2{p.x, p.z}, Vec2{p.x + w, p.z}, Vec2{p.x, p.z + l}, Vec2{p.x + w, p.z + l}}) {
    // Only the definition's own surface layers count here; the grid's layers are left out, unlike
    // on a wall. A surface more than 1000 m above the pointed one lies behind the start of the ray
    // and is not seen.
    const auto hit = Physics::Raycast({{corner.x, f.y + PROBE_DISTANCE, corner.y}, {0, -1, 0}}, INF,
                                      {.layers = definition.customSurfaceLayerMask});
    if (hit && (!highest || hit->point.y > *highest)) highest = hit->point.y;
  }
  // With no surface under any corner the pointed height stands as it is, neither raised nor
  // snapped.
  float height = f.y;
  if (highest) {
    height = *highest;
    if (definition.raiseObjectWithVerticalGrids) {
      // Raised before snapping, so the snapping sees the final level: index 2 with levels 3 m high
      // adds 6.
      height +=
          static_cast<float>(activeTessarel->GetActiveVerticalGridIndex()) * activeTessarel->GetVerticalGridHeight();
    }
    height = SnappingHeight(height, activeTessarel->Position().y);
  }
  // The offset moves the root, which turns about its corner, so that the turned object covers the
  // probed footprint. The probes themselves start from the unshifted corner.
  return {p.x + static_cast<float>(offset.x) * c, height, p.z + static_cast<float>(offset.y) * c};
}

// On a wall one probe through the middle of the pointed cell finds the surface in front of it; the levels' offset is
// not added here.
Vec3 BuildableGridObjectGhost::CalculateSnappingPositionXY(const PointedCell& pointed) const {
  const BuildableGridObjectSO& definition = *activeBuildableObjectSO;
  const auto [c, r, offset, f, p, size] = pointed;
  // Without a hub only the definition's own layers are probed.
  const LayerMask grids = gridManager ? gridManager->gridSystemLayerMask : LayerMask{};
  const auto hit = Physics::Raycast({{p.x + c / 2, p.y + c / 2, f.z - PROBE_DISTANCE}, {0, 0, 1}}, INF,
                                    {.layers = definition.customSurfaceLayerMask | grids});
  // A miss keeps the depth of the pointed surface, unsnapped.
  const float depth = hit ? SnappingHeight(hit->point.z, activeTessarel->Position().z) : f.z;
  return {p.x + static_cast<float>(offset.x) * c, p.y + static_cast<float>(offset.y) * c, depth};
}

void BuildableGridObjectGhost::UpdateGhostObjectPosition() {
  if (!activeBuildableObjectSORandomPrefab) return;
  const GridPlane plane = PlaneOf(activeTessarel);
  const PointedCell pointed = GetPointedCell(*activeBuildableObjectSORandomPrefab);
  Vec3 target = LevelCorrected(
      plane == GridPlane::XZ ? CalculateSnappingPositionXZ(pointed) : CalculateSnappingPositionXY(pointed),
      *activeBuildableObjectSO, *activeTessarel, plane);
  // Comes after the level correction and applies on both planes, so the y returned here is the one
  // the copy moves to.
  target.y = NavalGhostHook::AdjustGhostY(activeBuildableObjectSO, target.y);
  MoveTowards(target);
}

// Used for the single copy and for a drag's copies alike. The sign is opposite to the one free
// objects pass to PlaneTurn.
Quat BuildableGridObjectGhost::TargetRotation() const {
  const auto angle = static_cast<float>(
      BuildableGridObjectSO::GetRotationAngle(activeTessarel->GetActiveBuildableGridObjectRotation()));
  return PlaneTurn(PlaneOf(activeTessarel), angle, -1);
}

void BuildableGridObjectGhost::UpdateGhostObjectRotation() { TurnTowards(TargetRotation()); }

// Whether it may go there, and its tint.

std::vector<Int2> BuildableGridObjectGhost::FootprintOf(Int2 origin) const {
  if (!activeTessarel || !activeBuildableObjectSO || !activeBuildableObjectSORandomPrefab) return {};
  // Rotation and cell size are read at each call, so turning the object changes its footprint at
  // once.
  return activeBuildableObjectSO->GetObjectCellPositionsList(
      origin, activeTessarel->GetActiveBuildableGridObjectRotation(), activeTessarel->GetCellSize(),
      *activeBuildableObjectSORandomPrefab);
}

// For a drag's copy the given cell is the origin; for the single copy the cell argument is ignored
// and the pointer names the origin. A single failing cell of the footprint refuses the whole
// object.
bool BuildableGridObjectGhost::IsVisualObjectPlaceable(bool isBoxPlacementVisual, Int2 cell) {
  if (!activeTessarel || !activeBuildableObjectSO || !gridManager) return false;
  const Vec3 worldPosition =
      isBoxPlacementVisual ? activeTessarel->GetActiveGridCellWorldPosition(cell) : PointerPosition();
  const Int2 origin = isBoxPlacementVisual ? cell : activeTessarel->GetActiveGridCellPosition(worldPosition);
  const auto planar = activeTessarel.As<PlanarTessarel>();
  GridLevel* level = activeTessarel->GetActiveGrid();
  const int levelIndex = activeTessarel->GetActiveVerticalGridIndex();
  for (const Int2 footprintCell : FootprintOf(origin)) {
    if (!activeTessarel->IsWithinActiveGridBounds(footprintCell)) return false;
    GridCellData data = activeTessarel->GetCellData(footprintCell, levelIndex);
    const auto& objects = data.GetBuildableGridObjectData();
    // Only an occupant of the same category can block the cell, and not if it gives way; objects
    // of other categories may share it.
    if (const auto found = objects.find(activeBuildableObjectSO->buildableGridObjectCategorySO);
        found != objects.end() && found->second && !OccupantGivesWay(*activeTessarel, *gridManager, found->second)) {
      return false;
    }
    // The areas are asked cell by cell, and only on a planar grid with an active level.
    if (planar && level && !planar->IsGridObjectCellAllowedByAreas(*level, activeBuildableObjectSO, footprintCell)) {
      return false;
    }
  }
  // Reach is measured from one point, the pointer or the cell's world position, and unlike for
  // free objects an enabling area does not lift it.
  return WithinReach(*activeTessarel, *gridManager, worldPosition);
}

void BuildableGridObjectGhost::UpdateVisualMaterials() {
  UpdateSingleVisualMaterial();
  UpdateMultipleVisualMaterials();
}

void BuildableGridObjectGhost::UpdateSingleVisualMaterial() {
  if (!ghostTransformVisual || !activeBuildableObjectSO) return;
  const Ref<Material> material = GetPlacementMaterial(*activeBuildableObjectSO, IsVisualObjectPlaceable(false, {}));
  if (material) ApplyMaterial(*ghostTransformVisual, material, ExcludedLayers());
}

void BuildableGridObjectGhost::UpdateMultipleVisualMaterials() {
  if (!activeBuildableObjectSO) return;
  // Each cell is judged on its own, so one drag can show both tints.
  for (const auto& [cell, visual] : ghostTransformVisualDictionary) {
    const Ref<Material> material = GetPlacementMaterial(*activeBuildableObjectSO, IsVisualObjectPlaceable(true, cell));
    // Without a material the pass ends, and the copies not yet visited keep the look they have.
    if (!material) return;
    if (visual) ApplyMaterial(*visual, material, ExcludedLayers());
  }
}

// A drag's copies.

void BuildableGridObjectGhost::UpdateBoxPlacement() {
  if (!activeTessarel || !activeBuildableObjectSO ||
      !activeTessarel->GetActiveBuildableObjectSO().Is<BuildableGridObjectSO>()) {
    return;
  }
  const Int2 start = activeTessarel->GetActiveGridCellPosition(boxPlacementStartPosition);
  const Int2 end = activeTessarel->GetActiveGridCellPosition(boxPlacementEndPosition);
  // The cells are worked out afresh from both ends at every notice. The set has to be complete
  // before the calls that remove and add copies, since those work from it.
  ClearBoxPlacementCells();
  FillBoxPlacementCells(start, end);
  const auto footprint = [this](Int2 cell) { return FootprintOf(cell); };
  RemoveInvalidGhostObjects(footprint);
  // The new copy is returned and its root goes out through the reference, because the two are
  // different objects.
  AddValidGhostObjects(footprint, [this](Int2 cell, Ref<SceneObject>& root) {
    const Vec3 world = activeTessarel->GetActiveGridCellWorldPosition(cell);
    return InstantiateVisualAtCell(world, GetAdjustedHeight(world), root);
  });
}

void BuildableGridObjectGhost::FillBoxPlacementCells(Int2 start, Int2 end) {
  // Only the filled box is laid out here, since its order depends on the object's rotation; the
  // other shapes share FillWireShape.
  if (activeBuildableGridObjectSOPlacementType == GridObjectPlacementType::BoxPlacement) {
    FillBox(start, end);
  } else {
    FillWireShape(activeBuildableGridObjectSOPlacementType, start, end, activeBuildableObjectSO->spawnOnlyAtEndPoints);
  }
}

void BuildableGridObjectGhost::FillBox(Int2 start, Int2 end) {
  const int minX = std::min(start.x, end.x), maxX = std::max(start.x, end.x);
  const int minY = std::min(start.y, end.y), maxY = std::max(start.y, end.y);
  // Filled from the start's row (or column, turned East or West), so that the cap and the overlaps of footprints
  // favour the cells near the start.
  const int cap = gridManager ? gridManager->GetMaxBoxPlacementObjects() : 0;
  // Visits the box line by line. The inner walk's result is handed to the outer one, so that
  // reaching the cap ends the whole fill and not just the current line.
  const auto fill = [&](bool xOuter, int outerFrom, int outerTo, int innerFrom, int innerTo) {
    Walk(outerFrom, outerTo, [&](int outer) {
      return Walk(innerFrom, innerTo, [&](int inner) {
        // Counted before adding, so the set never grows past the cap through this fill.
        if (static_cast<int>(boxPlacementCellPositionSet.size()) >= cap) return false;
        return AddCell(xOuter ? Int2{outer, inner} : Int2{inner, outer});
      });
    });
  };
  // Unturned, a drag across rows goes row by row from the start's row. From (0, 0) to (2, 1) it
  // visits (0, 0), (1, 0), (2, 0), then (0, 1) and on, so a cap of 4 keeps the first row and (0,
  // 1). Columns lead only when both ends share a row.
  if (!Turned(activeTessarel->GetActiveBuildableGridObjectRotation())) {
    if (end.y < start.y) return fill(false, maxY, minY, minX, maxX);
    if (end.y > start.y) return fill(false, minY, maxY, minX, maxX);
    if (end.x < start.x) return fill(true, maxX, minX, minY, maxY);
    if (end.x > start.x) return fill(true, minX, maxX, maxY, minY);
  } else {
    // Turned East or West, columns lead. The same drag from (0, 0) to (2, 1) visits (0, 1), (0,
    // 0), (1, 1), (1, 0), and a cap of 4 leaves out the column at x 2.
    if (end.x < start.x) return fill(true, maxX, minX, minY, maxY);
    if (end.x > start.x) return fill(true, minX, maxX, maxY, minY);
    if (end.y < start.y) return fill(false, maxY, minY, minX, maxX);
    if (end.y > start.y) return fill(false, minY, maxY, maxX, minX);
  }
}

float BuildableGridObjectGhost::GetAdjustedHeight(Vec3 w) const {
  const BuildableGridObjectSO& definition = *activeBuildableObjectSO;
  const bool ground = PlaneOf(activeTessarel) == GridPlane::XZ;
  // With no surface layers there is nothing to probe for, so the cell's own height is used.
  if (definition.customSurfaceLayerMask.bits == 0) return ground ? w.y : w.z;
  const float c = activeTessarel->GetCellSize();
  const LayerMask layers =
      definition.customSurfaceLayerMask | (gridManager ? gridManager->gridSystemLayerMask : LayerMask{});
  // Added on the ground and subtracted on a wall, which in both cases moves the copy towards the
  // side the probe comes from. On a wall, a hit at z 10 with index 2 and levels 3 m high gives 4
  // before snapping.
  const float levelOffset =
      definition.raiseObjectWithVerticalGrids
          ? static_cast<float>(activeTessarel->GetActiveVerticalGridIndex()) * activeTessarel->GetVerticalGridHeight()
          : 0;
  if (ground) {
    // One probe through the middle of the origin cell, where the single copy takes the highest of
    // four corners. A miss gives the cell's own height, neither raised nor snapped.
    const auto hit =
        Physics::Raycast({{w.x + c / 2, w.y + PROBE_DISTANCE, w.z + c / 2}, {0, -1, 0}}, INF, {.layers = layers});
    return hit ? SnappingHeight(hit->point.y + levelOffset, activeTessarel->Position().y) : w.y;
  }
  const auto hit =
      Physics::Raycast({{w.x + c / 2, w.y + c / 2, w.z - PROBE_DISTANCE}, {0, 0, 1}}, INF, {.layers = layers});
  return hit ? SnappingHeight(hit->point.z - levelOffset, activeTessarel->Position().z) : w.z;
}

Ref<SceneObject> BuildableGridObjectGhost::InstantiateVisualAtCell(Vec3 w, float height, Ref<SceneObject>& root) {
  const BuildableGridObjectSO& definition = *activeBuildableObjectSO;
  // The first template's copy, whichever template is drawn next: the drag shows one kind throughout.
  if (!activeBuildableObjectSORandomPrefab) return {};
  const Ref<SceneObject> visual = MakeFirstEntryVisual(definition);
  // Returns before a root is created, so a failure leaves no empty object in the scene and the
  // caller's reference untouched.
  if (!visual) return {};
  root = SceneObject::Create(definition.objectName);
  const Ref<SceneObject> parent = ParentOf(visual, definition.objectName, root);
  // Attached before the pose is set below, so that the pose is the last word on where the root
  // stands.
  if (boxPlacementHolderObject) root->SetParent(boxPlacementHolderObject, Keep::LocalPose);
  PositionParentTransform(*parent, *visual);

  const float c = activeTessarel->GetCellSize();
  const Int2 offset = definition.GetObjectRotationOffset(activeTessarel->GetActiveBuildableGridObjectRotation(), c,
                                                         *activeBuildableObjectSORandomPrefab);
  const GridPlane plane = PlaneOf(activeTessarel);
  // Shifts the root within the plane to make up for its turn about the corner: an offset of (1, 0)
  // with cells of 2 m moves it 2 m along x. The height then replaces the coordinate across the
  // plane.
  Vec3 position = w + grid_plane::Along(plane, {static_cast<float>(offset.x) * c, static_cast<float>(offset.y) * c}, 0);
  if (plane == GridPlane::XZ) {
    position.y = height;
  } else {
    position.z = height;
  }
  root->SetPose(position, TargetRotation());
  // Done once the visual hangs under the root, so that the layer reaches the whole copy.
  SetLayerRecursive(*root, Layer(), ExcludedLayers());
  return visual;
}

void BuildableGridObjectGhost::FinalizeBoxPlacement() {
  // The drag has to end first, because the refresh shows no single copy while IsMultiPlacement
  // holds.
  EndBoxPlacement();
  RefreshGhostObjectVisual();
}

// What the object grid's mask reads.

std::optional<PlacementPreview::DragEnds> BuildableGridObjectGhost::DragUnderWay() const {
  if (!IsMultiPlacement() || !activeTessarel) return std::nullopt;
  // The ends are given as the world points from the notices, not snapped to cells; the cell size
  // goes along with them.
  return DragEnds{boxPlacementStartPosition, boxPlacementEndPosition, activeTessarel->GetCellSize()};
}

}  // namespace velkor
