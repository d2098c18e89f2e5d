#pragma once

#include "engine/scene/component.h"

namespace velkor {

// TODO(ai): the gunship's cannons.
class AC130 final : public Component {
 public:
  Ref<Component> turretAI;

  /// The gunship whose guns the player is working, if any.
  static Ref<AC130> GetActivePlayerAC130() { return {}; }
  void TryFire(Vec3 /*position*/) {}
  void ChangeWeapon() {}
};

}  // namespace velkor
