/*
 * Ties the names that scripts call in the mission group to member functions of MissionContext,
 * together with the names and defaults of their parameters. MissionApi searches this table on each
 * mission call except isGameplay, and lists its names for Ops. Values are matched by position, and
 * their types come from the member function and not from the row, so a row must name its
 * parameters in the function's order, with one entry for each.
 */
#include "game/mission/api/script_operations.h"
#include "game/mission/mission_context.h"

namespace velkor {

// A bare name must be given by the script, while a name with a value may be left out, which is why
// such parameters stand last in their rows. A call of spawnUnit with an id and three coordinates
// gets rotY 0, team 3, isPlayer false, both multipliers 1 and loadout 0. The parameter names show
// up in errors, counted from one: setTime with hours alone reports that argument 2 (minutes) is
// missing. The table is built on the first call and lives until the program ends, so the returned
// span stays valid.
std::span<const ScriptMethod<MissionContext>> MissionMethods() {
  using M = MissionContext;
  // clang-format off
  static const ScriptMethod<M> METHODS[] = {
      {"loadMap", &M::LoadMap, {"name"}},
      {"setTime", &M::SetTime, {"hours", "minutes"}},
      {"setWeather", &M::SetWeather, {"name"}},
      {"setWinCondition", &M::SetWinCondition, {"name"}},
      {"setFloatingOrigin", &M::SetFloatingOrigin, {"enabled"}},
      {"setSpectateOnDeath", &M::SetSpectateOnDeath, {"enabled"}},
      {"setRevealAllEnemies", &M::SetRevealAllEnemies, {"enabled"}},
      {"eliminateAll", &M::EliminateAll},
      {"survive", &M::Survive, {"seconds"}},
      {"manual", &M::Manual},
      {"win", &M::Win},
      {"fail", &M::Fail, {{"reason", ""}}},
      {"setPlayerType", &M::SetPlayerType, {"name", {"team", 4}}},
      {"setPlayerTeams", &M::SetPlayerTeams},
      {"setTeamStartPosition", &M::SetTeamStartPosition, {"team", "type", "x", "y", "z", "rotY"}},
      {"setPlayerStartPosition", &M::SetPlayerStartPosition, {"type", "x", "y", "z", "rotY", {"slot", 0}}},
      {"getPlayerUnitType", &M::GetPlayerUnitType},
      {"isPlayerGroundTeam", &M::IsPlayerGroundTeam},
      {"getPlayerPosition", &M::GetPlayerPosition},
      {"getPlayerRotY", &M::GetPlayerRotY},
      {"getPlayerGroundStartPosition", &M::GetPlayerGroundStartPosition},
      {"getPlayerGroundStartRotY", &M::GetPlayerGroundStartRotY},
      {"getGroundSpawnPointCount", &M::GetGroundSpawnPointCount},
      {"playCount", &M::PlayCount},
      {"wasLastDrone", &M::WasLastDrone},
      {"setLastDrone", &M::SetLastDrone, {"v"}},
      {"getGroundSpawnPoint", &M::GetGroundSpawnPoint, {"index"}},
      {"getGroundSpawnPointRotY", &M::GetGroundSpawnPointRotY, {"index"}},
      {"getAirSpawnPoint", &M::GetAirSpawnPoint},
      {"getAirSpawnPointRotY", &M::GetAirSpawnPointRotY},
      {"getMidAirSpawnPoint", &M::GetMidAirSpawnPoint},
      {"movePlayer", &M::MovePlayer, {"x", "y", "z", "rotY"}},
      {"getHeliSpawnPoint", &M::GetHeliSpawnPoint},
      {"getHeliSpawnPointRotY", &M::GetHeliSpawnPointRotY},
      {"getNavalSpawnPointCount", &M::GetNavalSpawnPointCount},
      {"getNavalSpawnPoint", &M::GetNavalSpawnPoint, {"index"}},
      {"getNavalSpawnPointRotY", &M::GetNavalSpawnPointRotY, {"index"}},
      {"getTerrainHeight", &M::GetTerrainHeight, {"x", "z"}},
      {"getWaterHeight", &M::GetWaterHeight},
      {"getSurfaceHeight", &M::GetSurfaceHeight, {"x", "z"}},
      {"getTreeCount", &M::GetTreeCount, {"x", "z", "radius"}},
      {"spawnUnit", &M::SpawnUnit, {"unitId", "x", "y", "z", {"rotY", 0}, {"team", 3}, {"isPlayer", false},
                                    {"hpMultiplier", 1}, {"speedMultiplier", 1}, {"soldierWeapon", ""}, {"loadout", 0}}},
      {"spawnObject", &M::SpawnObject, {"objectId", "x", "y", "z", {"rotY", 0}, {"jsonParams", ""}}},
      {"setUnitPath", &M::SetUnitPath, {"unit", "path"}},
      {"setUnitHoldPosition", &M::SetUnitHoldPosition, {"unit", "hold"}},
      {"setUnitObjective", &M::SetUnitObjective, {"unit", "x", "y", "z", {"speed", 0}}},
      {"setUnitHoldFire", &M::SetUnitHoldFire, {"unit", "hold"}},
      {"startConquest", &M::StartConquest, {"x", "z", "radius", "tickets", {"timeLimitSeconds", 900}}},
      {"startSpotting", &M::StartSpotting, {"x", "z", "radius"}},
  };
  // clang-format on
  return METHODS;
}

}  // namespace velkor
