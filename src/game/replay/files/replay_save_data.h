#pragma once

// All that a replay knows beside its frames: who took part, and what happened to them when. A match is recorded
// straight into these records and always played from them, so a saved replay and a fresh one are the same thing. The
// fields are the keys of the JSON files.
//
// Times are seconds, negative for what has not happened. Positions are absolute. A `unitIndex` counts in `units`, and
// an `index` among that unit's parts of one kind.

#include <optional>
#include <string>
#include <vector>

#include "engine/recording/recording.h"
#include "engine/scene/fields.h"

namespace velkor {

inline constexpr float NEVER = -1;

inline bool HasHappened(float stamp, double now) { return stamp >= 0 && now >= stamp; }

/// From `start` until just before `end`.
inline bool IsUnderWay(float start, float end, double now) { return HasHappened(start, now) && !HasHappened(end, now); }

/// A recorded object and its recorders.
struct SavedReplayObjectRef {
  std::string path;  ///< below its unit
  RecordId objectId = 0;
  std::vector<RecordId> componentIds;
  std::vector<std::string> componentTypes;

  void Describe(auto& fields) { VELKOR_FIELDS(fields, path, objectId, componentIds, componentTypes); }
};

struct SavedLoadoutSelection {
  std::string hardpointId;
  std::string weaponName;

  void Describe(auto& fields) { VELKOR_FIELDS(fields, hardpointId, weaponName); }
};

struct SavedUnit {
  std::string prefabName;
  bool isPlayer = false;
  int team = 0;
  SavedReplayObjectRef root;
  std::vector<SavedReplayObjectRef> children;
  std::vector<SavedLoadoutSelection> loadout;
  std::string slotTurret;  ///< the template that it has mounted, if any
  std::string unitName;    ///< empty for the template's

  void Describe(auto& fields) {
    VELKOR_FIELDS(fields, prefabName, isPlayer, team, root, children, loadout, slotTurret, unitName);
  }
};

/// One flight. A missile that is reloaded or refilled has several.
struct SavedMissile {
  RecordId objectId = 0;
  float launchTime = NEVER;
  float explosionTime = NEVER;
  float spawnTime = NEVER;

  void Describe(auto& fields) { VELKOR_FIELDS(fields, objectId, launchTime, explosionTime, spawnTime); }
};

struct SavedColdLaunch {
  RecordId missileObjectId = 0;
  float launchTime = NEVER;  ///< when its steering ended
  Vec3 targetPosition;

  void Describe(auto& fields) { VELKOR_FIELDS(fields, missileObjectId, launchTime, targetPosition); }
};

/// An ejection.
struct SavedTimedChild {
  int unitIndex = 0;
  int index = 0;
  float time = NEVER;

  void Describe(auto& fields) { VELKOR_FIELDS(fields, unitIndex, index, time); }
};

struct SavedPart {
  int unitIndex = 0;
  int index = 0;
  float detachTime = NEVER;
  Vec3 velocity;

  void Describe(auto& fields) { VELKOR_FIELDS(fields, unitIndex, index, detachTime, velocity); }
};

/// One release.
struct SavedBombHolder {
  int unitIndex = 0;
  int index = 0;
  float dropTime = NEVER;
  Vec3 dropVelocity;
  float parentSpeed = 0;
  float reloadTime = NEVER;

  void Describe(auto& fields) {
    VELKOR_FIELDS(fields, unitIndex, index, dropTime, dropVelocity, parentSpeed, reloadTime);
  }
};

struct SavedToggleChange {
  float time = 0;
  bool state = false;

  void Describe(auto& fields) { VELKOR_FIELDS(fields, time, state); }
};

/// The landing gear, or a soldier's aim.
struct SavedToggleTrack {
  int unitIndex = 0;
  bool initialState = false;
  std::vector<SavedToggleChange> changes;

  void Describe(auto& fields) { VELKOR_FIELDS(fields, unitIndex, initialState, changes); }
};

struct SavedWeaponChange {
  float time = 0;
  std::string weaponId;  ///< empty for none

  void Describe(auto& fields) { VELKOR_FIELDS(fields, time, weaponId); }
};

/// What a soldier holds.
struct SavedWeaponTrack {
  int unitIndex = 0;
  std::vector<SavedWeaponChange> changes;

  void Describe(auto& fields) { VELKOR_FIELDS(fields, unitIndex, changes); }
};

struct SavedLockChange {
  float time = 0;
  int targetUnitIndex = -1;

  void Describe(auto& fields) { VELKOR_FIELDS(fields, time, targetUnitIndex); }
};

struct SavedLockTrack {
  int unitIndex = 0;
  std::vector<SavedLockChange> changes;

  void Describe(auto& fields) { VELKOR_FIELDS(fields, unitIndex, changes); }
};

struct SavedDeath {
  int unitIndex = 0;
  float deathTime = NEVER;
  float groundHitTime = NEVER;
  float detonationTime = NEVER;  ///< of a drone

  void Describe(auto& fields) { VELKOR_FIELDS(fields, unitIndex, deathTime, groundHitTime, detonationTime); }
};

struct SavedBurn {
  int unitIndex = 0;
  float start = NEVER;
  float end = NEVER;

  void Describe(auto& fields) { VELKOR_FIELDS(fields, unitIndex, start, end); }
};

struct SavedArmorState {
  float time = 0;
  int flags = 0;
  int fire = -1;       ///< the burning module
  std::string damage;  ///< a byte for each module, in Base64

  void Describe(auto& fields) { VELKOR_FIELDS(fields, time, flags, fire, damage); }
};

struct SavedArmorTrack {
  int unitIndex = 0;
  std::vector<SavedArmorState> states;

  void Describe(auto& fields) { VELKOR_FIELDS(fields, unitIndex, states); }
};

/// Rockets too, and missiles that no launcher carried.
struct SavedBomb {
  SavedReplayObjectRef reference;
  std::string prefabName;
  int parentUnitIndex = 0;
  int parentWeaponSystemIndex = 0;
  float dropTime = 0;
  float explosionTime = 0;
  float boostTime = NEVER;

  void Describe(auto& fields) {
    VELKOR_FIELDS(fields, reference, prefabName, parentUnitIndex, parentWeaponSystemIndex, dropTime, explosionTime,
                  boostTime);
  }
};

struct SavedSmokeTrail {
  SavedReplayObjectRef reference;
  RecordId missileObjectId = 0;
  RecordId bombObjectId = 0;
  std::string targetPath;  ///< below the munition
  float startTime = NEVER;
  float endTime = NEVER;  ///< of its emission

  void Describe(auto& fields) {
    VELKOR_FIELDS(fields, reference, missileObjectId, bombObjectId, targetPath, startTime, endTime);
  }
};

/// What a mission built that the map does not have, such as a bunker. It stands for the whole match.
struct SavedProp {
  std::string prefabName;
  Vec3 position;
  Vec3 rotation;  ///< Euler angles

  void Describe(auto& fields) { VELKOR_FIELDS(fields, prefabName, position, rotation); }
};

enum class SavedEventType { ProjectileHit, Flare, BombExplode };

struct SavedEvent {
  SavedEventType type = SavedEventType::ProjectileHit;
  float time = 0;
  Vec3 position;
  Vec3 rotation;  ///< Euler angles
  Vec3 velocity;
  std::string assetA;  ///< the effect or the flare
  std::string assetB;  ///< a hit's sounds, a blast's flash
  bool isExplosion = false;

  void Describe(auto& fields) {
    VELKOR_FIELDS(fields, type, time, position, rotation, velocity, assetA, assetB, isExplosion);
  }
};

/// What a list shows of a replay.
struct SavedReplayInfo {
  std::string gameVersion;
  std::string savedAt;
  float duration = 0;
  std::string mapSceneName;
  std::string gamePlayMode;
  int unitCount = 0;

  void Describe(auto& fields) {
    VELKOR_FIELDS(fields, gameVersion, savedAt, duration, mapSceneName, gamePlayMode, unitCount);
  }

  std::string ToJson() const;
  static SavedReplayInfo FromJson(std::string_view text);  ///< throws `JsonError`
};

struct ReplaySaveData {
  int formatVersion = 1;
  std::string gameVersion;
  std::string savedAt;  ///< local time, ISO 8601
  float duration = 0;
  std::string mapSceneName;
  std::string stagePrefabName;
  std::string weatherName;
  int hour = 0;
  int minute = 0;
  std::string gamePlayMode;
  std::vector<SavedUnit> units;
  SavedReplayObjectRef stageRef;
  std::vector<SavedMissile> missiles;
  std::vector<SavedColdLaunch> coldLaunches;
  std::vector<SavedTimedChild> canopies;
  std::vector<SavedTimedChild> seats;
  std::vector<SavedPart> parts;
  std::vector<SavedBombHolder> bombHolders;
  std::vector<SavedToggleTrack> gears;
  std::vector<SavedToggleTrack> aims;
  std::vector<SavedLockTrack> locks;
  std::vector<SavedDeath> deaths;
  std::vector<SavedBurn> burns;
  std::vector<SavedArmorTrack> armorTracks;
  std::vector<SavedBomb> bombs;
  std::vector<SavedSmokeTrail> smokeTrails;
  std::vector<SavedEvent> events;
  std::vector<SavedWeaponTrack> heldWeapons;
  std::vector<SavedProp> props;

  void Describe(auto& fields) {
    VELKOR_FIELDS(fields, formatVersion, gameVersion, savedAt, duration, mapSceneName, stagePrefabName, weatherName,
                  hour, minute, gamePlayMode, units, stageRef, missiles, coldLaunches, canopies, seats, parts,
                  bombHolders, gears, aims, locks, deaths, burns, armorTracks, bombs, smokeTrails, events, heldWeapons,
                  props);
  }

  SavedReplayInfo Summary() const;

  /// Drops what can no longer be seen at or after that time.
  void ForgetBefore(float time);

  /// Makes that time 0. What happened before it and still holds counts as having happened then.
  void ShiftEventTimes(float newStart);

  std::string ToJson() const;
  static ReplaySaveData FromJson(std::string_view text);  ///< throws `JsonError`
};

/// A match, ready to be played or saved.
struct Replay {
  static constexpr double MIN_DURATION = 0.1;  ///< seconds that it must exceed to be worth either

  ReplaySaveData data;
  Recording frames;
};

}  // namespace velkor
