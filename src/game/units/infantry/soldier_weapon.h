#pragma once

#include "engine/character/figure.h"
#include "engine/scene/asset.h"

namespace velkor {

class AmmoConfig;
class CharacterKel;
class Collider;
class GuidedMissileHolder;
class MissileORVA;
class Rigidbody;
class ShooterWeapon;
class Sprite;
class TracerConfig;

/// A weapon that has fallen from a dead hand.
class DroppedWeaponModel final : public Component {
 public:
  Ref<Rigidbody> body;
  std::vector<Ref<Collider>> colliders;

  void Describe(Fields& fields);
};

/// What a shoulder launcher's model holds.
class SoldierMissileRack final : public Component {
 public:
  Ref<GuidedMissileHolder> holder;
  std::vector<Ref<MissileORVA>> missiles;

  void Describe(Fields& fields);
};

/// Something that a soldier carries and fires. All soldiers share it, so it keeps no state.
class SoldierWeaponSO : public Asset {
 public:
  std::string weaponId;  ///< as mission scripts name it
  std::string nameOnHUD;
  Ref<ShooterWeapon> frameworkWeapon;
  Ref<SceneObject> modelPrefab;
  Ref<DroppedWeaponModel> dropModelPrefab;
  Bone attachBone = Bone::HandR;
  Vec3 attachLocalPosition;
  Vec3 attachLocalEuler;
  std::string sightId = "aim-ads";
  int reserveAmmo = 600;
  float fireRange = 3000;  ///< metres within which the AI engages
  Ref<Sprite> fireButtonIcon;

  void Describe(Fields& fields);

  virtual void OnEquip(CharacterKel&) const {}
  virtual void OnUnequip(CharacterKel&) const {}
  /// `Fire` is called for each shot of the `Shooter`; otherwise in every frame in which the trigger is held.
  virtual bool DrivenByFrameworkShots() const { return true; }
  /// The AI stands and aims with it, and does not walk into range.
  virtual bool IsStationary() const { return false; }
  /// It is shouldered and aimed.
  virtual bool UsesFrameworkStance() const { return true; }
  virtual void Fire(CharacterKel& owner, Vec3 aimPoint) const = 0;
};

class BulletWeaponSO final : public SoldierWeaponSO {
 public:
  Ref<AmmoConfig> ammoConfig;
  Ref<TracerConfig> tracerConfig;
  float turretCooldown = 0.01f;  ///< seconds

  void Describe(Fields& fields);

  void OnEquip(CharacterKel& owner) const override;
  void Fire(CharacterKel& owner, Vec3 aimPoint) const override;
};

/// Launches once the trigger has been held for a while on a target that the soldier's sensor detects.
class MissileWeaponSO final : public SoldierWeaponSO {
 public:
  float missileCooldown = 2.5f;  ///< seconds
  float lockHoldDuration = 2;

  void Describe(Fields& fields);

  static bool HasUsableMissile(const GuidedMissileHolder& holder);

  void OnEquip(CharacterKel& owner) const override;
  void OnUnequip(CharacterKel& owner) const override;
  bool DrivenByFrameworkShots() const override { return false; }
  bool IsStationary() const override { return true; }
  void Fire(CharacterKel& owner, Vec3 aimPoint) const override;
};

/// Goggles and a transmitter. The trigger launches a drone, which the player flies into something.
class FPVDroneWeaponSO final : public SoldierWeaponSO {
 public:
  Ref<SceneObject> dronePrefab;
  float redeployCooldown = 5;  ///< seconds from the end of one sortie to the next
  Ref<SceneObject> gogglesPrefab;
  Vec3 gogglesLocalPosition;
  Vec3 gogglesLocalEuler;

  void Describe(Fields& fields);

  void OnEquip(CharacterKel& owner) const override;
  void OnUnequip(CharacterKel& owner) const override;
  bool DrivenByFrameworkShots() const override { return false; }
  bool IsStationary() const override { return true; }
  bool UsesFrameworkStance() const override { return false; }
  void Fire(CharacterKel& owner, Vec3 aimPoint) const override;
};

}  // namespace velkor
