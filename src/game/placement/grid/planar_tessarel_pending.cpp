#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/planar_tessarel.h"

// The operations whose rules come with the placement of the four kinds of object: choosing and turning a definition,
// placing singly and in shapes, and the area rules. Until then each refuses: nothing is placed and no cell is allowed.

namespace velkor {

// TODO(placement)
void PlanarTessarel::UpdatePlacementKeyHodling() {}

// TODO(placement)
void PlanarTessarel::UpdateRotationKeyHolding() {}

// TODO(placement)
void PlanarTessarel::SetInputActiveBuildableObjectSO(Ref<BuildableObjectSO>, std::optional<RandomPrefabs>, bool) {}

// TODO(placement)
void PlanarTessarel::SetInputCycleThroughBuildableObjectsSOList(Vec2) {}

// TODO(placement)
void PlanarTessarel::SetInputCycleThroughBuildableObjectsSOListUp() {}

// TODO(placement)
void PlanarTessarel::SetInputCycleThroughBuildableObjectsSOListDown() {}

// TODO(placement)
void PlanarTessarel::SetInputCycleThroughActiveBuildableObjectSOPlacementType(Vec2) {}

// TODO(placement)
void PlanarTessarel::SetInputCycleThroughActiveBuildableObjectSOPlacementTypeUp() {}

// TODO(placement)
void PlanarTessarel::SetInputCycleThroughActiveBuildableObjectSOPlacementTypeDown() {}

// TODO(placement)
void PlanarTessarel::SetInputBuildableObjectRotationScroll(Vec2) {}

// TODO(placement)
void PlanarTessarel::SetInputBuildableObjectRotationScrollComplete() {}

// TODO(placement)
void PlanarTessarel::SetInputBuildableObjectCounterClockwiseRotation(bool) {}

// TODO(placement)
void PlanarTessarel::SetInputBuildableObjectCounterClockwiseRotationComplete() {}

// TODO(placement)
void PlanarTessarel::SetInputBuildableObjectClockwiseRotation(bool) {}

// TODO(placement)
void PlanarTessarel::SetInputBuildableObjectClockwiseRotationComplete() {}

// TODO(placement)
void PlanarTessarel::SetInputBuildableEdgeObjectFlip() {}

// TODO(placement)
void PlanarTessarel::SetInputBuildableFreeObjectSplinePlacementComplete() {}

// TODO(placement)
void PlanarTessarel::SetInputCycleThroughBuildableFreeObjectSplineSpacing(Vec2) {}

// TODO(placement)
void PlanarTessarel::SetInputIncreaseBuildableFreeObjectSplineSpacing(float) {}

// TODO(placement)
void PlanarTessarel::SetInputDecreaseBuildableFreeObjectSplineSpacing(float) {}

// TODO(placement)
void PlanarTessarel::SetInputBuildableObjectPlacement(bool, bool, Ref<BuildableObjectSO>, Vec3, FourDirectionalRotation,
                                                      EightDirectionalRotation, float, bool, int, bool, bool) {}

// TODO(placement)
bool PlanarTessarel::TryInitializeBuildableGridObjectSinglePlacement(Vec3, Ref<BuildableGridObjectSO>,
                                                                     FourDirectionalRotation, bool, bool, int, bool,
                                                                     Ref<BuildableGridObject>&,
                                                                     std::optional<RandomPrefabs>&,
                                                                     Ref<BuildableGridObject>) {
  return false;
}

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
void PlanarTessarel::InvokeTryPlaceBuildableGridObjectSinglePlacement(Int2, Vec3, Ref<BuildableGridObjectSO>,
                                                                      FourDirectionalRotation,
                                                                      std::optional<RandomPrefabs>&, bool, bool, int,
                                                                      bool, Ref<BuildableGridObject>&,
                                                                      Ref<BuildableGridObject>) {}

// TODO(placement)
void PlanarTessarel::InvokeTryPlaceBuildableEdgeObjectSinglePlacement(
    Int2, Ref<BuildableEdgeObjectSO>, FourDirectionalRotation, bool, std::optional<RandomPrefabs>&, Vec3,
    EdgeObjectCellDirection, bool, bool, int, bool, Ref<BuildableEdgeObject>&, Vec3, Ref<BuildableEdgeObject>) {}

// TODO(placement)
void PlanarTessarel::InvokeTryPlaceBuildableCornerObjectSinglePlacement(
    Int2, Ref<BuildableCornerObjectSO>, FourDirectionalRotation, EightDirectionalRotation, float,
    std::optional<RandomPrefabs>&, Vec3, CornerObjectCellDirection, bool, bool, int, bool, bool,
    Ref<BuildableCornerObject>&, Vec3, Ref<BuildableCornerObject>) {}

// TODO(placement)
void PlanarTessarel::InvokeTryPlaceBuildableFreeObjectSinglePlacement(
    Ref<BuildableFreeObjectSO>, Vec3, FourDirectionalRotation, EightDirectionalRotation, float, Vec3, bool, int, bool,
    Ref<BuildableFreeObject>&, std::optional<RandomPrefabs>, Ref<BuildableFreeObject>) {}

// TODO(placement)
void PlanarTessarel::SetInputBuildableObjectPlacementComplete(bool) {}

// TODO(placement)
bool PlanarTessarel::IsGridObjectDisabledByGridAreaDisablers(GridLevel&, Ref<BuildableGridObjectSO>, Int2) {
  return false;
}

// TODO(placement)
bool PlanarTessarel::IsEdgeObjectDisabledByGridAreaDisablers(GridLevel&, Ref<BuildableEdgeObjectSO>, Int2,
                                                             EdgeObjectCellDirection) {
  return false;
}

// TODO(placement)
bool PlanarTessarel::IsCornerObjectDisabledByGridAreaDisablers(GridLevel&, Ref<BuildableCornerObjectSO>, Int2,
                                                               CornerObjectCellDirection) {
  return false;
}

// TODO(placement)
bool PlanarTessarel::IsFreeObjectDisabledByGridAreaDisablers(GridLevel&, Ref<BuildableFreeObjectSO>, Int2) {
  return false;
}

// TODO(placement)
bool PlanarTessarel::IsBuildableObjectDisabledByBasicGridAreaDisablers() { return false; }

// TODO(placement)
bool PlanarTessarel::IsGridObjectEnabledByGridAreaEnablers(GridLevel&, Ref<BuildableGridObjectSO>, Int2) {
  return false;
}

// TODO(placement)
bool PlanarTessarel::IsEdgeObjectEnabledByGridAreaEnablers(GridLevel&, Ref<BuildableEdgeObjectSO>, Int2,
                                                           EdgeObjectCellDirection) {
  return false;
}

// TODO(placement)
bool PlanarTessarel::IsCornerObjectEnabledByGridAreaEnablers(GridLevel&, Ref<BuildableCornerObjectSO>, Int2,
                                                             CornerObjectCellDirection) {
  return false;
}

// TODO(placement)
bool PlanarTessarel::IsFreeObjectEnabledByGridAreaEnablers(GridLevel&, Ref<BuildableFreeObjectSO>, Int2) {
  return false;
}

// TODO(placement)
bool PlanarTessarel::IsBuildableObjectEnabledByBasicGridAreaEnablers() { return false; }

bool PlanarTessarel::CheckPlacementDistanceForGhostObject(Vec3 worldPosition) {
  if (!gridManager || !gridManager->enableDistanceBasedBuilding) return true;
  if (!gridManager->distanceCheckObject) {
    if (const auto camera = Camera::Main()) gridManager->distanceCheckObject = &camera->Node();
  }
  if (!gridManager->distanceCheckObject) return true;
  const float distance = Distance(gridManager->distanceCheckObject->Position(), worldPosition);
  return distance > gridManager->minimumDistance && distance < gridManager->maximumDistance;
}

// TODO(placement)
void PlanarTessarel::SetActiveBuildableObjectSOPlacementType(GridObjectPlacementType, EdgeObjectPlacementType,
                                                             CornerObjectPlacementType, FreeObjectPlacementType) {}

// TODO(placement)
void PlanarTessarel::SetActiveBuildableFreeObjectSplineConnectionMode(bool) {}

// TODO(placement)
void PlanarTessarel::SetActiveBuildableFreeObjectSplineConnectionModeSwap() {}

// TODO(placement)
void PlanarTessarel::SetActiveBuildableObjectOnlySpawnAtEndPoints(bool) {}

// TODO(placement)
void PlanarTessarel::SetActiveBuildableObjectOnlySpawnAtEndPointsModeSwap() {}

void PlanarTessarel::SetActiveBuildableObjectSORandomPrefab(std::optional<RandomPrefabs> randomPrefab) {
  activeBuildableObjectSORandomPrefab = std::move(randomPrefab);
}

void PlanarTessarel::SetActiveSecondaryBuildableObjectSORandomPrefab(std::optional<RandomPrefabs> randomPrefab) {
  activeSecondaryBuildableObjectSORandomPrefab = std::move(randomPrefab);
}

}  // namespace velkor
