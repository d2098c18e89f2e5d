#pragma once

#include "engine/scene/component.h"

namespace velkor {

class Rigidbody;

/// Something that moves and whose velocity others need, whether physics moves it or a replay or the network places it.
/// In the second case the velocity is measured, in absolute coordinates so that a shift of the world never shows.
class PhysicsObject : public Component {
 public:
  static constexpr float STOPPED_HOLD_TIME = 0.25f;  ///< seconds without movement after which it counts as still

  Ref<Rigidbody> rigidbody;  ///< the one on its own object unless set

  void Describe(Fields& fields);

  Vec3 Velocity() const;
  Vec3 AngularVelocity() const;  ///< rad/s, world axes
  Vec3 GetPointVelocity(Vec3 worldPoint) const;

  /// One step of the measurement. It runs by itself for a kinematic body.
  void UpdateKinematicVelocity();

  /// Measures from the present pose on, and forgets the velocities.
  void ResetKinematicBaseline();

 protected:
  // A subclass that overrides these calls them.
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  bool IsSimulated() const;
  void TakeBaseline();

  Vec3d _lastPosition;
  Quat _lastRotation;
  Vec3 _calculatedVelocity;
  Vec3 _calculatedAngularVelocity;
  float _heldTime = 0;  ///< since the baseline last moved
};

}  // namespace velkor
