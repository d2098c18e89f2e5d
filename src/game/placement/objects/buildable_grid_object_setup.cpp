/*
 * Stores a grid object's placement, finds the surface beneath or behind its cells with rays, works
 * the terrain there, and then turns and moves the node into place. `SetupBuildableGridObject` runs
 * these steps in a fixed order, and they pass their results on through the object's own fields and
 * one shared ray hit. Ground and wall placements follow the same path but swap the axis that
 * counts as height: y on the ground, z on a wall. The last part sizes the object in cells and
 * gives it a trigger box.
 */
#include <cmath>

#include "engine/base/quat.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/environment/terrain.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/terrain_interaction_utilities.h"

// How a grid object takes its place on the cells that its grid system gave it.

namespace velkor {
namespace {

// A surface further than this above the origin lies behind the start of the ray and is missed.
constexpr float PROBE_HEIGHT = 1000;  // metres above (on a wall, in front of) the origin that the probes start from

// A quarter turn swaps the two extents of the footprint: 3 by 2 cells facing East cover 2 by 3.
bool Turned(FourDirectionalRotation rotation) {
  return rotation == FourDirectionalRotation::East || rotation == FourDirectionalRotation::West;
}

}  // namespace

// The order matters. The surface search fills `hit` and the modified origin for the terrain step,
// which must run before `ConfigureTransform`, because that may lower the same origin by whole
// levels. `ConfigureTransform` also works out the size in cells on which the final shift depends.
Ref<BuildableGridObject> BuildableGridObject::SetupBuildableGridObject(
    Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize, Ref<BuildableGridObjectSO> definition,
    std::optional<RandomPrefabs> randomPrefab, Vec3 originWorldPosition, Int2 originCellPosition,
    std::vector<Int2> cellPositionList, FourDirectionalRotation rotation) {
  SetProperties(gridSystem, verticalGridIndex, cellSize, definition, randomPrefab, originWorldPosition,
                originCellPosition, std::move(cellPositionList), rotation);
  std::optional<RayHit> hit;
  RecalculateWorldPosition(hit);
  HandleTerrainInteractions(hit);
  ConfigureTransform();
  ApplyLayerIfNeeded();
  if (IsOnGroundPlane(gridSystem)) {
    AdjustPositionBasedOnDirectionXZ(rotation, cellSize);
  } else {
    AdjustPositionBasedOnDirectionXY(rotation, cellSize);
  }
  return this;
}

void BuildableGridObject::SetProperties(Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize,
                                        Ref<BuildableGridObjectSO> definition,
                                        std::optional<RandomPrefabs> randomPrefab, Vec3 originWorldPosition,
                                        Int2 originCellPosition, std::vector<Int2> cellPositionList,
                                        FourDirectionalRotation rotation) {
  occupiedGridSystem = gridSystem;
  occupiedVerticalGridIndex = verticalGridIndex;
  occupiedCellSize = cellSize;
  buildableGridObjectSO = definition;
  buildableObjectSORandomPrefab = randomPrefab;
  objectOriginWorldPosition = originWorldPosition;
  objectOriginCellPosition = originCellPosition;
  objectCellPositionList = std::move(cellPositionList);
  objectFourDirectionalRotation = rotation;
}

// Leaves `hit` empty when no surface is found, which makes the terrain step do nothing.
void BuildableGridObject::RecalculateWorldPosition(std::optional<RayHit>& hit) {
  hit.reset();
  // Without a surface it stands where its grid system put it: the template's stored origin belongs to no placement.
  objectModifiedOriginWorldPosition = objectOriginWorldPosition;
  if (!buildableGridObjectSO || !occupiedGridSystem || !buildableObjectSORandomPrefab) return;
  const BuildableGridObjectSO& definition = *buildableGridObjectSO;
  const float c = occupiedCellSize;
  const Vec3 o = objectOriginWorldPosition;
  const RandomPrefabs& entry = *buildableObjectSORandomPrefab;
  const Int2 offset = definition.GetObjectRotationOffset(objectFourDirectionalRotation, c, entry, occupiedGridSystem);
  const QueryFilter filter{.layers = PlacementSurfaceMask(definition)};
  const float levelHeight = occupiedGridSystem->GetVerticalGridHeight();

  if (IsOnGroundPlane(occupiedGridSystem)) {
    const Int2 size = definition.GetObjectSizeRelativeToCellSize(c, entry, occupiedGridSystem);
    // `a` and `b` are the cells covered along x and z. With cells of 2, a 3 by 2 object facing
    // East has `a` 2 and `b` 3, so its corners lie 4 apart in x and 6 in z.
    const float a = static_cast<float>(Turned(objectFourDirectionalRotation) ? size.y : size.x);
    const float b = static_cast<float>(Turned(objectFourDirectionalRotation) ? size.x : size.y);
    // The footprint's own corners, whichever way it is turned.
    const float px = o.x - static_cast<float>(offset.x) * c;
    const float pz = o.z - static_cast<float>(offset.y) * c;
    const Vec2 corners[] = {{px, pz}, {px + c * a, pz}, {px, pz + c * b}, {px + c * a, pz + c * b}};
    // The highest of the four corners wins, so on a slope the object does not sink into the ground
    // at a corner. A bump between the corners goes unnoticed.
    for (const Vec2 corner : corners) {
      const auto found = Physics::Raycast({{corner.x, o.y + PROBE_HEIGHT, corner.y}, {0, -1, 0}}, INF, filter);
      if (found && (!hit || found->point.y > hit->point.y)) hit = found;
    }
    if (!hit) return;
    float height = hit->point.y;
    // The level is added before snapping, so the snapped result already includes it.
    if (definition.raiseObjectWithVerticalGrids) height += levelHeight * static_cast<float>(occupiedVerticalGridIndex);
    height = GetClosestVerticalGridSnappingHeight(
        definition.snapToTheClosestVerticalGridHeight, definition.minimumHeightThresholdPercentage,
        definition.customSurfaceLayerMask, occupiedGridSystem->Position().y, height, levelHeight);
    // Only the height is taken from the surface; x and z stay as the grid system gave them.
    objectModifiedOriginWorldPosition = {o.x, height, o.z};
    return;
  }

  // On a wall: one probe through the middle of the origin cell, from in front of the wall.
  const float px = o.x - static_cast<float>(offset.x) * c;
  const float py = o.y - static_cast<float>(offset.y) * c;
  hit = Physics::Raycast({{px + c / 2, py + c / 2, o.z - PROBE_HEIGHT}, {0, 0, 1}}, INF, filter);
  if (!hit) return;
  // The same rule as on the ground, measured along z from the grid system's own z.
  const float depth = GetClosestVerticalGridSnappingHeight(
      definition.snapToTheClosestVerticalGridHeight, definition.minimumHeightThresholdPercentage,
      definition.customSurfaceLayerMask, occupiedGridSystem->Position().z, hit->point.z, levelHeight);
  objectModifiedOriginWorldPosition = {o.x, o.y, depth};
}

// `size` is the unturned footprint, so each rotation needs its own way from the origin corner to
// the middle. With 3 by 2 cells of 2, `w` is 3 and `l` is 2: facing North the centre lies at +3 in
// x and +2 in z, facing East at +2 in x and -3 in z.
void BuildableGridObject::HandleTerrainInteractions(const std::optional<RayHit>& hit) {
  if (!IsOnGroundPlane(occupiedGridSystem) || !buildableGridObjectSO || !hit || !hit->collider) return;
  const Int2 size = CalculateObjectSizeRelativeToCellSize(occupiedCellSize);
  const float w = occupiedCellSize / 2 * static_cast<float>(size.x);
  const float l = occupiedCellSize / 2 * static_cast<float>(size.y);
  const Vec3 m = objectModifiedOriginWorldPosition;
  Vec3 centre;
  switch (objectFourDirectionalRotation) {
    case FourDirectionalRotation::North: centre = m + Vec3{w, 0, l}; break;
    case FourDirectionalRotation::East: centre = m + Vec3{l, 0, -w}; break;
    case FourDirectionalRotation::South: centre = m + Vec3{-w, 0, -l}; break;
    case FourDirectionalRotation::West: centre = m + Vec3{-l, 0, w}; break;
  }
  TerrainInteractionUtilities::WorkTerrain(hit->collider->Node().GetComponent<Terrain>(), *buildableGridObjectSO,
                                           centre, centre);
}

void BuildableGridObject::ConfigureTransform() {
  SceneObject& node = Node();
  node.SetName(CleanedObjectName(node.Name()));
  const auto angle = static_cast<float>(BuildableGridObjectSO::GetRotationAngle(objectFourDirectionalRotation));
  const bool onGround = IsOnGroundPlane(occupiedGridSystem);
  // On a wall the object turns about z with the angle negated, so that facing East carries its own
  // up side towards +x, as the shift for walls expects.
  node.SetLocalRotation(onGround ? Quat::Euler(0, angle, 0) : Quat::Euler(0, 0, -angle));
  // The stored origin is passed by reference, so it keeps any lowering done in there.
  StandAt(objectModifiedOriginWorldPosition, buildableGridObjectSO.Get(), onGround);
  if (buildableGridObjectSO && buildableObjectSORandomPrefab) {
    objectSizeRelativeToCellSize = buildableGridObjectSO->GetObjectSizeRelativeToCellSize(
        occupiedCellSize, *buildableObjectSORandomPrefab, occupiedGridSystem);
  }
}

// Moves the node from the origin corner so that its pivot offset is made up for and the object
// sits in the middle of its footprint. With 3 by 2 cells of 2 and a pivot of (1, 0, 1), `b` is 3
// and `a` is 2: North shifts by (2, 0, 1) and East by (1, 0, -2), the same step turned a quarter.
void BuildableGridObject::AdjustPositionBasedOnDirectionXZ(FourDirectionalRotation rotation, float cellSize) {
  const float a = static_cast<float>(objectSizeRelativeToCellSize.y) * cellSize / 2;
  const float b = static_cast<float>(objectSizeRelativeToCellSize.x) * cellSize / 2;
  const Vec3 p = objectCustomPivot;
  Vec3 shift;
  switch (rotation) {
    case FourDirectionalRotation::North: shift = {b - p.x, -p.y, a - p.z}; break;
    case FourDirectionalRotation::East: shift = {a - p.z, 0, p.x - b}; break;
    case FourDirectionalRotation::South: shift = {p.x - b, p.y, p.z - a}; break;
    case FourDirectionalRotation::West: shift = {p.z - a, 0, b - p.x}; break;
  }
  // The shift is added to the current position, so it must run just once after each
  // `ConfigureTransform`.
  Node().SetLocalPosition(Node().LocalPosition() + shift);
}

// The counterpart for walls, where y takes the part that z has on the ground.
void BuildableGridObject::AdjustPositionBasedOnDirectionXY(FourDirectionalRotation rotation, float cellSize) {
  const float a = static_cast<float>(objectSizeRelativeToCellSize.y) * cellSize / 2;
  const float b = static_cast<float>(objectSizeRelativeToCellSize.x) * cellSize / 2;
  const Vec3 p = objectCustomPivot;
  Vec3 shift;
  switch (rotation) {
    case FourDirectionalRotation::North: shift = {b - p.x, a - p.y, -p.z}; break;
    case FourDirectionalRotation::East: shift = {a - p.y, p.x - b, 0}; break;
    case FourDirectionalRotation::South: shift = {p.x - b, p.y - a, p.z}; break;
    case FourDirectionalRotation::West: shift = {p.y - a, b - p.x, 0}; break;
  }
  Node().SetLocalPosition(Node().LocalPosition() + shift);
}

Int2 BuildableGridObject::CalculateObjectSizeRelativeToCellSize(float cellSize) {
  // Written this way round, the test also turns away a cell size that is not a number.
  if (!(cellSize > 0)) return {};
  // A cell begun counts as a full one: a length of 5 with cells of 2 takes 3.
  const auto cells = [cellSize](float length) { return static_cast<std::int32_t>(std::ceil(length / cellSize)); };
  switch (gridAxis) {
    case GridAxis::XY:
      objectSizeRelativeToCellSize = {cells(objectScale.x), cells(objectScale.y)};
      return objectSizeRelativeToCellSize;
    case GridAxis::XZ: return {cells(objectScale.x), cells(objectScale.z)};
  }
  return {};
}

// Renderers on the definition's excluded layers do not count; without a definition only those on
// layer 9 are left out.
Bounds BuildableGridObject::CalculateBounds() const {
  return RenderedBounds(buildableGridObjectSO ? buildableGridObjectSO->excludedMaterialChangeLayers : LayerMask::Of(9));
}

// The bounds are in world space but the box is shaped in the node's own, hence the inverse
// transform and the division by scale: a world size of 6 under a scale of 2 becomes 3. A scale of
// zero divides by 1 instead, which keeps the size finite. A box that is already there is reused
// and reshaped.
void BuildableGridObject::AddBoxCollider(const Bounds& bounds) {
  const Ref<BoxCollider> box = Node().GetOrAddComponent<BoxCollider>();
  box->SetTrigger(true);
  const Vec3 scale = Node().WorldScale();
  const auto unscaled = [](float size, float by) { return size / (by == 0 ? 1 : by); };
  const Vec3 size = bounds.Size();
  box->SetShape(Node().InverseTransformPoint(bounds.Center()),
                {unscaled(size.x, scale.x), unscaled(size.y, scale.y), unscaled(size.z, scale.z)});
}

}  // namespace velkor
