#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/base/quat.h"
#include "engine/scene/ref.h"
#include "game/mission/spawn_data.h"

namespace velkor {

class IUnit;
class Json;
class MissionObjectDatabase;
class SceneObject;
class SpawnableUnitDatabase;

/// What a played mission makes its units and objects from.
struct MissionAssets {
  Ref<SpawnableUnitDatabase> spawnableUnitDatabase;
  Ref<MissionObjectDatabase> objectDatabase;
  Ref<SceneObject> missilePairSpawnerPrefab;
  Ref<SceneObject> missileWaveSpawnerPrefab;
};

/// The object that scripts know as `mission`. While a script is being read, it only notes what the script declares;
/// once the mission is played, it acts on the match. Coordinates are absolute.
class MissionContext {
 public:
  bool isGameplay = false;
  MissionAssets assets;

  // What the script has declared.
  std::string mapName;
  std::vector<SpawnData> spawnList;
  std::vector<ObjectData> objectList;
  int timeHours = -1;  ///< negative: the stage's own
  int timeMinutes = -1;
  std::string weatherName;
  std::optional<WinConditionType> winCondition;
  float winConditionSurviveSeconds = 0;
  std::optional<PlayerUnitType> playerType;
  Team playerTeam = Team::Blue;
  bool hasExplicitPlayerLoadout = false;
  std::optional<bool> revealAllEnemies;
  bool suspendFloatingOrigin = false;
  std::map<std::pair<PlayerUnitType, int /*slot*/>, StartPoint> playerStartSlots;  ///< slot 0 is the local player's
  std::map<std::pair<int /*team*/, PlayerUnitType>, StartPoint> teamStartPositions;

  /// Moves the map's start point for that type, if it has one.
  static void MoveMapStart(PlayerUnitType type, const StartPoint& start);

  void LoadMap(const std::string& name);
  void SetTime(int hours, int minutes);
  void SetWeather(const std::string& name);
  void SetFloatingOrigin(bool enabled);
  void SetSpectateOnDeath(bool enabled) const;
  void SetRevealAllEnemies(bool enabled);

  void SetWinCondition(const std::string& name);
  void EliminateAll() { SetGoal(WinConditionType::EliminateAllEnemies); }
  void Survive(float seconds);
  void Manual() { SetGoal(WinConditionType::Manual); }
  void Win() const { Decide(true); }
  /// `reason`, if it is text, is the key of the words with which the defeat screen says why the match was lost, or
  /// those words themselves. Anything else, such as the event that a handler is given, names no reason.
  void Fail(const Json& reason) const;
  void StartConquest(double x, double z, double radius, float tickets, float timeLimitSeconds) const;
  void StartSpotting(double x, double z, double radius) const;

  void SetPlayerType(const std::string& name, Team team);
  static void SetPlayerTeams() {}  ///< a lobby reads these from the script's text
  void SetTeamStartPosition(int team, const std::string& type, double x, double y, double z, float rotY);
  void SetPlayerStartPosition(const std::string& type, double x, double y, double z, float rotY, int slot);
  static void MovePlayer(double x, double y, double z, float rotY);

  static std::string_view GetPlayerUnitType();
  static bool IsPlayerGroundTeam();
  static Vec3 GetPlayerPosition();
  static float GetPlayerRotY();
  static int PlayCount();
  static bool WasLastDrone();
  static void SetLastDrone(bool wasDrone);

  // The map's points.
  static Vec3 GetPlayerGroundStartPosition();
  static float GetPlayerGroundStartRotY();
  static int GetGroundSpawnPointCount();
  static Vec3 GetGroundSpawnPoint(int index);
  static float GetGroundSpawnPointRotY(int index);
  static int GetNavalSpawnPointCount();
  static Vec3 GetNavalSpawnPoint(int index);
  static float GetNavalSpawnPointRotY(int index);
  static Vec3 GetAirSpawnPoint();
  static float GetAirSpawnPointRotY();
  static Vec3 GetMidAirSpawnPoint();
  static Vec3 GetHeliSpawnPoint();
  static float GetHeliSpawnPointRotY();
  static float GetTerrainHeight(double x, double z);
  static float GetWaterHeight();
  static float GetSurfaceHeight(double x, double z);           ///< of the highest scenery, roofs included
  static int GetTreeCount(double x, double z, double radius);  ///< that stand within a circle

  Ref<IUnit> SpawnUnit(const std::string& unitId, double x, double y, double z, float rotY, Team team, bool isPlayer,
                       double hpMultiplier, double speedMultiplier, const std::string& soldierWeapon,
                       LoadoutRole loadout);
  void SpawnObject(const std::string& objectId, double x, double y, double z, float rotY,
                   const std::string& jsonParams);
  bool SetUnitPath(Ref<IUnit> unit, const std::string& path) const;
  bool SetUnitHoldPosition(Ref<IUnit> unit, bool hold) const;
  bool SetUnitObjective(Ref<IUnit> unit, double x, double y, double z, float speed) const;
  bool SetUnitHoldFire(Ref<IUnit> unit, bool hold) const;

 private:
  /// It is played, and not only presented for another peer.
  bool IsInCharge() const;
  void SetGoal(WinConditionType condition);
  void Decide(bool playerWon) const;

  Ref<IUnit> SpawnActualUnit(const SpawnData& data, const Pose& pose);
  void SpawnActualObject(const std::string& objectId, const Pose& pose, std::string_view jsonParams);
  Ref<SceneObject> SpawnActualMissileWaveSpawner(const Pose& target, const MissileWaveSpawnerParams& params) const;
  Ref<SceneObject> SpawnActualMissilePairSpawner(const Pose& battery, const MissileSpawnerParams& params) const;

  // What it has made, some of it gone.
  std::vector<Ref<Object>> _units;
  std::vector<Ref<Object>> _objects;
  std::vector<Ref<Object>> _missileSpawners;
  std::set<std::pair<Ref<SceneObject>, LoadoutRole>> _spawnedKinds;
};

}  // namespace velkor
