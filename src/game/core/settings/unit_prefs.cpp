/*
 * Keeps two JSON objects in memory, one keyed by unit type and seat and one by unit name and seat,
 * and exchanges them with the preferences as text. Setters and getters work on the memory copy
 * alone. `SavePrefs` writes both objects out, and `LoadPrefs` reads both afresh, which drops
 * changes that were not saved.
 */
#include "game/core/settings/unit_prefs.h"

#include "engine/base/json.h"
#include "engine/base/preferences.h"
#include "engine/scene/world_local.h"

namespace velkor::UnitPrefs {
namespace {

constexpr std::string_view TYPE_PREFS_KEY = "UnitTypePrefs_All";
constexpr std::string_view NAME_PREFS_KEY = "UnitNamePrefs_All";

Json ReadRecord(std::string_view key) {
  const auto record = Json::TryParse(Preferences::GetString(key));
  // Text that does not parse, or that holds something other than an object, counts as an empty
  // record.
  return record && record->IsObject() ? *record : Json::Object();
}

struct Records {
  Json typePrefs = ReadRecord(TYPE_PREFS_KEY);
  Json namePrefs = ReadRecord(NAME_PREFS_KEY);
};

WorldLocal<Records> records;

// The name "tank" with seat 2 gives "tank_2".
std::string Key(std::string_view name, int seatIndex) { return fmt::format("{0}_{1}", name, seatIndex); }

}  // namespace

// The member initialisers of `Records` do the reading, so assigning a fresh one loads both keys.
void LoadPrefs() { *records = {}; }

void SavePrefs() {
  Preferences::SetString(TYPE_PREFS_KEY, records->typePrefs.Dump());
  Preferences::SetString(NAME_PREFS_KEY, records->namePrefs.Dump());
  Preferences::Save();
}

void SetType(const UnitTypePreference& preference) {
  const auto& [unitType, seatIndex, cameraIndex] = preference;
  records->typePrefs.Set(
      Key(unitType, seatIndex),
      Json::Object({{"unitType", unitType}, {"seatIndex", seatIndex}, {"cameraIndex", cameraIndex}}));
}

UnitTypePreference GetType(std::string_view unitType, int seatIndex) {
  const Json& entry = records->typePrefs[Key(unitType, seatIndex)];
  // Name and seat come from the entry, not from the arguments: asking for seat 3 under a key never
  // set returns seat 0.
  return {entry["unitType"].StringOr(), entry["seatIndex"].IntOr(0), entry["cameraIndex"].IntOr(0)};
}

void SetName(const UnitPreference& preference) {
  records->namePrefs.Set(Key(preference.unitName, preference.seatIndex),
                         Json::Object({{"unitName", preference.unitName},
                                       {"seatIndex", preference.seatIndex},
                                       {"miniDisplayIndex", preference.miniDisplayIndex},
                                       {"miniDisplayRightIndexPlus1", preference.miniDisplayRightIndexPlus1}}));
}

// Tells a seat that was never set from one saved with display indices of 0, which look alike in
// the numbers from `GetName`.
bool HasName(std::string_view unitName, int seatIndex) { return records->namePrefs.Has(Key(unitName, seatIndex)); }

UnitPreference GetName(std::string_view unitName, int seatIndex) {
  const Json& entry = records->namePrefs[Key(unitName, seatIndex)];
  return {entry["unitName"].StringOr(), entry["seatIndex"].IntOr(0), entry["miniDisplayIndex"].IntOr(0),
          entry["miniDisplayRightIndexPlus1"].IntOr(0)};
}

}  // namespace velkor::UnitPrefs
