#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// On a seat's object: the sight that a helicopter's crew can look through.
class SeatSight final : public Component {
 public:
  Ref<SceneObject> sightMount;

  void Describe(Fields& fields);
};

}  // namespace velkor
