/*
 * Keeps a body's settings in the component and its motion in a `Body` that the simulation works
 * on. Reads of the pose go through `Placed`, and those that need the centre of mass or the inertia
 * through `Weighed`, so that both first follow a scene object that has moved. A push is checked by
 * `Accepts`, scaled by `Duration`, added to the body's `pushes` and followed by `WakeUp`.
 */
#include "engine/physics/rigidbody.h"

#include "engine/base/log.h"
#include "engine/physics/detail/simulation.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<Rigidbody> registered;

constexpr float MIN_MASS = 1e-7f;  // kg

using physics::Body;

const Body& Placed(const Rigidbody& rigidbody) {
  Body& body = Body::Of(rigidbody);
  body.FollowNode();
  return body;
}

const Body& Weighed(const Rigidbody& rigidbody) {
  Body& body = Body::Of(rigidbody);
  body.FollowNode();
  physics::Simulation::Get().Weigh(body);
  return body;
}

bool IgnoresMass(ForceMode mode) { return mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange; }

/// How long a push lasts, or 1 for one that is an impulse already.
float Duration(ForceMode mode) {
  // Were a step 0.02 s, a force of 100 N would add an impulse of 2 N s, while an impulse of 100 N
  // s stays as it is.
  return mode == ForceMode::Force || mode == ForceMode::Acceleration ? Time::FIXED_DELTA : 1;
}

/// Keeps a number that is none out of the simulation, where it would spread to all that the body touches.
bool Accepts(const Rigidbody& body, Vec3 value) {
  // Only a number that is not finite is logged; a kinematic body refuses its pushes silently.
  if (!value.IsFinite()) Log::Error("[Physics] {} was given a push or a velocity that is not finite", body.Name());
  return value.IsFinite() && !body.IsKinematic();
}

}  // namespace

// Defined here because the header only declares `Body`, and `unique_ptr` cannot delete an
// incomplete type.
Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, _mass, _linearDamping, _angularDamping, _maxAngularSpeed, _useGravity, _kinematic, _interpolate,
                _continuous, _detectCollisions, _freezeRotation, _centerOfMass, _inertiaTensor, _solverIterations);
}

void Rigidbody::Validate() const {
  if (_mass < MIN_MASS) throw FieldError("mass", "must be above 0");
}

void Rigidbody::OnEnable() {
  WatchPose(true);
  Node().SetMovesOften(true);
  physics::Simulation::Get().Enter(Body::Of(*this));
}

void Rigidbody::OnDisable() {
  WatchPose(false);
  Node().SetMovesOften(false);
  physics::Simulation::Get().Leave(Body::Of(*this));
}

void Rigidbody::OnReparented() {
  if (_body && _body->entered) physics::Simulation::Get().Reorder(*_body);
}

void Rigidbody::OnMoved() { _body->nodeMoved = true; }

// Has the same effect as `OnMoved`, through a bare pointer to the body, so the two must be changed
// together.
MoveCall Rigidbody::OnMovedCall() {
  return {[](void* body) { static_cast<Body*>(body)->nodeMoved = true; }, &Body::Of(*this)};
}

// Clamps where `Validate` throws: `SetMass(0)` leaves 1e-7 kg.
void Rigidbody::SetMass(float mass) { _mass = Max(mass, MIN_MASS); }

void Rigidbody::SetUseGravity(bool use) {
  // Only a change wakes the body, so giving the same value every frame does not keep it awake.
  if (std::exchange(_useGravity, use) != use) WakeUp();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (std::exchange(_kinematic, kinematic) == kinematic || !_body) return;
  _body->Stop();
  _body->AdoptNodePose();
  _body->InvalidateFilters();
}

void Rigidbody::SetInterpolate(bool interpolate) { _interpolate = interpolate; }
void Rigidbody::SetContinuous(bool continuous) { _continuous = continuous; }
void Rigidbody::SetFreezeRotation(bool freeze) { _freezeRotation = freeze; }
void Rigidbody::SetSolverIterations(int count) { _solverIterations = count; }

void Rigidbody::SetDetectCollisions(bool detect) {
  if (std::exchange(_detectCollisions, detect) != detect && _body) _body->InvalidateFilters();
}

Vec3 Rigidbody::BodyPosition() const { return Placed(*this).pose.position; }
Quat Rigidbody::BodyRotation() const { return Placed(*this).pose.rotation; }
void Rigidbody::SetPosition(Vec3 position) { SetPose(position, BodyRotation()); }
void Rigidbody::SetRotation(Quat rotation) { SetPose(BodyPosition(), rotation); }
void Rigidbody::SetPose(Vec3 position, Quat rotation) { Body::Of(*this).Teleport({position, rotation}); }

void Rigidbody::MovePosition(Vec3 position) {
  Body& body = Body::Of(*this);
  // The rotation comes from `Destination`, not from the current pose, so that `MovePosition` and
  // `MoveRotation` can be called one after the other for a single move.
  body.MoveTo({position, body.Destination().rotation});
}

void Rigidbody::MoveRotation(Quat rotation) {
  Body& body = Body::Of(*this);
  body.MoveTo({body.Destination().position, rotation.Normalized()});
}

Vec3 Rigidbody::Velocity() const { return Body::Of(*this).velocity; }
Vec3 Rigidbody::AngularVelocity() const { return Body::Of(*this).spin; }
Vec3 Rigidbody::PointVelocity(Vec3 worldPoint) const { return Weighed(*this).VelocityAt(worldPoint); }

void Rigidbody::SetVelocity(Vec3 velocity) {
  if (!Accepts(*this, velocity)) return;
  Body::Of(*this).velocity = velocity;
  // Zero is stored without a wake, so telling a sleeping body to stand still does not rouse it.
  if (velocity != Vec3::ZERO) WakeUp();
}

void Rigidbody::SetAngularVelocity(Vec3 velocity) {
  if (!Accepts(*this, velocity)) return;
  Body::Of(*this).spin = velocity;
  if (velocity != Vec3::ZERO) WakeUp();
}

Vec3 Rigidbody::CenterOfMass() const { return Weighed(*this).LocalCenter(); }
void Rigidbody::ResetCenterOfMass() { _centerOfMass.reset(); }
void Rigidbody::SetCenterOfMass(Vec3 local) { _centerOfMass = local; }
Vec3 Rigidbody::WorldCenterOfMass() const { return Weighed(*this).Center(); }
Vec3 Rigidbody::InertiaTensor() const { return Weighed(*this).Inertia(); }
void Rigidbody::SetInertiaTensor(Vec3 inertia) { _inertiaTensor = inertia; }
void Rigidbody::ResetInertiaTensor() { _inertiaTensor.reset(); }

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (force == Vec3::ZERO || !Accepts(*this, force)) return;
  // Modes that ignore mass add up as a change of velocity and the others as an impulse, so one
  // step can take both kinds.
  Body::Pushes& pushes = Body::Of(*this).pushes;
  (IgnoresMass(mode) ? pushes.velocity : pushes.impulse) += force * Duration(mode);
  WakeUp();
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (torque == Vec3::ZERO || !Accepts(*this, torque)) return;
  Body::Pushes& pushes = Body::Of(*this).pushes;
  (IgnoresMass(mode) ? pushes.spin : pushes.angularImpulse) += torque * Duration(mode);
  WakeUp();
}

void Rigidbody::AddLocalForce(Vec3 force, ForceMode mode) { AddForce(BodyRotation() * force, mode); }
void Rigidbody::AddLocalTorque(Vec3 torque, ForceMode mode) { AddTorque(BodyRotation() * torque, mode); }

void Rigidbody::AddForceAtPoint(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  AddForce(force, mode);
  const Vec3 torque = Cross(worldPoint - WorldCenterOfMass(), force);
  // The step's length and the mass are multiplied in here, so the torque goes on as an `Impulse`,
  // which `AddTorque` scales no further. With a mass of 2 kg, a `VelocityChange` of 3 m/s at right
  // angles to an arm of 1 m gives 3 * 1 * 2 = 6 N m s.
  AddTorque(torque * (Duration(mode) * (IgnoresMass(mode) ? _mass : 1)), ForceMode::Impulse);
}

// Each push is gathered as `AddForceAtPoint` would gather it, so that the sums come out the same to the bit.
void Rigidbody::AddForcesAtPoints(std::span<const ForceAtPoint> pushes) {
  if (pushes.empty()) return;
  // Gathering pushes does not move the body, so one centre holds for the whole loop.
  const Vec3 center = WorldCenterOfMass();
  Body& body = Body::Of(*this);
  bool pushed = false;
  for (const auto& [force, point, mode] : pushes) {
    if (force != Vec3::ZERO && Accepts(*this, force)) {
      (IgnoresMass(mode) ? body.pushes.velocity : body.pushes.impulse) += force * Duration(mode);
      pushed = true;
    }
    const Vec3 torque = Cross(point - center, force) * (Duration(mode) * (IgnoresMass(mode) ? _mass : 1));
    if (torque != Vec3::ZERO && Accepts(*this, torque)) {
      body.pushes.angularImpulse += torque;
      pushed = true;
    }
  }
  if (pushed) WakeUp();
}

void Rigidbody::AddExplosionForce(float force, Vec3 center, float radius, float lift, ForceMode mode) {
  const Vec3 point = Weighed(*this).ClosestPoint(center);
  // The fade is measured from the body's closest point to the unlowered centre: at 4 m with a
  // radius of 10 m the strength is 0.6, and from 10 m on it is 0, which `AddForce` and `AddTorque`
  // drop without waking the body.
  const float strength = radius > 0 ? Clamp01(1 - Distance(point, center) / radius) : 1;
  const Vec3 source = center + Vec3::DOWN * lift;
  // When the closest point is the source itself there is no direction between them, so the push
  // runs from the source to the centre of mass, and straight up if those coincide too.
  const Vec3 away = (point == source ? WorldCenterOfMass() - source : point - source).Normalized();
  AddForceAtPoint((away == Vec3::ZERO ? Vec3::UP : away) * (force * strength), point, mode);
}

bool Rigidbody::IsSleeping() const { return _body && _body->asleep; }

void Rigidbody::Sleep() {
  if (!_kinematic) Body::Of(*this).Rest();
}

void Rigidbody::WakeUp() {
  if (_body) _body->Wake();
}

}  // namespace velkor
