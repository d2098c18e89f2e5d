/*
 * Connects collider components to the physics simulation through a proxy for each collider.
 * Setters and scene hooks only mark what has become stale on the proxy (filter, shape, owner or
 * pose), and queries go through Current, which refreshes it before they read it. Each concrete
 * collider turns its fields and the object's scale into a Shape in MakeShape. An empty Shape is a
 * valid result, so each query has an answer for it.
 */
#include "engine/physics/collider.h"

#include "engine/physics/detail/height_field.h"
#include "engine/physics/detail/mesh_surface.h"
#include "engine/physics/detail/simulation.h"
#include "engine/scene/height_map.h"
#include "engine/scene/mesh.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

// Collider itself is left out, being abstract: its MakeShape is pure.
const RegisterTypes<BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, TerrainCollider> registered;

using physics::Convex;
using physics::Proxy;
using physics::Shape;

const Proxy& Current(const Collider& collider) {
  Proxy& proxy = Proxy::Of(collider);
  physics::Simulation::Get().colliders.Refresh(proxy);
  return proxy;
}

}  // namespace

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::Describe(Fields& fields) { VELKOR_FIELDS(fields, _trigger, _friction, _bounciness); }

void Collider::SetTrigger(bool trigger) {
  // The exchange stores the new value and yields the old one, so setting the same value again
  // invalidates nothing.
  if (std::exchange(_trigger, trigger) != trigger && _proxy) _proxy->Invalidate(Proxy::FILTER);
}

void Collider::SetQueriesOnly(bool queriesOnly) {
  if (std::exchange(_queriesOnly, queriesOnly) != queriesOnly && _proxy) _proxy->Invalidate(Proxy::FILTER);
}

void Collider::SetSurface(float friction, float bounciness) {
  _friction = friction;
  _bounciness = bounciness;
}

Ref<Rigidbody> Collider::Body() const {
  // Until the proxy has entered the simulation, the owner is looked up in the scene tree instead.
  if (!_proxy || !_proxy->IsEntered()) return Node().GetComponentInParent<Rigidbody>();
  return Current(*this).BodyRef();
}

Bounds Collider::WorldBounds() const {
  const Proxy& proxy = Current(*this);
  if (proxy.shape.IsEmpty()) return Bounds::FromCenter(Position(), {});
  Bounds bounds = proxy.bounds;
  // The proxy's bounds of a surface include its solid depth underneath, which is taken off the
  // copy here: with min.y at -12 and a depth of 10, the result starts at -2.
  if (proxy.shape.surface) bounds.min.y += proxy.shape.surface->solidDepth;
  return bounds;
}

Vec3 Collider::ClosestPoint(Vec3 point) const {
  const Proxy& proxy = Current(*this);
  if (proxy.shape.IsEmpty()) return Position();
  const Vec3 local = physics::RelativeTo(proxy.pose, point);
  const Vec3 closest = proxy.shape.ClosestPoint(local);
  // An unchanged point is inside, and is returned as it came, since the way through the pose and
  // back could alter its last bits.
  return closest == local ? point : proxy.pose * closest;
}

std::optional<RayHit> Collider::Raycast(const Ray& ray, float maxDistance) const {
  const Proxy& proxy = Current(*this);
  // With a unit direction, distances are true lengths: for (0, 0, 5), a maxDistance of 10 reaches
  // 10 units and not 50. A direction of zero hits nothing.
  const Vec3 direction = ray.direction.Normalized();
  if (proxy.shape.IsEmpty() || direction == Vec3::ZERO) return {};
  return proxy.Raycast({ray.origin, direction}, Min(maxDistance, physics::MAX_REACH));
}

// Setters must call this after writing their fields, so that the next MakeShape reads the new
// values.
void Collider::ShapeChanged() {
  if (_proxy) _proxy->Invalidate(Proxy::SHAPE);
}

void Collider::OnEnable() {
  WatchPose(true);
  physics::Simulation::Get().colliders.Enter(Proxy::Of(*this));
}

void Collider::OnDisable() {
  WatchPose(false);
  physics::Simulation::Get().colliders.Leave(Proxy::Of(*this));
}

void Collider::OnReparented() {
  if (_proxy) _proxy->Invalidate(Proxy::OWNER);
}

void Collider::OnLayerChanged() {
  if (_proxy) _proxy->Invalidate(Proxy::FILTER);
}

// Needs a proxy to exist, unlike the hooks above, which test for one.
void Collider::OnMoved() { _proxy->Invalidate(Proxy::POSE); }

// Marking tells the proxy without reading the collider, which lies elsewhere in memory.
MoveCall Collider::OnMovedCall() {
  // The call keeps the proxy's bare address, so the proxy must stay where it is for as long as the
  // call is in use.
  return {[](void* proxy) { static_cast<Proxy*>(proxy)->Invalidate(Proxy::POSE); }, &Proxy::Of(*this)};
}

void BoxCollider::Describe(Fields& fields) {
  // Without the base call, the trigger and surface fields would be missing from a box; the other
  // shapes do the same.
  Collider::Describe(fields);
  VELKOR_FIELDS(fields, _center, _size);
}

void BoxCollider::SetShape(Vec3 center, Vec3 size) {
  _center = center;
  _size = size;
  ShapeChanged();
}

Shape BoxCollider::MakeShape(Vec3 scale) { return {Convex::Box(Scale(_center, scale), Scale(_size, scale))}; }

void SphereCollider::Describe(Fields& fields) {
  Collider::Describe(fields);
  VELKOR_FIELDS(fields, _center, _radius);
}

void SphereCollider::SetShape(Vec3 center, float radius) {
  _center = center;
  _radius = radius;
  ShapeChanged();
}

Shape SphereCollider::MakeShape(Vec3 scale) {
  const Vec3 center = Scale(_center, scale);
  const Vec3 radii = Abs(scale * _radius);
  // A sphere stays a sphere under uneven scale and takes the largest axis: radius 0.5 at scale (1,
  // -3, 2) gives 1.5. Its two end points coincide.
  return {Convex::Rounded(center, center, Max(radii.x, Max(radii.y, radii.z)))};
}

void CapsuleCollider::Describe(Fields& fields) {
  Collider::Describe(fields);
  VELKOR_FIELDS(fields, _center, _radius, _height, _axis);
}

void CapsuleCollider::SetShape(Vec3 center, float radius, float height, Axis axis) {
  _center = center;
  _radius = radius;
  _height = height;
  _axis = axis;
  ShapeChanged();
}

Shape CapsuleCollider::MakeShape(Vec3 scale) {
  const int axis = static_cast<int>(_axis);
  const Vec3 radii = Abs(scale * _radius);
  // The two axes across the capsule set its radius, and the larger one wins.
  const float radius = Max(radii[(axis + 1) % 3], radii[(axis + 2) % 3]);
  Vec3 toEnd;
  // This is the way from the centre to the middle of an end cap. Height 2 and radius 0.5 at a
  // scale of 2 along the axis and 1 across give 4 / 2 - 0.5 = 1.5. If the caps alone are taller
  // than the height, it is 0 and a sphere remains.
  toEnd[axis] = Max(0, std::abs(_height * scale[axis]) / 2 - radius);
  const Vec3 center = Scale(_center, scale);
  return {Convex::Rounded(center - toEnd, center + toEnd, radius)};
}

void MeshCollider::Describe(Fields& fields) {
  Collider::Describe(fields);
  VELKOR_FIELDS(fields, _mesh, _convex, _doubleSided);
}

void MeshCollider::SetShape(Ref<Mesh> mesh, bool convex, bool doubleSided) {
  _mesh = mesh;
  _convex = convex;
  _doubleSided = doubleSided;
  ShapeChanged();
}

Shape MeshCollider::MakeShape(Vec3 scale) {
  // A scale of zero on any axis would flatten the mesh, so it yields no shape; a mirroring,
  // negative scale passes.
  if (!_mesh || scale.x * scale.y * scale.z == 0) return {};
  if (_convex) return {physics::SharedHull(*_mesh).Scaled(scale)};
  return {.surface = std::make_unique<physics::MeshSurface>(*_mesh, scale, _doubleSided)};
}

void TerrainCollider::Describe(Fields& fields) {
  Collider::Describe(fields);
  VELKOR_FIELDS(fields, _heights, _size, _hole);
}

void TerrainCollider::SetShape(Ref<HeightMap> heights, Vec3 size) {
  _heights = heights;
  _size = size;
  ShapeChanged();
}

void TerrainCollider::SetHole(Rect hole) {
  _hole = hole;
  ShapeChanged();
}

// The object's scale is ignored: the size alone sets the extent.
Shape TerrainCollider::MakeShape(Vec3) {
  // Connects before the checks below, so that a map which is still too small is also listened to
  // and can give a shape after it changes.
  _heightsChanged = _heights ? _heights->changed.Connect([this] { ShapeChanged(); }) : Connection();
  // A single cell already needs two samples along each side.
  if (!_heights || _heights->Resolution() < 2 || _size.x <= 0 || _size.z <= 0) return {};
  return {.surface = std::make_unique<physics::HeightField>(*_heights, _size, _hole)};
}

}  // namespace velkor
