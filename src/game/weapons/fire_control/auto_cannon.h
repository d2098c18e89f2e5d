#pragma once

#include <memory>
#include <optional>

#include "engine/scene/ref.h"

namespace velkor {

class ArgumentedWeaponSystem;
class FriendsInReach;
class IUnit;

/// Fires an aircraft's gun in bursts whenever it points at where the locked target will be, holding it while a friend
/// is in the line of fire, as an AI pilot's is held.
class AutoCannon {
 public:
  AutoCannon();
  ~AutoCannon();

  static constexpr float MAX_RANGE = 3000;     ///< metres
  static constexpr float MAX_FLIGHT_TIME = 5;  ///< seconds

  /// One of these two, every frame.
  void Update(const IUnit& unit, ArgumentedWeaponSystem& weapons);
  void Hold();

  bool IsFiring() const { return _firing; }

  /// Degrees between the muzzle and the lead point, if there is one.
  std::optional<float> LastAngle() const { return _lastAngle; }

 private:
  bool _firing = false;
  std::optional<float> _lastAngle;
  float _burstUntil = 0;
  float _restUntil = 0;
  std::unique_ptr<FriendsInReach> _friendsInReach;  ///< of the burst
};

}  // namespace velkor
