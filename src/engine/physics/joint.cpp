/*
 * Keeps a joint's pivot and axis as two frames, one for each body, and builds the matching Bullet
 * constraint from them. Enabling the joint or calling a setter here captures the frames anew from
 * how the objects stand at that moment; the solver then calls Build in each step that the joint
 * takes part in.
 */
#include "engine/physics/joint.h"

#include "engine/physics/detail/simulation.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {
const RegisterTypes<FixedJoint, HingeJoint, BallJoint> registered;
}  // namespace

using physics::Simulation;

void Joint::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, _connectedBody, _anchor, _connectedAnchor, _axis, _breakForce, _bodiesCollide);
}

void Joint::SetConnectedBody(Ref<Rigidbody> body) {
  _connectedBody = body;
  CaptureRestPose();
}

void Joint::SetAnchor(Vec3 anchor) {
  _anchor = anchor;
  CaptureRestPose();
}

void Joint::SetConnectedAnchor(Vec3 anchor) {
  _connectedAnchor = anchor;
  CaptureRestPose();
}

void Joint::SetAxis(Vec3 axis) {
  _axis = axis;
  CaptureRestPose();
}

void Joint::OnEnable() {
  CaptureRestPose();
  Simulation::Get().solver.Add(*this);
}

// Bodies that came to rest held by the joint would otherwise sleep on where it left them.
void Joint::OnDisable() {
  Simulation::Get().solver.Remove(*this);
  for (const Ref<Rigidbody> body : {GetComponent<Rigidbody>(), _connectedBody}) {
    if (body) body->WakeUp();
  }
}

void Joint::CaptureRestPose() {
  _ownFrame = {Scale(_anchor, Node().WorldScale()), Quat::FromTo(Vec3::RIGHT, _axis)};
  const Pose holder = _connectedBody ? _connectedBody->Node().GetPose() : Pose{-World::Origin().ToFloat()};
  // Carries the own frame through the world into the holder's space, so the two frames coincide
  // now and the joint starts without strain.
  _connectedFrame = physics::RelativeTo(holder, Node().GetPose()) * _ownFrame;
  // Only the position is replaced; the rest rotation stays as captured.
  if (_connectedAnchor) {
    _connectedFrame.position =
        Scale(*_connectedAnchor, _connectedBody ? _connectedBody->Node().WorldScale() : Vec3::ONE);
  }
}

void FixedJoint::Build(physics::Constraint& constraint) const { constraint.Make<btFixedConstraint>(); }

void HingeJoint::Describe(Fields& fields) {
  Joint::Describe(fields);
  VELKOR_FIELDS(fields, _limits);
}

void HingeJoint::Build(physics::Constraint& constraint) const {
  // Both frames get the same turn, so the rest pose stays at angle zero.
  const Quat zAlongAxis = Quat::AngleAxis(90, Vec3::UP);  // Bullet hinges about z
  constraint.ownFrame.rotation *= zAlongAxis;
  constraint.connectedFrame.rotation *= zAlongAxis;
  auto& hinge = constraint.Make<btHingeConstraint>();
  if (_limits) hinge.setLimit(_limits->x * DEG_TO_RAD, _limits->y * DEG_TO_RAD);
}

void BallJoint::Describe(Fields& fields) {
  Joint::Describe(fields);
  VELKOR_FIELDS(fields, swingLimit, twistLimit);
}

void BallJoint::Build(physics::Constraint& constraint) const {
  // Bullet takes radians: 90 becomes about 1.57, while 180 or more becomes a span too large to
  // limit anything. The twist is about x, which already lies along the axis, so the frames need no
  // turn.
  const auto span = [](float degrees) { return degrees < 180 ? degrees * DEG_TO_RAD : BT_LARGE_FLOAT; };
  constraint.Make<btConeTwistConstraint>().setLimit(span(swingLimit), span(swingLimit), span(twistLimit));
}

}  // namespace velkor
