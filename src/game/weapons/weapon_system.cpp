/*
 * Lists the saved fields of weapons and munitions, and finds the unit that owns a weapon through
 * its manager.
 */
#include "game/weapons/weapon_system.h"

#include "engine/scene/register.h"
#include "game/weapons/argumented_weapon_system.h"

namespace velkor {
namespace {
const RegisterTypes<BombData, MissileData, RocketData> registered;
}  // namespace

void WeaponSystem::Describe(Fields& fields) { VELKOR_FIELDS(fields, nameOnHUD, ready); }

Ref<IUnit> WeaponSystem::Unit() const { return OwningUnit(parent); }

Ref<IUnit> OwningUnit(Ref<ArgumentedWeaponSystem> manager) { return manager ? manager->Unit() : Ref<IUnit>(); }

void MunitionData::Describe(Fields& fields) { VELKOR_FIELDS(fields, displayName, score); }

void BombData::Describe(Fields& fields) {
  // Without this call a bomb would describe its weight but not its name and score.
  MunitionData::Describe(fields);
  VELKOR_FIELDS(fields, weight);
}

}  // namespace velkor
