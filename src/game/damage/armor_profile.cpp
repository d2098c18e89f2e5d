/*
 * Makes the armour profile and the slot weapon layout known as asset types, lists the fields they
 * are described by, and answers two lookups: a zone's thickness, and the layout that belongs to a
 * weapon template.
 */
#include "game/damage/armor_profile.h"

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"

namespace velkor {
namespace {
// Nothing refers to this object by name; constructing it at start-up is what registers the types.
const RegisterTypes<TankArmorProfile, SlotWeaponLayout> registered;
}  // namespace

void InternalModule::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, name, kind, inTurret, center, size, ventsBlast, detonationChance, fireChance, explosiveKg);
}

void TankArmorProfile::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, hullFront, hullLowerFront, hullSide, hullLowerSide, hullLowerSideTop, hullRear, hullRoof,
                engineDeck, turretFront, turretSide, turretRear, turretRoof, track, gun, hullAmmoRack,
                commanderOverride, modules);
}

float TankArmorProfile::GetThickness(ArmorZoneKind kind) const {
  using enum ArmorZoneKind;
  switch (kind) {
    case HullFront: return hullFront;
    case HullLowerFront: return hullLowerFront;
    case HullLowerSide: return hullLowerSide;
    case HullRear: return hullRear;
    case HullRoof: return hullRoof;
    case EngineDeck: return engineDeck;
    case TurretFront: return turretFront;
    case TurretSide: return turretSide;
    case TurretRear: return turretRear;
    case TurretRoof: return turretRoof;
    case Track: return track;
    case Gun: return gun;
    // Serves HullSide and also Exposed, which has no thickness of its own.
    default: return hullSide;
  }
}

void SlotWeaponLayout::Describe(Fields& fields) { VELKOR_FIELDS(fields, weaponName, modules); }

Ref<SlotWeaponLayout> SlotWeaponLayout::Find(Ref<SceneObject> weaponTemplate) {
  if (!weaponTemplate) return {};
  // Goes through the listed layouts until a name matches, so the first match wins and a file that
  // fails to load is passed over. Each call repeats the search.
  for (const std::string& path : Assets::List("units/turrets/layouts", ".asset.json")) {
    const auto layout = Assets::Load<SlotWeaponLayout>(path);
    if (layout && layout->weaponName == weaponTemplate->Name()) return layout;
  }
  return {};
}

}  // namespace velkor
