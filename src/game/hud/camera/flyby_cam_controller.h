#pragma once

#include "engine/base/random.h"
#include "engine/scene/component.h"

namespace velkor {

class PhysicsObject;

/// Where to stand, from a unit that has that velocity, to see it pass in a moment.
Vec3 FlybyOffset(Vec3 velocity, RandomStream& random);

/// Puts its object somewhere ahead of its target whenever it is enabled.
class FlybyCamController final : public Component {
 public:
  void SetTarget(Ref<SceneObject> target, Ref<PhysicsObject> physics);
  void RepositionNow();

 private:
  void OnEnable() override { RepositionNow(); }

  Ref<SceneObject> _target;
  Ref<PhysicsObject> _targetPhysics;
  RandomStream _random;
};

}  // namespace velkor
