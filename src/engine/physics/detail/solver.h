#pragma once

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <deque>
#include <variant>

#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/joint.h"

namespace velkor::physics {

class Body;
class PairTable;
struct Pair;

/// A joint in Bullet's terms. Bullet keeps nothing in one from step to step, so it is made anew for each, and never
/// outlives a body or a centre of mass.
struct Constraint {
  template <class Kind>
  Kind& Make() {
    Kind& kind = storage.emplace<Kind>(*own, *connected, ToBullet(ownFrame), ToBullet(connectedFrame));
    made = &kind;
    return kind;
  }

  btRigidBody* own = nullptr;
  btRigidBody* connected = nullptr;
  Pose ownFrame, connectedFrame;  ///< from each centre of mass
  btTypedConstraint* made = nullptr;
  std::variant<std::monostate, btFixedConstraint, btHingeConstraint, btConeTwistConstraint> storage;
};

/// Changes the bodies' velocities so that contacts and joints hold, with Bullet's sequential impulse solver.
class Solver {
 public:
  /// A joint whose bodies are both there.
  struct Link {
    Ref<Joint> joint;
    Body* own;
    Body* connected;  ///< null for the world
  };

  Solver();
  void Add(Joint& joint) { _joints.push_back(joint); }
  void Remove(Joint& joint) { std::erase(_joints, Ref<Joint>(joint)); }

  /// Finds the links of this step, and tells the bodies whom they are joined to.
  void LinkBodies();
  std::span<const Link> Links() const { return _links; }

  void Solve(std::span<Body* const> bodies, const PairTable& pairs);
  void BreakJoints();

 private:
  btRigidBody& StandInFor(Body* body);
  void AddContacts(Pair& pair);
  void AddLink(const Link& link, Constraint& constraint);
  void ReadBack(Body& body, const btRigidBody& standIn);

  btSequentialImpulseConstraintSolver _solver;
  btContactSolverInfo _settings;
  btRigidBody _scenery;
  std::vector<Ref<Joint>> _joints;
  std::vector<Ref<Joint>> _broken;

  // Kept between steps only for their memory.
  std::vector<Link> _links;
  std::deque<btRigidBody> _standIns;    ///< by the body's index
  std::deque<Constraint> _constraints;  ///< by the link's
  std::vector<btCollisionObject*> _usedBodies;
  std::vector<btPersistentManifold*> _usedManifolds;
  std::vector<btTypedConstraint*> _usedConstraints;
};

}  // namespace velkor::physics
