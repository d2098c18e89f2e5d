#include "engine/physics/physics.h"

#include "engine/base/parallel.h"
#include "engine/physics/detail/simulation.h"

namespace velkor::Physics {
namespace {

using namespace physics;

const ColliderSet& CurrentColliders() {
  ColliderSet& colliders = Simulation::Get().colliders;
  colliders.Refresh();
  return colliders;
}

bool Admits(const QueryFilter& filter, const Proxy& proxy) {
  return filter.layers.Has(proxy.layer) && proxy.detectable && (!proxy.trigger || filter.triggers == Triggers::Hit) &&
         (!proxy.body || filter.bodies == Bodies::Hit);
}

bool SameFilter(const QueryFilter& a, const QueryFilter& b) {
  return a.layers == b.layers && a.triggers == b.triggers && a.bodies == b.bodies;
}

template <class Visit>
void ForEachAdmissible(const ColliderSet& colliders, const Probe& probe, const QueryFilter& filter,
                       const Visit& visit) {
  if (filter.bodies == Bodies::Hit) return colliders.ForEach(probe, visit);
  colliders.ForEachInScenery(probe, visit);
}

/// Keeps the nearest items that a buffer has room for, in order.
template <class Item>
class Ranking {
 public:
  explicit Ranking(std::span<Item> buffer) : _buffer(buffer) {}

  template <class DistanceOf>
  void Offer(const Item& item, DistanceOf distanceOf) {
    const auto place = std::ranges::upper_bound(Items(), distanceOf(item), {}, distanceOf);
    if (place == _buffer.end()) return;
    if (!IsFull()) ++_count;
    std::shift_right(place, Items().end(), 1);
    *place = item;
  }

  bool IsFull() const { return _count == _buffer.size(); }
  std::span<Item> Items() const { return _buffer.first(_count); }

 private:
  std::span<Item> _buffer;
  std::size_t _count = 0;
};

/// The box that a cast starts as and slides along its unit direction, unless it cannot go anywhere.
std::optional<Probe> ProbeOf(const RayQuery& query, const Piece* piece) {
  const Vec3 direction = query.ray.direction.Normalized();
  const bool valid = direction != Vec3::ZERO && (query.ray.origin + direction).IsFinite() && query.maxDistance > 0;
  if (!valid) return {};
  const Bounds start = piece ? piece->GetBounds() : Bounds{query.ray.origin, query.ray.origin};
  return Probe(start, direction, Min(query.maxDistance, MAX_REACH));
}

std::optional<RayHit> CastOnto(const Proxy& proxy, const Ray& ray, const Piece* piece, float reach) {
  return piece ? proxy.Sweep(*piece, ray.direction, reach) : proxy.Raycast(ray, reach);
}

/// Casts `piece` along the ray's direction, or the ray itself when there is none, among the colliders that
/// `forEach(probe, visit)` offers, with the probe that `ProbeOf` gives. Any thread may call it.
template <class ForEach>
std::span<RayHit> CastAlong(const ForEach& forEach, const RayQuery& query, std::optional<Probe> probe,
                            const Piece* piece, std::span<RayHit> buffer) {
  if (!probe || buffer.empty()) return {};
  const Ray ray{query.ray.origin, probe->direction};
  Ranking hits(buffer);
  forEach(*probe, [&](const Proxy& proxy) {
    if (!Admits(query.filter, proxy)) return;
    const auto hit = CastOnto(proxy, ray, piece, probe->reach);
    if (!hit) return;
    hits.Offer(*hit, [](const RayHit& other) { return other.distance; });
    if (hits.IsFull()) probe->reach = buffer.back().distance;
  });
  return hits.Items();
}

template <class ForEach>
std::span<RayHit> CastAmong(const ForEach& forEach, const RayQuery& query, const Piece* piece,
                            std::span<RayHit> buffer) {
  return CastAlong(forEach, query, ProbeOf(query, piece), piece, buffer);
}

/// As `CastAmong`, for the nearest hit on a collider that `stopsAt` accepts. Each hit shortens the rest of the search,
/// and a terrain whose hole the whole path lies over is passed by, as a gathering would leave it out.
template <class ForEach>
std::optional<RayHit> CastAmongUntil(const ForEach& forEach, const RayQuery& query, Probe probe, const Piece* piece,
                                     StopTest stopsAt) {
  const Ray ray{query.ray.origin, probe.direction};
  std::optional<RayHit> nearest;
  const Bounds swept = probe.Swept();
  forEach(probe, [&](const Proxy& proxy) {
    if (!Admits(query.filter, proxy) || proxy.IsBareWithin(swept)) return;
    if (!stopsAt(proxy.collider, proxy.body ? &proxy.body->rigidbody : nullptr)) return;
    // A hit as far as the nearest is behind it, as it would be among all hits.
    auto hit = CastOnto(proxy, ray, piece, probe.reach);
    if (!hit || (nearest && hit->distance >= nearest->distance)) return;
    nearest = std::move(hit);
    probe.reach = nearest->distance;
  });
  return nearest;
}

std::span<RayHit> Cast(const ColliderSet& colliders, const RayQuery& query, const Piece* piece,
                       std::span<RayHit> buffer) {
  const auto forEach = [&](const Probe& probe, const auto& visit) {
    ForEachAdmissible(colliders, probe, query.filter, visit);
  };
  return CastAmong(forEach, query, piece, buffer);
}

/// How many rays from the first on, whose probes these are, lie close enough together to share one gathering of the
/// colliders near them, and the area that holds their probes.
int GroupOf(std::span<const std::optional<Probe>> probes, Bounds& area) {
  // About a vehicle and the probes under its wheels; past that, gathering brings more than it saves.
  constexpr float MAX_SPAN = 16;  // metres
  area = {};
  int count = 0;
  for (const std::optional<Probe>& probe : probes) {
    Bounds grown = area;
    if (probe) grown.Include(probe->Swept());
    if (count > 0 && !(grown.Size().x <= MAX_SPAN && grown.Size().y <= MAX_SPAN && grown.Size().z <= MAX_SPAN)) break;
    area = grown;
    ++count;
  }
  return count;
}

std::optional<RayHit> First(std::span<const RayHit> hits) { return hits.empty() ? std::optional<RayHit>() : hits[0]; }

std::span<Ref<Collider>> FindOverlaps(const Piece& piece, std::span<Ref<Collider>> buffer, const QueryFilter& filter) {
  const Vec3 center = piece.pose.position;
  if (!center.IsFinite()) return {};
  const auto distanceOf = [center](Ref<Collider> collider) {
    return DistanceSquared(Proxy::Of(*collider).bounds.ClosestPoint(center), center);
  };
  Ranking found(buffer);
  ForEachAdmissible(CurrentColliders(), Probe(piece.GetBounds()), filter, [&](const Proxy& proxy) {
    if (Admits(filter, proxy) && proxy.shape.Overlaps(proxy.ToLocal(piece))) found.Offer(proxy.collider, distanceOf);
  });
  return found.Items();
}

}  // namespace

Vec3 Gravity() { return Simulation::Get().Gravity(); }
void SetGravity(Vec3 gravity) { Simulation::Get().SetGravity(gravity); }

void SetLayersCollide(int layerA, int layerB, bool collide) {
  Simulation::Get().pairs.SetLayersCollide(layerA, layerB, collide);
  Simulation::Get().colliders.ForAll([](Proxy& proxy) { proxy.Invalidate(Proxy::FILTER); });
}

bool LayersCollide(int layerA, int layerB) { return Simulation::Get().pairs.LayersCollide(layerA, layerB); }

void IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  Proxy::Of(a).Ignore(b, ignore);
  Proxy::Of(b).Ignore(a, ignore);
}

std::optional<RayHit> Raycast(const Ray& ray, float maxDistance, QueryFilter filter) {
  RayHit hit;
  return First(RaycastAll(ray, maxDistance, {&hit, 1}, filter));
}

std::optional<RayHit> Linecast(Vec3 from, Vec3 to, QueryFilter filter) {
  return Raycast({from, to - from}, Distance(from, to), filter);
}

bool LinecastAny(Vec3 from, Vec3 to, QueryFilter filter) {
  return LinecastAny(from, to, filter, [](const Collider&, const Rigidbody*) { return true; });
}

bool LinecastAny(Vec3 from, Vec3 to, QueryFilter filter, StopTest stopsAt) {
  auto probe = ProbeOf({{from, to - from}, Distance(from, to), filter}, nullptr);
  if (!probe) return false;
  const Ray ray{from, probe->direction};
  bool found = false;
  ForEachAdmissible(CurrentColliders(), *probe, filter, [&](const Proxy& proxy) {
    if (found || !Admits(filter, proxy)) return;
    if (!stopsAt(proxy.collider, proxy.body ? &proxy.body->rigidbody : nullptr)) return;
    if (!proxy.Raycast(ray, probe->reach)) return;
    found = true;
    probe->reach = -1;  // no box meets a probe that goes nowhere: the rest of the search ends at once
  });
  return found;
}

std::span<RayHit> RaycastAll(const Ray& ray, float maxDistance, std::span<RayHit> buffer, QueryFilter filter) {
  return Cast(CurrentColliders(), {ray, maxDistance, filter}, nullptr, buffer);
}

std::optional<RayHit> SphereCast(const Ray& ray, float radius, float maxDistance, QueryFilter filter) {
  RayHit hit;
  return First(SphereCastAll(ray, radius, maxDistance, {&hit, 1}, filter));
}

std::span<RayHit> SphereCastAll(const Ray& ray, float radius, float maxDistance, std::span<RayHit> buffer,
                                QueryFilter filter) {
  const Piece sphere = Piece::Sphere(ray.origin, radius);
  return Cast(CurrentColliders(), {ray, maxDistance, filter}, radius > 0 ? &sphere : nullptr, buffer);
}

std::optional<RayHit> SphereCast(const Ray& ray, float radius, float maxDistance, QueryFilter filter,
                                 StopTest stopsAt) {
  const ColliderSet& colliders = CurrentColliders();
  const bool bodies = filter.bodies == Bodies::Hit;
  // Most rounds fly far from all of it, which a box a little larger than the probe's path tells at least cost.
  bool mayMeetScenery = true;
  if (const Vec3 direction = ray.direction.Normalized(); direction != Vec3::ZERO && maxDistance > 0) {
    const Vec3 end = ray.origin + direction * Min(maxDistance, MAX_REACH);
    const Vec3 extents = Vec3::ONE * (Max(radius, 0) + 2 * Probe::PADDING);
    const Bounds around{Min(ray.origin, end) - extents, Max(ray.origin, end) + extents};
    mayMeetScenery = colliders.SceneryMayReach(around);
    if (!mayMeetScenery && !(bodies && colliders.BodiesMayMeet(around))) return {};
  }
  const Piece sphere = Piece::Sphere(ray.origin, radius);
  const Piece* piece = radius > 0 ? &sphere : nullptr;
  const RayQuery query{ray, maxDistance, filter};
  const auto probe = ProbeOf(query, piece);
  if (!probe) return {};
  const Bounds swept = probe->Swept();
  if (!mayMeetScenery || !colliders.SceneryMayMeet(*probe, swept)) {
    // What the early box let through only for the bodies' outline searches their tree without asking it again.
    if (!bodies || (mayMeetScenery && !colliders.BodiesMayMeet(swept))) return {};
    const auto onBodies = [&](const Probe& probe, const auto& visit) { colliders.ForEachOnBodies(probe, visit); };
    return CastAmongUntil(onBodies, query, *probe, piece, stopsAt);
  }
  const auto forEach = [&](const Probe& probe, const auto& visit) {
    colliders.ForEachInScenery(probe, visit);
    // After the scenery, whose hits may have shortened the probe.
    if (bodies && colliders.BodiesMayMeet(probe)) colliders.ForEachOnBodies(probe, visit);
  };
  return CastAmongUntil(forEach, query, *probe, piece, stopsAt);
}

Occupied OccupiedSpace() {
  const ColliderSet& colliders = CurrentColliders();
  return {colliders.SceneryTop(), colliders.BodiesBox(), colliders.StillChanges()};
}

bool StillClearSince(std::uint64_t since, const Bounds& box) { return CurrentColliders().StillClearSince(since, box); }

bool BodiesMayBeIn(const Bounds& box) { return CurrentColliders().BodiesMayMeet(box); }
bool SceneryMayReach(const Bounds& box) { return CurrentColliders().SceneryReachesInto(box); }

std::span<RayHit> CapsuleCastAll(const Ray& ray, Vec3 axis, float radius, float maxDistance, std::span<RayHit> buffer,
                                 QueryFilter filter) {
  const std::array ends{Vec3::ZERO, axis};
  const Piece capsule{ends, radius, {ray.origin}};
  return Cast(CurrentColliders(), {ray, maxDistance, filter}, &capsule, buffer);
}

std::span<Ref<Collider>> OverlapSphere(Vec3 center, float radius, std::span<Ref<Collider>> buffer, QueryFilter filter) {
  return FindOverlaps(Piece::Sphere(center, radius), buffer, filter);
}

std::span<Ref<Collider>> OverlapBox(const Pose& pose, Vec3 size, std::span<Ref<Collider>> buffer, QueryFilter filter) {
  const auto corners = CornersOf(Bounds::FromCenter({}, size));
  return FindOverlaps({corners, 0, pose}, buffer, filter);
}

bool CheckSphere(Vec3 center, float radius, QueryFilter filter) {
  Ref<Collider> found;
  return !OverlapSphere(center, radius, {&found, 1}, filter).empty();
}

void RaycastBatch(std::span<const RayQuery> rays, std::span<RayHit> hits, int minRaysPerJob) {
  if (rays.empty()) return;
  const ColliderSet& colliders = CurrentColliders();
  const std::size_t share = hits.size() / rays.size();
  const auto castRange = [&](int begin, int end) {
    // Kept, so that they allocate only while they grow.
    thread_local NearbyColliders nearby;
    thread_local std::vector<std::optional<Probe>> probes;
    const auto castNearby = [&](const Probe& probe, const auto& visit) { nearby.ForEach(probe, visit); };
    probes.clear();
    for (int i = begin; i < end; ++i) probes.push_back(ProbeOf(rays[i], nullptr));
    for (int first = begin; first < end;) {
      Bounds area;
      const int count = GroupOf(std::span(probes).subspan(first - begin), area);
      // The probes under one vehicle's wheels have one filter, and what it keeps out need not be offered to each.
      const auto group = rays.subspan(first, count);
      const QueryFilter& filter = group[0].filter;
      const bool shared =
          std::ranges::all_of(group, [&](const RayQuery& ray) { return SameFilter(ray.filter, filter); });
      if (count > 1) {
        const auto admits = [&](const Proxy& proxy) { return !shared || Admits(filter, proxy); };
        nearby.Gather(colliders, area, true, admits, shared ? filter.layers : LayerMask::All());
      }
      for (int i = first; i < first + count; ++i) {
        const auto slots = hits.subspan(i * share, share);
        const auto filled = count > 1 ? CastAlong(castNearby, rays[i], probes[i - begin], nullptr, slots)
                                      : Cast(colliders, rays[i], nullptr, slots);
        std::ranges::fill(slots.subspan(filled.size()), RayHit{});
      }
      first += count;
    }
  };
  // A ray takes well under a microsecond, so waking the workers for a few hundred costs more than it saves.
  constexpr int MIN_WORTHWHILE_JOB = 256;
  const int count = static_cast<int>(rays.size());
  const int grain = std::max(minRaysPerJob, MIN_WORTHWHILE_JOB);
  if (count < 2 * grain) return castRange(0, count);
  ParallelFor(count, grain, std::cref(castRange));
}

}  // namespace velkor::Physics
