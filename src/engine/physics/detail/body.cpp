#include "engine/physics/detail/body.h"

#include "engine/physics/detail/simulation.h"
#include "engine/scene/clock.h"

namespace velkor::physics {
namespace {

constexpr float REST_SPEED = 0.06f;       // m/s and rad/s
constexpr float MAX_KINEMATIC_STEP = 20;  // metres; a longer way is a jump, and gives no velocity
constexpr float MIN_THICKNESS = 0.01f;    // metres, so that a flat collider still has weight

// Passing through a parent's space changes the last bits of a pose, which must not count as a move.
bool Differs(Vec3 a, Vec3 b) { return DistanceSquared(a, b) > 1e-12f + 1e-13f * a.LengthSquared(); }
bool Differs(Quat a, Quat b) { return DistanceSquared({a.x, a.y, a.z}, {b.x, b.y, b.z}) + Square(a.w - b.w) > 1e-13f; }

Vec3 Squared(Vec3 v) { return Scale(v, v); }

Quat TurnBy(Vec3 radians) {
  const float angle = radians.Length();
  if (angle == 0) return {};
  const Vec3 axis = radians * (std::sin(angle / 2) / angle);
  return {axis.x, axis.y, axis.z, std::cos(angle / 2)};
}

Vec3 RadiansOf(Quat turn) {
  const Vec3 axis = Vec3{turn.x, turn.y, turn.z} * Sign(turn.w);
  const float sine = axis.Length();
  return sine > 0 ? axis * (2 * std::atan2(sine, std::abs(turn.w)) / sine) : Vec3();
}

struct Solid {
  float volume;
  Vec3 spread;
};

/// Exact for boxes, spheres and capsules. A hull counts as the box round it.
Solid SolidOf(const Convex& convex) {
  if (convex.kind != Convex::Kind::Rounded) {
    const Vec3 size = Max(convex.bounds.Size(), Vec3::ONE * MIN_THICKNESS);
    return {size.x * size.y * size.z, Squared(size) / 12};
  }
  const float radius = Max(convex.radius, MIN_THICKNESS);
  const Vec3 axis = convex.points.back() - convex.points.front();
  const float length = axis.Length();
  const float tube = PI * Square(radius) * length;
  const float caps = 4 * PI * Square(radius) * radius / 3;
  const float across = Square(radius) * (tube / 4 + caps / 5);
  const float along = tube * Square(length) / 12 + caps * (Square(radius) / 5 + length * (length / 4 + 3 * radius / 8));
  return {tube + caps, (Vec3::ONE * across + Abs(axis.Normalized()) * (along - across)) / (tube + caps)};
}

bool IsSolid(const Proxy& proxy) { return !proxy.trigger && !proxy.shape.convex.points.empty(); }

}  // namespace

Body& Body::Of(const Rigidbody& rigidbody) {
  if (!rigidbody._body) rigidbody._body = std::make_unique<Body>(const_cast<Rigidbody&>(rigidbody));
  return *rigidbody._body;
}

bool Body::IsJoinedTo(const Body& other) const {
  return std::ranges::count(joined, &other) > 0 || std::ranges::count(other.joined, this) > 0;
}

void Body::InvalidateFilters() {
  for (Proxy* proxy : proxies) proxy->Invalidate(Proxy::FILTER);
}

void Body::Wake() {
  asleep = false;
  restTime = 0;
}

void Body::Stop() {
  velocity = spin = {};
  pushes = {};
  _target.reset();
  Wake();
}

void Body::ShapeChanged() {
  _unweighed = true;
  Wake();
}

void Body::Weigh() {
  const Pose frame = rigidbody.Node().GetPose();
  float volume = 0;
  Vec3 sum, sumOfSquares;
  for (const Proxy* proxy : proxies) {
    if (!IsSolid(*proxy)) continue;
    const Pose local = RelativeTo(frame, proxy->collider.Node().GetPose());
    const Quat& turn = local.rotation;
    const Vec3 center = local * proxy->shape.convex.bounds.Center();
    const auto [share, spread] = SolidOf(proxy->shape.convex);
    volume += share;
    sum += center * share;
    sumOfSquares += share * (Squared(center) + Squared(turn.Right()) * spread.x + Squared(turn.Up()) * spread.y +
                             Squared(turn.Forward()) * spread.z);
  }
  _centroid = volume > 0 ? sum / volume : Vec3();
  _spread = volume > 0 ? std::optional(Abs(sumOfSquares / volume - Squared(_centroid))) : std::nullopt;
  _unweighed = false;
}

Vec3 Body::Inertia() const {
  if (rigidbody._inertiaTensor) return *rigidbody._inertiaTensor;
  if (!_spread) return Vec3::ONE;
  const Vec3 s = *_spread;
  return Vec3{s.y + s.z, s.x + s.z, s.x + s.y} * rigidbody._mass;
}

Vec3 Body::InverseInertia() const {
  if (rigidbody._freezeRotation) return {};
  const auto invert = [](float inertia) { return inertia > 0 ? 1 / inertia : 0; };
  const Vec3 inertia = Inertia();
  return {invert(inertia.x), invert(inertia.y), invert(inertia.z)};
}

Vec3 Body::ClosestPoint(Vec3 point) const {
  Vec3 closest = Center();
  for (const Proxy* proxy : proxies) {
    if (!IsSolid(*proxy)) continue;
    const Vec3 candidate = proxy->collider.ClosestPoint(point);
    if (DistanceSquared(candidate, point) < DistanceSquared(closest, point)) closest = candidate;
  }
  return closest;
}

// Position and rotation are followed apart: turning an interpolated object must not pull its body back to the blend.
// A kinematic body that rides on another is read just before its carrier is written; placing its chain of objects
// would only have them marked moved again. So its pose is worked out without placing them, and, as it is then not told
// of moves, read anew each time until its object is placed. Reading a pose that has not changed changes nothing.
void Body::FollowNode() {
  if (!entered) return AdoptNodePose();
  if (!nodeMoved && !_peeked) return;
  Simulation::Get().FollowOrigin();
  nodeMoved = false;
  const SceneObject& node = rigidbody.Node();
  _peeked = !IsDynamic() && !node.IsPlaced();
  const Pose now = _peeked ? node.PeekPose() : node.GetPose();
  if (Differs(now.position, _shown.position)) {
    pose.position = _previous.position = _shown.position = now.position;
    Wake();
  }
  if (Differs(now.rotation, _shown.rotation)) {
    pose.rotation = _previous.rotation = _shown.rotation = now.rotation;
    Wake();
  }
}

void Body::AdoptNodePose() {
  pose = _previous = _shown = _lastTracked = rigidbody.Node().GetPose();
  nodeMoved = _trailing = _stepped = _peeked = false;
}

void Body::Teleport(const Pose& to) {
  FollowNode();
  pose = _previous = _lastTracked = to;
  _target.reset();
  Write(pose);
  Wake();
}

void Body::MoveTo(const Pose& to) {
  if (!entered) return Teleport(to);
  if (!IsDynamic()) {
    _target = to;
    return;
  }
  pose = to;
  Write(pose);
  Wake();
}

Pose Body::Destination() {
  FollowNode();
  return _target.value_or(pose);
}

void Body::Shift(Vec3 delta) {
  for (Pose* each : {&pose, &_previous, &_shown, &_lastTracked}) each->position += delta;
  if (_target) _target->position += delta;

  // Anything beyond rounding is a move of its own, which `FollowNode` will find.
  const Vec3 now = rigidbody.Node().Position();
  if (Distance(now, _shown.position) < 1e-6f * (now.Length() + delta.Length())) _shown.position = now;
  nodeMoved = true;
}

void Body::Write(const Pose& shown) {
  SceneObject& node = rigidbody.Node();
  node.SetPose(shown);
  _shown = node.GetPose();
  _trailing = shown != pose;
  nodeMoved = _peeked = false;
}

// Parents are shown first. A child that physics moves is then put back where it belongs; any other rides along.
void Body::Show(float fraction) {
  const bool stirred = _previous != pose;
  if (fraction < 1 && stirred && rigidbody._interpolate) {
    Write({Lerp(_previous.position, pose.position, fraction), Lerp(_previous.rotation, pose.rotation, fraction)});
  } else if (_trailing || (nodeMoved && _stepped && IsDynamic())) {
    Write(pose);
  }
}

void Body::TrackKinematicMotion() {
  if (_target) {
    pose = *std::exchange(_target, std::nullopt);
    Write(pose);
  } else if (!_stepped) {
    _lastTracked = pose;
  }
  const Vec3 way = Center() - _lastTracked * LocalCenter();
  const bool jumped = !(way.Length() <= MAX_KINEMATIC_STEP);
  const bool turned = pose.rotation != _lastTracked.rotation && !jumped;
  velocity = jumped ? Vec3() : way / Time::FIXED_DELTA;
  spin = turned ? RadiansOf(pose.rotation * _lastTracked.rotation.Inverse()) / Time::FIXED_DELTA : Vec3();
  _lastTracked = pose;
  _stepped = true;
}

void Body::Accelerate(Vec3 gravity) {
  constexpr float DT = Time::FIXED_DELTA;
  velocity += pushes.velocity + pushes.impulse / rigidbody._mass;
  if (rigidbody._useGravity) velocity += gravity * DT;
  velocity *= Max(0, 1 - rigidbody._linearDamping * DT);

  spin += pushes.spin + pose.rotation * Scale(pose.rotation.Inverse() * pushes.angularImpulse, InverseInertia());
  spin *= rigidbody._freezeRotation ? 0 : Max(0, 1 - rigidbody._angularDamping * DT);
  spin = ClampLength(spin, rigidbody._maxAngularSpeed);
  pushes = {};
}

void Body::Displace(Vec3 offset, Quat turn) {
  if (turn != Quat::IDENTITY) {
    const Quat rotation = (turn * pose.rotation).Normalized();
    offset += pose.rotation * LocalCenter() - rotation * LocalCenter();
    pose.rotation = rotation;
  }
  pose.position += offset;
  _trailing = true;
}

void Body::Integrate(float seconds) {
  Displace(velocity * seconds, TurnBy(spin * seconds));
  const bool resting = Max(velocity.LengthSquared(), spin.LengthSquared()) < Square(REST_SPEED);
  restTime = resting ? restTime + Time::FIXED_DELTA : 0;
  _stepped = true;
}

void Body::Sleep() {
  asleep = true;
  velocity = spin = {};
}

void Body::Rest() {
  const bool pushed =
      pushes.impulse != Vec3() || pushes.velocity != Vec3() || pushes.angularImpulse != Vec3() || pushes.spin != Vec3();
  if (pushed) return;
  restTime = Max(restTime, SLEEP_DELAY);
  Sleep();
  laidToRest = true;
}

}  // namespace velkor::physics
