/*
 * Keeps liveries as text under one key per vehicle and preset, where an empty preset name stands
 * for the current livery. A local edit takes its time from the clock and the value already stored,
 * then overwrites that value, enters it in the index and flushes. Export walks the index; merge
 * compares edit times and writes the incoming ones unchanged. A deleted preset remains as an empty
 * livery, and its index line and edit time must survive for a merge to carry the deletion.
 */
#include "game/livery/vehicle_decal_store.h"

#include <algorithm>

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/scene/clock.h"
#include "game/core/game_types.h"
#include "game/livery/livery_bundle.h"
#include "game/livery/livery_cipher.h"
#include "game/progress/item.h"

namespace velkor::VehicleDecalStore {
namespace {

constexpr std::string_view CURRENT_PREFIX = "VehicleDecals_";
constexpr std::string_view PRESET_PREFIX = "VehicleDecalPreset_";
// The character after `Preset` differs from that in PRESET_PREFIX, so no preset's livery can land
// on a list key.
constexpr std::string_view PRESET_LIST_PREFIX = "VehicleDecalPresets_";
constexpr std::string_view INDEX_KEY = "VehicleDecalIndex";
constexpr std::string_view INDEX_MIGRATED_KEY = "VehicleDecalIndexMigrated";

std::string PresetKey(std::string_view vehicleId, std::string_view presetName) {
  return fmt::format("{}{}_{}", PRESET_PREFIX, vehicleId, presetName);
}

// Vehicle `v1` gives `VehicleDecals_v1` for its current livery and `VehicleDecalPreset_v1_red` for
// the preset `red`.
std::string KeyFor(std::string_view vehicleId, std::string_view presetName) {
  return presetName.empty() ? fmt::format("{}{}", CURRENT_PREFIX, vehicleId) : PresetKey(vehicleId, presetName);
}

std::string PresetListKey(std::string_view vehicleId) { return fmt::format("{}{}", PRESET_LIST_PREFIX, vehicleId); }

std::string ReadRaw(std::string_view vehicleId, std::string_view presetName) {
  return Preferences::GetString(KeyFor(vehicleId, presetName));
}

/// A value that does not decipher or parse counts as absent; it stays until the next write replaces it.
std::optional<VehicleDecalSet> Parse(std::string_view raw, std::string_view vehicleId, std::string_view presetName) {
  // Empty text means that nothing is stored, so it returns without the error that damaged text
  // logs.
  if (raw.empty()) return std::nullopt;
  try {
    return VehicleDecalSet::FromJson(LiveryCipher::Decrypt(raw));
  } catch (const LiveryCipherError& error) {
    Log::Error("[VehicleDecalStore] corrupt livery {}/{} discarded: {}", vehicleId, presetName, error.what());
  } catch (const JsonError& error) {
    Log::Error("[VehicleDecalStore] corrupt livery {}/{} discarded: {}", vehicleId, presetName, error.what());
  }
  return std::nullopt;
}

std::optional<VehicleDecalSet> Read(std::string_view vehicleId, std::string_view presetName) {
  return Parse(ReadRaw(vehicleId, presetName), vehicleId, presetName);
}

std::vector<std::string> ReadIndex() {
  std::vector<std::string> lines;
  const std::string stored = Preferences::GetString(INDEX_KEY);  // the pieces below point into it
  if (stored.empty()) return lines;
  for (const std::string_view line : Split(stored, '\n')) lines.emplace_back(line);
  return lines;
}

// A line is the vehicle, a tab and the preset, so the current livery's line ends in its tab. A
// known line returns early, which keeps the first-seen order and spares repeated loads a write.
void IndexAdd(std::string_view vehicleId, std::string_view presetName) {
  const std::string line = fmt::format("{}\t{}", vehicleId, presetName);
  std::vector<std::string> lines = ReadIndex();
  if (std::ranges::find(lines, line) != lines.end()) return;
  lines.push_back(line);
  Preferences::SetString(INDEX_KEY, Join(lines, "\n"));
}

// Does not flush, so a caller can group several writes before one save. The edit time must be set
// beforehand, since it goes in as it stands.
void WriteRaw(std::string_view vehicleId, std::string_view presetName, const VehicleDecalSet& set) {
  const std::string json = set.ToJson();
  Preferences::SetString(KeyFor(vehicleId, presetName), set.IsCommunity() ? LiveryCipher::Encrypt(json) : json);
  IndexAdd(vehicleId, presetName);
}

/// Every save under one key carries a later stamp than the last, even when the clock goes back.
void StampEdit(std::string_view vehicleId, std::string_view presetName, VehicleDecalSet& set) {
  const std::int64_t now = std::chrono::floor<std::chrono::seconds>(Time::UtcNow().time_since_epoch()).count();
  // The prior value must be read before the new one overwrites it. With the clock at 100, a prior
  // time of 99 gives 100, 100 gives 101 and 105 gives 106.
  const auto prior = Read(vehicleId, presetName);
  set.modified = prior && prior->modified >= now ? prior->modified + 1 : now;
  set.version = GAME_VERSION;
}

void SetPresetListed(std::string_view vehicleId, std::string_view presetName, bool listed) {
  std::vector<std::string> names = ListPresets(vehicleId);
  const auto found = std::ranges::find(names, presetName);
  // Already in the wanted state: a listed name is not repeated, and past this line `found` is
  // valid to erase when unlisting.
  if ((found != names.end()) == listed) return;
  if (listed) {
    names.emplace_back(presetName);
  } else {
    names.erase(found);
  }
  if (names.empty()) {
    Preferences::Delete(PresetListKey(vehicleId));
  } else {
    Preferences::SetString(PresetListKey(vehicleId), Join(names, ","));
  }
}

/// Liveries stored before the index existed, found once by the vehicles of the catalogue.
void MigrateIndex() {
  if (Preferences::GetInt(INDEX_MIGRATED_KEY) == 1) return;
  for (const Ref<Item>& item : Item::All()) {
    if (!item) continue;
    const std::string id(item->ItemId());
    if (Preferences::Has(KeyFor(id, ""))) IndexAdd(id, "");
    for (const std::string& name : ListPresets(id)) IndexAdd(id, name);
  }
  // Set only after the loop, so an interrupted run starts over; IndexAdd skips the lines already
  // there.
  Preferences::SetInt(INDEX_MIGRATED_KEY, 1);
  Preferences::Save();
}

}  // namespace

std::optional<VehicleDecalSet> Load(std::string_view vehicleId) {
  auto set = Read(vehicleId, "");
  if (set) IndexAdd(vehicleId, "");
  return set;
}

// Clearing writes an empty livery with a newer time instead of removing the key, so that a merge
// can carry it as the later edit.
void Save(std::string_view vehicleId, const std::optional<VehicleDecalSet>& set) {
  VehicleDecalSet stored = set ? set->Clone() : VehicleDecalSet{};
  StampEdit(vehicleId, "", stored);
  WriteRaw(vehicleId, "", stored);
  Preferences::Save();
}

std::vector<std::string> ListPresets(std::string_view vehicleId) {
  std::vector<std::string> names;
  const std::string stored = Preferences::GetString(PresetListKey(vehicleId));  // the pieces below point into it
  for (const std::string_view name : Split(stored, ',')) {
    if (!name.empty()) names.emplace_back(name);
  }
  return names;
}

std::optional<VehicleDecalSet> LoadPreset(std::string_view vehicleId, std::string_view presetName) {
  auto set = Read(vehicleId, presetName);
  if (!set || set->stamps.empty()) return std::nullopt;
  IndexAdd(vehicleId, presetName);
  return set;
}

void SavePreset(std::string_view vehicleId, std::string_view presetName, const VehicleDecalSet& set) {
  VehicleDecalSet stored = set.Clone();
  StampEdit(vehicleId, presetName, stored);
  WriteRaw(vehicleId, presetName, stored);
  SetPresetListed(vehicleId, presetName, true);
  Preferences::Save();
}

void DeletePreset(std::string_view vehicleId, std::string_view presetName) {
  VehicleDecalSet tombstone;
  StampEdit(vehicleId, presetName, tombstone);
  // WriteRaw also indexes the tombstone, so the next export includes it.
  WriteRaw(vehicleId, presetName, tombstone);
  SetPresetListed(vehicleId, presetName, false);
  Preferences::Save();
}

LiveryBundle ExportBundle() {
  MigrateIndex();
  LiveryBundle bundle;
  for (const std::string& line : ReadIndex()) {
    const std::vector<std::string_view> parts = Split(line, '\t');
    if (parts.size() != 2) continue;
    auto set = Read(parts[0], parts[1]);
    if (!set) continue;
    bundle.entries.push_back({std::string(parts[0]), std::string(parts[1]), std::move(set)});
  }
  return bundle;
}

bool MergeBundle(const LiveryBundle& bundle) {
  bool changed = false;
  for (const LiveryEntry& entry : bundle.entries) {
    if (!entry.set) continue;
    const auto local = Read(entry.vehicleID, entry.preset);
    // Local 200 stays against 200 or 150 and yields to 201; an unreadable local livery yields to
    // any time.
    if (local && local->modified >= entry.set->modified) continue;
    // The entry keeps its own time, so merging the same bundle again finds a tie and changes
    // nothing.
    WriteRaw(entry.vehicleID, entry.preset, *entry.set);
    // An incoming preset without stamps is a deletion, so its name leaves the list.
    if (!entry.preset.empty()) SetPresetListed(entry.vehicleID, entry.preset, !entry.set->stamps.empty());
    changed = true;
  }
  if (changed) Preferences::Save();
  return changed;
}

}  // namespace velkor::VehicleDecalStore
