/*
 * Keeps the copy of a collider that queries and steps read, and answers casts against it.
 * `Invalidate` only gathers what is out of date in `stale` and asks the collider set for a
 * refresh; `ReadGeometry` and `ReadFilter` do the copying. A cast is turned into the axes of the
 * copied pose, started late by what `Approach` allows, and its touch is brought back to world axes
 * by `ToHit`, so the results are only as current as the last copy.
 */
#include "engine/physics/detail/proxy.h"

#include "engine/base/block_pool.h"
#include "engine/physics/detail/simulation.h"

namespace velkor::physics {

// The first call for a collider writes its `_proxy`, although it is passed as const, so it must
// not run beside another call for the same collider.
Proxy& Proxy::Of(const Collider& collider) {
  if (!collider._proxy) [[unlikely]]
    MakeFor(collider);
  return *collider._proxy;
}

// Apart, so that finding a proxy does not pay for the making of one.
[[gnu::noinline]] void Proxy::MakeFor(const Collider& collider) {
  collider._proxy = std::make_unique<Proxy>(const_cast<Collider&>(collider));
}

// The size can be ignored: the class is final, so a single object is always exactly one `Proxy`.
void* Proxy::operator new(std::size_t) { return BlockPool::Of<Proxy>().Take(); }

void Proxy::operator delete(void* proxy) { BlockPool::Of<Proxy>().Give(proxy); }

Proxy::~Proxy() {
  if (!awaitsRefresh && !awaitsPairing) return;
  if (Simulation* simulation = Simulation::Peek()) simulation->colliders.Forget(*this);
}

void Proxy::Invalidate(unsigned changes) {
  // The bits add up, so several changes before a refresh cost one request. A collider that is not
  // entered keeps the bits and asks for nothing.
  stale |= changes;
  if (IsEntered() && !awaitsRefresh) Simulation::Get().colliders.RefreshLater(*this);
}

bool Proxy::ReadGeometry() {
  pose = node.GetPose();
  const Vec3 scale = node.WorldScale();
  // The tolerance is relative, 1e-4 of the scale's length: at a scale of (1, 1, 1) a change of
  // more than about 0.00017 remakes the shape. `_scale` is what the shape was last made with, so
  // slow drift adds up until it counts.
  const bool reshaped = (stale & SHAPE) != 0 || DistanceSquared(scale, _scale) > 1e-8f * scale.LengthSquared();
  if (reshaped) {
    _scale = scale;
    shape = collider.MakeShape(scale);
  }
  bounds = shape.IsEmpty() ? Bounds() : Enclose(shape.GetBounds(), pose);
  return reshaped;
}

void Proxy::ReadFilter() {
  layer = collider.Node().Layer();
  trigger = collider.IsTrigger();
  queriesOnly = collider._queriesOnly;
  detectable = !body || body->DetectsCollisions();
}

Ref<Rigidbody> Proxy::BodyRef() const { return body ? &body->rigidbody : nullptr; }

bool Proxy::IsDynamic() const { return body && body->IsDynamic(); }

void Proxy::Ignore(Collider& other, bool ignore) {
  // Removing the entry first keeps a collider from being listed twice, and clears out references
  // that have become null. Only this side's list changes; the other proxy's `Ignores` knows
  // nothing of it.
  std::erase_if(_ignored, [&](Ref<Collider> entry) { return !entry || entry == &other; });
  if (ignore) _ignored.push_back(other);
  Invalidate(FILTER);
}

bool Proxy::Ignores(const Proxy& other) const {
  return std::ranges::find(_ignored, Ref<Collider>(other.collider)) != _ignored.end();
}

// A long cast starts again just short of the collider, where floats are fine enough for its details. The box is the
// probe's: padded as it pads it.
float Proxy::Approach(Vec3 center, Vec3 extents, Vec3 direction) const {
  const Vec3 padded = extents + Vec3::ONE * Probe::PADDING;
  // The last metre is a margin before the bounds. For a ray along x from 0 towards bounds centred
  // at 100 with half size 2, it gives 100 - 2.005 - 1 = 96.995. A start near, within or past the
  // bounds would give less than zero, and skips nothing.
  return Max(0, Dot(bounds.Center() - center, direction) - Dot(bounds.Extents() + padded, Abs(direction)) - 1);
}

std::optional<RayHit> Proxy::Raycast(const Ray& ray, float reach) const {
  const float skipped = Approach(ray.origin, {}, ray.direction);
  const Quat back = pose.rotation.Inverse();
  const Ray local{back * (ray.origin - pose.position + ray.direction * skipped), back * ray.direction};
  return ToHit(shape.Raycast(local, reach - skipped), skipped);
}

std::optional<RayHit> Proxy::Sweep(const Piece& piece, Vec3 direction, float reach) const {
  const Bounds start = piece.GetBounds();
  const float skipped = Approach(start.Center(), start.Extents(), direction);
  const Vec3 along = pose.rotation.Inverse() * direction;
  Piece local = ToLocal(piece);
  local.pose.position += along * skipped;
  return ToHit(shape.Sweep(local, along, reach - skipped), skipped);
}

bool Proxy::IsBareWithin(const Bounds& area) const {
  // False here means only that nothing is known, and the caller has to search.
  if (!shape.surface || !shape.surface->hasGaps) return false;
  // A terrain stands unturned, and then the box is only moved; these are the numbers that turning it gives.
  if (pose.rotation == Quat::IDENTITY) {
    const Vec3 center = area.Center() - pose.position, half = area.Size() / 2;
    return shape.surface->IsBareWithin({center - half, center + half});
  }
  const Quat back = pose.rotation.Inverse();
  // Turning the area grows its box, so a true answer still holds for all of the area: 2 by 2
  // metres turned by 45 degrees about the vertical is asked as 2.83 by 2.83.
  return shape.surface->IsBareWithin(
      Enclose(Bounds::FromCenter({}, area.Size()), {RelativeTo(pose, area.Center()), back}));
}

std::optional<RayHit> Proxy::ToHit(const std::optional<Touch>& touch, float skipped) const {
  if (!touch) return {};
  return RayHit{
      collider,       BodyRef(), pose * touch->point, pose.rotation * touch->normal, skipped + touch->distance,
      touch->triangle};
}

}  // namespace velkor::physics
