#pragma once

#include "game/weapons/missiles/missile_rules.h"
#include "game/weapons/weapon_system.h"

namespace velkor {

class MissileLauncher;
class MissileORVA;

/// One rail or tube as a weapon of a seat. It fires through its launcher, passes on the chosen guidance mode, warns
/// the target, and puts a new missile on the rail when its manager says so.
class GuidedMissileHolder : public WeaponSystem {
 public:
  Ref<MissileLauncher> missileLauncher;
  Ref<MissileData> missileData;
  MissileMode currentMode = MissileMode::Homing;
  bool playerRefill = true;  ///< the player gets new ones a while after the last of its type has gone

  void Describe(Fields& fields);
  void Validate() const override;

  Ref<MissileORVA> lastFiredMissile;  ///< until it is replaced
  bool destroyed = false;             ///< shot away: it never fires again

  WeaponSystemTypeCategory Category() const override { return WeaponSystemTypeCategory::GuidedMissileHolder; }
  int TryFire(Vec3 position = {}, bool lerp = false) override;
  int GetAmmoCount() const override;

  /// The rail is empty and its last missile's flight is over.
  virtual bool CanRefill() const;
  void RefillMissile();

  bool IsLockedOn() const;
  static void RegisterMissileApproachOnTarget(Ref<MissileORVA> missile);

 private:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

}  // namespace velkor
