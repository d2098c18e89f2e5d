/*
 * Moves each vehicle's stored loadouts between the preferences and one JSON text. Export reads a
 * record per stored vehicle and Serialize writes them out; in the other direction Parse checks the
 * text and MergeBundle stores the records that are newer than the local ones. Properties that the
 * reader does not know travel as JSON text beside the known fields and are put back on writing.
 * Parse stores nothing and refuses the whole text at its first malformed record.
 */
#include "game/loadout/loadout_bundle.h"

#include <algorithm>

#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "game/loadout/loadout_storage.h"

namespace velkor {
namespace {

using namespace LoadoutStorage;

// The keys written here also serve RecordOf as the list of known ones. A field added to RecordOf
// alone would be kept as an extra too; one added here alone would be dropped on reading.
Json FieldsOf(const LoadoutRecord& record) {
  Json slots = Json::Array();
  for (const auto& [role, name, selections] : record.slots) {
    slots.Push(Json::Object({{"role", role}, {"name", name}, {"selections", ToJson(selections)}}));
  }
  return Json::Object({{"vehicleID", record.vehicleID},
                       {"modified", record.modified},
                       {"version", record.version},
                       {"hardpointIds", ToJson(record.hardpointIds)},
                       {"hardpointSelections", ToJson(record.hardpointSelections)},
                       {"slots", slots},
                       {"customs", ToJson(record.customs)},
                       {"activeSlot", record.activeSlot},
                       {"schema", record.schema}});
}

/// The properties of `source` that `known` lacks.
std::string TakeExtra(const Json& source, const Json& known) {
  Json extra = Json::Object();
  for (const auto& [key, value] : source.Members()) {
    if (!known.Has(key)) extra.Set(key, value);
  }
  // Empty text rather than an empty object, since PutExtra and WriteRecord test for empty text.
  return extra.Size() == 0 ? "" : extra.Dump();
}

Json ParseObject(std::string_view text) {
  Json json = Json::Parse(text);
  if (!json.IsObject()) throw JsonError("expected an object");
  return json;
}

void PutExtra(Json& target, std::string_view text) {
  if (text.empty()) return;
  const Json extra = ParseObject(text);
  for (const auto& [key, value] : extra.Members()) target.Set(key, value);
}

LoadoutRecord RecordOf(const Json& json) {
  LoadoutRecord record;
  record.vehicleID = TextOf(json["vehicleID"]);
  if (json.Has("modified")) record.modified = json["modified"].AsInt64();
  record.version = TextOf(json["version"]);
  record.hardpointIds = TextsOf(json["hardpointIds"]);
  record.hardpointSelections = TextsOf(json["hardpointSelections"]);
  for (const Json& slot : ItemsOf(json["slots"])) {
    const auto [name, selections] = PresetOf(slot);
    record.slots.push_back({slot.Has("role") ? slot["role"].AsInt() : 0, name, selections});
  }
  record.customs = PresetsOf(json["customs"]);
  // Without the key, the record's default of -1 stays, which WriteRecord takes as no active slot.
  if (json.Has("activeSlot")) record.activeSlot = json["activeSlot"].AsInt();
  if (json.Has("schema")) record.schema = json["schema"].AsInt();
  // An empty record is enough here, since FieldsOf writes every key whatever the values.
  record.extraJson = TakeExtra(json, FieldsOf({}));
  return record;
}

/// Turns a `JsonError` into a format error that begins with `problem`.
auto ReadOrRefuse(const std::string& problem, auto read) {
  try {
    return read();
  } catch (const JsonError& error) {
    throw LoadoutFormatError(problem + error.what());
  }
}

LoadoutRecord ParseRecord(const Json& json) {
  if (!json.IsObject()) throw LoadoutFormatError("loadout bundle record is not an object");
  LoadoutRecord record = ReadOrRefuse("loadout bundle record malformed: ", [&] { return RecordOf(json); });

  constexpr std::array LISTS{"hardpointIds", "hardpointSelections", "slots", "customs"};
  // An absent list passes this test, while `"slots": null` is refused.
  const auto isNull = [&](std::string_view key) { return json.Has(key) && json[key].IsNull(); };
  if (record.vehicleID.empty() || std::ranges::any_of(LISTS, isNull)) {
    throw LoadoutFormatError("loadout bundle record incomplete");
  }
  return record;
}

// The hardpoint list names the selection keys to delete, so it must still be the old one here. The
// list, edit time and version keys stay, for WriteRecord to overwrite.
void DeleteRecord(std::string_view id) {
  for (const std::string& hardpoint : WeaponLoadout::ReadHardpointList(id))
    Preferences::Delete(SelectionKey(id, hardpoint));
  for (const LoadoutRole role : WeaponLoadout::SLOT_ROLES) Preferences::Delete(SlotKey(id, role));
  for (const auto prefix : {CUSTOM_KEY_PREFIX, ACTIVE_SLOT_KEY_PREFIX, EXTRA_KEY_PREFIX, SCHEMA_KEY_PREFIX}) {
    Preferences::Delete(Key(prefix, id));
  }
}

}  // namespace

LoadoutBundle LoadoutBundle::Parse(std::string_view text) {
  LoadoutBundle bundle;
  if (text.empty()) return bundle;
  const Json root = ReadOrRefuse("loadout bundle is not a JSON object: ", [&] { return ParseObject(text); });
  if (!root["records"].IsArray()) throw LoadoutFormatError("loadout bundle has no records list");
  for (const Json& record : root["records"].Items()) bundle.records.push_back(ParseRecord(record));
  bundle.extraJson = TakeExtra(root, Json::Object({{"records", Json::Array()}}));
  return bundle;
}

std::string LoadoutBundle::Serialize() {
  // For distinct vehicles, sorting makes the text independent of the order in which the records
  // came.
  std::ranges::stable_sort(records, {}, &LoadoutRecord::vehicleID);
  Json list = Json::Array();
  for (const LoadoutRecord& record : records) PutExtra(list.Push(FieldsOf(record)), record.extraJson);
  Json root = Json::Object({{"records", list}});
  PutExtra(root, extraJson);
  return root.Dump();
}

LoadoutRecord ReadRecord(std::string_view vehicleId) {
  LoadoutRecord record;
  record.vehicleID = vehicleId;
  record.modified = WeaponLoadout::ReadModified(vehicleId);
  record.version = Preferences::GetString(Key(VERSION_KEY_PREFIX, vehicleId));
  for (const std::string& hardpoint : WeaponLoadout::ReadHardpointList(vehicleId)) {
    // Skipping the hardpoint in both lists keeps them parallel: each selection stands at the index
    // of its id.
    if (!WeaponLoadout::HasSelection(vehicleId, hardpoint)) continue;
    record.hardpointIds.push_back(hardpoint);
    record.hardpointSelections.push_back(WeaponLoadout::GetSelection(vehicleId, hardpoint));
  }
  for (const LoadoutRole role : WeaponLoadout::SLOT_ROLES) {
    const auto slot = WeaponLoadout::ReadSlot(vehicleId, role);
    if (slot) record.slots.push_back({static_cast<int>(role), slot->name, slot->selections});
  }
  record.customs = WeaponLoadout::LoadCustomPresets(vehicleId);
  record.activeSlot = Preferences::GetInt(Key(ACTIVE_SLOT_KEY_PREFIX, vehicleId), -1);
  record.schema = Preferences::GetInt(Key(SCHEMA_KEY_PREFIX, vehicleId));
  record.extraJson = Preferences::GetString(Key(EXTRA_KEY_PREFIX, vehicleId));
  return record;
}

void WriteRecord(const LoadoutRecord& record) {
  const std::string& id = record.vehicleID;
  // Must come before the new list is written: with A and B stored and only A incoming, B's
  // selection would otherwise stay behind with no list naming it. It also clears the optional keys
  // that the tests below may leave unwritten.
  DeleteRecord(id);
  // With three ids and two selections, two selections are written, though the list below names all
  // three.
  for (std::size_t i = 0; i < std::min(record.hardpointIds.size(), record.hardpointSelections.size()); ++i) {
    Preferences::SetString(SelectionKey(id, record.hardpointIds[i]), record.hardpointSelections[i]);
  }
  Preferences::SetString(Key(HARDPOINT_LIST_KEY_PREFIX, id), Join(record.hardpointIds, ","));
  for (const auto& [role, name, selections] : record.slots)
    WriteSlot(id, static_cast<LoadoutRole>(role), {name, selections});
  if (!record.customs.empty()) WriteCustomPresets(id, record.customs);
  if (record.activeSlot >= 0) Preferences::SetInt(Key(ACTIVE_SLOT_KEY_PREFIX, id), record.activeSlot);
  if (record.schema > 0) Preferences::SetInt(Key(SCHEMA_KEY_PREFIX, id), record.schema);
  if (!record.extraJson.empty()) Preferences::SetString(Key(EXTRA_KEY_PREFIX, id), record.extraJson);
  // The record's own time, not that of the merge, so that later merges compare the edits
  // themselves.
  Preferences::SetString(Key(MODIFIED_KEY_PREFIX, id), std::to_string(record.modified));
  Preferences::SetString(Key(VERSION_KEY_PREFIX, id), record.version);
}

LoadoutBundle ExportBundle() {
  LoadoutBundle bundle;
  for (const std::string& id : StoredVehicleIds()) bundle.records.push_back(ReadRecord(id));
  bundle.extraJson = Preferences::GetString(BUNDLE_EXTRA_KEY);
  return bundle;
}

bool MergeBundle(const LoadoutBundle& bundle) {
  // An empty extra text leaves the stored one alone; a different one replaces it whole, with no
  // edit time to compare.
  bool changed = !bundle.extraJson.empty() && bundle.extraJson != Preferences::GetString(BUNDLE_EXTRA_KEY);
  if (changed) Preferences::SetString(BUNDLE_EXTRA_KEY, bundle.extraJson);
  for (const LoadoutRecord& record : bundle.records) {
    const std::string& id = record.vehicleID;
    // A vehicle with nothing stored takes the record whatever its time. Otherwise local 200 stays
    // against 200 or 150 and yields to 201.
    if (WeaponLoadout::HasAnyStored(id) && WeaponLoadout::ReadModified(id) >= record.modified) continue;
    WriteRecord(record);
    changed = true;
  }
  if (changed) Preferences::Save();
  return changed;
}

}  // namespace velkor
