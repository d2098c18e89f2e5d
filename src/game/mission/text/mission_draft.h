#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "game/mission/spawn_data.h"

namespace velkor {

struct MissionSettings {
  WinConditionType winCondition = WinConditionType::EliminateAllEnemies;
  PlayerUnitType playerType = PlayerUnitType::Ground;
  Team playerTeam = Team::Blue;
  bool revealAllEnemies = true;
};

/// What an author sets on a placed unit.
struct UnitPlacementData {
  static constexpr float DEFAULT_AIR_ALTITUDE = 400;  ///< metres
  static constexpr float DEFAULT_HELI_ALTITUDE = 100;

  Team team = Team::Red;
  bool isPlayer = false;
  float hpMultiplier = 1;
  float speedMultiplier = 1;
  std::string soldierWeaponId;
  LoadoutRole loadout = LoadoutRole::Multirole;
  float airAltitude = DEFAULT_AIR_ALTITUDE;  ///< in place of the height at which an aircraft was put down
};

using MissileSpawnerPlacementData = MissileSpawnerParams;
using MissileWaveSpawnerPlacementData = MissileWaveSpawnerParams;

struct PlacedObject {
  std::string unitId;
  Vec3 position;  ///< absolute
  float heading = 0;
  std::variant<std::monostate, UnitPlacementData, MissileSpawnerPlacementData, MissileWaveSpawnerPlacementData> data;
  bool isAircraftOrHeli = false;
  bool isDefaultPlayer = false;                        ///< it only marks where the player's own vehicle starts
  PlayerUnitType playerType = PlayerUnitType::Ground;  ///< what it is, should a player start in it
};

/// A mission as an author has laid it out. What is left unset is left out of the script.
struct MissionDraft {
  std::optional<float> timeOfDay;  ///< hours
  std::string weatherName;
  std::string mapName;
  std::optional<MissionSettings> settings;
  std::vector<PlacedObject> objects;
};

std::string ConvertToJS(const MissionDraft& draft);

/// The script of a match over the network on a built-in map: no units, and an end that the match decides.
std::string MultiplayerScript(PlayerUnitType type, Team team, std::string_view mapName);

}  // namespace velkor
