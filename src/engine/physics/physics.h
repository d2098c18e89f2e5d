#pragma once

#include <optional>
#include <span>

#include "engine/base/function_ref.h"
#include "engine/base/geometry.h"
#include "engine/scene/layers.h"
#include "engine/scene/ref.h"

namespace velkor {

class Collider;
class Rigidbody;

struct RayHit {
  Ref<Collider> collider;
  Ref<Rigidbody> body;  ///< the collider's, if it has one
  Vec3 point;
  Vec3 normal;  ///< faces the ray
  float distance = 0;
  int triangle = -1;  ///< on a triangle mesh
};

enum class Triggers { Hit, Ignore };
enum class Bodies { Hit, Ignore };  ///< left out, a query sees only what stands still: the ground and the scenery

/// Which colliders a query can find.
struct QueryFilter {
  LayerMask layers = ~LayerMask::Of(IGNORE_RAYS_LAYER);
  Triggers triggers = Triggers::Hit;
  Bodies bodies = Bodies::Hit;
};

/// Whether a cast may end on a collider, of that body if it has one. It judges the collider alone, before its shape is
/// swept, and sees only those that the filter lets through.
using StopTest = FunctionRef<bool(const Collider& collider, const Rigidbody* body)>;

struct RayQuery {
  Ray ray;
  float maxDistance = INF;
  QueryFilter filter;
};

/// The physical world as a whole. Queries see scene objects where they are now, and a direction may have any length. A
/// ray or sweep does not hit a convex collider that it starts in. Queries for many results allocate nothing: they fill
/// the caller's buffer, nearest first and one for each collider, and return the part that they filled.
namespace Physics {

Vec3 Gravity();  ///< (0, -9.81, 0) unless set
void SetGravity(Vec3 gravity);

void SetLayersCollide(int layerA, int layerB, bool collide);
bool LayersCollide(int layerA, int layerB);
void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);

std::optional<RayHit> Raycast(const Ray& ray, float maxDistance = INF, QueryFilter filter = {});
std::optional<RayHit> Linecast(Vec3 from, Vec3 to, QueryFilter filter = {});
/// Whether anything that the filter admits, and `stopsAt` accepts if given, lies on the line. It stops at the first
/// that it finds, which need not be the nearest, so it costs less than a cast.
bool LinecastAny(Vec3 from, Vec3 to, QueryFilter filter = {});
bool LinecastAny(Vec3 from, Vec3 to, QueryFilter filter, StopTest stopsAt);
std::span<RayHit> RaycastAll(const Ray& ray, float maxDistance, std::span<RayHit> buffer, QueryFilter filter = {});

/// `distance` is how far the sphere's centre went, and `point` is where it touches.
std::optional<RayHit> SphereCast(const Ray& ray, float radius, float maxDistance = INF, QueryFilter filter = {});
std::span<RayHit> SphereCastAll(const Ray& ray, float radius, float maxDistance, std::span<RayHit> buffer,
                                QueryFilter filter = {});
/// The nearest hit on a collider that `stopsAt` accepts, as the first such of `SphereCastAll` would be. The sweep
/// passes the others by without sweeping their shapes, and looks no further than the nearest hit so far. On the main
/// thread only, not in a `ParallelFor`'s jobs: it may draw afresh the coarse outline of where the bodies lie.
std::optional<RayHit> SphereCast(const Ray& ray, float radius, float maxDistance, QueryFilter filter, StopTest stopsAt);

/// Where queries may meet anything: no collider of the ground or the scenery reaches above `sceneryTop`, and every
/// body's collider lies within `bodies`. A path clear of both meets nothing, which many queries in a row that nothing
/// moves between may learn at once, rather than each by a search of its own.
struct Occupied {
  float sceneryTop = -INF;  ///< metres
  Bounds bodies;            ///< empty without bodies
  /// Grows whenever a collider of the ground or the scenery may have come where it was not, and when the world
  /// shifts: a box found clear of them by `SceneryMayReach` stays clear until it grows.
  std::uint64_t stillChanges = 0;
};
/// As it is now: it brings the colliders that have moved up to date first, as every query does.
Occupied OccupiedSpace();
/// Whether a box that `SceneryMayReach` found clear when `Occupied::stillChanges` stood at `since` is clear still: each
/// change since has placed a collider of the scenery elsewhere. False after a change of the ground, a shift, or many
/// changes.
bool StillClearSince(std::uint64_t since, const Bounds& box);
/// False only if no body's collider lies in the box, as a coarse outline of where they lie tells at less cost than any
/// query. On the main thread only, as it may draw the outline afresh.
bool BodiesMayBeIn(const Bounds& box);
/// False only if no collider of the ground or the scenery lies in the box, as a coarse ceiling over them and the boxes
/// round them all tell, or beyond the ceiling's grid a search of what lies under the box: for a box that answers for
/// many queries. On the main thread only, as it may draw the ceiling afresh.
bool SceneryMayReach(const Bounds& box);

/// Sweeps the capsule whose axis runs from `ray.origin` to `ray.origin + axis`.
std::span<RayHit> CapsuleCastAll(const Ray& ray, Vec3 axis, float radius, float maxDistance, std::span<RayHit> buffer,
                                 QueryFilter filter = {});

std::span<Ref<Collider>> OverlapSphere(Vec3 center, float radius, std::span<Ref<Collider>> buffer,
                                       QueryFilter filter = {});
std::span<Ref<Collider>> OverlapBox(const Pose& pose, Vec3 size, std::span<Ref<Collider>> buffer,
                                    QueryFilter filter = {});
bool CheckSphere(Vec3 center, float radius, QueryFilter filter = {});

/// Casts all the rays on worker threads, `minRaysPerJob` or more to a thread. Each has an equal share of `hits`, filled
/// as by `RaycastAll`; the slots left over have no collider.
void RaycastBatch(std::span<const RayQuery> rays, std::span<RayHit> hits, int minRaysPerJob = 16);

}  // namespace Physics
}  // namespace velkor
