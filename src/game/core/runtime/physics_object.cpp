/*
 * Tells how fast an object moves and turns, from its body while physics simulates it and otherwise
 * from the change of its pose. For a kinematic body LateUpdate runs the measurement, which
 * compares the present pose with a stored baseline. Start takes the first baseline, so that
 * nothing is measured from a default pose.
 */
#include "game/core/runtime/physics_object.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"

namespace velkor {
namespace {

const RegisterTypes<PhysicsObject> registered;

constexpr float LEAST_MOVE = 1e-4f;  // metres
constexpr float LEAST_TURN = 1e-4f;  // degrees

}  // namespace

void PhysicsObject::Describe(Fields& fields) { VELKOR_FIELDS(fields, rigidbody); }

Vec3 PhysicsObject::Velocity() const { return IsSimulated() ? rigidbody->Velocity() : _calculatedVelocity; }

Vec3 PhysicsObject::AngularVelocity() const {
  return IsSimulated() ? rigidbody->AngularVelocity() : _calculatedAngularVelocity;
}

Vec3 PhysicsObject::GetPointVelocity(Vec3 worldPoint) const {
  return Velocity() + Cross(AngularVelocity(), worldPoint - Position());
}

void PhysicsObject::UpdateKinematicVelocity() {
  // The jump of a seek is no motion: the baseline follows it and the last velocities stand.
  if (ReplayStatus::Get().seekedThisFrame) return TakeBaseline();
  // With no time passed, `_heldTime` may still be zero, and it divides below.
  if (Time::Delta() <= 0) return;
  _heldTime += Time::Delta();

  const Vec3 moved = Position() - FloatingOrigin::ToScene(_lastPosition);
  const auto [fullAngle, axis] = (Rotation() * _lastRotation.Inverse()).ToAngleAxis();
  const float angle = WrapAngle(fullAngle);
  // The baseline stays put until the pose really changes, so the whole wait counts: a pose that
  // jumps 1 m every fourth frame of 0.02 s gives 1 / 0.08 = 12.5 m/s, not 50.
  if (moved.LengthSquared() > Square(LEAST_MOVE) || std::abs(angle) > LEAST_TURN) {
    _calculatedVelocity = moved / _heldTime;
    _calculatedAngularVelocity = axis * (angle * DEG_TO_RAD / _heldTime);
    TakeBaseline();
  } else if (_heldTime > STOPPED_HOLD_TIME) {
    _calculatedVelocity = _calculatedAngularVelocity = {};
  }
}

void PhysicsObject::ResetKinematicBaseline() {
  TakeBaseline();
  _calculatedVelocity = _calculatedAngularVelocity = {};
}

void PhysicsObject::Awake() {
  if (!rigidbody) rigidbody = GetComponent<Rigidbody>();
}

void PhysicsObject::Start() { TakeBaseline(); }

void PhysicsObject::LateUpdate() {
  if (rigidbody && rigidbody->IsKinematic()) UpdateKinematicVelocity();
}

bool PhysicsObject::IsSimulated() const { return rigidbody && !rigidbody->IsKinematic(); }

void PhysicsObject::TakeBaseline() {
  _lastPosition = FloatingOrigin::ToAbsolutePrecise(Position());
  _lastRotation = Rotation();
  _heldTime = 0;
}

}  // namespace velkor
