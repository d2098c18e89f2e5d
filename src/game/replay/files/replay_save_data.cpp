/*
 * Converts replay records to and from JSON, and trims them to a later start. The records' own
 * `Describe` methods drive both directions: `ForEachField` visits the named members, and `Write`
 * or `Read` recurses into them until it reaches plain values. To trim at one time, `ForgetBefore`
 * must run before `ShiftEventTimes`, because it compares with stamps on the old scale.
 */
#include "game/replay/files/replay_save_data.h"

#include <algorithm>

namespace velkor {
namespace {

/// Calls `visit(name, field)` for each field of a record.
template <class Visit>
struct FieldVisitor {
  Visit visit;

  // The comma fold runs from left to right and `TakeName` shortens the list at each call, so names
  // and members pair up only if both come in the same order.
  void AddAll(std::string_view names, auto&... members) { (visit(TakeName(names), members), ...); }

  static std::string_view TakeName(std::string_view& names) {
    // From "x, y, z" it takes "x" and leaves ", y, z"; the next call skips the separator and takes
    // "y".
    names.remove_prefix(names.find_first_not_of(", "));
    const std::string_view name = names.substr(0, names.find(','));
    names.remove_prefix(name.size());
    return name;
  }
};

template <class T, class Visit>
void ForEachField(T& record, Visit visit) {
  FieldVisitor<Visit> fields{visit};
  if constexpr (std::same_as<T, Vec3>) {
    fields.AddAll("x, y, z", record.x, record.y, record.z);
  } else {
    record.Describe(fields);
  }
}

// A string has a `value_type` too but is no vector of it, so it is not taken for a list.
template <class T>
concept List = std::same_as<T, std::vector<typename T::value_type>>;

template <class T>
Json Write(const T& value) {
  if constexpr (std::is_enum_v<T>) {
    // Enums are stored by number, a `Flare` as 1, so reordering `SavedEventType` would change the
    // meaning of saved files.
    return static_cast<int>(value);
  } else if constexpr (List<T>) {
    Json items = Json::Array();
    for (const auto& item : value) items.Push(Write(item));
    return items;
  } else if constexpr (std::is_arithmetic_v<T> || std::same_as<T, std::string>) {
    return value;
  } else {
    Json record = Json::Object();
    // The records' `Describe` is not const, hence the cast; the visitor takes its fields as const
    // and changes nothing.
    ForEachField(const_cast<T&>(value),
                 [&](std::string_view key, const auto& field) { record.Set(key, Write(field)); });
    return record;
  }
}

// For their exact types these overloads win over the template below and end its recursion.
void Read(const Json& json, bool& value) { value = json.AsBool(); }
void Read(const Json& json, int& value) { value = json.AsInt(); }
void Read(const Json& json, RecordId& value) { value = static_cast<RecordId>(json.AsInt64()); }
void Read(const Json& json, std::string& value) { value = json.AsString(); }
void Read(const Json& json, SavedEventType& value) { value = static_cast<SavedEventType>(json.AsInt()); }

void Read(const Json& json, float& value) {
  constexpr float BEYOND_ANY_MAP_OR_MATCH = 1e7f;
  value = Clamp(json.AsFloat(), -BEYOND_ANY_MAP_OR_MATCH, BEYOND_ANY_MAP_OR_MATCH);
}

/// A missing key leaves its field as it is, and an unknown one is ignored.
template <class T>
void Read(const Json& json, T& value) {
  if constexpr (List<T>) {
    if (!json.IsArray()) throw JsonError("a list was expected");
    // A new element starts with its defaults, so a missile without the key `explosionTime` reads
    // as `NEVER` exploded.
    for (const Json& item : json.Items()) Read(item, value.emplace_back());
  } else {
    if (!json.IsObject()) throw JsonError("a record was expected");
    ForEachField(value, [&](std::string_view key, auto& field) {
      if (const Json* found = json.Find(key)) Read(*found, field);
    });
  }
}

template <class T>
T Parse(std::string_view text) {
  T record;
  Read(Json::Parse(text), record);
  return record;
}

/// Leaves the change that holds at `time`, and the later ones.
template <class Change>
void ForgetOverruled(std::vector<Change>& changes, float time) {
  // The changes must be sorted by time. With changes at 1, 4 and 9 and a time of 5, `later` is the
  // one at 9, and the one at 4 stays as the state that holds. If none is at or before the time,
  // nothing goes.
  const auto later = std::ranges::upper_bound(changes, time, {}, &Change::time);
  if (later != changes.begin()) changes.erase(changes.begin(), later - 1);
}

}  // namespace

std::string SavedReplayInfo::ToJson() const { return Write(*this).Dump(); }
SavedReplayInfo SavedReplayInfo::FromJson(std::string_view text) { return Parse<SavedReplayInfo>(text); }
std::string ReplaySaveData::ToJson() const { return Write(*this).Dump(); }
ReplaySaveData ReplaySaveData::FromJson(std::string_view text) { return Parse<ReplaySaveData>(text); }

SavedReplayInfo ReplaySaveData::Summary() const {
  // Filled by position, so this must follow the order in which `SavedReplayInfo` declares its
  // fields.
  return {gameVersion, savedAt, duration, mapSceneName, gamePlayMode, static_cast<int>(units.size())};
}

void ReplaySaveData::ForgetBefore(float time) {
  const auto dropEnded = [time](auto& records, auto end) {
    // A negative stamp does not count as happened, so a missile that has not exploded stays.
    std::erase_if(records, [&](const auto& record) { return HasHappened(record.*end, time); });
  };
  dropEnded(missiles, &SavedMissile::explosionTime);
  dropEnded(coldLaunches, &SavedColdLaunch::launchTime);
  dropEnded(bombHolders, &SavedBombHolder::reloadTime);
  dropEnded(burns, &SavedBurn::end);
  dropEnded(bombs, &SavedBomb::explosionTime);
  dropEnded(smokeTrails, &SavedSmokeTrail::endTime);
  // Strictly earlier, so an event at exactly `time` is kept.
  std::erase_if(events, [time](const SavedEvent& event) { return event.time < time; });
  for (auto& track : gears) ForgetOverruled(track.changes, time);
  for (auto& track : aims) ForgetOverruled(track.changes, time);
  for (auto& track : heldWeapons) ForgetOverruled(track.changes, time);
  for (auto& track : locks) ForgetOverruled(track.changes, time);
  for (auto& track : armorTracks) ForgetOverruled(track.states, time);
}

void ReplaySaveData::ShiftEventTimes(float newStart) {
  const auto shift = [newStart](auto& records, auto... stamps) {
    for (auto& record : records) {
      // With a new start of 10, 12.5 becomes 2.5, 4 becomes 0 and -1 stays -1. Without the lower
      // bound, 4 would become -6 and read as something that never happened.
      for (float* stamp : {&(record.*stamps)...}) *stamp = *stamp < 0 ? *stamp : Max(*stamp - newStart, 0);
    }
  };
  shift(missiles, &SavedMissile::launchTime, &SavedMissile::explosionTime, &SavedMissile::spawnTime);
  shift(coldLaunches, &SavedColdLaunch::launchTime);
  shift(canopies, &SavedTimedChild::time);
  shift(seats, &SavedTimedChild::time);
  shift(parts, &SavedPart::detachTime);
  shift(bombHolders, &SavedBombHolder::dropTime, &SavedBombHolder::reloadTime);
  shift(deaths, &SavedDeath::deathTime, &SavedDeath::groundHitTime, &SavedDeath::detonationTime);
  shift(burns, &SavedBurn::start, &SavedBurn::end);
  shift(bombs, &SavedBomb::dropTime, &SavedBomb::explosionTime, &SavedBomb::boostTime);
  shift(smokeTrails, &SavedSmokeTrail::startTime, &SavedSmokeTrail::endTime);
  shift(events, &SavedEvent::time);
  for (auto& track : gears) shift(track.changes, &SavedToggleChange::time);
  for (auto& track : aims) shift(track.changes, &SavedToggleChange::time);
  for (auto& track : heldWeapons) shift(track.changes, &SavedWeaponChange::time);
  for (auto& track : locks) shift(track.changes, &SavedLockChange::time);
  for (auto& track : armorTracks) shift(track.states, &SavedArmorState::time);
}

}  // namespace velkor
