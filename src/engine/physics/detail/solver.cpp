#include "engine/physics/detail/solver.h"

#include "engine/physics/detail/body.h"
#include "engine/physics/detail/pair_table.h"
#include "engine/scene/clock.h"
#include "engine/scene/world.h"

namespace velkor::physics {
namespace {

constexpr int MIN_ITERATIONS = 10;
// Joints have a count of their own, so they go on being solved after the contacts have had theirs,
// unless a body asks for as many.
constexpr int JOINT_ITERATIONS = 30;
constexpr float ALLOWED_OVERLAP = 0.003f;  // metres; keeps resting contacts from coming and going
// Slower impacts get no bounce, however bouncy the colliders, so that bodies can settle.
constexpr float MIN_BOUNCE_SPEED = 2;      // m/s

bool IsMoving(const Body* body) { return body && body->IsMoving(); }

Body* EnteredBody(Ref<Rigidbody> rigidbody) {
  return rigidbody && Body::Of(*rigidbody).entered ? &Body::Of(*rigidbody) : nullptr;
}

Vec3 VelocityOf(const Proxy& proxy) { return proxy.body ? proxy.body->velocity : Vec3(); }

}  // namespace

Solver::Solver() : _scenery(0, nullptr, nullptr) {
  _settings.m_timeStep = Time::FIXED_DELTA;
  _settings.m_linearSlop = ALLOWED_OVERLAP;
  _settings.m_restitutionVelocityThreshold = MIN_BOUNCE_SPEED;
}

void Solver::LinkBodies() {
  _links.clear();
  for (const Ref<Joint> joint : _joints) {
    Body* own = EnteredBody(joint->GetComponent<Rigidbody>());
    Body* connected = EnteredBody(joint->_connectedBody);
    // A connected body that is gone or has not entered gives null too, but its id is still set.
    // Only an empty id ties the joint to the world; otherwise the joint is passed over.
    const bool toWorld = joint->_connectedBody.Id() == ObjectId();
    if (!own || own == connected || (!connected && !toWorld)) continue;
    _links.push_back({joint, own, connected});
    if (connected && !joint->_bodiesCollide) own->joined.push_back(connected);
  }
}

void Solver::Solve(std::span<Body* const> bodies, const PairTable& pairs) {
  while (_standIns.size() < bodies.size()) _standIns.emplace_back(0, nullptr, nullptr).setFlags(0);
  while (_constraints.size() < _links.size()) _constraints.emplace_back();
  _settings.m_numIterations = MIN_ITERATIONS;
  _usedBodies.clear();
  _usedManifolds.clear();
  _usedConstraints.clear();

  for (Pair* pair : pairs.Engaged()) {
    if (pair->IsDropped() || !pair->HasContacts()) continue;
    if (IsMoving(pair->a->body) || IsMoving(pair->b->body)) AddContacts(*pair);
  }
  for (std::size_t i = 0; i < _links.size(); ++i) AddLink(_links[i], _constraints[i]);
  if (_usedBodies.empty()) return;

  _solver.solveGroup(_usedBodies.data(), static_cast<int>(_usedBodies.size()), _usedManifolds.data(),
                     static_cast<int>(_usedManifolds.size()), _usedConstraints.data(),
                     static_cast<int>(_usedConstraints.size()), _settings, nullptr, nullptr);

  for (btCollisionObject* used : _usedBodies) {
    const int index = used->getUserIndex();
    ReadBack(*bodies[index], _standIns[index]);
    used->setUserIndex(-1);
  }
  for (std::size_t i = 0; i < _links.size(); ++i) {
    if (_constraints[i].made && !_constraints[i].made->isEnabled()) _broken.push_back(_links[i].joint);
  }
}

btRigidBody& Solver::StandInFor(Body* body) {
  if (!body) return _scenery;
  btRigidBody& standIn = _standIns[body->index];
  if (standIn.getUserIndex() >= 0) return standIn;

  const bool dynamic = body->IsDynamic();
  standIn.setUserIndex(body->index);
  // The order matters: setMassProps overwrites the inverse inertia and marks a massless body as
  // static, both of which the next lines replace, and updateInertiaTensor needs the rotation. The
  // kinematic flag lets an immovable body still pass on its velocity.
  standIn.setMassProps(dynamic ? body->rigidbody.Mass() : 0, ToBullet(Vec3::ZERO));
  standIn.setCollisionFlags(dynamic ? 0 : btCollisionObject::CF_KINEMATIC_OBJECT);
  standIn.setInvInertiaDiagLocal(ToBullet(dynamic ? body->InverseInertia() : Vec3::ZERO));
  standIn.setWorldTransform(ToBullet(Pose{body->Center(), body->pose.rotation}));
  standIn.updateInertiaTensor();
  standIn.setLinearVelocity(ToBullet(body->velocity));
  standIn.setAngularVelocity(ToBullet(body->spin));
  _settings.m_numIterations = std::max(_settings.m_numIterations, body->SolverIterations());
  _usedBodies.push_back(&standIn);
  return standIn;
}

void Solver::AddContacts(Pair& pair) {
  const Proxy &a = *pair.a, &b = *pair.b;
  // Taken before the solver runs, so it holds the speed of the impact and not what is left after
  // it.
  pair.relativeVelocity = VelocityOf(b) - VelocityOf(a);
  for (btManifoldPoint& point : pair.Contacts()) {
    point.m_combinedFriction = (a.Friction() + b.Friction()) / 2;
    point.m_combinedRestitution = (a.Bounciness() + b.Bounciness()) / 2;
  }
  btRigidBody& first = StandInFor(a.body);
  pair.manifold.setBodies(&first, &StandInFor(b.body));
  _usedManifolds.push_back(&pair.manifold);
}

void Solver::AddLink(const Link& link, Constraint& constraint) {
  // Clears what an earlier step made, since Solve looks here for broken joints even when this link
  // is skipped.
  constraint.made = nullptr;
  if (!IsMoving(link.own) && !IsMoving(link.connected)) return;

  const Joint& joint = *link.joint;
  constraint.own = &StandInFor(link.own);
  constraint.connected = &StandInFor(link.connected);
  constraint.ownFrame = joint._ownFrame;
  // Bullet measures from the centre of mass: a pivot at x = 2 with the centre at 0.5 becomes 1.5.
  constraint.ownFrame.position -= link.own->LocalCenter();
  constraint.connectedFrame = joint._connectedFrame;
  constraint.connectedFrame.position -= link.connected ? link.connected->LocalCenter() : World::Origin().ToFloat();
  joint.Build(constraint);
  constraint.made->setOverrideNumSolverIterations(JOINT_ITERATIONS);
  // The solver compares impulses, so the force is multiplied by the step: 1000 N over 0.02 s would
  // be 20 N s. An infinite force becomes Bullet's largest finite value.
  constraint.made->setBreakingImpulseThreshold(Min(joint._breakForce * Time::FIXED_DELTA, SIMD_INFINITY));
  _usedConstraints.push_back(constraint.made);
}

void Solver::ReadBack(Body& body, const btRigidBody& standIn) {
  const Vec3 velocity = FromBullet(standIn.getLinearVelocity());
  const Vec3 spin = FromBullet(standIn.getAngularVelocity());
  // A result that is not finite is dropped whole, and the body keeps its earlier velocity and
  // pose.
  if (!body.IsDynamic() || !(velocity + spin).IsFinite()) return;
  body.velocity = velocity;
  body.spin = spin;

  // Out of a deep overlap the solver moves a body without giving it speed.
  const Vec3 offset = FromBullet(standIn.getCenterOfMassPosition()) - body.Center();
  if (offset != Vec3::ZERO) body.Displace(offset, FromBullet(standIn.getOrientation()) * body.pose.rotation.Inverse());
}

void Solver::BreakJoints() {
  // The list is emptied before any listener runs, and a joint that has gone in the meantime raises
  // no signal.
  for (const Ref<Joint> joint : std::exchange(_broken, {})) {
    if (joint) joint->broke();
    DestroyImmediate(joint);
  }
}

}  // namespace velkor::physics
