/*
 * Answers where the pointer is and what lies under it, by casting rays from the main camera. A
 * query first gives up if the pointer is over the user interface, then builds the pointer ray,
 * shortens it in third person where it heeds the camera mode, and casts it; some go on with a
 * second ray from the end of the first or from the surface it hit. Three pieces of state outlive a
 * call: the last valid grid point, a temporary pointer override and the place of the last finger.
 * Reading the pointer can itself update the last of these.
 */
#include "game/placement/grid/mouse_interaction_utilities.h"

#include <algorithm>
#include <optional>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world_local.h"
#include "engine/ui/ui.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/objects/buildable_free_object_snapper.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

namespace mouse = MouseInteractionUtilities;

constexpr float FALLBACK_RAY_LENGTH = 99999;  // metres: how far down the miss of a short pointer ray looks
// A squared length, compared without taking a root: about 0.00001 pixels, so in practice only a
// pointer at the screen's origin falls below it.
constexpr float LEAST_POINTER_OFFSET_SQUARED = 9.9999994e-11f;

struct LastValid {
  // Starts as MISS, so a custom-surface query that fails before any has succeeded hands back a
  // value that callers can recognise rather than the world's origin.
  Vec3 position = mouse::MISS;
};
WorldLocal<LastValid> lastValid;

struct PointerOverride {
  std::optional<Vec3> position;
};
WorldLocal<PointerOverride> pointerOverride;

/// Where the last finger touched the world rather than a button: without a mouse, the pointer stays there between
/// touches.
struct LastFinger {
  std::optional<Vec2> position;
};
WorldLocal<LastFinger> lastFinger;

/// The pointer ray, or none without a main camera.
std::optional<Ray> PointerRay() {
  const auto camera = Camera::Main();
  if (!camera) return std::nullopt;
  const Vec3 pointer = mouse::GetCurrentMousePosition();
  return camera->ScreenPointToRay({pointer.x, pointer.y});
}

std::optional<RayHit> Cast(const Ray& ray, float length, LayerMask layers) {
  // Triggers must count as hits, because a grid's own collider is set up as a trigger; without
  // this the rays would pass through the grids they look for.
  return Physics::Raycast(ray, length, {.layers = layers, .triggers = Triggers::Hit});
}

/// How long the pointer ray of a query that heeds the camera mode is: in third person the hub's limits hold.
float PointerRayLength(float maxDistance, bool useMinimumDistance = false) {
  // Without a grid manager, or in any mode but third person, the caller's distance stands. In
  // third person it is ignored altogether, even where it is the shorter one.
  const auto manager = GridManager::Instance;
  if (!manager || manager->activeCameraMode != CameraMode::ThirdPerson) return maxDistance;
  return useMinimumDistance ? manager->minimumDistance : manager->maximumDistance;
}

/// The pointer ray, and when it meets nothing a ray straight down from its end.
std::optional<RayHit> CastPointer(const Ray& ray, float length, LayerMask layers) {
  if (auto hit = Cast(ray, length, layers)) return hit;
  return Cast({ray.At(length), Vec3{0, -FALLBACK_RAY_LENGTH, 0}.Normalized()}, length, layers);
}

/// The pointer ray, and when it meets nothing a ray along `direction` from its end.
std::optional<RayHit> CastPointerThen(const Ray& ray, float length, LayerMask layers, Vec3 direction) {
  if (auto hit = Cast(ray, length, layers)) return hit;
  // A zero direction has no unit vector, so it serves as the way to ask for no second ray.
  if (direction.LengthSquared() == 0) return std::nullopt;
  return Cast({ray.At(length), direction.Normalized()}, length, layers);
}

Ref<Tessarel> TessarelOn(const RayHit& hit) {
  // A grid is recognised by the component on the very node of the collider, not by its layer and
  // not through parents or children.
  return hit.collider ? hit.collider->Node().GetComponent<Tessarel>() : Ref<Tessarel>();
}

/// From a custom surface on to the grid below, along `direction`, as far as its length.
std::optional<RayHit> CastOnToGrid(const RayHit& surface, Vec3 direction, float maxDistance, LayerMask gridLayers) {
  if (direction.LengthSquared() == 0) return std::nullopt;
  // The direction gives only the way to go; its own length is normalised away and maxDistance sets
  // the reach.
  return Cast({surface.point, direction.Normalized()}, maxDistance, gridLayers);
}

Ref<BuildableObject> BuildableObjectNear(Ref<SceneObject> object) {
  // Starts with the object itself and climbs, so the nearest owner wins. Children are tried only
  // when the whole chain upwards has none, and then just one level deep.
  for (Ref<SceneObject> up = object; up; up = up->Parent()) {
    if (const auto found = up->GetComponent<BuildableObject>()) return found;
  }
  for (const Ref<SceneObject>& child : object->Children()) {
    if (const auto found = child->GetComponent<BuildableObject>()) return found;
  }
  return {};
}

}  // namespace

Vec3 mouse::LastValidPosition() { return lastValid->position; }
// Replaces the fallback for every later custom-surface query, until one of them succeeds and
// writes its own point.
void mouse::SetLastValidPosition(Vec3 position) { lastValid->position = position; }

// There is one override, not a stack: a second scope replaces the position of the first, and the
// end of either returns the pointer to real input.
mouse::ScopedPointerPosition::ScopedPointerPosition(Vec3 position) { pointerOverride->position = position; }
mouse::ScopedPointerPosition::~ScopedPointerPosition() { pointerOverride->position.reset(); }

// Sources are tried in a fixed order: the override, the first finger still down, the first finger
// that lifted in this frame, the mouse, and last the remembered finger. The order matters on
// devices with both touch and mouse, where a finger has to win over a resting mouse.
Vec3 mouse::GetCurrentMousePosition() {
  if (const std::optional<Vec3> position = pointerOverride->position) return *position;
  // A finger that lifts in this frame still points where it lifted, so that what its release ends, a dragged shape or
  // wire, ends there rather than wherever the mouse was last.
  // Without a mouse, a finger that has lifted leaves the pointer where it last touched the world, so that what follows
  // the pointer stays there rather than falling back on whatever some query found last; a button's touch does not
  // move it.
  const auto finger = [](const Touch& touch) -> Vec3 {
    if (!Input::HasMouse() && !Ui::Raycast(touch.position)) lastFinger->position = touch.position;
    return {touch.position.x, touch.position.y, 0};
  };
  const Touch* lifted = nullptr;
  for (const Touch& touch : Input::Touches()) {
    // A finger still down wins at once, even if a lifted one comes earlier in the list; the loop
    // therefore only notes the first lifted finger and goes on.
    if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled) return finger(touch);
    if (!lifted) lifted = &touch;
  }
  if (lifted) return finger(*lifted);
  if (Input::HasMouse()) {
    const Vec2 position = Input::MousePosition();
    return {position.x, position.y, 0};
  }
  if (const std::optional<Vec2> position = lastFinger->position) return {position->x, position->y, 0};
  return {};
}

// With neither touch nor mouse the pointer is a remembered place, and that must not block queries
// if a panel has since opened over it.
bool mouse::IsMousePointerOverUI() {
  // A finger that lifts in this frame is still where it was: off a button, that is over the screen's controls.
  if (Input::Touches().empty() && !Input::HasMouse()) return false;
  const Vec3 pointer = GetCurrentMousePosition();
  return static_cast<bool>(Ui::Raycast({pointer.x, pointer.y}));
}

Vec3 mouse::GetMouseWorldPosition(float maxDistance) {
  return GetMouseWorldPosition(QueryFilter{}.layers, maxDistance);
}

Vec3 mouse::GetMouseWorldPosition(LayerMask layerMask, float maxDistance) {
  bool isHit = false;
  return GetMouseWorldPosition(layerMask, isHit, maxDistance);
}

// Passes on to TryGetMouseWorldPosition, so on a miss the returned point is MISS and isHit is
// false.
Vec3 mouse::GetMouseWorldPosition(LayerMask layerMask, bool& isHit, float maxDistance) {
  Vec3 position;
  isHit = TryGetMouseWorldPosition(layerMask, position, maxDistance);
  return position;
}

bool mouse::TryGetMouseWorldPosition(LayerMask layerMask, Vec3& worldPosition, float maxDistance) {
  // Written before the first early return, so the caller's variable holds MISS after every failure
  // rather than an old point.
  worldPosition = MISS;
  if (IsMousePointerOverUI()) return false;
  const auto ray = PointerRay();
  const auto hit = ray ? Cast(*ray, maxDistance, layerMask) : std::nullopt;
  if (!hit) return false;
  worldPosition = hit->point;
  return true;
}

Vec3 mouse::GetMouseWorldPosition(LayerMask layerMask, Vec3 secondRayDirection, Quat& hitRotation, float maxDistance) {
  // Reset first so that each early return leaves no rotation behind from an earlier call.
  hitRotation = Quat();
  if (IsMousePointerOverUI()) return MISS;
  const auto ray = PointerRay();
  if (!ray) return MISS;
  const float length = PointerRayLength(maxDistance);
  const auto hit = CastPointerThen(*ray, length, layerMask, secondRayDirection);
  if (!hit) return MISS;
  // On level ground the normal equals world up and the rotation turns nothing; on a slope it tilts
  // by the slope's angle.
  hitRotation = Quat::FromTo(Vec3::UP, hit->normal);
  return hit->point;
}

Vec3 mouse::GetMouseWorldPositionForBuildableFreeObject(LayerMask layerMask, Ref<BuildableFreeObjectSO> definition,
                                                        Vec3 secondRayDirection, Vec3& surfaceNormal,
                                                        float maxDistance) {
  surfaceNormal = {};
  if (IsMousePointerOverUI()) return MISS;
  const auto ray = PointerRay();
  if (!ray) return MISS;
  // Where the pointer ray ends in the air, the second ray starts from that end, so in third person
  // a free object can still land on ground beyond the ray's reach.
  const auto hit = CastPointerThen(*ray, PointerRayLength(maxDistance), layerMask, secondRayDirection);
  if (!hit || !hit->collider) return MISS;
  if (!definition) return hit->point;
  // Set before the snappers are looked at, so an object that snaps still gets the normal of the
  // collider it hit.
  if (definition->surfaceNormalDirectionLayerMask.Has(hit->collider->Node().Layer())) surfaceNormal = hit->normal;
  if (definition->affectByFreeObjectSnappers) {
    if (const auto snapper = hit->collider->Node().GetComponent<BuildableFreeObjectSnapper>()) {
      const auto& categories = snapper->snapFreeObjectCategoriesList;
      // A snapper takes the object if it accepts all or lists the object's category; otherwise the
      // plain hit point is used, as if there were no snapper.
      if (snapper->snapAllFreeObjects ||
          std::ranges::find(categories, definition->buildableFreeObjectCategorySO) != categories.end()) {
        return snapper->Position();
      }
    }
  }
  return hit->point;
}

Vec3 mouse::GetMouseWorldPositionWithCustomSurface(LayerMask firstLayers, LayerMask secondLayers,
                                                   Vec3 secondRayDirection, bool& directHitGridCollisionLayer,
                                                   Vec3& firstCollisionWorldPosition, float maxDistance) {
  // Drops the flag: callers of this overload cannot tell a fresh point from the last valid one.
  bool found = false;
  return GetMouseWorldPositionWithCustomSurface(firstLayers, secondLayers, secondRayDirection,
                                                directHitGridCollisionLayer, firstCollisionWorldPosition, found,
                                                maxDistance);
}

Vec3 mouse::GetMouseWorldPositionWithCustomSurface(LayerMask firstLayers, LayerMask secondLayers,
                                                   Vec3 secondRayDirection, bool& directHitGridCollisionLayer,
                                                   Vec3& firstCollisionWorldPosition, bool& found, float maxDistance) {
  found = false;
  directHitGridCollisionLayer = false;
  firstCollisionWorldPosition = {};
  // A pointer at the screen's origin counts as no pointer at all, since that is also what
  // GetCurrentMousePosition returns before any input.
  if (IsMousePointerOverUI() || GetCurrentMousePosition().LengthSquared() < LEAST_POINTER_OFFSET_SQUARED) {
    return lastValid->position;
  }
  const auto ray = PointerRay();
  if (!ray) return lastValid->position;
  const auto first = CastPointer(*ray, PointerRayLength(maxDistance), firstLayers | secondLayers);
  if (!first) return lastValid->position;
  // Stored before the grid is looked for, so it holds the surface point even when the second ray
  // then finds no grid and `found` stays false.
  firstCollisionWorldPosition = first->point;
  Vec3 result;
  // The first ray takes both masks at once, so the nearest thing decides: a grid is the answer
  // itself, anything else is a surface to go on from.
  if (TessarelOn(*first)) {
    directHitGridCollisionLayer = true;
    result = first->point;
  } else {
    const auto grid = CastOnToGrid(*first, secondRayDirection, maxDistance, secondLayers);
    if (!grid) return lastValid->position;
    result = grid->point;
  }
  // Reached only with a real grid point; the failing paths above return the old value without
  // overwriting it.
  lastValid->position = result;
  found = true;
  return result;
}

Ref<Tessarel> mouse::GetTessarelWithCustomSurface(bool useMinimumDistance, LayerMask firstLayers,
                                                  LayerMask secondLayers, Vec3 secondRayDirection, float maxDistance) {
  // Unlike the position query, this one keeps no last result: over the user interface or on a miss
  // it returns none.
  if (IsMousePointerOverUI()) return {};
  const auto ray = PointerRay();
  if (!ray) return {};
  const auto first = CastPointer(*ray, PointerRayLength(maxDistance, useMinimumDistance), firstLayers | secondLayers);
  if (!first) return {};
  if (const auto tessarel = TessarelOn(*first)) return tessarel;
  const auto grid = CastOnToGrid(*first, secondRayDirection, maxDistance, secondLayers);
  return grid ? TessarelOn(*grid) : Ref<Tessarel>();
}

Vec3 mouse::GetScreenCenterRaycastHitPosition(LayerMask layerMask) {
  const auto camera = Camera::Main();
  if (!camera) return MISS;
  // The viewport runs from 0 to 1 both ways, so 0.5 is the middle at every resolution. Neither the
  // pointer nor the user interface plays a part.
  const auto hit = Cast(camera->ViewportPointToRay({0.5f, 0.5f}), INF, layerMask);
  return hit ? hit->point : MISS;
}

bool mouse::TryGetBuildableObject(LayerMask layerMask, Ref<BuildableObject>& buildableObject, float maxDistance) {
  buildableObject = nullptr;
  if (IsMousePointerOverUI()) return false;
  const auto ray = PointerRay();
  const auto hit = ray ? Cast(*ray, maxDistance, layerMask) : std::nullopt;
  if (!hit || !hit->collider) return false;
  buildableObject = BuildableObjectNear(&hit->collider->Node());
  // A hit on a collider that has no placed object near it is a failure too, and buildableObject is
  // then null.
  return static_cast<bool>(buildableObject);
}

Vec3 mouse::GetScreenToWorldPosition(Vec3 screenPosition) {
  const auto camera = Camera::Main();
  if (!camera) return {};
  // The near clip distance stands in for the depth; the z of the given position is not read.
  return camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, camera->nearClip});
}

Vec3 mouse::GetWorldToScreenPosition(Vec3 worldPosition) {
  const auto camera = Camera::Main();
  return camera ? camera->WorldToScreenPoint(worldPosition) : Vec3{};
}

Vec3 mouse::ClampWorldPositionToScreenPosition(Vec3 worldPosition) {
  const auto camera = Camera::Main();
  if (!camera) return worldPosition;
  const Vec2 screen = camera->PixelSize();
  Vec3 point = camera->WorldToScreenPoint(worldPosition);
  // Only x and y are clamped; the depth in z stays and is needed for the way back. On a screen
  // 1920 pixels wide, an x of 2000 becomes 1920.
  point.x = std::clamp(point.x, 0.0f, screen.x);
  point.y = std::clamp(point.y, 0.0f, screen.y);
  const Vec3 back = camera->ScreenToWorldPoint(point);
  // Going back through the camera can shift z, so the original z is put back and only x and y come
  // from the clamped point.
  return {back.x, back.y, worldPosition.z};
}

}  // namespace velkor
