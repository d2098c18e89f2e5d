#pragma once

#include "engine/physics/detail/body.h"
#include "engine/physics/detail/collider_set.h"
#include "engine/physics/detail/contact_events.h"
#include "engine/physics/detail/islands.h"
#include "engine/physics/detail/solver.h"

namespace velkor::physics {

/// The physical world, and its step.
///
/// Bullet supplies the bounds trees, the distance routines, the contact caches and the solver, but not the loop round
/// them: its own world pairs whole bodies, whereas here every collider has its own layer, filter and motion.
class Simulation {
 public:
  Simulation();
  static Simulation& Get();
  /// None once the world that it belonged to has ended, or before anything has asked for it.
  static Simulation* Peek();

  Vec3 Gravity() const { return _gravity; }
  void SetGravity(Vec3 gravity);

  void Enter(Body& body);
  void Leave(Body& body);
  void Reorder(Body& body);

  /// Brings the body's centre of mass and inertia up to date.
  void Weigh(Body& body);

  /// Goes along with a shift of the world. Whoever hears of one before the physics does may already ask for a body.
  void FollowOrigin();

  ColliderSet colliders;
  PairTable pairs;
  Solver solver;

 private:
  void LoadSettings();
  void ShowBodies(float fraction);
  void BeforeFixedUpdate();
  void Step();
  void PrepareBodies();
  void UnsettleJointedPairs();
  void FormIslands();
  void StopAtImpacts(const Body& body);
  void StopAtImpacts(const Body& body, const Proxy& proxy, Vec3 motion);
  template <class Visit>
  void ForEachBody(const Visit& visit);

  Vec3 _gravity;
  Vec3d _origin;
  std::vector<Body*> _bodies;            ///< parents before their children
  std::vector<Ref<Rigidbody>> _jointed;  ///< the bodies of the last step's joints
  Islands _islands;
  ContactEvents _events;
  NearbyColliders _nearby;  ///< of the body whose impacts are looked for
  std::array<Connection, 5> _connections;
};

}  // namespace velkor::physics
