#pragma once

#include <optional>

#include "engine/scene/component.h"

namespace velkor {

class Rigidbody;

namespace physics {
class Solver;
struct Constraint;
}  // namespace physics

/// Ties the body on its object to another body, or to the world when none is named. The way the two stand when the
/// joint is enabled or changed is its rest pose. It does nothing while either body is inactive or gone.
class Joint : public Component {
 public:
  void Describe(Fields& fields);

  Ref<Rigidbody> ConnectedBody() const { return _connectedBody; }
  void SetConnectedBody(Ref<Rigidbody> body);

  /// The pivot, in this object's space.
  void SetAnchor(Vec3 anchor);

  /// Where the pivot is held, in the connected object's space. Unless set, it is held where it is.
  void SetConnectedAnchor(Vec3 anchor);
  void SetAxis(Vec3 axis);
  void SetBreakForce(float newtons) { _breakForce = newtons; }

  /// Raised when the joint gives way, after which it is destroyed.
  Signal<> broke;

 private:
  friend class physics::Solver;

  void OnEnable() override;
  void OnDisable() override;
  void CaptureRestPose();
  virtual void Build(physics::Constraint& constraint) const = 0;

  Ref<Rigidbody> _connectedBody;
  Vec3 _anchor;
  std::optional<Vec3> _connectedAnchor;
  Vec3 _axis = Vec3::RIGHT;  ///< of hinging or twisting, in this object's axes
  float _breakForce = INF;   ///< newtons, or newton metres about an axis that it holds
  bool _bodiesCollide = false;

  // The pivot, with x along the axis, as each body sees it. Without a connected body, as seen from the absolute origin.
  Pose _ownFrame;
  Pose _connectedFrame;
};

/// Holds two bodies together as one.
class FixedJoint final : public Joint {
  void Build(physics::Constraint& constraint) const override;
};

/// Lets its body turn about the axis and no other way.
class HingeJoint final : public Joint {
 public:
  void Describe(Fields& fields);

  /// Degrees from the rest pose, within -180..180, in the sense of `Quat::AngleAxis`.
  void SetLimits(float min, float max) { _limits = {min, max}; }

 private:
  void Build(physics::Constraint& constraint) const override;

  std::optional<Vec2> _limits;
};

/// Lets its body swing within a cone round the axis and twist about it: a shoulder, or a trailer's hitch.
class BallJoint final : public Joint {
 public:
  float swingLimit = 180;  ///< degrees from the rest pose; 180 is free
  float twistLimit = 180;

  void Describe(Fields& fields);

 private:
  void Build(physics::Constraint& constraint) const override;
};

}  // namespace velkor
