/*
 * Gathers the weapon definitions that can be fitted into one sorted list, and filters it into the
 * options of a hardpoint. OptionsFor walks that list in order and tests bloc, size, whitelist,
 * exclusion and, for helicopters, the type of weapon. DefinitionOf goes the other way: from a
 * weapon system in the scene it finds the definition, through the hardpoints and object names
 * above it.
 */
#include "game/loadout/weapon_catalog.h"

#include <algorithm>

#include "engine/scene/world_local.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/runtime/unit.h"
#include "game/loadout/weapon_loadout.h"
#include "game/weapons/weapon_system.h"

namespace velkor::WeaponCatalog {
namespace {

constexpr std::string_view FOLDER = "weapons/definitions";

std::string_view PrefabName(Ref<WeaponDefinition> definition) { return definition->prefabName; }

struct Catalog {
  Catalog() {
    for (const std::string& name : GameAssetCatalog::Names(FOLDER, ".asset.json")) {
      const auto definition = GetWeaponDefinition(name);
      // A definition without a prefab name is left out of the options, but GetWeaponDefinition
      // still finds it.
      if (definition && !definition->prefabName.empty()) mountable.push_back(definition);
    }
    // FindMountable searches by halves and needs this order. The stable sort keeps definitions
    // that share a prefab name in the order in which they were listed.
    std::ranges::stable_sort(mountable, {}, PrefabName);
  }

  std::vector<Ref<WeaponDefinition>> mountable;
};

// An extra option skips the tests of bloc and size. The whitelist stands in for the bloc but not
// for the size: a Standard weapon stays off a Light slot even if whitelisted, unless it is also an
// extra option. Exclusion is tested later, in OptionsFor, and beats both.
bool IsCandidate(const WeaponLoadout& loadout, const WeaponHardpoint& hardpoint, const WeaponDefinition& definition) {
  if (std::ranges::count(hardpoint.extraOptions, definition.prefabName)) return true;
  const bool ofItsBlocs =
      definition.bloc != WeaponBloc::None && std::ranges::count(hardpoint.allowedBlocs, definition.bloc);
  return (ofItsBlocs || loadout.WeaponWhitelisted(definition.prefabName)) &&
         SizeFits(hardpoint.slotSize, definition.sizeClass);
}

std::string_view InstanceName(const SceneObject& object) {
  constexpr std::string_view COPY_SUFFIX = "(Clone)";
  std::string_view name = object.Name();
  if (name.ends_with(COPY_SUFFIX)) name.remove_suffix(COPY_SUFFIX.size());
  return name;
}

/// "aim-9" of "aim-9_3"; empty for a name of any other form.
std::string_view NameBeforeStationNumber(std::string_view name) {
  // In "aim-9_3" the last character that is no digit is the underscore, so "aim-9" is left. In
  // "aim-9" it is the hyphen, and in "aim_" no digit follows, so both give nothing.
  const std::size_t last = name.find_last_not_of("0123456789");
  const bool numbered = last != name.npos && name[last] == '_' && last + 1 < name.size();
  return numbered ? name.substr(0, last) : std::string_view();
}

}  // namespace

Ref<WeaponDefinition> GetWeaponDefinition(std::string_view name) {
  return GameAssetCatalog::FindAsset<WeaponDefinition>(FOLDER, name);
}

const std::vector<Ref<WeaponDefinition>>& Mountable() {
  static WorldLocal<Catalog> catalog;
  return catalog->mountable;
}

Ref<WeaponDefinition> FindMountable(std::string_view prefabName) {
  const auto found = std::ranges::equal_range(Mountable(), prefabName, {}, PrefabName);
  // Where several definitions share a prefab name, the last one counts.
  return found.empty() ? Ref<WeaponDefinition>() : found.back();
}

// Pod and bomber bay slots take their own size alone. The others compare by the order of the enum,
// so a Standard slot takes Light and Standard, and a DropTank slot takes every size. Reordering
// WeaponSizeClass changes what fits.
bool SizeFits(WeaponSizeClass slot, WeaponSizeClass weapon) {
  const bool exclusive = slot == WeaponSizeClass::Pod || slot == WeaponSizeClass::BomberBay;
  return exclusive ? weapon == slot : weapon <= slot;
}

bool HelicopterMountable(const WeaponLoadout& loadout, const WeaponDefinition& definition) {
  const bool lightHeatSeeker =
      definition.kind == WeaponKind::Missile && definition.targetType == WeaponTargetType::Air &&
      definition.seekerType == WeaponSeekerType::Infrared && definition.sizeClass == WeaponSizeClass::Light;
  return lightHeatSeeker || definition.kind == WeaponKind::Rocket || loadout.WeaponWhitelisted(definition.prefabName);
}

std::vector<Ref<WeaponDefinition>> OptionsFor(const WeaponLoadout& loadout, const WeaponHardpoint& hardpoint) {
  const auto unit = loadout.GetComponent<IUnit>();
  // A loadout whose object has no unit is treated as not being a helicopter.
  return OptionsFor(loadout, hardpoint, unit && unit->GetUnitType() == UnitType::Heli);
}

std::vector<Ref<WeaponDefinition>> OptionsFor(const WeaponLoadout& loadout, const WeaponHardpoint& hardpoint,
                                              bool helicopter) {
  std::vector<Ref<WeaponDefinition>> options;
  // A hardpoint without blocs offers nothing, not even its extra options.
  if (hardpoint.allowedBlocs.empty()) return options;
  for (const auto definition : Mountable()) {
    if (!IsCandidate(loadout, hardpoint, *definition) || loadout.WeaponExcluded(definition->prefabName)) continue;
    if (!helicopter || HelicopterMountable(loadout, *definition)) options.push_back(definition);
  }
  return options;
}

Ref<WeaponDefinition> DefinitionOf(Ref<WeaponSystem> system) {
  if (!system) return {};
  for (Ref<SceneObject> object = system->Node(); object; object = object->Parent()) {
    if (const auto loadout = object->GetComponent<WeaponLoadout>()) {
      for (const WeaponHardpoint& hardpoint : loadout->hardpoints) {
        // The hardpoint answers with what is mounted now, not with its default. It is asked before
        // the object's own name, and its answer ends the search even if it is empty.
        if (std::ranges::count(hardpoint.defaultWeapons, system))
          return GetWeaponDefinition(loadout->MountedName(hardpoint));
      }
    }
    if (const auto named = GetWeaponDefinition(InstanceName(*object))) return named;
  }
  // Numbered names get a second climb of their own, so that an exact name further up wins over a
  // shortened one lower down. "aim-9_3(Clone)" is looked up as "aim-9_3" in the first climb and as
  // "aim-9" in this one.
  for (Ref<SceneObject> object = system->Node(); object; object = object->Parent()) {
    if (const auto named = GetWeaponDefinition(NameBeforeStationNumber(InstanceName(*object)))) return named;
  }
  return {};
}

}  // namespace velkor::WeaponCatalog
