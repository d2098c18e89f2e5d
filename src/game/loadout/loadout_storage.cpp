/*
 * Builds the preference keys for a vehicle's loadouts, and turns slots and presets into JSON and
 * back. The writers nest the two ToJson functions, and the readers hand each item down from
 * PresetsOf to PresetOf, TextsOf and TextOf. No state is kept here: the records live in the
 * preferences.
 */
#include "game/loadout/loadout_storage.h"

#include <fmt/core.h>

#include <set>

#include "engine/base/preferences.h"

namespace velkor::LoadoutStorage {

std::string Key(std::string_view prefix, std::string_view vehicleId) { return std::string(prefix).append(vehicleId); }

std::string SelectionKey(std::string_view vehicleId, std::string_view hardpointId) {
  return fmt::format("{}{}_{}", SELECTION_KEY_PREFIX, vehicleId, hardpointId);
}

// The role goes into the key as its number, so renumbering LoadoutRole would make stored slots
// turn up under another role.
std::string SlotKey(std::string_view vehicleId, LoadoutRole role) {
  return fmt::format("{}{}_{}", SLOT_KEY_PREFIX, vehicleId, static_cast<int>(role));
}

std::vector<std::string> StoredVehicleIds() {
  std::set<std::string> ids;
  for (const std::string& key : Preferences::Keys()) {
    for (const std::string_view prefix : RECORD_KEY_PREFIXES) {
      if (key.starts_with(prefix)) ids.insert(key.substr(prefix.size()));
    }
    if (key.starts_with(SLOT_KEY_PREFIX)) {
      const std::string idAndRole = key.substr(SLOT_KEY_PREFIX.size());
      // The last underscore parts the id from the role, so an id may hold underscores itself:
      // "f_16_2" gives "f_16".
      ids.insert(idAndRole.substr(0, idAndRole.rfind('_')));
    }
  }
  // A matching key only proposes an id, and HasAnyStored decides. The set has already merged a
  // vehicle's several records into one entry and sorted them.
  std::erase_if(ids, [](const std::string& id) { return id.empty() || !WeaponLoadout::HasAnyStored(id); });
  return {ids.begin(), ids.end()};
}

void WriteSlot(std::string_view vehicleId, LoadoutRole role, const WeaponLoadoutPreset& slot) {
  const Json json = Json::Object({{"selections", ToJson(slot.selections)}, {"name", slot.name}});
  Preferences::SetString(SlotKey(vehicleId, role), json.Dump());
}

void WriteCustomPresets(std::string_view vehicleId, std::span<const WeaponLoadoutPreset> presets) {
  Preferences::SetString(Key(CUSTOM_KEY_PREFIX, vehicleId), Json::Object({{"presets", ToJson(presets)}}).Dump());
}

Json ToJson(std::span<const std::string> texts) { return Json::Array({texts.begin(), texts.end()}); }

Json ToJson(std::span<const WeaponLoadoutPreset> presets) {
  Json list = Json::Array();
  // The names bind by position, so they must follow the order of the fields in
  // WeaponLoadoutPreset.
  for (const auto& [name, selections] : presets) {
    list.Push(Json::Object({{"name", name}, {"selections", ToJson(selections)}}));
  }
  return list;
}

std::string TextOf(const Json& json) { return json.IsNull() ? "" : json.AsString(); }

// The span owns nothing, so the JSON value must outlive its use.
std::span<const Json> ItemsOf(const Json& json) {
  if (!json.IsNull() && !json.IsArray()) throw JsonError("expected a list");
  return json.Items();
}

std::vector<std::string> TextsOf(const Json& json) {
  std::vector<std::string> texts;
  for (const Json& item : ItemsOf(json)) texts.push_back(TextOf(item));
  return texts;
}

WeaponLoadoutPreset PresetOf(const Json& json) {
  // Unlike a null text or list, a null preset is refused, so one null entry makes PresetsOf throw.
  if (!json.IsObject()) throw JsonError("expected an object");
  return {TextOf(json["name"]), TextsOf(json["selections"])};
}

std::vector<WeaponLoadoutPreset> PresetsOf(const Json& json) {
  std::vector<WeaponLoadoutPreset> presets;
  for (const Json& item : ItemsOf(json)) presets.push_back(PresetOf(item));
  return presets;
}

}  // namespace velkor::LoadoutStorage
