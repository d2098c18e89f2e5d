#pragma once

#include <stdexcept>

#include "game/loadout/weapon_loadout.h"

namespace velkor {

struct LoadoutFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct LoadoutSlotRecord {
  int role = 0;
  std::string name;
  WeaponSelections selections;
};

/// All that is stored for one vehicle.
struct LoadoutRecord {
  std::string vehicleID;
  std::int64_t modified = 0;  ///< seconds since 1970
  std::string version;
  std::vector<std::string> hardpointIds;
  std::vector<std::string> hardpointSelections;  ///< one for each id
  std::vector<LoadoutSlotRecord> slots;
  std::vector<WeaponLoadoutPreset> customs;
  int activeSlot = -1;    ///< negative if none is stored
  int schema = 0;         ///< 0 if none is stored
  std::string extraJson;  ///< an object of the properties that this version does not know
};

/// The player's loadouts as the cloud save carries them. What a later version has added passes through unchanged.
struct LoadoutBundle {
  std::vector<LoadoutRecord> records;
  std::string extraJson;

  /// Throws `LoadoutFormatError`.
  static LoadoutBundle Parse(std::string_view text);

  /// Sorts the records first. Throws `JsonError` for an extra text that is no object.
  std::string Serialize();
};

LoadoutRecord ReadRecord(std::string_view vehicleId);

/// Replaces what is stored for its vehicle, and does not save.
void WriteRecord(const LoadoutRecord& record);

LoadoutBundle ExportBundle();

/// For each vehicle the later edit wins, and the local one on a tie. True if anything has changed.
bool MergeBundle(const LoadoutBundle& bundle);

}  // namespace velkor
