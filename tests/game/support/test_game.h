#pragma once

#include "game/core/match_request.h"
#include "game/core/runtime/unit.h"
#include "tests/support/test_world.h"

namespace velkor {

/// A test world with more or less of the game in it. Begin with `OpenArena` or with `Boot`.
class TestGame : public TestWorld {
 public:
  using TestWorld::TestWorld;

  /// Level ground at height 0 with a stage, the pools, the spawner and the player's object: no controller, map, camera,
  /// HUD or menus.
  void OpenArena();

  /// A unit by its id, as the spawner makes it, but with empty seats unless `crew` says otherwise. With
  /// `SeatUser::Player` it becomes the player's, who takes the driver's seat.
  template <class Unit = IUnit>
  Ref<Unit> SpawnUnit(std::string_view id, Vec3 position, Team team = Team::Red, SeatUser crew = SeatUser::None,
                      float heading = 0) {
    return SpawnAnyUnit(id, {position, Quat::Euler(0, heading, 0)}, team, crew).template As<Unit>();
  }

  /// The whole game, as far as its main menu.
  void Boot();

  /// Boots if need be, and returns when the player has the controls.
  void StartMatch(const MatchRequest& request);

  /// In a match of a drone pilot's, holds the trigger until the player flies the drone; false if it never takes off.
  bool LaunchDrone();

  static Ref<IUnit> PlayerUnit();
  /// The living unit of another team nearest the player's, in the current stage; none if there is no such unit.
  static Ref<IUnit> NearestEnemy();

  /// Takes away its armour and gives it hit points without end, so that every hit shows and none kills.
  static void MakeLasting(IUnit& unit);

 private:
  Ref<IUnit> SpawnAnyUnit(std::string_view id, const Pose& pose, Team team, SeatUser crew);
};

}  // namespace velkor
