#pragma once

#include <vector>

#include "game/core/stage/stage.h"

namespace velkor {

struct SpawningUnit {
  Ref<SceneObject> unit;
  float probability = 1;  ///< its weight among the others

  void Describe(Fields& fields);
};

/// Sends wave after wave of units, each when the last is dead. The player wins by outliving them all.
class WaveSpawner final : public StageMode {
 public:
  std::vector<SpawningUnit> units;
  int totalWave = 5;
  int spawnCountPerWave = 5;
  std::vector<Ref<SceneObject>> spawnPoints;  ///< one for each unit of a wave
  Ref<SceneObject> spawnRing;  ///< if set, it is centred on the player for each wave, and its points count their height
                               ///< from the ground

  void Describe(Fields& fields);
  void Validate() const override;

  int CurrentWave() const { return _currentWave; }
  int HostilesLeft() const;
  void Begin(Stage& stage) override;

 private:
  void Update() override;
  void SpawnWave();
  Pose SpawnPose(int index) const;
  const SpawningUnit& SelectUnitByProbability(float draw01) const;
  Ref<IUnit> SpawnUnitByType(Ref<SceneObject> prefab, const Pose& pose);

  Ref<Stage> _stage;
  std::vector<Ref<IUnit>> _currentWaveUnits;
  int _currentWave = 0;
};

/// Won when all of a fixed list of targets are dead.
class EleminateAllStaticTargetsStage final : public StageMode {
 public:
  std::vector<Ref<IUnit>> targets;

  void Describe(Fields& fields);

  void Begin(Stage& stage) override;

 private:
  void Update() override;

  Ref<Stage> _stage;
};

}  // namespace velkor
