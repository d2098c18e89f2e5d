#pragma once

#include "engine/scene/component.h"

namespace velkor {

class PhysicsObject;

/// Turns the model of an unguided munition nose first along its fall. The body that carries it is left alone.
class TailFins final : public Component {
 public:
  float turnRate = 40;  ///< degrees per second

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;

  Ref<PhysicsObject> _munition;
};

}  // namespace velkor
