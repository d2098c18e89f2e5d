/*
 * Answers whether a previewed position is near enough and far enough to build at, and keeps the
 * random prefab choices that placement starts from. The distance check takes its limits and its
 * reference object from the grid manager and may fill in that reference object itself. The two
 * setters touch only members of this grid.
 */
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/planar_tessarel.h"

// The placement of edge, corner and free objects and the spline's completion, whose rules come with those kinds. Until
// then each refuses: nothing is placed.

namespace velkor {

// TODO(placement)
void PlanarTessarel::SetInputBuildableFreeObjectSplinePlacementComplete() {}

// TODO(placement)
bool PlanarTessarel::TryInitializeBuildableEdgeObjectSinglePlacement(Vec3, Ref<BuildableEdgeObjectSO>,
                                                                     FourDirectionalRotation, bool, bool, bool, int,
                                                                     bool, Ref<BuildableEdgeObject>&,
                                                                     std::optional<RandomPrefabs>&,
                                                                     Ref<BuildableEdgeObject>) {
  return false;
}

// TODO(placement)
bool PlanarTessarel::TryInitializeBuildableCornerObjectSinglePlacement(
    Vec3, Ref<BuildableCornerObjectSO>, FourDirectionalRotation, EightDirectionalRotation, float, bool, bool, int, bool,
    Ref<BuildableCornerObject>&, std::optional<RandomPrefabs>&, Ref<BuildableCornerObject>) {
  return false;
}

// TODO(placement)
bool PlanarTessarel::TryInitializeBuildableFreeObjectSinglePlacement(
    Vec3, Ref<BuildableFreeObjectSO>, FourDirectionalRotation, EightDirectionalRotation, float, Vec3, bool, int, bool,
    Ref<BuildableFreeObject>&, std::optional<RandomPrefabs>, Ref<BuildableFreeObject>) {
  return false;
}

// TODO(placement)
void PlanarTessarel::InvokeTryPlaceBuildableEdgeObjectSinglePlacement(
    Int2, Ref<BuildableEdgeObjectSO>, FourDirectionalRotation, bool, std::optional<RandomPrefabs>&, Vec3,
    CornerObjectCellDirection, bool, bool, int, bool, Ref<BuildableEdgeObject>&, Vec3, Ref<BuildableEdgeObject>) {}

// TODO(placement)
void PlanarTessarel::InvokeTryPlaceBuildableCornerObjectSinglePlacement(
    Int2, Ref<BuildableCornerObjectSO>, FourDirectionalRotation, EightDirectionalRotation, float,
    std::optional<RandomPrefabs>&, Vec3, CornerObjectCellDirection, bool, bool, int, bool, bool,
    Ref<BuildableCornerObject>&, Vec3, Ref<BuildableCornerObject>) {}

// TODO(placement)
void PlanarTessarel::InvokeTryPlaceBuildableFreeObjectSinglePlacement(
    Ref<BuildableFreeObjectSO>, Vec3, FourDirectionalRotation, EightDirectionalRotation, float, Vec3, bool, int, bool,
    Ref<BuildableFreeObject>&, std::optional<RandomPrefabs>, Ref<BuildableFreeObject>) {}

// The check restricts nothing unless it is switched on: without a manager, with the option off or
// with nothing to measure from, the position passes.
bool PlanarTessarel::CheckPlacementDistanceForGhostObject(Vec3 worldPosition) {
  if (!gridManager || !gridManager->enableDistanceBasedBuilding) return true;
  if (!gridManager->distanceCheckObject) {
    // The main camera's node is only a fallback, and a reference object set beforehand is kept.
    // Once stored in the manager, the node goes on being used by later calls, even if another
    // camera becomes the main one.
    if (const auto camera = Camera::Main()) gridManager->distanceCheckObject = &camera->Node();
  }
  if (!gridManager->distanceCheckObject) return true;
  // The reference position is read anew on each call, so the permitted zone follows an object that
  // moves.
  const float distance = Distance(gridManager->distanceCheckObject->Position(), worldPosition);
  // Strict on both sides: limits of 1 and 6 accept 1.5 but refuse exactly 1 and exactly 6. Equal
  // limits accept nothing.
  return distance > gridManager->minimumDistance && distance < gridManager->maximumDistance;
}

void PlanarTessarel::SetActiveBuildableObjectSORandomPrefab(std::optional<RandomPrefabs> randomPrefab) {
  // The parameter is this method's own copy, so moving from it leaves the caller's value alone. An
  // empty optional empties the member.
  activeBuildableObjectSORandomPrefab = std::move(randomPrefab);
}

// Independent of the primary choice: setting one leaves the other as it was.
void PlanarTessarel::SetActiveSecondaryBuildableObjectSORandomPrefab(std::optional<RandomPrefabs> randomPrefab) {
  activeSecondaryBuildableObjectSORandomPrefab = std::move(randomPrefab);
}

}  // namespace velkor
