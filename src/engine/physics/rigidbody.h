#pragma once

#include <memory>
#include <optional>
#include <span>

#include "engine/scene/component.h"

namespace velkor {
namespace physics {
class Body;
}

/// What a push is given in. The first two act over one physics step, the last two at once.
enum class ForceMode {
  Force,           ///< newtons
  Acceleration,    ///< m/s², whatever the mass
  Impulse,         ///< newton seconds
  VelocityChange,  ///< m/s, whatever the mass
};

/// Lets physics move an object. Its shape is every enabled collider on it and below it, down to the next body. Moving
/// the scene object moves the body. A kinematic body feels nothing, goes where its object goes and pushes others aside.
///
/// Pushes are gathered and take effect in the next physics step; a velocity that is set holds at once. A body that is
/// deactivated comes back at rest. No body passes through scenery, however fast it goes.
class Rigidbody final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -1000;

  Rigidbody();
  ~Rigidbody() override;
  void Describe(Fields& fields);
  void Validate() const override;

  float Mass() const { return _mass; }
  void SetMass(float mass);

  // Rates per second, which may exceed 1: each step, v *= max(0, 1 - rate * dt).
  float LinearDamping() const { return _linearDamping; }
  void SetLinearDamping(float rate) { _linearDamping = rate; }
  float AngularDamping() const { return _angularDamping; }
  void SetAngularDamping(float rate) { _angularDamping = rate; }

  float MaxAngularSpeed() const { return _maxAngularSpeed; }
  void SetMaxAngularSpeed(float radiansPerSecond) { _maxAngularSpeed = radiansPerSecond; }
  bool UsesGravity() const { return _useGravity; }
  void SetUseGravity(bool use);
  bool IsKinematic() const { return _kinematic; }
  void SetKinematic(bool kinematic);

  /// Between steps the scene object shows a blend of the last two, so that it moves smoothly at any frame rate.
  bool Interpolates() const { return _interpolate; }
  void SetInterpolate(bool interpolate);

  /// Sweeps the body along its path against other bodies too, so that it cannot pass through them.
  void SetContinuous(bool continuous);
  void SetDetectCollisions(bool detect);
  void SetFreezeRotation(bool freeze);
  void SetSolverIterations(int count);

  // The pose of the latest step, which an interpolated scene object trails. Setting it moves the scene object too.
  Vec3 BodyPosition() const;
  Quat BodyRotation() const;
  void SetPosition(Vec3 position);
  void SetRotation(Quat rotation);
  void SetPose(Vec3 position, Quat rotation);

  // The same without a break in the interpolation; a kinematic body sweeps there in the next step.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  // Of the centre of mass, in world axes. Angular velocity is in radians per second.
  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 velocity);
  Vec3 PointVelocity(Vec3 worldPoint) const;

  // In the body's axes, in metres. Both follow from the colliders until they are set.
  Vec3 CenterOfMass() const;
  void SetCenterOfMass(Vec3 local);
  void ResetCenterOfMass();
  Vec3 WorldCenterOfMass() const;
  Vec3 InertiaTensor() const;  ///< kg m² about the body's own axes
  void SetInertiaTensor(Vec3 inertia);
  void ResetInertiaTensor();

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddLocalForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddLocalTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPoint(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

  /// A push at a point in the world, as `AddForceAtPoint` takes it.
  struct ForceAtPoint {
    Vec3 force;
    Vec3 worldPoint;
    ForceMode mode = ForceMode::Force;
  };
  /// The same as `AddForceAtPoint` for each push in turn, with the centre of mass found once for all of them: for the
  /// many pushes of one moment, such as a vehicle's wheels'.
  void AddForcesAtPoints(std::span<const ForceAtPoint> pushes);

  /// A push away from `center`, lowered by `lift` metres, that fades to nothing at `radius` (0: it does not fade).
  void AddExplosionForce(float force, Vec3 center, float radius, float lift = 0, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();

  /// Stops a body that physics moves and lets it sleep at once, unless it has been pushed since the last step: for one
  /// that holds itself still by pushing (on springs, say), and so would never lie still for long enough. It wakes as
  /// any sleeping body does: when pushed, moved, or touched by one that moves, or when its island wakes.
  void Sleep();

 private:
  friend class physics::Body;

  void OnEnable() override;
  void OnDisable() override;
  void OnReparented() override;
  void OnMoved() override;
  MoveCall OnMovedCall() override;

  float _mass = 1;  ///< kg
  float _linearDamping = 0;
  float _angularDamping = 0.05f;
  float _maxAngularSpeed = 7;  ///< rad/s
  bool _useGravity = true;
  bool _kinematic = false;
  bool _interpolate = false;
  bool _continuous = false;
  bool _detectCollisions = true;
  bool _freezeRotation = false;
  std::optional<Vec3> _centerOfMass;
  std::optional<Vec3> _inertiaTensor;
  int _solverIterations = 10;
  mutable std::unique_ptr<physics::Body> _body;
};

}  // namespace velkor
