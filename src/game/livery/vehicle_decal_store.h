#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/livery/vehicle_decal_set.h"

namespace velkor {

struct LiveryBundle;

/// The player's liveries in the preferences: for each vehicle the current one, which it wears whenever it spawns, and
/// named presets, with an index of every livery ever written, which the cloud bundle walks. Community liveries are
/// stored enciphered; every read passes through the decipher step, which lets plain JSON through. A stored value that
/// does not read is logged and counts as absent until the next write replaces it.
namespace VehicleDecalStore {

/// The most presets that the editor lets a vehicle have; a merge from the cloud may list more.
inline constexpr int MaxPresets = 20;  // NOLINT(readability-identifier-naming): the editor knows it by this name

std::optional<VehicleDecalSet> Load(std::string_view vehicleId);
/// Stamps the edit time and version into the stored copy, and flushes. Without a set, an empty one.
void Save(std::string_view vehicleId, const std::optional<VehicleDecalSet>& set);

/// The listed names, in the order in which they were listed.
std::vector<std::string> ListPresets(std::string_view vehicleId);
/// None for a preset without stamps too: that is how a deleted one is kept.
std::optional<VehicleDecalSet> LoadPreset(std::string_view vehicleId, std::string_view presetName);
void SavePreset(std::string_view vehicleId, std::string_view presetName, const VehicleDecalSet& set);
/// Leaves an empty, stamped livery in its place, which unlists the preset on the player's other devices too.
void DeletePreset(std::string_view vehicleId, std::string_view presetName);

/// Every stored livery, tombstones included, in the order in which the index first saw them.
LiveryBundle ExportBundle();
/// For each entry the later edit wins, and the local one on a tie. True if anything changed.
bool MergeBundle(const LiveryBundle& bundle);

}  // namespace VehicleDecalStore
}  // namespace velkor
