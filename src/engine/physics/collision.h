#pragma once

#include <span>

#include "engine/base/vector.h"
#include "engine/scene/ref.h"

namespace velkor {

class Collider;
class Rigidbody;

struct ContactPoint {
  Vec3 point;
  Vec3 normal;       ///< out of the other collider, toward ours
  float separation;  ///< negative when they overlap
};

/// Two colliders that touch, as seen from one of them.
struct Collision {
  Ref<Collider> ownCollider;
  Ref<Collider> collider;                  ///< the other one
  Ref<Rigidbody> body;                     ///< the other one's, if it has one
  Vec3 relativeVelocity;                   ///< the other's less ours, before the impact
  Vec3 impulse;                            ///< what our body received in this step
  std::span<const ContactPoint> contacts;  ///< empty on exit
};

}  // namespace velkor
