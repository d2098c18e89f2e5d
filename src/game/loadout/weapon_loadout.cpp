/*
 * Decides which weapon each hardpoint carries. Names come from saved selections, from a role's
 * stored slot or preset, or from an encoded text; saved and role names pass through
 * ResolveForStation, which falls back to the factory weapon. The three ways then mount station by
 * station with ApplyOne, and call FinishMounting once at the end if anything changed. Names chosen
 * in place of the default sit in appliedSelections by hardpoint id, where MountedName and the
 * encoder look them up.
 */
#include "game/loadout/weapon_loadout.h"

#include <algorithm>

#include "engine/base/text.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "game/core/runtime/unit.h"
#include "game/loadout/weapon_catalog.h"
#include "game/weapons/argumented_weapon_system.h"

namespace velkor {
namespace {

const RegisterTypes<WeaponLoadout> registered;

// Also what OptionIndex returns for a weapon that is not offered, so such a weapon is encoded as
// the factory one.
constexpr int ENCODED_FACTORY_STATION = -1;

struct RoleNames {
  std::string_view key;
  std::string_view stringKey;
  std::string_view jsConstant;
};

RoleNames NamesOf(LoadoutRole role) {
  switch (role) {
    case LoadoutRole::AirToAir: return {"AIR-TO-AIR", "Loadout-AirToAir", "LOADOUT.AIR_TO_AIR"};
    case LoadoutRole::AirToGround: return {"AIR-TO-GROUND", "Loadout-AirToGround", "LOADOUT.AIR_TO_GROUND"};
    case LoadoutRole::Multirole: return {"MULTIROLE", "Loadout-Multirole", "LOADOUT.MULTIROLE"};
    // A role without names still gets the multirole constant, while its empty string key makes
    // RoleDisplayName return nothing.
    default: return {"", "", "LOADOUT.MULTIROLE"};
  }
}

/// The order in which a pilot wants the weapons for one kind of target.
enum class Rank { ActiveRadarMissile, OtherRadarMissile, InfraredMissile, OtherMissile, Rocket, Bomb, Unsuited };

// The enum's order is the sort order. A weapon with no definition, or one for the other target,
// goes last. Against ground, a laser missile is an OtherMissile and so comes before rockets and
// bombs.
Rank RankAgainst(WeaponTargetType target, Ref<WeaponDefinition> weapon) {
  if (!weapon || weapon->targetType != target) return Rank::Unsuited;
  if (weapon->kind == WeaponKind::Rocket) return Rank::Rocket;
  if (weapon->kind == WeaponKind::Bomb) return Rank::Bomb;
  if (weapon->kind != WeaponKind::Missile) return Rank::Unsuited;
  if (weapon->seekerType == WeaponSeekerType::Infrared) return Rank::InfraredMissile;
  if (weapon->seekerType != WeaponSeekerType::Radar) return Rank::OtherMissile;
  return weapon->guidanceType == WeaponGuidanceType::FireAndForget ? Rank::ActiveRadarMissile : Rank::OtherRadarMissile;
}

/// -1 if the hardpoint does not offer it.
int OptionIndex(const WeaponLoadout& loadout, const WeaponHardpoint& hardpoint, std::string_view name) {
  const auto options = WeaponCatalog::OptionsFor(loadout, hardpoint);
  const auto found = std::ranges::find_if(options, [&](auto option) { return option->prefabName == name; });
  return found == options.end() ? -1 : static_cast<int>(found - options.begin());
}

}  // namespace

void WeaponHardpoint::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, id, defaultName, pylon, socketLocalPosition, socketLocalEuler, allowedBlocs, slotSize,
                extraOptions, defaultRoot, defaultWeapons);
}

void WeaponLoadoutPreset::Describe(Fields& fields) { VELKOR_FIELDS(fields, name, selections); }

void WeaponLoadout::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, weaponSystem, weaponWhitelist, weaponExcluded, hardpoints, presets);
}

void WeaponLoadout::TryApplySaved(IUnit& unit, std::string_view vehicleId) {
  if (const auto loadout = unit.GetComponent<WeaponLoadout>()) loadout->ApplySaved(vehicleId);
}

void WeaponLoadout::TryApplyRole(IUnit& unit, std::string_view vehicleId, LoadoutRole role) {
  if (const auto loadout = unit.GetComponent<WeaponLoadout>()) loadout->ApplyRole(vehicleId, role);
}

// ResolveForStation applies this before it checks the name, so a stored x3 holder turns into the
// x2 holder instead of being looked up under its old name.
std::string_view WeaponLoadout::LegacyWeaponAlias(std::string_view name) {
  return name == "PL-15 x3 holder" ? "PL-15 x2 holder" : name;
}

std::string_view WeaponLoadout::RoleKey(LoadoutRole role) { return NamesOf(role).key; }

std::string_view WeaponLoadout::RoleStringKey(LoadoutRole role) { return NamesOf(role).stringKey; }

std::string_view WeaponLoadout::RoleJsConstant(LoadoutRole role) { return NamesOf(role).jsConstant; }

std::string WeaponLoadout::RoleDisplayName(LoadoutRole role) {
  return RoleStringKey(role).empty() ? "" : Localization::Get(RoleStringKey(role));
}

void WeaponLoadout::ApplySaved(std::string_view vehicleId) {
  bool changed = false;
  for (const WeaponHardpoint& hardpoint : hardpoints) {
    // No stored selection leaves the station as it is, whereas a stored empty one clears it.
    if (!HasSelection(vehicleId, hardpoint.id)) continue;
    // The |= runs ApplyOne every time. With || the stations after the first change would not be
    // mounted.
    changed |= ApplyOne(hardpoint.id, ResolveForStation(hardpoint, GetSelection(vehicleId, hardpoint.id)));
  }
  changed |= StripDisallowedMounted();
  if (changed) FinishMounting();
}

void WeaponLoadout::ApplyRole(std::string_view vehicleId, LoadoutRole role) {
  if (role == LoadoutRole::None) return;
  bool changed = false;
  // With neither slot nor preset the stations stay as they are, but the stripping and sorting
  // below still run. The list is never longer than hardpoints, so the index below stays in range.
  const WeaponSelections selections = ResolveSlotSelections(vehicleId, role).value_or(WeaponSelections());
  for (std::size_t i = 0; i < selections.size(); ++i) changed |= ApplyOne(hardpoints[i].id, selections[i]);
  changed |= StripDisallowedMounted();
  // A new firing order alone counts as a change, even if no weapon was swapped.
  changed |= SortWeaponsForRole(role);
  if (changed) FinishMounting();
}

// Pieces match hardpoints by position, and surplus ones are ignored. "2,-1" mounts the third
// option on the first hardpoint and leaves the second alone. A code is a place in the list from
// OptionsFor, so the side that encodes and the side that applies need the same definitions and the
// same hardpoint rules.
void WeaponLoadout::ApplyEncoded(std::string_view text) {
  bool changed = false;
  const auto pieces = Split(text, ',');
  for (std::size_t i = 0; i < std::min(pieces.size(), hardpoints.size()); ++i) {
    // A piece that is not a number leaves its station untouched, as does an index past the end of
    // the options.
    const int code = ParseInt(pieces[i]).value_or(ENCODED_FACTORY_STATION);
    const auto options = WeaponCatalog::OptionsFor(*this, hardpoints[i]);
    if (code == ENCODED_EMPTY_STATION) changed |= ApplyOne(hardpoints[i].id, "");
    if (code >= 0 && code < std::ssize(options)) changed |= ApplyOne(hardpoints[i].id, options[code]->prefabName);
  }
  if (changed) FinishMounting();
}

std::string WeaponLoadout::EncodeAppliedSelections() const {
  std::vector<std::string> codes;
  for (const WeaponHardpoint& hardpoint : hardpoints) {
    int code = ENCODED_FACTORY_STATION;
    // No entry means the factory weapon; an entry with an empty name means that the station was
    // emptied on purpose.
    if (const auto applied = appliedSelections.find(hardpoint.id); applied != appliedSelections.end()) {
      code = applied->second.empty() ? ENCODED_EMPTY_STATION : OptionIndex(*this, hardpoint, applied->second);
    }
    codes.push_back(std::to_string(code));
  }
  return Join(codes, ",");
}

bool WeaponLoadout::StripDisallowedMounted() {
  bool changed = false;
  for (const WeaponHardpoint& hardpoint : hardpoints) {
    // This covers factory weapons too. ResolveForStation falls back to the default name without
    // checking it, so a default that the vehicle excludes is taken off here.
    if (!SelectionAllowed(MountedName(hardpoint))) changed |= ApplyOne(hardpoint.id, "");
  }
  return changed;
}

bool WeaponLoadout::SortWeaponsForRole(LoadoutRole role) {
  if (!weaponSystem) return false;
  // Multirole sorts for air targets as well; only air-to-ground puts ground weapons first.
  const auto target = role == LoadoutRole::AirToGround ? WeaponTargetType::Ground : WeaponTargetType::Air;
  const auto rank = [&](Ref<WeaponSystem> system) { return RankAgainst(target, WeaponCatalog::DefinitionOf(system)); };
  // The check lets the result tell whether the order really changed, which spares the caller a
  // needless FinishMounting. The stable sort keeps weapons of equal rank in their present order.
  if (std::ranges::is_sorted(weaponSystem->weaponSystems, {}, rank)) return false;
  std::ranges::stable_sort(weaponSystem->weaponSystems, {}, rank);
  return true;
}

// Returns a reference into the loadout, not a copy, so it must not be held across a change of the
// selections or hardpoints.
const std::string& WeaponLoadout::MountedName(const WeaponHardpoint& hardpoint) const {
  const auto applied = appliedSelections.find(hardpoint.id);
  return applied == appliedSelections.end() ? hardpoint.defaultName : applied->second;
}

bool WeaponLoadout::WeaponWhitelisted(std::string_view name) const {
  return std::ranges::count(weaponWhitelist, name) > 0;
}

bool WeaponLoadout::WeaponExcluded(std::string_view name) const { return std::ranges::count(weaponExcluded, name) > 0; }

bool WeaponLoadout::SelectionAllowed(std::string_view name) const {
  if (name.empty()) return true;
  if (WeaponExcluded(name)) return false;
  const auto definition = WeaponCatalog::FindMountable(name);
  // A name that no mountable definition has passes here, and StationOffers has to judge it. A
  // definition without a bloc needs the whitelist.
  return !definition || definition->bloc != WeaponBloc::None || WeaponWhitelisted(name);
}

bool WeaponLoadout::StationOffers(const WeaponHardpoint& hardpoint, std::string_view name) const {
  // The default is accepted even when the options leave it out, as on a hardpoint without blocs.
  return name == hardpoint.defaultName || OptionIndex(*this, hardpoint, name) >= 0;
}

// An empty name stays empty, since it stands for an empty station. A name that is disallowed or
// not offered gives the default, so a stale selection does not leave the station bare.
std::string WeaponLoadout::ResolveForStation(const WeaponHardpoint& hardpoint, std::string_view name) const {
  name = LegacyWeaponAlias(name);
  const bool usable = name.empty() || (SelectionAllowed(name) && StationOffers(hardpoint, name));
  return usable ? std::string(name) : hardpoint.defaultName;
}

WeaponSelections WeaponLoadout::FilterSelections(std::span<const std::string> selections) const {
  WeaponSelections filtered;
  // Selections match hardpoints by position. Two selections for four hardpoints give two results,
  // and ApplyRole then leaves the other two stations alone.
  for (std::size_t i = 0; i < std::min(selections.size(), hardpoints.size()); ++i) {
    filtered.push_back(ResolveForStation(hardpoints[i], selections[i]));
  }
  return filtered;
}

// The player's stored slot comes first, even if its list is empty, then the preset of the prefab,
// then none. An empty vehicle id skips the preferences. Migration runs before the load, so that
// the load sees its result.
std::optional<WeaponSelections> WeaponLoadout::ResolveSlotSelections(std::string_view vehicleId,
                                                                     LoadoutRole role) const {
  if (!vehicleId.empty()) {
    MigrateLegacySelections(vehicleId);
    if (const auto stored = LoadSlotSelections(vehicleId, role)) return FilterSelections(*stored);
  }
  if (const auto* preset = PrefabPresetForRole(role)) return FilterSelections(preset->selections);
  return std::nullopt;
}

const WeaponLoadoutPreset* WeaponLoadout::PrefabPresetForRole(LoadoutRole role) const {
  // The preset's name must equal the role's key exactly, such as "AIR-TO-AIR", and the first match
  // counts. The pointer leads into presets and lasts only while that list is unchanged.
  const auto found = std::ranges::find(presets, RoleKey(role), &WeaponLoadoutPreset::name);
  return found == presets.end() ? nullptr : &*found;
}

}  // namespace velkor
