#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "engine/recording/recorder.h"
#include "game/replay/files/replay_save_data.h"
#include "game/replay/runtime/replay_unit.h"

namespace velkor {

/// Makes one thing look as it did at the playhead's time, whichever time it showed before. That is all that a replay
/// does beside moving things, and why it can be wound either way.
using Track = std::function<void(const Playhead&)>;

/// Tells when something that is on or off has changed. It starts off.
class Switch {
 public:
  bool IsOn() const { return _on; }
  bool Flips(bool on) { return std::exchange(_on, on) != on; }

 private:
  bool _on = false;
};

/// The last of the changes, which are in order, that has happened by then. Null before the first.
template <class Change>
const Change* ChangeAt(const std::vector<Change>& changes, double time) {
  const auto later = std::ranges::partition_point(changes, [&](const Change& change) { return change.time <= time; });
  return later == changes.begin() ? nullptr : &*(later - 1);
}

/// An entry by a number that came from a file: an empty one if there is none.
template <class T>
const T& EntryAt(const std::vector<T>& list, int index) {
  static const T NONE{};
  return index >= 0 && index < std::ssize(list) ? list[index] : NONE;
}

class DropBomb;
class MissileORVA;

// Tracks refer to their records, which must outlive them. Records that lead to nothing are passed over.

/// Ejections, lost parts, gear, aim, locks, fires, armour, deaths and bomb racks. `units` are as `data.units`.
void AddVehicleTracks(std::vector<Track>& tracks, const ReplaySaveData& data, const std::vector<ReplayUnit>& units);

Track MissileTrack(MissileORVA& missile, RecordId id, const ReplaySaveData& data);
Track BombTrack(DropBomb& bomb, const SavedBomb& saved);
Track EventTrack(const std::vector<SavedEvent>& events);

}  // namespace velkor
