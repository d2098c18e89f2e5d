/*
 * On each update this finds where the screen-centre ray meets the chosen surface layers, moves its
 * own object over that point at the camera's height, and feeds one distance-based scale to both
 * the decal camera and the projector.
 */
#include "game/placement/areas/grid_custom_surface_projector.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/decal_projector.h"
#include "engine/scene/register.h"
#include "game/placement/grid/mouse_interaction_utilities.h"

namespace velkor {
namespace {

const RegisterTypes<GridCustomSurfaceProjector> registered;

}  // namespace

// With scales 5 to 50 over 100 metres, a point 50 metres off gives 5 + 45 * 0.5 = 27.5. A maximum
// distance of zero or less skips the division and takes the largest scale.
float GridProjectionScale(float distance, float minScale, float maxScale, float maxDistance) {
  const float t = maxDistance > 0 ? std::clamp(distance / maxDistance, 0.0f, 1.0f) : 1.0f;
  return minScale + (maxScale - minScale) * t;
}

void GridCustomSurfaceProjector::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, updateInEditor, mainCamera, surfaceLayerMask, minProjectionScale, maxProjectionScale,
                maxDistance, projectionDepth, decalProjector, decalCamera);
}

void GridCustomSurfaceProjector::Update() {
  if (!mainCamera) mainCamera = Camera::Main();
  if (!mainCamera) return;
  // A ray that hits nothing gives a point far off, which takes the largest scale.
  raycastPosition = MouseInteractionUtilities::GetScreenCenterRaycastHitPosition(surfaceLayerMask);
  const Vec3 eye = mainCamera->Position();
  Node().SetPosition({raycastPosition.x, eye.y, raycastPosition.z});
  const float scale =
      GridProjectionScale(Distance(raycastPosition, eye), minProjectionScale, maxProjectionScale, maxDistance);
  if (decalCamera) decalCamera->orthographicSize = scale;
  // The box is twice as wide as the value given to the camera: 27.5 becomes 55 by 55.
  if (decalProjector) decalProjector->size = {2 * scale, 2 * scale, projectionDepth};
}

}  // namespace velkor
