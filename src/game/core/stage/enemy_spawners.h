#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

// The enemies of a stage that has no script. They are drawn by the level, which is the play count, so that the same
// count always brings the same ones: between `min` and `max` of the usual kind and two or three easy ones, or a single
// boss in the one-against-one modes. The lists hold unit ids. An unknown id, or a map without the spawn point, throws.

namespace velkor {

class IUnit;

class GroundUnitSpawner final : public Component {
 public:
  static constexpr float BOSS_EXTRA_HP = 1000;

  std::vector<std::string> enemyGroundUnitPrefabs;
  std::vector<std::string> enemyNavyUnitPrefabs;
  std::vector<std::string> enemyEasyGroundUnitPrefabs;
  std::vector<std::string> enemyEasyNavyUnitPrefabs;
  std::vector<std::string> enemyBossNavyUnitPrefabs;

  void Describe(Fields& fields);

  std::vector<Ref<IUnit>> Spawn(int level, int min, int max);

 private:
  Ref<IUnit> SpawnAt(int pointIndex, std::string_view id);
};

class AirUnitSpawner final : public Component {
 public:
  static constexpr float BOSS_EXTRA_HP = 70;
  static constexpr int GUNSHIP_LEVEL = 11;

  std::string enemyAC130;  ///< joins the usual kind from `GUNSHIP_LEVEL` on, one to a match
  std::vector<std::string> bossPrefabs;
  std::vector<std::string> newEnemyPrefabs;
  std::vector<std::string> enemyEasyAirUnitPrefabs;
  float waypointHeight = 450;  ///< absolute metres

  void Describe(Fields& fields);

  std::vector<Ref<IUnit>> Spawn(int level, int min, int max);

 private:
  std::vector<std::string> GetPool(int level) const;
  Vec3 FormationPosition(const IUnit& prefab, int index) const;
  Ref<IUnit> SpawnAt(Vec3 position, const IUnit& prefab);
};

}  // namespace velkor
