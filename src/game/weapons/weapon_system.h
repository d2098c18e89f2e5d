#pragma once

#include <string>

#include "engine/scene/asset.h"
#include "engine/scene/component.h"

namespace velkor {

class ArgumentedWeaponSystem;
class IUnit;

/// Decides by which rules a seat fires a weapon.
enum class WeaponSystemTypeCategory { None, RocketPod, GuidedMissileHolder, SingleDropBombHolder, Turret };

/// Anything that a seat can select and fire: a gun, a rocket pod, a missile rail, a bomb rack. It is enabled while it
/// is selected.
class WeaponSystem : public Component {
 public:
  std::string nameOnHUD;  ///< systems of one name are one weapon type
  bool ready = false;     ///< it can fire now

  void Describe(Fields& fields);

  Ref<ArgumentedWeaponSystem> parent;  ///< the manager fills it in

  Ref<IUnit> Unit() const;

  virtual WeaponSystemTypeCategory Category() const = 0;

  /// Called in every frame in which the trigger is held. Returns how many rounds or munitions left.
  virtual int TryFire(Vec3 position, bool lerp) = 0;
  virtual int GetAmmoCount() const = 0;
};

/// The unit that a manager's weapons, and all that they have fired, belong to. None if any link is missing.
Ref<IUnit> OwningUnit(Ref<ArgumentedWeaponSystem> manager);

/// What describes a munition to the player.
class MunitionData : public Asset {
 public:
  std::string displayName;
  int score = 10;

  void Describe(Fields& fields);
};

class MissileData final : public MunitionData {};
class RocketData final : public MunitionData {};

class BombData final : public MunitionData {
 public:
  float weight = 0;  ///< kg

  void Describe(Fields& fields);
};

}  // namespace velkor
