/*
 * Each setup call first copies the placement's data into the object, because the later steps read
 * most of it from those fields. Edge and corner objects then probe for a surface and settle a
 * modified origin; the hit of that probe is handed on to the terrain brushes. Free objects keep
 * the origin they were given and probe only to find a terrain. The node is turned and moved after
 * that, an edge object is flipped if asked, and the layer comes last. On a wall the same steps run
 * with z in the role that y has on the ground.
 */
#include <cmath>

#include "engine/base/quat.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/environment/terrain.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/grid_plane.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/objects/buildable_free_object_snapper.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/terrain_interaction_utilities.h"

// How edge, corner and free objects take their place at the point that their grid system gave them: edge and corner
// objects find the surface under their point, free objects stand where the pointer found one.

namespace velkor {
namespace {

// The start height bounds what can be found: for a point at y = 5 the ray starts at y = 1005, so a
// surface higher than that is missed.
constexpr float PROBE_HEIGHT = 1000;  // metres above (on a wall, in front of) the point that the probe starts from

/// The surface under a point, probed from above on the ground and from in front on a wall.
std::optional<RayHit> SurfaceUnder(bool onGround, Vec3 point, const BuildableObjectSO& definition) {
  // The ray has no length limit, so a surface behind or below the point is found as well as one
  // between the start and the point.
  const Ray ray =
      onGround ? Ray{point + Vec3{0, PROBE_HEIGHT, 0}, {0, -1, 0}} : Ray{point + Vec3{0, 0, -PROBE_HEIGHT}, {0, 0, 1}};
  return Physics::Raycast(ray, INF, {.layers = PlacementSurfaceMask(definition)});
}

/// Where an edge or a corner object stands: on the surface under its point, its height snapped to the levels when
/// its definition asks; at the point itself when nothing is under it, not where its template happened to stand.
template <class Definition>
Vec3 StandOnSurface(const Ref<Tessarel>& gridSystem, Vec3 point, const Definition* definition,
                    std::optional<RayHit>& hit) {
  // Cleared before the early returns, so a caller that goes on to the terrain work with this hit
  // can't reuse one from an earlier probe.
  hit.reset();
  if (!gridSystem || !definition) return point;
  const bool onGround = IsOnGroundPlane(gridSystem);
  hit = SurfaceUnder(onGround, point, *definition);
  // The point already includes the caller's offset, so an object over nothing still stands shifted
  // by it.
  if (!hit) return point;
  const float levelHeight = gridSystem->GetVerticalGridHeight();
  // Height is measured along y on the ground and along z on a wall. The grid system's own position
  // is the level from which the vertical grids are counted.
  const float base = onGround ? gridSystem->Position().y : gridSystem->Position().z;
  const float surface = onGround ? hit->point.y : hit->point.z;
  const float t = GetClosestVerticalGridSnappingHeight(definition->snapToTheClosestVerticalGridHeight,
                                                       definition->minimumHeightThresholdPercentage,
                                                       definition->customSurfaceLayerMask, base, surface, levelHeight);
  // Only the height coordinate is replaced. The other two stay as given, which keeps the object on
  // its edge or corner whatever surface the ray met.
  return onGround ? Vec3{point.x, t, point.z} : Vec3{point.x, point.y, t};
}

// An empty result means that nothing was hit or that the hit collider's node has no terrain;
// WorkTerrain takes it as nothing to do.
Ref<Terrain> TerrainOf(const std::optional<RayHit>& hit) {
  if (!hit || !hit->collider) return {};
  return hit->collider->Node().GetComponent<Terrain>();
}

/// The turn of a corner or free object by its definition's rotation type.
template <class RotationType>
float AngleByRotationType(RotationType type, FourDirectionalRotation four, EightDirectionalRotation eight, float free) {
  // Works for both the corner and the free rotation enums because it relies only on these three
  // enumerator names, which each of them must keep. The free angle is passed through as stored,
  // without wrapping it into one turn.
  switch (type) {
    case RotationType::FreeRotation: return free;
    case RotationType::EightDirectionalRotation:
      return static_cast<float>(DirectionalRotations::GetEightDirectionalRotationAngle(eight));
    case RotationType::FourDirectionalRotation:
      return static_cast<float>(DirectionalRotations::GetFourDirectionalRotationAngle(four));
  }
  // Reached only by a value outside the three enumerators, which then counts as no turn.
  return 0;
}

}  // namespace

// The edge object.

Ref<BuildableEdgeObject> BuildableEdgeObject::SetupBuildableEdgeObject(
    Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize, Ref<BuildableEdgeObjectSO> definition,
    std::optional<RandomPrefabs> randomPrefab, Vec3 originWorldPosition, Vec3 offset,
    std::vector<Int2> cellPositionList, std::map<Int2, EdgeObjectCellDirection> cellPositionDictionary,
    CornerObjectCellDirection originCellDirection, FourDirectionalRotation rotation, bool flipped) {
  // The two cell containers are moved from here, so the parameters must not be read afterwards;
  // the members hold the data from this point on.
  SetProperties(gridSystem, verticalGridIndex, cellSize, definition, randomPrefab, originWorldPosition, offset,
                std::move(cellPositionList), std::move(cellPositionDictionary), originCellDirection, rotation, flipped);
  std::optional<RayHit> hit;
  RecalculateWorldPosition(hit);
  // The position is settled before the brushes run, so the ground is brought to the object's
  // height and the object does not follow the changed ground.
  HandleTerrainInteractions(hit);
  ConfigureTransform();
  // The flip has to follow ConfigureTransform: it turns the rotation set there further, moves on
  // from the position set there and needs the length computed there. Run earlier, its half turn
  // would be overwritten.
  if (IsOnGroundPlane(gridSystem)) {
    ConfigureSinglePlacementEdgeObjectFlipXZ(rotation, cellSize);
  } else {
    ConfigureSinglePlacementEdgeObjectFlipXY(rotation, cellSize);
  }
  ApplyLayerIfNeeded();
  return this;
}

void BuildableEdgeObject::SetProperties(Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize,
                                        Ref<BuildableEdgeObjectSO> definition,
                                        std::optional<RandomPrefabs> randomPrefab, Vec3 originWorldPosition,
                                        Vec3 offset, std::vector<Int2> cellPositionList,
                                        std::map<Int2, EdgeObjectCellDirection> cellPositionDictionary,
                                        CornerObjectCellDirection originCellDirection, FourDirectionalRotation rotation,
                                        bool flipped) {
  // Plain storage. The modified origin and the length in cells are not touched here; they stay
  // stale until RecalculateWorldPosition and ConfigureTransform have run.
  occupiedGridSystem = gridSystem;
  occupiedVerticalGridIndex = verticalGridIndex;
  occupiedCellSize = cellSize;
  buildableEdgeObjectSO = definition;
  buildableObjectSORandomPrefab = randomPrefab;
  objectOriginWorldPosition = originWorldPosition;
  objectOffset = offset;
  objectCellPositionList = std::move(cellPositionList);
  objectCellPositionDictionary = std::move(cellPositionDictionary);
  cornerObjectOriginCellDirection = originCellDirection;
  objectFourDirectionalRotation = rotation;
  isObjectFlipped = flipped;
}

// The result goes to a field of its own and the raw origin and offset are left alone, so a
// repeated call starts from the same point and does not add the offset twice.
void BuildableEdgeObject::RecalculateWorldPosition(std::optional<RayHit>& hit) {
  objectModifiedOriginWorldPosition =
      StandOnSurface(occupiedGridSystem, objectOriginWorldPosition + objectOffset, buildableEdgeObjectSO.Get(), hit);
}

// Limited to the ground plane because the brushes address terrain samples by x and z. Flattening
// and painting share one centre here, the object's origin and not the middle of its run.
void BuildableEdgeObject::HandleTerrainInteractions(const std::optional<RayHit>& hit) {
  if (!IsOnGroundPlane(occupiedGridSystem) || !buildableEdgeObjectSO) return;
  TerrainInteractionUtilities::WorkTerrain(TerrainOf(hit), *buildableEdgeObjectSO, objectModifiedOriginWorldPosition,
                                           objectModifiedOriginWorldPosition);
}

void BuildableEdgeObject::ConfigureTransform() {
  SceneObject& node = Node();
  node.SetName(CleanedObjectName(node.Name()));
  const auto angle = static_cast<float>(BuildableEdgeObjectSO::GetRotationAngle(objectFourDirectionalRotation));
  const bool onGround = IsOnGroundPlane(occupiedGridSystem);
  // The sign differs because the two planes turn about different axes. North has the angle 270:
  // about y, 270 turns the template's x axis to +z, while about z it takes -270 to turn it to +y.
  // East is 0 and leaves the x axis as it is on both.
  node.SetLocalRotation(onGround ? Quat::Euler(0, angle, 0) : Quat::Euler(0, 0, -angle));
  StandAt(objectModifiedOriginWorldPosition, buildableEdgeObjectSO.Get(), onGround);
  // The length depends on the drawn template as well as on the cell size, so it can only be
  // measured with both a definition and a template. The flip multiplies it by the cell size to get
  // its shift.
  if (buildableEdgeObjectSO && buildableObjectSORandomPrefab) {
    objectLengthRelativeToCellSize =
        buildableEdgeObjectSO->GetObjectLengthRelativeToCellSize(occupiedCellSize, *buildableObjectSORandomPrefab);
  }
}

void BuildableEdgeObject::ConfigureSinglePlacementEdgeObjectFlipXZ(FourDirectionalRotation rotation, float cellSize) {
  if (!isObjectFlipped) return;
  // Multiplied on the right, so the half turn is about the object's own y axis. It leaves the
  // template running backwards from its pivot, which the move below makes up for: with length 3
  // and cell size 2 the pivot goes 6 towards the direction, and the object covers the same edges
  // as before.
  Node().SetLocalRotation(Node().LocalRotation() * Quat::Euler(0, 180, 0));
  // To its far end: its run towards its direction.
  Node().Move(
      grid_plane::Towards(GridPlane::XZ, rotation, static_cast<float>(objectLengthRelativeToCellSize) * cellSize));
}

void BuildableEdgeObject::ConfigureSinglePlacementEdgeObjectFlipXY(FourDirectionalRotation rotation, float cellSize) {
  if (!isObjectFlipped) return;
  // The same flip on a wall, where the half turn is about z, the axis that ConfigureTransform used
  // there. The shift along the run is needed for the same reason as on the ground.
  Node().SetLocalRotation(Node().LocalRotation() * Quat::Euler(0, 0, 180));
  Node().Move(
      grid_plane::Towards(GridPlane::XY, rotation, static_cast<float>(objectLengthRelativeToCellSize) * cellSize));
}

// The corner object.

Ref<BuildableCornerObject> BuildableCornerObject::SetupBuildableCornerObject(
    Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize, Ref<BuildableCornerObjectSO> definition,
    std::optional<RandomPrefabs> randomPrefab, Vec3 originWorldPosition, Vec3 offset,
    std::vector<Int2> cellPositionList, std::map<Int2, CornerObjectCellDirection> cellPositionDictionary,
    CornerObjectCellDirection originCellDirection, FourDirectionalRotation fourDirectionalRotation,
    EightDirectionalRotation eightDirectionalRotation, float freeRotation, bool invokedAsSecondaryPlacement) {
  // The same order as for an edge object, without a flip: the stored fields feed the probe, the
  // probe's hit feeds the terrain brushes, and the transform uses the modified origin.
  SetProperties(gridSystem, verticalGridIndex, cellSize, definition, randomPrefab, originWorldPosition, offset,
                std::move(cellPositionList), std::move(cellPositionDictionary), originCellDirection,
                fourDirectionalRotation, eightDirectionalRotation, freeRotation, invokedAsSecondaryPlacement);
  std::optional<RayHit> hit;
  RecalculateWorldPosition(hit);
  HandleTerrainInteractions(hit);
  ConfigureTransform();
  ApplyLayerIfNeeded();
  return this;
}

void BuildableCornerObject::SetProperties(
    Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize, Ref<BuildableCornerObjectSO> definition,
    std::optional<RandomPrefabs> randomPrefab, Vec3 originWorldPosition, Vec3 offset,
    std::vector<Int2> cellPositionList, std::map<Int2, CornerObjectCellDirection> cellPositionDictionary,
    CornerObjectCellDirection originCellDirection, FourDirectionalRotation fourDirectionalRotation,
    EightDirectionalRotation eightDirectionalRotation, float freeRotation, bool invokedAsSecondaryPlacement) {
  // All three rotations are stored whatever the definition's type is; ConfigureTransform picks the
  // one that counts.
  occupiedGridSystem = gridSystem;
  buildableCornerObjectSO = definition;
  occupiedVerticalGridIndex = verticalGridIndex;
  occupiedCellSize = cellSize;
  buildableObjectSORandomPrefab = randomPrefab;
  objectOriginWorldPosition = originWorldPosition;
  objectCellPositionList = std::move(cellPositionList);
  objectCellPositionsDictionary = std::move(cellPositionDictionary);
  cornerObjectOriginCellDirection = originCellDirection;
  objectFourDirectionalRotation = fourDirectionalRotation;
  objectEightDirectionalRotation = eightDirectionalRotation;
  objectFreeRotation = freeRotation;
  objectOffset = offset;
  objectPlacementInvokedAsSecondaryPlacement = invokedAsSecondaryPlacement;
}

// Probes from the offset origin and fills the hit for the terrain step, so it must run before
// HandleTerrainInteractions.
void BuildableCornerObject::RecalculateWorldPosition(std::optional<RayHit>& hit) {
  objectModifiedOriginWorldPosition =
      StandOnSurface(occupiedGridSystem, objectOriginWorldPosition + objectOffset, buildableCornerObjectSO.Get(), hit);
}

void BuildableCornerObject::HandleTerrainInteractions(const std::optional<RayHit>& hit) {
  if (!IsOnGroundPlane(occupiedGridSystem) || !buildableCornerObjectSO) return;
  const Vec3 m = objectModifiedOriginWorldPosition;
  const float half = occupiedCellSize / 2;
  // Flattening and detail removal are centred half a cell further along x and z, while painting
  // stays on the corner itself. With cell size 2 and the corner at (10, 0, 4) they work around
  // (11, 0, 5) and (10, 0, 4). The height to flatten to is the corner's in either case.
  TerrainInteractionUtilities::WorkTerrain(TerrainOf(hit), *buildableCornerObjectSO, m + Vec3{half, 0, half}, m);
}

void BuildableCornerObject::ConfigureTransform() {
  SceneObject& node = Node();
  node.SetName(CleanedObjectName(node.Name()));
  // An object without a definition has no rotation type to go by and is left unturned.
  const float angle = buildableCornerObjectSO
                          ? AngleByRotationType(buildableCornerObjectSO->rotationType, objectFourDirectionalRotation,
                                                objectEightDirectionalRotation, objectFreeRotation)
                          : 0;
  const bool onGround = IsOnGroundPlane(occupiedGridSystem);
  node.SetLocalRotation(onGround ? Quat::Euler(0, angle, 0) : Quat::Euler(0, 0, angle));
  StandAt(objectModifiedOriginWorldPosition, buildableCornerObjectSO.Get(), onGround);
}

// The free object.

Ref<BuildableFreeObject> BuildableFreeObject::SetupBuildableFreeObject(
    Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize, Ref<BuildableFreeObjectSO> definition,
    std::optional<RandomPrefabs> randomPrefab, Vec3 originWorldPosition, Int2 cellPosition,
    FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
    float freeRotation, Vec3 hitNormals) {
  // No world position is recalculated here: the origin passed in is final, and the normal stored
  // with it decides the facing when the definition asks for that.
  SetProperties(gridSystem, verticalGridIndex, cellSize, definition, randomPrefab, originWorldPosition, cellPosition,
                fourDirectionalRotation, eightDirectionalRotation, freeRotation, hitNormals);
  HandleTerrainInteractions();
  ConfigureTransform();
  ApplyLayerIfNeeded();
  return this;
}

void BuildableFreeObject::SetProperties(Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize,
                                        Ref<BuildableFreeObjectSO> definition,
                                        std::optional<RandomPrefabs> randomPrefab, Vec3 originWorldPosition,
                                        Int2 cellPosition, FourDirectionalRotation fourDirectionalRotation,
                                        EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                        Vec3 hitNormals) {
  occupiedGridSystem = gridSystem;
  buildableFreeObjectSO = definition;
  occupiedVerticalGridIndex = verticalGridIndex;
  occupiedCellSize = cellSize;
  buildableObjectSORandomPrefab = randomPrefab;
  objectOriginWorldPosition = originWorldPosition;
  occupiedCellPosition = cellPosition;
  objectFourDirectionalRotation = fourDirectionalRotation;
  objectEightDirectionalRotation = eightDirectionalRotation;
  objectFreeRotation = freeRotation;
  objectHitNormals = hitNormals;
}

void BuildableFreeObject::HandleTerrainInteractions() {
  if (!IsOnGroundPlane(occupiedGridSystem) || !buildableFreeObjectSO) return;
  // Setup receives a normal but no hit, so the terrain has to be looked up again. The plane is
  // fixed to the ground because the wall case has already returned. Only the collider of this hit
  // is used; the height to flatten to is still the object's origin.
  const std::optional<RayHit> hit = SurfaceUnder(true, objectOriginWorldPosition, *buildableFreeObjectSO);
  TerrainInteractionUtilities::WorkTerrain(TerrainOf(hit), *buildableFreeObjectSO, objectOriginWorldPosition,
                                           objectOriginWorldPosition);
}

void BuildableFreeObject::ConfigureTransform() {
  SceneObject& node = Node();
  node.SetName(CleanedObjectName(node.Name()));
  const bool onGround = IsOnGroundPlane(occupiedGridSystem);
  // Without a definition the node keeps the rotation it has and is only moved to its place.
  if (buildableFreeObjectSO) {
    const BuildableFreeObjectSO& definition = *buildableFreeObjectSO;
    float angle = AngleByRotationType(definition.rotationType, objectFourDirectionalRotation,
                                      objectEightDirectionalRotation, objectFreeRotation);
    // Copies along a spline that follow its direction take their heading from the free rotation,
    // even when the definition's type is four- or eight-directional.
    if (definition.placementType == FreeObjectPlacementType::SplinePlacement &&
        definition.objectRotateToSplineDirection) {
      angle = objectFreeRotation;
    }
    // A normal shorter than about 0.00001 gives no direction to look along, so such an object
    // falls back to its angle. The squared length is compared, hence the tiny bound.
    if (!definition.faceCollidingSurfaceNormalDirection || objectHitNormals.LengthSquared() < 1e-10f) {
      node.SetLocalRotation(onGround ? Quat::Euler(0, angle, 0) : Quat::Euler(0, 0, angle));
    } else {
      // The normal alone decides the facing on this branch; the angle worked out above is not
      // used.
      node.SetRotation(Quat::LookRotation(objectHitNormals, Vec3::UP));
    }
  }
  StandAt(objectOriginWorldPosition, buildableFreeObjectSO.Get(), onGround);
}

// The snapper.

void BuildableFreeObjectSnapper::Start() {
  boxCollider = Node().GetOrAddComponent<BoxCollider>();
  // The box becomes a trigger if the snapper is enabled at the time Start runs, and a solid
  // collider if not. The state is read once here.
  boxCollider->SetTrigger(IsEnabled());
}

}  // namespace velkor
