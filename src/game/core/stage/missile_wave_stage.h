#pragma once

#include <vector>

#include "game/core/stage/stage.h"

namespace velkor {

/// Waves of missiles fall on a target, and the player loses if three get through.
class MissileWaveStage final : public StageMode {
 public:
  static inline Ref<MissileWaveStage> Instance;

  static constexpr int HITS_TO_LOSE = 3;
  static constexpr float WAVE_MIN_SECONDS = 3;

  Ref<SceneObject> missilePrefab;  ///< a `DropBomb`

  // The circles lie across their objects' forward axes.
  Ref<SceneObject> missileSpawnCircleCenter;
  float spawnRadius = 100;  ///< metres
  Ref<SceneObject> targetCircleCenter;
  float targetRadius = 100;  ///< metres

  int totalWaves = 3;
  int minMissilesPerWave = 3;
  int maxMissilesPerWave = 5;

  void Describe(Fields& fields);

  int totalMissileSpawnCount = 0;
  int missilesInterceptedByPlayer = 0;
  int missilesHitTarget = 0;
  int currentWave = 1;

  void Begin(Stage& stage) override;
  bool IsRunning() const { return _stage && LiveRound(); }
  /// Those of the wave that have neither been shot down nor struck.
  int MissilesInTheAir() const;
  void IncrementInterceptedMissileCount() { ++missilesInterceptedByPlayer; }
  /// Once the match is decided, what still lands counts no more.
  void IncrementHitTargetMissileCount();

 private:
  static bool LiveRound();

  void Awake() override;
  void Update() override;
  void SpawnMissileWave();
  bool AllMissilesDestroyed() const;
  void DecideOutcome();

  Ref<Stage> _stage;
  std::vector<Ref<SceneObject>> _currentWaveMissiles;
  float _gameOverWaitTime = 0;
};

}  // namespace velkor
