#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// Pushes the body on its object in every physics step.
class ConstantForce final : public Component {
 public:
  Vec3 force;       ///< newtons, in world axes
  Vec3 localForce;  ///< newtons, in the body's axes

  void Describe(Fields& fields);

 private:
  void FixedUpdate() override;
};

}  // namespace velkor
