/*
 * Converts the parameters of the two missile spawners between their structs and JSON objects. Each
 * struct is written under the same keys that it is read from, so the two directions must change
 * together: a key renamed on one side alone would read back as 0 instead of failing.
 */
#include "game/mission/spawn_data.h"

#include "game/mission/api/script_values.h"

namespace velkor {
namespace {

float Real(const Json& json, std::string_view key) { return ScriptValue::Num(json, key, 0); }
// A null value gives 0 before `ToInt` is asked to convert anything.
int Whole(const Json& json, std::string_view key) { return json[key].IsNull() ? 0 : ScriptValue::ToInt(json[key]); }

}  // namespace

MissileSpawnerParams MissileSpawnerParams::FromJson(const Json& json) {
  // The values fill the struct by position, so they must stand in the order in which the fields
  // are declared. The defaults of the fields do not apply here: an empty object gives a
  // `missileDistance` of 0, not 4000.
  return {Real(json, "missileDirection"), Real(json, "missileDistance"), Real(json, "missileHeight"),
          Real(json, "spawnRadius"),      Whole(json, "spawnCount"),     Real(json, "spawnInterval"),
          Whole(json, "pairPerSpawn")};
}

Json MissileSpawnerParams::ToJson() const {
  return Json::Object({{"missileDirection", missileDirection},
                       {"missileDistance", missileDistance},
                       {"missileHeight", missileHeight},
                       {"spawnRadius", spawnRadius},
                       {"spawnCount", spawnCount},
                       {"spawnInterval", spawnInterval},
                       {"pairPerSpawn", pairPerSpawn}});
}

MissileWaveSpawnerParams MissileWaveSpawnerParams::FromJson(const Json& json) {
  // Filled by position too; neighbours such as `spawnRadius` and `targetRadius` share a type, so
  // the compiler would accept them exchanged.
  return {Real(json, "missileDirection"),    Real(json, "missileDistance"),    Real(json, "missileHeight"),
          Real(json, "spawnRadius"),         Real(json, "targetRadius"),       Whole(json, "totalWaves"),
          Whole(json, "minMissilesPerWave"), Whole(json, "maxMissilesPerWave")};
}

Json MissileWaveSpawnerParams::ToJson() const {
  return Json::Object({{"missileDirection", missileDirection},
                       {"missileDistance", missileDistance},
                       {"missileHeight", missileHeight},
                       {"spawnRadius", spawnRadius},
                       {"targetRadius", targetRadius},
                       {"totalWaves", totalWaves},
                       {"minMissilesPerWave", minMissilesPerWave},
                       {"maxMissilesPerWave", maxMissilesPerWave}});
}

}  // namespace velkor
