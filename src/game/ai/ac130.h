#pragma once

#include "engine/scene/component.h"

namespace velkor {

// TODO(ai): the gunship's cannons.
class AC130 final : public Component {
 public:
  Ref<Component> turretAI;
};

}  // namespace velkor
