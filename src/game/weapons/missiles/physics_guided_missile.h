#pragma once

#include "engine/scene/component.h"

namespace velkor {

class Rigidbody;

/// The simplest interceptor: it keeps its speed, and turns at a limited rate to where it would meet another body.
class PhysicsGuidedMissile final : public Component {
 public:
  Ref<Rigidbody> target;
  float speed = 20;         ///< m/s
  float rotationSpeed = 5;  ///< degrees a second

  void Describe(Fields& fields);

  /// Where the target is now, if it cannot be caught.
  Vec3 PredictTargetPosition() const;

 private:
  void Start() override;
  void FixedUpdate() override;

  Ref<Rigidbody> _body;
};

}  // namespace velkor
