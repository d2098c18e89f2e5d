/*
 * Keeps the preview of a free object in step with the pointer and, while a spline is drawn, lays
 * copies along its curve. Notices from the hub store the selection and drive the spline: a knot
 * notice extends the curve, and the finalized and cancelled notices share one ending. Update lays
 * the copies again when their layout has changed and then tints what is shown, while LateUpdate
 * moves and turns the single copy. Both ask PointerPosition, so the tint answers for the place
 * under the pointer, not for where the copy stands at that moment.
 */
#include "game/placement/previews/buildable_free_object_ghost.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/planar_tessarel.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {
namespace {

constexpr float SECOND_RAY_LENGTH = 9999;    // metres
constexpr float POINTER_RAY_LENGTH = 99999;  // metres
constexpr float PROBE_DISTANCE = 1000;       // metres in front of a point that the probe for its grid starts from
constexpr float PROBE_LENGTH = 9999;         // metres
// Compared with a squared length, so it stands for a length of 0.00001. A shorter normal has no
// usable direction and counts as no surface.
constexpr float MIN_NORMAL_SQUARED = 1e-10f;

}  // namespace

void BuildableFreeObjectGhost::Start() {
  ListenToHub(gridManager, activeTessarel, [this] { UpdateActiveBuildableObjects(); });
}

void BuildableFreeObjectGhost::ListenToPlacements(GridManager& hub) {
  KeepConnection(hub.OnFreeObjectSplinePlacementStartedAndUpdated.Connect(
      [this](Ref<Tessarel>, Vec3 worldPosition, FreeObjectPlacementType placementType) {
        buildableFreeObjectSplineEditing = true;
        // The holder has to exist before the next call lays copies under it, because
        // EndFreeObjectSplinePlacement removes them through the holder and not one by one.
        if (!boxPlacementHolderObject) boxPlacementHolderObject = SceneObject::Create(BOX_PLACEMENT_HOLDER_NAME);
        StartAndUpdateFreeObjectSplinePlacementGhost(worldPosition);
        // Replaces the type read at selection until the ending reads it back from the grid system.
        activeBuildableFreeObjectSOPlacementType = placementType;
      }));
  const auto ended = [this](Ref<Tessarel>) { EndFreeObjectSplinePlacement(); };
  KeepConnection(hub.OnFreeObjectSplinePlacementFinalized.Connect(ended));
  KeepConnection(hub.OnFreeObjectSplinePlacementCancelled.Connect(ended));
}

void BuildableFreeObjectGhost::UpdateActiveBuildableObjects() {
  if (!activeTessarel) return;
  // Another kind of object leaves this empty; the refresh then shows no copy and LateUpdate
  // returns early.
  activeBuildableObjectSO = activeTessarel->GetActiveBuildableObjectSO().As<BuildableFreeObjectSO>();
  activeBuildableObjectSORandomPrefab = activeTessarel->GetActiveBuildableObjectSORandomPrefab();
  // Has to be read before the refresh, which tests it to keep the single copy hidden for splines.
  activeBuildableFreeObjectSOPlacementType = activeTessarel->GetActiveBuildableFreeObjectSOPlacementType();
  RefreshGhostObjectVisual(false);
}

// The single copy.

void BuildableFreeObjectGhost::RefreshGhostObjectVisual(bool askedBySpline) {
  // The old copy goes first, so that a return below leaves nothing of the former selection.
  ClearSpawnedObjects();
  // A call from the spline's ending skips all of these tests. The type is still SplinePlacement at
  // that point and would otherwise keep the copy hidden.
  if (!askedBySpline && (activeBuildableFreeObjectSOPlacementType == FreeObjectPlacementType::SplinePlacement ||
                         !activeTessarel || activeTessarel->GetActiveGridMode() != GridMode::BuildMode)) {
    return;
  }
  if (activeBuildableObjectSO && activeBuildableObjectSORandomPrefab) {
    ShowSingleVisual(*activeBuildableObjectSO, *activeBuildableObjectSORandomPrefab);
  }
}

void BuildableFreeObjectGhost::Update() {
  if (!IsListening() || !activeTessarel) return;
  if (activeTessarel->GetActiveGridMode() != GridMode::BuildMode || !activeTessarel->GetActiveBuildableObjectSO()) {
    ClearSpawnedObjects();
  }
  if (activeTessarel->GetActiveBuildableObjectSO().Is<BuildableFreeObjectSO>() &&
      activeBuildableFreeObjectSOPlacementType == FreeObjectPlacementType::SplinePlacement &&
      buildableFreeObjectSplineEditing) {
    // Read every frame, so that a spacing changed while drawing makes the layout differ and the
    // copies are laid again.
    buildableFreeObjectSplineObjectSpacing = activeTessarel->GetActiveBuildableFreeObjectSplineSpacing();
    UpdateFreeObjectSplinePlacementGhostObjects();
  }
  UpdateVisualMaterials();
}

void BuildableFreeObjectGhost::LateUpdate() {
  if (!IsListening() || !activeTessarel || !activeBuildableObjectSO) return;
  // The stored definition changes only on a notice, so the grid system's present selection is
  // checked as well.
  if (!activeTessarel->GetActiveBuildableObjectSO().Is<BuildableFreeObjectSO>()) return;
  if (activeTessarel->GetActiveGridMode() != GridMode::BuildMode) return;
  // Over the UI the copy keeps the pose it had.
  if (MouseInteractionUtilities::IsMousePointerOverUI()) return;
  Vec3 normal;
  // Has to come before the turn, since it also fills in the normal that TargetRotation uses.
  const Vec3 pointer = PointerPosition(normal);
  MoveTowards(LevelCorrected(pointer, *activeBuildableObjectSO, *activeTessarel, PlaneOf(activeTessarel)));
  TurnTowards(TargetRotation(normal));
}

Vec3 BuildableFreeObjectGhost::PointerPosition(Vec3& surfaceNormal) const {
  // Cleared first, so that a caller gets a zero normal, read as no surface, whenever nothing sets
  // it.
  surfaceNormal = {};
  if (!gridManager || !activeBuildableObjectSO) return {};
  return MouseInteractionUtilities::GetMouseWorldPositionForBuildableFreeObject(
      activeBuildableObjectSO->customSurfaceLayerMask | gridManager->gridSystemLayerMask, activeBuildableObjectSO,
      grid_plane::TowardsFirstLevel(PlaneOf(activeTessarel), SECOND_RAY_LENGTH), surfaceNormal, POINTER_RAY_LENGTH);
}

// The grid system holds a separate rotation for each rotation type, and the definition's type
// picks the one that counts. Without a selection the angle is 0.
float BuildableFreeObjectGhost::RotationAngle() const {
  if (!activeTessarel || !activeBuildableObjectSO) return 0;
  switch (activeBuildableObjectSO->rotationType) {
    case FreeObjectRotationType::FourDirectionalRotation:
      return static_cast<float>(BuildableFreeObjectSO::GetFourDirectionalRotationAngle(
          activeTessarel->GetActiveBuildableFreeObjectFourDirectionalRotation()));
    case FreeObjectRotationType::EightDirectionalRotation:
      return static_cast<float>(BuildableFreeObjectSO::GetEightDirectionalRotationAngle(
          activeTessarel->GetActiveBuildableFreeObjectEightDirectionalRotation()));
    case FreeObjectRotationType::FreeRotation: return activeTessarel->GetActiveBuildableFreeObjectFreeRotation();
  }
  return 0;
}

Quat BuildableFreeObjectGhost::TargetRotation(Vec3 surfaceNormal) const {
  // Facing a surface takes precedence over the rotation type. With a normal too short to look
  // along, the copy falls back to its turn in the grid's plane.
  if (activeBuildableObjectSO->faceCollidingSurfaceNormalDirection &&
      surfaceNormal.LengthSquared() >= MIN_NORMAL_SQUARED) {
    return Quat::LookRotation(surfaceNormal, Vec3::UP);
  }
  // On a wall the placed object turns by plus the angle; the copy turns as it will.
  return PlaneTurn(PlaneOf(activeTessarel), RotationAngle(), 1);
}

// Whether it may go there, and its tint.

bool BuildableFreeObjectGhost::IsVisualObjectPlaceable(bool isSplineVisual, Vec3 splineVisualPosition) {
  if (!activeTessarel || !activeBuildableObjectSO || !gridManager) return false;
  const BuildableFreeObjectSO& definition = *activeBuildableObjectSO;
  Vec3 normal;
  // The normal is not used here; it is only there because PointerPosition wants somewhere to put
  // it.
  const Vec3 position = isSplineVisual ? splineVisualPosition : PointerPosition(normal);
  // The point of the grid's level below (or behind) it, when a grid of the same plane is there.
  const GridPlane plane = PlaneOf(activeTessarel);
  // The probe starts well in front of the point and runs through it. For a point at y 3 on the
  // ground it starts at y 1003 and reaches down to y -8996; on a wall it runs towards positive z
  // instead.
  const Ray probe = plane == GridPlane::XZ ? Ray{position + Vec3{0, PROBE_DISTANCE, 0}, {0, -1, 0}}
                                           : Ray{position - Vec3{0, 0, PROBE_DISTANCE}, {0, 0, 1}};
  Vec3 levelPoint = position;
  if (const auto hit = Physics::Raycast(probe, PROBE_LENGTH, {.layers = gridManager->gridSystemLayerMask});
      hit && hit->collider) {
    // A hit on something that is no planar grid, or on a grid of the other plane, leaves the point
    // itself to name the cell.
    if (const auto grid = hit->collider->Node().GetComponent<PlanarTessarel>(); grid && grid->Plane() == plane) {
      levelPoint = hit->point;
    }
  }
  const Int2 cell = activeTessarel->GetActiveGridCellPosition(levelPoint);
  // Tested before the areas, so an enabler cannot admit a cell outside the grid.
  if (!activeTessarel->IsWithinActiveGridBounds(cell)) return false;
  GridLevel* level = activeTessarel->GetActiveGrid();
  const AreaVerdict areas = AreasSay(
      *activeTessarel, definition,
      [&] {
        return level && activeTessarel->IsFreeObjectEnabledByGridAreaEnablers(*level, activeBuildableObjectSO, cell);
      },
      [&] {
        return level && activeTessarel->IsFreeObjectDisabledByGridAreaDisablers(*level, activeBuildableObjectSO, cell);
      });
  // An enabled place is in reach wherever it lies, and a spline's copies are never too far.
  if (areas != AreaVerdict::Silent) return areas == AreaVerdict::Enabled;
  // Goes by the definition's type and not by isSplineVisual, so the single copy shown after a
  // spline ends is not held to the reach either.
  if (definition.placementType == FreeObjectPlacementType::SplinePlacement) return true;
  return WithinReach(*activeTessarel, *gridManager, position);
}

void BuildableFreeObjectGhost::UpdateVisualMaterials() {
  if (!activeBuildableObjectSO) return;
  const LayerMask excluded = activeBuildableObjectSO->excludedMaterialChangeLayers;
  if (ghostTransformVisual) {
    if (const auto material = GetPlacementMaterial(*activeBuildableObjectSO, IsVisualObjectPlaceable(false, {}))) {
      ApplyMaterial(*ghostTransformVisual, material, excluded);
    }
  }
  // Each copy is judged at its own position, so one spline can show both tints.
  for (const Ref<SceneObject>& copy : ghostTransformVisualList) {
    if (!copy) continue;
    const auto material =
        GetPlacementMaterial(*activeBuildableObjectSO, IsVisualObjectPlaceable(true, copy->Position()));
    // Without a material the pass ends, and the copies not yet visited keep the look they have.
    if (!material) return;
    ApplyMaterial(*copy, material, excluded);
  }
}

// The spline's copies.

void BuildableFreeObjectGhost::StartAndUpdateFreeObjectSplinePlacementGhost(Vec3 worldPosition) {
  if (!activeTessarel || !activeBuildableObjectSO) return;
  const BuildableFreeObjectSO& definition = *activeBuildableObjectSO;
  // The container exists only while a spline is drawn, so its absence marks the first knot: the
  // curve is emptied and its closing set once, and later knots are just appended.
  if (!_runtimeSplineContainer) {
    _runtimeSplineContainer = SceneObject::Create(RUNTIME_SPLINE_CONTAINER_NAME);
    _runtimeSplineContainer->SetParent(Ref<SceneObject>(&activeTessarel->Node()), Keep::WorldPose);
    buildableFreeObjectSpline.clear();
    buildableFreeObjectSpline.SetClosed(definition.closedSpline);
  }
  // Takes the height of the active vertical grid back out of the knot. At index 2 with levels 3 m
  // high the shift is -6, so a knot given at y 6 on the ground is stored at y 0.
  const float shift =
      definition.raiseObjectWithVerticalGrids
          ? -static_cast<float>(activeTessarel->GetActiveVerticalGridIndex()) * activeTessarel->GetVerticalGridHeight()
          : 0;
  const Vec3 knot = worldPosition + (PlaneOf(activeTessarel) == GridPlane::XZ ? Vec3{0, shift, 0} : Vec3{0, 0, shift});
  buildableFreeObjectSpline.Add(knot, definition.splineTangetMode);
  // The layout compares the number of knots and not their places, so a new knot discards it
  // outright.
  _laidOut.reset();
  UpdateFreeObjectSplinePlacementGhostObjects();
}

// Removes the copies one by one and leaves the holder, which the next layout uses again.
void BuildableFreeObjectGhost::DestroySplineVisuals() {
  for (const Ref<SceneObject>& copy : ghostTransformVisualList) {
    if (copy) Destroy(copy);
  }
  ghostTransformVisualList.clear();
}

void BuildableFreeObjectGhost::UpdateFreeObjectSplinePlacementGhostObjects() {
  // The copies stand as they did while the curve, the spacing and the turn stay as they were.
  const SplineLayout layout{buildableFreeObjectSplineObjectSpacing, buildableFreeObjectSpline.Knots().size(),
                            RotationAngle()};
  // An empty _laidOut equals no layout, so a reset forces the copies to be laid.
  if (_laidOut == layout) return;
  DestroySplineVisuals();
  SpawnTemporaryGhostVisualsAlongSpline();
  // Stored even when nothing could be laid, so a spacing of 0 is not tried again every frame. That
  // can happen at the first knot, before Update has read the spacing; the new spacing then differs
  // and lays the copies.
  _laidOut = layout;
}

void BuildableFreeObjectGhost::SpawnTemporaryGhostVisualsAlongSpline() {
  if (buildableFreeObjectSpline.empty() || !activeTessarel || !activeBuildableObjectSO) return;
  const BuildableFreeObjectSO& definition = *activeBuildableObjectSO;
  if (definition.randomPrefabs.empty()) return;
  // The share of the curve between two copies: a spacing of 2.5 on a length of 10 gives 0.25,
  // hence five copies at 0, 0.25, 0.5, 0.75 and 1. The test below is a negation so that it also
  // stops on NaN, which 0 / 0 gives.
  const float step = buildableFreeObjectSplineObjectSpacing / buildableFreeObjectSpline.GetLength();
  // A spacing of 0 or less would never get along the curve.
  if (!(step > 0)) return;
  const auto planar = activeTessarel.As<PlanarTessarel>();
  const GridPlane plane = PlaneOf(activeTessarel);
  const int layer = GhostLayerOf(ghostObjectLayer);
  // Copies at 0, step, 2 step... up to the end inclusive; a curve of no length gets one at its knot.
  const auto copies = static_cast<long long>(std::floor(1 / step)) + 1;
  for (long long i = 0; i < copies; ++i) {
    // Multiplied from the index and not summed up, so that rounding errors do not build up along
    // the curve.
    const float t = static_cast<float>(i) * step;
    const Ref<SceneObject> copy = MakeFirstEntryVisual(definition);
    if (!copy) return;
    copy->SetPosition(buildableFreeObjectSpline.EvaluatePosition(t));
    copy->SetName(definition.objectName);
    if (boxPlacementHolderObject) copy->SetParent(boxPlacementHolderObject, Keep::WorldPose);
    copy->SetLocalScale(copy->LocalScale() + Vec3{ADDITIVE_SCALE, ADDITIVE_SCALE, ADDITIVE_SCALE});
    SetLayerRecursive(*copy, layer, definition.excludedMaterialChangeLayers);
    // Turned as the placement will turn the object it stands for: by the in-plane heading of the curve.
    float angle = RotationAngle();
    bool turned = true;
    if (definition.objectRotateToSplineDirection) {
      // There is no heading on a grid that is not planar, or where SplineHeading finds none; the
      // copy then keeps the rotation it was made with.
      const std::optional<float> heading =
          planar ? planar->SplineHeading(buildableFreeObjectSpline.EvaluateTangent(t)) : std::nullopt;
      turned = heading.has_value();
      angle = heading.value_or(0);
    }
    if (turned) copy->SetRotation(PlaneTurn(plane, angle, 1));
    ghostTransformVisualList.push_back(copy);
  }
  // Tints the new copies at once.
  UpdateVisualMaterials();
}

void BuildableFreeObjectGhost::EndFreeObjectSplinePlacement() {
  // Stops Update from laying copies again once the curve is gone.
  buildableFreeObjectSplineEditing = false;
  if (boxPlacementHolderObject) Destroy(boxPlacementHolderObject);
  boxPlacementHolderObject = {};
  // Only the references are dropped here; the copies went with their holder.
  ghostTransformVisualList.clear();
  _laidOut.reset();
  if (activeTessarel)
    activeBuildableFreeObjectSOPlacementType = activeTessarel->GetActiveBuildableFreeObjectSOPlacementType();
  if (_runtimeSplineContainer) Destroy(_runtimeSplineContainer);
  _runtimeSplineContainer = {};
  // Emptied after the container is gone, so that no knot of this spline reaches the next one.
  buildableFreeObjectSpline.clear();
  if (activeBuildableFreeObjectSOPlacementType == FreeObjectPlacementType::SplinePlacement) {
    RefreshGhostObjectVisual(true);
  }
}

}  // namespace velkor
