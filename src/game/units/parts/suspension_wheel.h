#pragma once

#include <optional>

#include "engine/base/geometry.h"
#include "engine/scene/component.h"

namespace velkor {

class Rigidbody;

/// A single spring that pushes the body above it off the ground.
class SuspensionWheel final : public Component {
 public:
  float suspensionDistance = 1;  ///< metres below its object at which it begins to push
  float suspensionPower = 0;     ///< times the physics step, the newtons at full compression

  void Describe(Fields& fields);

  bool IsGrounded() const { return _grounded; }

 private:
  void Start() override;
  void FixedUpdate() override;

  Ref<Rigidbody> _body;
  bool _grounded = false;
};

/// How far along the ray there is something solid, and not its own, for the body to stand on.
std::optional<float> DistanceToSupport(const Rigidbody& body, const Ray& ray, float reach);

}  // namespace velkor
