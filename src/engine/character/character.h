#pragma once

#include <optional>

#include "engine/scene/component.h"

namespace velkor {

class CapsuleCollider;
class Rigidbody;
struct RayHit;

/// Somebody on foot: an upright capsule that rides a step's height above whatever is under it, so that it takes kerbs
/// and slopes in its stride, slides along walls and is shoved aside by vehicles. Its object's origin is at the soles.
/// With a kinematic body it goes nowhere by itself, and only reports the motion that it was asked for.
class Character final : public Component {
 public:
  enum class Facing { MotionDirection, ObjectDirection };

  float linearSpeed = 4;     ///< m/s; what those who steer it take for its usual pace
  float acceleration = 28;   ///< m/s²
  float airControl = 0.15f;  ///< share of that which is left off the ground
  float turnSpeed = 540;     ///< degrees a second, when it faces its motion
  float jumpSpeed = 4.2f;    ///< m/s
  float height = 1.8f;       ///< metres, standing
  float radius = 0.3f;
  float stepHeight = 0.35f;
  float maxSlope = 50;  ///< degrees; it slides down what is steeper
  LayerMask groundLayers = LayerMask::Of(DEFAULT_LAYER);
  Facing facing = Facing::MotionDirection;

  void Describe(Fields& fields);

  /// Holds until the next call.
  void MoveToDirection(Vec3 velocity) { _wishedVelocity = velocity.Horizontal(); }
  void StopMoving() { _wishedVelocity = {}; }
  Vec3 GroundVelocity() const { return _groundVelocity; }
  void SetPosition(Vec3 position);
  void TurnTowards(Vec3 direction, float maxDegrees);

  bool IsGrounded() const { return _grounded; }
  bool CanJump() const { return _grounded && IsEnabled(); }
  void Jump();

  /// The height of the hips as a share of their standing height. It eases to what is set.
  float StandLevel() const { return _standLevel; }
  void SetStandLevel(float level) { _targetStandLevel = level; }

 private:
  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;

  std::optional<RayHit> FindFooting() const;
  void Walk(float dt);
  void FitCapsule() const;

  Ref<Rigidbody> _body;
  Ref<CapsuleCollider> _capsule;
  Vec3 _wishedVelocity;
  Vec3 _groundVelocity;
  std::optional<Quat> _pendingRotation;  ///< taken up by the next physics step
  bool _grounded = true;
  bool _parked = false;  ///< the body is kinematic only because this is disabled
  float _standLevel = 1;
  float _targetStandLevel = 1;
};

}  // namespace velkor
