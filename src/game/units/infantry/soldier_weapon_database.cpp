/*
 * Looks up soldier weapons by id in one loaded asset. `ResolveList` cuts a list into ids and
 * passes each to `Resolve`, which loads the database, asks `Get` and logs what fails.
 */
#include "game/units/infantry/soldier_weapon_database.h"

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/register.h"
#include "game/units/infantry/soldier_weapon.h"

namespace velkor {
namespace {
const RegisterTypes<SoldierWeaponDatabase> registered;
}  // namespace

void SoldierWeaponDatabase::Describe(Fields& fields) { VELKOR_FIELDS(fields, weapons); }

Ref<SoldierWeaponDatabase> SoldierWeaponDatabase::Instance() { return Assets::Load<SoldierWeaponDatabase>(ADDRESS); }

Ref<SoldierWeaponSO> SoldierWeaponDatabase::Get(std::string_view weaponId) const {
  // Searching from the back lets a later entry replace an earlier one: of rifle A, drone, rifle B,
  // the id "rifle" gives B. Null entries are passed over.
  const auto found = std::find_if(weapons.rbegin(), weapons.rend(),
                                  [&](auto weapon) { return weapon && weapon->weaponId == weaponId; });
  // An empty id gives none, even if some weapon was left without an id.
  return found == weapons.rend() || weaponId.empty() ? nullptr : *found;
}

std::vector<std::string> SoldierWeaponDatabase::GetAllIds() const {
  std::vector<std::string> ids;
  for (const auto weapon : weapons) {
    // Ids come in list order, and one that two weapons share appears twice.
    if (weapon) ids.push_back(weapon->weaponId);
  }
  return ids;
}

Ref<SoldierWeaponSO> SoldierWeaponDatabase::Resolve(std::string_view weaponId) {
  if (weaponId.empty()) return {};
  const auto database = Instance();
  if (!database) {
    Log::Error("[SoldierWeaponDatabase] The load of {} failed", ADDRESS);
    return {};
  }
  const auto weapon = database->Get(weaponId);
  if (!weapon) Log::Warning("[SoldierWeaponDatabase] Unknown soldier weapon id: {}", weaponId);
  return weapon;
}

std::vector<Ref<SoldierWeaponSO>> SoldierWeaponDatabase::ResolveList(std::string_view weaponIds) {
  std::vector<Ref<SoldierWeaponSO>> found;
  for (const auto& id : Split(weaponIds, ',')) {
    // `Get` compares exactly, so the blank after a comma must go first. Unknown ids drop out,
    // while repeated ones stay repeated.
    if (const auto weapon = Resolve(Trim(id))) found.push_back(weapon);
  }
  return found;
}

}  // namespace velkor
