#pragma once

#include <vector>

#include "engine/physics/rigidbody.h"

namespace velkor::physics {

class Proxy;

/// The running state of a `Rigidbody`, and the traffic between it and its scene object.
class alignas(64) Body {
 public:
  /// What has been gathered for the next step.
  struct Pushes {
    Vec3 impulse, velocity;
    Vec3 angularImpulse, spin;
  };

  static constexpr float SLEEP_DELAY = 1;  ///< seconds of hardly moving after which a body, and its island, sleep

  explicit Body(Rigidbody& owner) : rigidbody(owner) {}
  static Body& Of(const Rigidbody& rigidbody);

  bool IsDynamic() const { return !rigidbody._kinematic; }
  bool IsMoving() const { return IsDynamic() && !asleep; }
  bool IsContinuous() const { return rigidbody._continuous; }
  bool DetectsCollisions() const { return rigidbody._detectCollisions; }
  int SolverIterations() const { return rigidbody._solverIterations; }
  bool IsJoinedTo(const Body& other) const;
  void InvalidateFilters();
  void Wake();
  void Stop();

  /// Its colliders are not the ones it was last weighed with.
  void ShapeChanged();
  bool NeedsWeighing() const { return _unweighed; }
  void Weigh();
  Vec3 LocalCenter() const { return rigidbody._centerOfMass.value_or(_centroid); }
  Vec3 Center() const { return pose * LocalCenter(); }
  Vec3 Inertia() const;
  Vec3 InverseInertia() const;  ///< zero about an axis that it cannot turn about
  Vec3 VelocityAt(Vec3 point) const { return velocity + Cross(spin, point - Center()); }
  Vec3 ClosestPoint(Vec3 point) const;

  /// Goes to where somebody else has put the scene object, if anybody has.
  void FollowNode();
  void AdoptNodePose();
  void Teleport(const Pose& to);
  void MoveTo(const Pose& to);
  Pose Destination();
  void Shift(Vec3 delta);

  /// Puts the scene object part of the way from the pose before the latest step to the one after it.
  void Show(float fraction = 1);
  /// False for a kinematic body that has nothing to show, whatever its object has done: it need not follow that first.
  bool HasAnythingToShow() const { return _trailing || _previous != pose || IsDynamic(); }

  /// Asks for what the passes over all the bodies read of this one, before they need it: its first two lines, and then,
  /// once those have come, the line of its component that says whether it is dynamic.
  void Fetch() const {
    __builtin_prefetch(this);
    __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
  }
  void FetchComponent() const { __builtin_prefetch(&rigidbody._kinematic); }

  // The stages of a step, in order.
  void BeginStep() { _previous = pose; }
  void TrackKinematicMotion();
  void Accelerate(Vec3 gravity);
  void Displace(Vec3 offset, Quat turn);  ///< about the centre of mass
  void Integrate(float seconds);
  void Sleep();

  /// Sleeps now, as if it had lain still for long enough, unless it has been pushed since the last step.
  void Rest();

  // What the step's and the frame's passes over all the bodies read comes first, in two lines of the cache; what
  // showing them reads as well follows at once, and then what tracking a kinematic body reads, to the end of the third
  // line: most kinematic bodies ride on others, and are tracked in every step.
  Rigidbody& rigidbody;
  Pose pose;
  Vec3 velocity;
  Vec3 spin;  ///< rad/s
  bool entered = false;
  bool nodeMoved = false;
  bool asleep = false;
  bool laidToRest = false;  ///< since the last step, which moved it: until its pairs have seen that move
  float restTime = 0;       ///< seconds for which it has hardly moved
  int index = 0;            ///< among the bodies of this step

 private:
  Pose _previous;          ///< before the latest step
  bool _trailing = false;  ///< the scene object shows a blend
  bool _stepped = false;   ///< until then it rides its parent
  bool _peeked = false;    ///< its object was last read without being placed, so it is not told of moves
  bool _unweighed = true;
  Pose _shown;        ///< what the scene object was last seen or made to be
  Pose _lastTracked;  ///< of a kinematic body, in the step before
  std::optional<Pose> _target;

 public:
  int depth = 0;  ///< in the scene's tree
  Pushes pushes;
  std::vector<Proxy*> proxies;
  std::vector<const Body*> joined;  ///< those that a joint of this body's keeps it from touching, in this step

 private:
  void Write(const Pose& shown);

  Vec3 _centroid;
  std::optional<Vec3> _spread;  ///< variance of the mass along each axis, m²; none without solid colliders
};

}  // namespace velkor::physics
