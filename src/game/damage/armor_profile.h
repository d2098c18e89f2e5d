#pragma once

#include <string>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/asset.h"
#include "game/damage/armor_types.h"

namespace velkor {

enum class AmmoKind;

/// A crewman or a piece of machinery, as a box that rounds and fragments can reach.
struct InternalModule {
  std::string name;
  ModuleKind kind = ModuleKind::Driver;
  bool inTurret = false;
  Vec3 center;  ///< this and the size: shares of the hull's or turret's box; metres in a slot weapon's layout
  Vec3 size;
  bool ventsBlast = false;  ///< ammunition behind blow-out panels: the vehicle survives its loss
  float detonationChance = 0.5f;
  float fireChance = 0;
  float explosiveKg = 0;

  void Describe(Fields& fields);

  // The chances that a hit sets it burning or blows it up: both are boosted, as if rolled three times.
  float FireChance(AmmoKind round) const;
  float DetonationChance(float damage) const;
};

/// A vehicle type's armour and what lies behind it. A thickness is the millimetres that a shot meets along the
/// vehicle's axis, whatever the plate's slope.
class TankArmorProfile final : public Asset {
 public:
  float hullFront = 600;
  float hullLowerFront = 600;
  float hullSide = 250;
  float hullLowerSide = 250;
  float hullLowerSideTop = 0;  ///< share of the hull's height; 0: as high as the tracks
  float hullRear = 60;
  float hullRoof = 50;
  float engineDeck = 40;
  float turretFront = 800;
  float turretSide = 400;
  float turretRear = 150;
  float turretRoof = 50;
  float track = 20;
  float gun = 30;
  bool hullAmmoRack = false;       ///< where a vehicle without modules keeps its ammunition
  bool commanderOverride = false;  ///< the commander can lay the gun from his own seat
  std::vector<InternalModule> modules;

  void Describe(Fields& fields);

  float GetThickness(ArmorZoneKind kind) const;
};

/// The modules that an exchangeable weapon brings with it.
class SlotWeaponLayout final : public Asset {
 public:
  std::string weaponName;  ///< of the weapon's template
  std::vector<InternalModule> modules;

  void Describe(Fields& fields);

  /// Among those in `units/turrets/layouts/`.
  static Ref<SlotWeaponLayout> Find(Ref<SceneObject> weaponTemplate);
};

}  // namespace velkor
