/*
 * Tests whether a world position lies within the manager's building distance of a reference
 * object, and stores the primary and secondary random prefab choices, where an empty optional
 * clears a choice.
 */
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/planar_tessarel.h"

// What the previews ask of a grid system, and the random templates that they show.

namespace velkor {

bool PlanarTessarel::CheckPlacementDistanceForGhostObject(Vec3 worldPosition) {
  if (!gridManager || !gridManager->enableDistanceBasedBuilding) return true;
  if (!gridManager->distanceCheckObject) {
    if (const auto camera = Camera::Main()) gridManager->distanceCheckObject = &camera->Node();
  }
  if (!gridManager->distanceCheckObject) return true;
  const float distance = Distance(gridManager->distanceCheckObject->Position(), worldPosition);
  // Both limits are exclusive: with a minimum of 2 and a maximum of 10, distances of 2 and 10 are
  // refused and 5 passes.
  return distance > gridManager->minimumDistance && distance < gridManager->maximumDistance;
}

void PlanarTessarel::SetActiveBuildableObjectSORandomPrefab(std::optional<RandomPrefabs> randomPrefab) {
  activeBuildableObjectSORandomPrefab = randomPrefab;
}

void PlanarTessarel::SetActiveSecondaryBuildableObjectSORandomPrefab(std::optional<RandomPrefabs> randomPrefab) {
  activeSecondaryBuildableObjectSORandomPrefab = randomPrefab;
}

}  // namespace velkor
