/*
 * Keeps the player's choices in the preferences under keys made from the vehicle id, and brings
 * older records up to date. Choices for single hardpoints have a key each, while role slots and
 * custom presets are JSON texts. The writes for the player end in StampAndSave, which sets the
 * time and marks the whole vehicle as being in the current format. MigrateLegacySelections
 * therefore has to run before the first such write, or old empty selections would from then on be
 * taken for bare stations.
 */
#include <algorithm>
#include <charconv>

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/scene/clock.h"
#include "game/loadout/loadout_storage.h"
#include "game/loadout/weapon_loadout.h"

namespace velkor {
namespace {

using namespace LoadoutStorage;

// A record must reach both of these to count as current; see IsLegacyStored.
constexpr int EXPLICIT_SELECTIONS_SCHEMA = 2;
constexpr double EXPLICIT_SELECTIONS_SINCE_VERSION = 4.9991;

// Leaves the time of change alone, so that a migration does not pass for a new choice by the
// player.
void SaveAsCurrentFormat(std::string_view vehicleId) {
  Preferences::SetString(Key(VERSION_KEY_PREFIX, vehicleId), GAME_VERSION);
  Preferences::SetInt(Key(SCHEMA_KEY_PREFIX, vehicleId), EXPLICIT_SELECTIONS_SCHEMA);
  Preferences::Save();
}

void StampAndSave(std::string_view vehicleId) {
  // Rounded down to whole seconds and kept as decimal text, which ReadModified parses back.
  const auto now = std::chrono::floor<std::chrono::seconds>(Time::UtcNow().time_since_epoch());
  Preferences::SetString(Key(MODIFIED_KEY_PREFIX, vehicleId), std::to_string(now.count()));
  SaveAsCurrentFormat(vehicleId);
}

// Adds an id once and keeps the order of first use. The list is joined with commas, so an id must
// not contain one.
void RememberHardpoint(std::string_view vehicleId, std::string_view hardpointId) {
  auto ids = WeaponLoadout::ReadHardpointList(vehicleId);
  if (std::ranges::count(ids, hardpointId) == 0) ids.emplace_back(hardpointId);
  Preferences::SetString(Key(HARDPOINT_LIST_KEY_PREFIX, vehicleId), Join(ids, ","));
}

void SpellOutLegacyEmpty(WeaponSelections& selections, std::span<const WeaponHardpoint> hardpoints) {
  // Pairs by position and stops at the shorter list. With factory weapons A and B, an empty name
  // followed by X becomes A, X. Where the hardpoint has no factory weapon, the selection stays
  // empty.
  for (std::size_t i = 0; i < std::min(selections.size(), hardpoints.size()); ++i) {
    if (selections[i].empty()) selections[i] = hardpoints[i].defaultName;
  }
}

}  // namespace

// True for a stored empty name as well: that is a choice to leave the station bare, whereas a
// missing key is no choice.
bool WeaponLoadout::HasSelection(std::string_view vehicleId, std::string_view hardpointId) {
  return Preferences::Has(SelectionKey(vehicleId, hardpointId));
}

std::string WeaponLoadout::GetSelection(std::string_view vehicleId, std::string_view hardpointId) {
  return Preferences::GetString(SelectionKey(vehicleId, hardpointId));
}

void WeaponLoadout::SetSelection(std::string_view vehicleId, std::string_view hardpointId,
                                 std::optional<std::string_view> name) {
  if (name) {
    Preferences::SetString(SelectionKey(vehicleId, hardpointId), *name);
  } else {
    Preferences::Delete(SelectionKey(vehicleId, hardpointId));
  }
  // The id is listed even when its choice is forgotten. Saving comes last, so that one save covers
  // the selection, the list and the stamp.
  RememberHardpoint(vehicleId, hardpointId);
  StampAndSave(vehicleId);
}

std::vector<std::string> WeaponLoadout::ReadHardpointList(std::string_view vehicleId) {
  const std::string text = Preferences::GetString(Key(HARDPOINT_LIST_KEY_PREFIX, vehicleId));
  std::vector<std::string> ids;
  for (const std::string_view id : Split(text, ',')) {
    // Skipping empty pieces makes an empty text give no ids instead of one empty id.
    if (!id.empty()) ids.emplace_back(id);
  }
  return ids;
}

std::optional<WeaponLoadoutPreset> WeaponLoadout::ReadSlot(std::string_view vehicleId, LoadoutRole role) {
  const std::string text = Preferences::GetString(SlotKey(vehicleId, role));
  if (text.empty()) return std::nullopt;
  try {
    return PresetOf(Json::Parse(text));
  } catch (const JsonError& error) {
    Log::Error("[WeaponLoadout] corrupt slot {}/{} discarded: {}", vehicleId, EnumName(role), error.what());
    return std::nullopt;
  }
}

std::optional<WeaponSelections> WeaponLoadout::LoadSlotSelections(std::string_view vehicleId, LoadoutRole role) {
  const auto slot = ReadSlot(vehicleId, role);
  // No slot and a slot without selections differ: the first gives nothing, the second an empty
  // list.
  return slot ? std::optional(slot->selections) : std::nullopt;
}

std::string WeaponLoadout::LoadSlotName(std::string_view vehicleId, LoadoutRole role) {
  const auto slot = ReadSlot(vehicleId, role);
  return slot ? slot->name : "";
}

void WeaponLoadout::SaveSlotSelections(std::string_view vehicleId, LoadoutRole role, const WeaponSelections& selections,
                                       std::string_view name) {
  WriteSlot(vehicleId, role, {std::string(name), selections});
  StampAndSave(vehicleId);
}

void WeaponLoadout::ClearSlot(std::string_view vehicleId, LoadoutRole role) {
  Preferences::Delete(SlotKey(vehicleId, role));
  StampAndSave(vehicleId);
}

LoadoutRole WeaponLoadout::GetActiveSlot(std::string_view vehicleId) {
  constexpr int DEFAULT_SLOT = static_cast<int>(LoadoutRole::Multirole);
  // The role is stored as its number, so reordering LoadoutRole would change the meaning of
  // existing saves.
  return static_cast<LoadoutRole>(Preferences::GetInt(Key(ACTIVE_SLOT_KEY_PREFIX, vehicleId), DEFAULT_SLOT));
}

void WeaponLoadout::SetActiveSlot(std::string_view vehicleId, LoadoutRole role) {
  Preferences::SetInt(Key(ACTIVE_SLOT_KEY_PREFIX, vehicleId), static_cast<int>(role));
  StampAndSave(vehicleId);
}

std::vector<WeaponLoadoutPreset> WeaponLoadout::LoadCustomPresets(std::string_view vehicleId) {
  const std::string text = Preferences::GetString(Key(CUSTOM_KEY_PREFIX, vehicleId));
  if (text.empty()) return {};
  try {
    return PresetsOf(Json::Parse(text)["presets"]);
  } catch (const JsonError& error) {
    Log::Error("[WeaponLoadout] corrupt custom presets {} discarded: {}", vehicleId, error.what());
    return {};
  }
}

void WeaponLoadout::SaveCustomPresets(std::string_view vehicleId, std::span<const WeaponLoadoutPreset> customs) {
  WriteCustomPresets(vehicleId, customs);
  StampAndSave(vehicleId);
}

std::int64_t WeaponLoadout::ReadModified(std::string_view vehicleId) {
  const std::string text = Preferences::GetString(Key(MODIFIED_KEY_PREFIX, vehicleId));
  const char* end = text.data() + text.size();
  std::int64_t seconds = 0;
  // The number must fill the whole text: "1200" gives 1200, "12x" gives 0. For an empty or
  // overflowing text the pointer can still equal the end, but from_chars then leaves seconds at
  // its initial 0.
  return std::from_chars(text.data(), end, seconds).ptr == end ? seconds : 0;
}

// Looks only for keys, so a record that cannot be read still counts as stored.
bool WeaponLoadout::HasAnyStored(std::string_view vehicleId) {
  const auto hasKey = [&](std::string_view prefix) { return Preferences::Has(Key(prefix, vehicleId)); };
  const auto hasSlot = [&](LoadoutRole role) { return Preferences::Has(SlotKey(vehicleId, role)); };
  return std::ranges::any_of(RECORD_KEY_PREFIXES, hasKey) || std::ranges::any_of(SLOT_ROLES, hasSlot);
}

bool WeaponLoadout::IsLegacyStored(std::string_view vehicleId) {
  if (Preferences::GetInt(Key(SCHEMA_KEY_PREFIX, vehicleId)) < EXPLICIT_SELECTIONS_SCHEMA) return true;
  const std::string version = Preferences::GetString(Key(VERSION_KEY_PREFIX, vehicleId));
  // The version is compared as a decimal number: 4.99 is legacy even with the current schema, 5.01
  // is not. One that does not parse counts as 0 and so as legacy.
  return ParseDouble(version).value_or(0) < EXPLICIT_SELECTIONS_SINCE_VERSION;
}

void WeaponLoadout::MigrateLegacySelections(std::string_view vehicleId) const {
  if (vehicleId.empty() || !IsLegacyStored(vehicleId)) return;
  for (const LoadoutRole role : SLOT_ROLES) {
    auto slot = ReadSlot(vehicleId, role);
    if (!slot) continue;
    SpellOutLegacyEmpty(slot->selections, hardpoints);
    WriteSlot(vehicleId, role, *slot);
  }
  auto customs = LoadCustomPresets(vehicleId);
  for (WeaponLoadoutPreset& preset : customs) SpellOutLegacyEmpty(preset.selections, hardpoints);
  // With no presets nothing is written, so the vehicle gains no empty record and an unreadable
  // text is not overwritten.
  if (!customs.empty()) WriteCustomPresets(vehicleId, customs);
  // Done even when there was nothing to convert, so that the next call returns at once.
  SaveAsCurrentFormat(vehicleId);
}

}  // namespace velkor
