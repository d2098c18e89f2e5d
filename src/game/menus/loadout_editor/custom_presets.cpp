/*
 * Edits a vehicle's list of custom weapon presets. Each change loads the whole list, alters the
 * copy and saves it back, so nothing is kept in memory between calls. Selections are stored by
 * position, in the order of the loadout's hardpoints, and names identify the presets, which is why
 * Rename guards against duplicates.
 */
#include "game/menus/loadout_editor/custom_presets.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/base/text.h"

namespace velkor::CustomPresets {
namespace {

using Presets = std::vector<WeaponLoadoutPreset>;

bool Has(const Presets& presets, std::string_view name) {
  return std::ranges::count(presets, name, &WeaponLoadoutPreset::name) > 0;
}

std::string NextCustomName(const Presets& customs) {
  // Starts after the current count and goes on until a name is free. With CUSTOM 1 and CUSTOM 3
  // left, the count of 2 suggests CUSTOM 3, which is taken, so the result is CUSTOM 4.
  for (std::size_t number = customs.size() + 1;; ++number) {
    if (std::string name = fmt::format("CUSTOM {}", number); !Has(customs, name)) return name;
  }
}

bool IsLibraryNameTaken(const WeaponLoadout& loadout, const Presets& customs, std::string_view name) {
  return name == "FACTORY" || name == "DEFAULT" || name == "CUSTOM" || IsRoleKey(name) || Has(loadout.presets, name) ||
         Has(customs, name);
}

}  // namespace

void Add(const WeaponLoadout& loadout, std::string_view vehicleId) {
  Presets customs = WeaponLoadout::LoadCustomPresets(vehicleId);
  // A full list stays unchanged, and the caller is not told.
  if (customs.size() >= WeaponLoadout::MAX_CUSTOM_PRESETS) return;
  WeaponLoadoutPreset preset{NextCustomName(customs), {}};
  for (const WeaponHardpoint& hardpoint : loadout.hardpoints) {
    // Hardpoints the player never set are stored with their default, so the preset has an entry
    // for each hardpoint.
    const bool chosen = WeaponLoadout::HasSelection(vehicleId, hardpoint.id);
    preset.selections.push_back(chosen ? WeaponLoadout::GetSelection(vehicleId, hardpoint.id) : hardpoint.defaultName);
  }
  customs.push_back(std::move(preset));
  WeaponLoadout::SaveCustomPresets(vehicleId, customs);
}

void Rename(const WeaponLoadout& loadout, std::string_view vehicleId, std::string_view oldName,
            std::string_view typed) {
  const std::string_view name = Trim(typed);
  Presets customs = WeaponLoadout::LoadCustomPresets(vehicleId);
  const auto preset = std::ranges::find(customs, oldName, &WeaponLoadoutPreset::name);
  // The preset's own name counts as taken too, so renaming it to the same name does nothing.
  if (preset == customs.end() || name.empty() || IsLibraryNameTaken(loadout, customs, name)) return;
  preset->name = name;
  WeaponLoadout::SaveCustomPresets(vehicleId, customs);
  for (const LoadoutRole role : WeaponLoadout::SLOT_ROLES) {
    const auto slot = WeaponLoadout::ReadSlot(vehicleId, role);
    // A role's slot holds its own copy of the preset's name, which would otherwise still be the
    // old one. Its weapons are saved back unchanged.
    if (slot && slot->name == oldName) WeaponLoadout::SaveSlotSelections(vehicleId, role, slot->selections, name);
  }
}

void Delete(std::string_view vehicleId, std::string_view name) {
  Presets customs = WeaponLoadout::LoadCustomPresets(vehicleId);
  // An unknown name removes nothing, and the same list is saved again.
  std::erase_if(customs, [&](const WeaponLoadoutPreset& preset) { return preset.name == name; });
  WeaponLoadout::SaveCustomPresets(vehicleId, customs);
}

std::optional<WeaponLoadoutPreset> SetWeapon(const WeaponLoadout& loadout, std::string_view vehicleId,
                                             std::string_view name, int index, std::string_view weapon) {
  Presets customs = WeaponLoadout::LoadCustomPresets(vehicleId);
  const auto preset = std::ranges::find(customs, name, &WeaponLoadoutPreset::name);
  if (preset == customs.end()) return std::nullopt;
  WeaponSelections& selections = preset->selections;
  // Fills up a preset that has fewer entries than the loadout has hardpoints: with 2 of 4 stored,
  // the third and fourth get their defaults. Without this, a valid index could lie past the end.
  while (selections.size() < loadout.hardpoints.size()) {
    selections.push_back(loadout.hardpoints[selections.size()].defaultName);
  }
  // An index out of range throws here, before anything is saved.
  selections.at(index) = weapon;
  WeaponLoadout::SaveCustomPresets(vehicleId, customs);
  // A copy of the preset as saved; the caller gets nothing if the name is unknown.
  return *preset;
}

bool IsRoleKey(std::string_view name) {
  return std::ranges::count(WeaponLoadout::SLOT_ROLES, name, WeaponLoadout::RoleKey) > 0;
}

}  // namespace velkor::CustomPresets
