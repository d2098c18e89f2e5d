#pragma once

#include "game/loadout/weapon_loadout.h"

/// The player's edits to a vehicle's own presets. Each is stored at once.
namespace velkor::CustomPresets {

/// A copy of what the vehicle is set to carry, under the next free "CUSTOM n". Nothing happens once the list is full.
void Add(const WeaponLoadout& loadout, std::string_view vehicleId);

/// The slots that were filled from it follow. Nothing happens for a name that is blank, reserved or taken.
void Rename(const WeaponLoadout& loadout, std::string_view vehicleId, std::string_view oldName, std::string_view typed);

/// The slots that were filled from it keep their weapons, and its name.
void Delete(std::string_view vehicleId, std::string_view name);

/// The preset as it then is; none if it is gone.
std::optional<WeaponLoadoutPreset> SetWeapon(const WeaponLoadout& loadout, std::string_view vehicleId,
                                             std::string_view name, int index, std::string_view weapon);

/// Whether a built-in preset of that name is one of the roles' defaults.
bool IsRoleKey(std::string_view name);

}  // namespace velkor::CustomPresets
