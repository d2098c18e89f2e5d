#pragma once

#include "engine/scene/component.h"
#include "game/core/game_types.h"

// The objects that code in the developer console talks to. They act on the game at once, outside any mission's sandbox.
// A list is answered as the text of a JSON array.

namespace velkor {

class IUnit;
class MapSceneConfig;
class SpawnableUnitDatabase;

/// The goal of the running stage. Throws when there is none.
struct GoalBridge {
  static void EliminateAll();
  static void Survive(float seconds);
  static void Manual();
  static void Win();
  static void Fail();
};

/// The console's `mission`.
class MissionBridge final : public Component, public GoalBridge {
 public:
  Ref<SpawnableUnitDatabase> unitDatabase;

  void Describe(Fields& fields);

  Signal<> mapLoaded;  ///< after `LoadMap` has said true

  static Ref<IUnit> SpawnUnit(const std::string& unitId, double x, double y, double z, float rotY, Team team,
                              bool isPlayer, float hpMultiplier, float speedMultiplier,
                              const std::string& soldierWeapon, LoadoutRole loadout);
  static bool SetUnitPath(Ref<IUnit> unit, const std::string& path);
  static bool SetUnitHoldPosition(Ref<IUnit> unit, bool hold);
  static void SetCombatMode(Ref<IUnit> unit, const std::string& mode);

  static void SetRevealAllEnemies(bool reveal);
  static void SetTime(int hour, int minute);
  static void SetWeather(const std::string& name);

  static std::string ListWeather();
  std::string ListUnits() const;
  static std::string ListSoldierWeapons();
  static std::string ListMaps();
  static int EnemyCount();
  static int AllyCount();

  /// Replaces the stage by an empty one on that map. `IsReady` says when it stands.
  void StartMission(const std::string& mapName);
  bool IsReady() const { return _isReady; }

  /// Whether a load has begun.
  bool LoadMap(const std::string& mapName);

 private:
  Task<> RunStartMission(std::string mapName);
  Task<> RunLoadMap(Ref<MapSceneConfig> map);

  bool _isReady = false;
};

/// The console's `spawn`: units just as their templates have them.
class SpawnBridge final : public Component {
 public:
  Ref<SpawnableUnitDatabase> units;

  void Describe(Fields& fields);

  Ref<IUnit> SpawnUnitFull(const std::string& unitId, double x, double y, double z, float rotY) const;
  Ref<IUnit> SpawnUnit(const std::string& unitId, double x, double y, double z) const;
  std::string List() const;
};

}  // namespace velkor
