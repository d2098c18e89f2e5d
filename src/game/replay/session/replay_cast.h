#pragma once

#include <map>

#include "engine/recording/playback_operation.h"
#include "game/replay/session/track.h"

namespace velkor {

class VehicleSeat;

/// The stand-ins that play a replay: fresh copies of its units and munitions, which think nothing and are moved by its
/// frames and tracks. They come and go with this object. What cannot be made again is left out with a warning.
class ReplayCast {
 public:
  /// The replay must outlive it. Nothing is in its place before the first `Seek`.
  explicit ReplayCast(const Replay& replay);
  ReplayCast(const ReplayCast&) = delete;
  ~ReplayCast();

  const PlaybackOperation& Playback() const { return _playback; }
  PlaybackOperation& Playback() { return _playback; }
  void Advance(float realSeconds);
  void Seek(double time);

  /// One for each saved unit; empty where it could not be made.
  const std::vector<ReplayUnit>& Units() const { return _units; }
  bool Includes(const IUnit& unit) const;

  /// The player's, or else the first.
  Ref<VehicleSeat> LeadSeat() const;

  // Of a bomb or a missile's companion, at the playback time.
  bool IsInFlight(const IUnit& weapon) const;
  bool IsBeforeLaunchOf(const IUnit& weapon) const;

  /// The stand-in of a recorded bomb or missile, or none.
  Ref<SceneObject> Munition(RecordId id) const {
    const auto found = _munitions.find(id);
    return found == _munitions.end() ? nullptr : found->second;
  }

 private:
  struct Flight {
    float launchTime;
    float explosionTime;
  };

  bool Adopt(RecordedObject object, const SavedReplayObjectRef& saved);
  void RestoreUnits();
  ReplayUnit RestoreUnit(const SavedUnit& saved, SceneObject& prefab);
  bool RestoreChild(const ReplayUnit& owner, const SavedReplayObjectRef& saved);
  void RestoreMissile(const ReplayUnit& owner, MissileORVA& missile, RecordId id);
  void RestoreBomb(const SavedBomb& saved);
  void RestoreTrail(const SavedSmokeTrail& saved);
  void RestoreProp(const SavedProp& saved);
  void ShowTracks();

  const ReplaySaveData& _data;
  PlaybackOperation _playback;
  std::vector<Track> _tracks;
  std::vector<ReplayUnit> _units;
  std::map<RecordId, Ref<SceneObject>> _munitions;
  std::multimap<ObjectId, Flight> _flights;  ///< by the munition's unit
  std::vector<Ref<SceneObject>> _spawned;    ///< with whatever may leave its parent
  int _skippedChildren = 0;
};

}  // namespace velkor
