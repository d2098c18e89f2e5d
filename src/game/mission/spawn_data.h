#pragma once

#include <string>

#include "engine/base/vector.h"
#include "game/core/game_types.h"

// What a script says should stand where. Positions are absolute, and headings in degrees.

namespace velkor {

class Json;

struct StartPoint {
  Vec3 position;
  float rotY = 0;
};

struct SpawnData {
  std::string unitId;
  Vec3 position;
  float rotY = 0;
  Team team = Team::None;
  bool isPlayer = false;
  float hpMultiplier = 1;
  float speedMultiplier = 1;    ///< of an aircraft's top speed
  std::string soldierWeaponId;  ///< several are separated by commas
  LoadoutRole loadout = LoadoutRole::None;

  float AirAltitude() const { return position.y; }
};

struct ObjectData {
  std::string objectId;
  Vec3 position;
  float rotY = 0;
  std::string jsonParams;
};

/// Salvos of missiles and their interceptors.
struct MissileSpawnerParams {
  float missileDirection = 0;    ///< from the spawner to where the missiles start
  float missileDistance = 4000;  ///< metres
  float missileHeight = 1500;
  float spawnRadius = 500;
  int spawnCount = 5;
  float spawnInterval = 25;  ///< seconds
  int pairPerSpawn = 7;

  /// Absent keys read as 0.
  static MissileSpawnerParams FromJson(const Json& json);
  Json ToJson() const;
};

/// Waves of missiles that fall round the spawner.
struct MissileWaveSpawnerParams {
  float missileDirection = 0;
  float missileDistance = 3300;
  float missileHeight = 1200;
  float spawnRadius = 100;
  float targetRadius = 100;
  int totalWaves = 3;
  int minMissilesPerWave = 3;
  int maxMissilesPerWave = 5;

  static MissileWaveSpawnerParams FromJson(const Json& json);
  Json ToJson() const;
};

}  // namespace velkor
