#pragma once

#include <optional>

#include "game/core/runtime/schedule_manager.h"
#include "game/weapons/weapon_system.h"

namespace velkor {

class DropBomb;

/// A station that carries one bomb, releases it, and hangs another after a while. It keeps predicting where a bomb
/// released now would land, and how far from there a guided one could steer.
class BombHolder final : public WeaponSystem, public ISchedulable {
 public:
  static constexpr float PUSH_DOWNWARD_SPEED = 0.5f;  ///< m/s

  Ref<DropBomb> dropBombPrefab;
  Ref<BombData> bombData;
  bool push = false;                              ///< it kicks the bomb away from the pylon
  float cooldown = 10;                            ///< real seconds to reload
  Ref<SceneObject> model;                         ///< shown while it is loaded
  Ref<SceneObject> freefallEstimatedHitPosition;  ///< kept at the predicted impact, and active while that holds
  Ref<SceneObject> target;                        ///< if set, its height is the ground's for the prediction

  void Describe(Fields& fields);

  // The last prediction.
  Vec3 cachedFreefallImpact;
  float cachedFreefallHeight = 0;
  float cachedAdaptiveHeight = 0;  ///< of the last locked target
  float currentAllowedRange = 0;   ///< metres round the impact that a guided bomb can reach

  WeaponSystemTypeCategory Category() const override { return WeaponSystemTypeCategory::SingleDropBombHolder; }

  /// A guided bomb leaves only for a locked target that it can reach.
  int TryFire(Vec3 position, bool lerp) override;
  int GetAmmoCount() const override { return ready ? 1 : 0; }

  bool HasLockedTarget() const;
  bool IsStandoff() const;
  bool InReleaseEnvelope(const IUnit& unit) const;

  // Both give zero for a height that the bomb would never come down through.
  Vec3 CalculateBombImpact(float groundHeight) const;
  float SolveFallTime(float groundHeight) const;
  /// Where a bomb let go now comes down through that height: from where it leaves, at the velocity it leaves with, its
  /// push included. None for a height that it would never come down through.
  std::optional<Vec3> ReleaseImpact(float groundHeight) const;

  void PerformImpactCalculation();
  void OnScheduledUpdate(ScheduleGroup group) override;

  void Drop(bool extraLateCollision);

  /// Makes the bomb of a recorded release, and stays loaded.
  Ref<DropBomb> DropForReplay(Vec3 velocity, float parentSpeed);

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnOriginShift(Vec3 delta);

  Task<> Reload();
  void SetLoaded(bool loaded);
  bool IsOnPlayerUnit() const;
  Vec3 CarrierVelocity() const;
  Vec3 ReleaseVelocity() const;
  std::optional<Vec3> FreefallImpact(float groundHeight) const;
  float PredictionHeight(const IUnit& unit) const;
  Pose ReleasePose(const IUnit& unit) const;
  Ref<DropBomb> DropInternal(Vec3 velocity, float parentSpeed, bool extraLateCollision);
};

}  // namespace velkor
