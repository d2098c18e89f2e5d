#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

/// A random point of the disc that lies across that object's z axis.
Vec3 GetRandomPositionInCircle(const SceneObject& center, float radius);

/// Throws waves of missiles from one circle at another, each once the last is gone. The stage counts it as an enemy
/// until it has finished.
class MissileWaveSpawner final : public Component {
 public:
  static constexpr float WAVE_INTERVAL = 3;  ///< least seconds before each wave

  Ref<SceneObject> missilePrefab;
  Ref<SceneObject> missileSpawnCircleCenter;
  Ref<SceneObject> targetCircleCenter;
  float spawnRadius = 100;  ///< metres
  float targetRadius = 100;
  int totalWaves = 3;
  int minMissilesPerWave = 3;
  int maxMissilesPerWave = 5;

  void Describe(Fields& fields);

  int currentWave = 0;
  std::vector<Ref<SceneObject>> currentWaveMissiles;

  bool IsFinished() const { return _finished && AllMissilesDestroyed(); }
  bool AllMissilesDestroyed() const;
  void SpawnWave();

 private:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  float _waveTimer = WAVE_INTERVAL;
  bool _finished = false;
};

/// Scenery for a battle: salvos of missiles, each chased by an interceptor. No sensor sees either.
class MissileAndCounterMissilePairSpawner final : public Component {
 public:
  Ref<SceneObject> missilePrefab;
  Ref<SceneObject> counterMissilePrefab;  ///< a `PhysicsGuidedMissile` that `EnableComponentsAfterTime` switches on
  Ref<SceneObject> missileSpawnPoint;
  Ref<SceneObject> counterMissileSpawnPoint;
  float spawnRadius = 5;    ///< metres
  int spawnCount = 3;       ///< salvos
  float spawnInterval = 2;  ///< seconds from the end of one to the next
  int pairPerSpawn = 2;

  void Describe(Fields& fields);

  void SpawnMissilePair() const;

 private:
  void Start() override;
  Task<> FireSalvos();
  Ref<SceneObject> SpawnUnseen(Ref<SceneObject> prefab, const SceneObject& point) const;
};

}  // namespace velkor
