#pragma once

#include "engine/base/quat.h"
#include "engine/base/vector.h"
#include "engine/scene/layers.h"
#include "engine/scene/ref.h"

namespace velkor {

class BuildableFreeObjectSO;
class BuildableObject;
class Tessarel;

/// Turns the pointer (the primary touch, else the mouse) into a point on a grid, a grid system or a placed object.
/// Every ray starts at the main camera and passes through the pointer. The layer masks let a grid lie under terrain or
/// another surface and still be found: a ray that lands on such a surface goes on from there along a second
/// direction to the grid below. Nothing is found while the pointer is over the user interface.
namespace MouseInteractionUtilities {

/// What the queries return when they find nothing.
inline constexpr Vec3 MISS = {-99999, -99999, -99999};

bool IsMousePointerOverUI();
/// In pixels, z 0. Without a mouse, between touches, where a finger last touched the world (not a button); zero before
/// the first.
Vec3 GetCurrentMousePosition();

/// While it lives, the pointer reads as standing at `position`: a press that is recognised only once the pointer has
/// left it is then carried out where it happened.
class ScopedPointerPosition {
 public:
  explicit ScopedPointerPosition(Vec3 position);
  ~ScopedPointerPosition();
  ScopedPointerPosition(const ScopedPointerPosition&) = delete;
  ScopedPointerPosition& operator=(const ScopedPointerPosition&) = delete;
};

Vec3 GetMouseWorldPosition(float maxDistance);
Vec3 GetMouseWorldPosition(LayerMask layerMask, float maxDistance);
/// With the rotation that turns world up onto the surface hit; none on a miss.
Vec3 GetMouseWorldPosition(LayerMask layerMask, Vec3 secondRayDirection, Quat& hitRotation, float maxDistance);
Vec3 GetMouseWorldPosition(LayerMask layerMask, bool& isHit, float maxDistance);
bool TryGetMouseWorldPosition(LayerMask layerMask, Vec3& worldPosition, float maxDistance);

/// Where a free object would stand, snapped to a snapper that takes it; `surfaceNormal` is the hit's where the
/// definition follows surfaces, else zero.
Vec3 GetMouseWorldPositionForBuildableFreeObject(LayerMask layerMask, Ref<BuildableFreeObjectSO> definition,
                                                 Vec3 secondRayDirection, Vec3& surfaceNormal, float maxDistance);

/// The grid point under the pointer: the pointer ray lands on a custom surface (`firstLayers`) or a grid collider
/// (`secondLayers`), and from a surface a second ray along `secondRayDirection` finds the grid. `firstCollisionWorld
/// Position` is where the pointer ray landed. Finding nothing, or over the user interface, it returns the last valid
/// position, which every caller shares.
Vec3 GetMouseWorldPositionWithCustomSurface(LayerMask firstLayers, LayerMask secondLayers, Vec3 secondRayDirection,
                                            bool& directHitGridCollisionLayer, Vec3& firstCollisionWorldPosition,
                                            float maxDistance);
/// The same, telling through `found` whether it found a grid point rather than handing back the last one.
Vec3 GetMouseWorldPositionWithCustomSurface(LayerMask firstLayers, LayerMask secondLayers, Vec3 secondRayDirection,
                                            bool& directHitGridCollisionLayer, Vec3& firstCollisionWorldPosition,
                                            bool& found, float maxDistance);
/// The grid system under the pointer, found as above, or none. In third person the pointer ray is as long as the hub's
/// maximum distance, or its minimum when `useMinimumDistance`.
Ref<Tessarel> GetTessarelWithCustomSurface(bool useMinimumDistance, LayerMask firstLayers, LayerMask secondLayers,
                                           Vec3 secondRayDirection, float maxDistance);

/// What lies at the middle of the screen, at any distance.
Vec3 GetScreenCenterRaycastHitPosition(LayerMask layerMask);
/// The placed object on the collider hit, or on its nearest ancestor, or on one of its direct children.
bool TryGetBuildableObject(LayerMask layerMask, Ref<BuildableObject>& buildableObject, float maxDistance);

/// On the main camera's near plane.
Vec3 GetScreenToWorldPosition(Vec3 screenPosition);
Vec3 GetWorldToScreenPosition(Vec3 worldPosition);
/// The point moved onto the screen's edge if it lies beyond it, at its own depth; its z kept.
Vec3 ClampWorldPositionToScreenPosition(Vec3 worldPosition);

/// The point that `GetMouseWorldPositionWithCustomSurface` returns when it finds nothing.
Vec3 LastValidPosition();
void SetLastValidPosition(Vec3 position);

}  // namespace MouseInteractionUtilities
}  // namespace velkor
