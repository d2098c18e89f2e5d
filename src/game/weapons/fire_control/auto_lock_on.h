#pragma once

#include <map>
#include <optional>

#include "engine/base/geometry.h"
#include "engine/scene/ref.h"

namespace velkor {

class IUnit;

/// Keeps the player's lock on a target near the line of sight, out of those that the unit's own sensors detect and,
/// in an aircraft, those of the team's picture that its pod could see.
class AutoLockOn {
 public:
  static constexpr float OFF_AXIS_CONE_ANGLE = 30;   ///< degrees
  static constexpr float OFF_AXIS_SWITCH_DELAY = 5;  ///< seconds outside the cone before a target is given up
  static constexpr float RESET_COOLDOWN = 0.8f;      ///< seconds without a lock after the player has cleared it
  static constexpr float TGP_MAX_RANGE = 10000;      ///< metres
  static constexpr float TGP_LOS_CACHE_TTL = 0.5f;   ///< seconds

  /// Every frame.
  void Update(IUnit& unit, const Ray& sight);

  /// Clears the lock, and passes that target over the next time if there is another.
  void Clear(IUnit& unit);

 private:
  struct SightCheck {
    float time = -INF;
    bool blocked = false;
  };

  void RebuildAvailableTargets(IUnit& unit);
  bool PodSees(const IUnit& unit, Ref<IUnit> target);
  void GiveUpOffAxisTarget(IUnit& unit, const Ray& sight);
  void PickTarget(IUnit& unit, const Ray& sight);

  float _cooldown = 0;
  float _lastRebuildTime = -INF;
  std::optional<float> _leftConeAt;
  Ref<IUnit> _lastClearedTarget;
  std::map<Ref<IUnit>, SightCheck> _sightChecks;
};

}  // namespace velkor
