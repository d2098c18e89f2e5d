#pragma once

#include "engine/scene/component.h"

namespace velkor {

class ArgumentedWeaponSystem;

/// A sight that follows its seat's aim as far as its gimbal lets it, for a missile to ride.
class AimPointDesignator final : public Component {
 public:
  static constexpr float AIM_RAY_RANGE = 4000;  ///< metres

  Ref<ArgumentedWeaponSystem> weaponSystem;  ///< unless set, the nearest on or above its object

  void Describe(Fields& fields);

  /// What it looks at, past the missile that it guides.
  Vec3 AimPoint() const;
  bool Guiding(const Collider& collider) const;

 private:
  void Awake() override;
  void Update() override;
};

}  // namespace velkor
