#pragma once

#include <optional>

#include "game/weapons/weapon_system.h"

namespace velkor {

class SoundSet;

enum class RocketPodMode {
  Single,  ///< one rocket for each pull
  Burst,   ///< a stream while the trigger is held
};

/// Fires unguided rockets along its axis, and keeps a marker where the next would come down.
class RocketPod final : public WeaponSystem {
 public:
  static constexpr float BURST_FIRE_RATE = 0.2f;  ///< seconds between rockets

  Ref<SceneObject> rocketPrefab;  ///< a `DropBomb` with a `MoveForward`
  int numberOfRockets = 32;
  RocketPodMode mode = RocketPodMode::Burst;
  bool playSound = true;
  Ref<SoundSet> fireSoundSet;
  Ref<SceneObject> freefallEstimatedHitPosition;
  Ref<SceneObject> target;  ///< its height is taken for the ground's

  void Describe(Fields& fields);
  void Validate() const override;

  WeaponSystemTypeCategory Category() const override { return WeaponSystemTypeCategory::RocketPod; }

  /// A stream's rockets leave in the pod's own update, so this counts 1 for as long as there are any.
  int TryFire(Vec3 position = {}, bool lerp = false) override;
  int GetAmmoCount() const override { return numberOfRockets - _rocketsFired; }

  bool Launch();
  void Reload();

  /// Where a rocket comes down through that level, if it ever does.
  std::optional<Vec3> CalculateRocketImpact(float groundHeight, float rocketFinalSpeed, float gravityMultiplier) const;
  /// The same for a rocket fired now.
  std::optional<Vec3> EstimatedImpact(float groundHeight) const {
    return CalculateRocketImpact(groundHeight, RocketFinalSpeed(), _gravityMultiplier);
  }

 private:
  void Awake() override;
  void Update() override;

  float RocketFinalSpeed() const;
  float GroundHeight() const;

  int _rocketsFired = 0;
  bool _isFiring = false;
  bool _pulledSinceUpdate = false;
  float _burstFireCooldown = 0;
  float _rocketOriginalSpeed = 0;
  float _gravityMultiplier = 1;
};

}  // namespace velkor
