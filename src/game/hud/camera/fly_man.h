#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// The unseen body of the free observer. It flies where the camera looks, walks near the ground and slides along
/// whatever is in its way, also while the game is paused.
class FlyMan final : public Component {
 public:
  float flyMoveSpeed = 20;  ///< m/s, as are the next three
  float flyVerticalSpeed = 15;
  float groundMoveSpeed = 5;
  float groundVerticalSpeed = 5;
  float groundCheckDistance = 3;  ///< metres
  float fastMoveMultiplier = 3;
  float smoothTime = 0.1f;       ///< seconds
  float collisionRadius = 0.5f;  ///< metres
  LayerMask groundLayer;
  LayerMask collisionMask;

  void Describe(Fields& fields);

  Vec2 moveInput;           ///< right and forward, each -1..1
  float verticalInput = 0;  ///< +1 climbs
  bool isSprinting = false;

  /// Where a movement from `position` ends.
  Vec3 ApplyCollision(Vec3 position, Vec3 movement) const;

 private:
  void OnEnable() override;
  void Update() override;

  void Steer(Quat view, float dt);
  void ResolveOverlap();
  void PushOutOf(const Collider& collider);

  Vec3 _velocity;
};

}  // namespace velkor
