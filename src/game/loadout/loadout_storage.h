#pragma once

#include "engine/base/json.h"
#include "game/loadout/weapon_loadout.h"

/// How loadouts lie in the preferences, for the two that write them: the player's edits and the cloud bundle.
namespace velkor::LoadoutStorage {

inline constexpr std::string_view SELECTION_KEY_PREFIX = "WeaponLoadout_";
inline constexpr std::string_view HARDPOINT_LIST_KEY_PREFIX = "WeaponLoadoutHardpoints_";
inline constexpr std::string_view SLOT_KEY_PREFIX = "WeaponLoadoutSlot_";
inline constexpr std::string_view ACTIVE_SLOT_KEY_PREFIX = "WeaponLoadoutActiveSlot_";
inline constexpr std::string_view CUSTOM_KEY_PREFIX = "WeaponLoadoutCustom_";
inline constexpr std::string_view MODIFIED_KEY_PREFIX = "WeaponLoadoutModified_";
inline constexpr std::string_view VERSION_KEY_PREFIX = "WeaponLoadoutVersion_";
inline constexpr std::string_view SCHEMA_KEY_PREFIX = "WeaponLoadoutSchema_";
inline constexpr std::string_view EXTRA_KEY_PREFIX = "WeaponLoadoutExtra_";
inline constexpr std::string_view BUNDLE_EXTRA_KEY = "WeaponLoadoutBundleExtra";

/// Any one of these, or a slot, means that a vehicle has something stored.
inline constexpr std::array RECORD_KEY_PREFIXES{MODIFIED_KEY_PREFIX, CUSTOM_KEY_PREFIX, ACTIVE_SLOT_KEY_PREFIX,
                                                HARDPOINT_LIST_KEY_PREFIX, EXTRA_KEY_PREFIX};

std::string Key(std::string_view prefix, std::string_view vehicleId);
std::string SelectionKey(std::string_view vehicleId, std::string_view hardpointId);
std::string SlotKey(std::string_view vehicleId, LoadoutRole role);

/// Every vehicle that has something stored, whether this version knows it or not. Sorted.
std::vector<std::string> StoredVehicleIds();

// These neither stamp nor save.
void WriteSlot(std::string_view vehicleId, LoadoutRole role, const WeaponLoadoutPreset& slot);
void WriteCustomPresets(std::string_view vehicleId, std::span<const WeaponLoadoutPreset> presets);

Json ToJson(std::span<const std::string> texts);
Json ToJson(std::span<const WeaponLoadoutPreset> presets);

// What is null or missing reads as empty. A value of the wrong kind throws `JsonError`.
std::string TextOf(const Json& json);
std::span<const Json> ItemsOf(const Json& json);
std::vector<std::string> TextsOf(const Json& json);
WeaponLoadoutPreset PresetOf(const Json& json);
std::vector<WeaponLoadoutPreset> PresetsOf(const Json& json);

}  // namespace velkor::LoadoutStorage
