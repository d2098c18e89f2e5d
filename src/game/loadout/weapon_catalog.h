#pragma once

#include <string_view>
#include <vector>

#include "game/loadout/weapon_definition.h"

namespace velkor {

class WeaponLoadout;
class WeaponSystem;
struct WeaponHardpoint;

/// The definitions in content/weapons/definitions/, and the rules for which of them a hardpoint offers.
namespace WeaponCatalog {

/// By the name of its file.
Ref<WeaponDefinition> GetWeaponDefinition(std::string_view name);

/// Those that have a template, sorted by its name.
const std::vector<Ref<WeaponDefinition>>& Mountable();
Ref<WeaponDefinition> FindMountable(std::string_view prefabName);

bool SizeFits(WeaponSizeClass slot, WeaponSizeClass weapon);
bool HelicopterMountable(const WeaponLoadout& loadout, const WeaponDefinition& definition);

// In the order of `Mountable`, which the encoded loadout relies on.
std::vector<Ref<WeaponDefinition>> OptionsFor(const WeaponLoadout& loadout, const WeaponHardpoint& hardpoint);
std::vector<Ref<WeaponDefinition>> OptionsFor(const WeaponLoadout& loadout, const WeaponHardpoint& hardpoint,
                                              bool helicopter);

/// That of the hardpoint which holds the weapon, or else the one that it or an object above it is named after.
Ref<WeaponDefinition> DefinitionOf(Ref<WeaponSystem> system);

}  // namespace WeaponCatalog
}  // namespace velkor
