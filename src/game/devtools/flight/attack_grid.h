#pragma once

#include <map>
#include <string>

#include "game/ai/fighter_state.h"
#include "game/core/game_types.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class FlightAIFighter;
class IUnit;
class Slider;
class Text;

/// One row of the attack grid's results: the cell's title, what its pilot is doing, how its attacks went, and its
/// outcome.
class TestUIItem final : public Component {
 public:
  Ref<Text> title, aircraftState, attackResult, result;

  void Describe(Fields& fields);

 private:
  void Start() override;
};

/// A cell of the attack grid: an AI attack aircraft and the ground vehicle that it is sent against, both all but
/// indestructible, so that a dead aircraft means one that flew into the ground. Each unit is spawned from its template
/// as the game spawns one, unless the cell already holds it; the grid spawns them as it lays a cell out, and a cell
/// placed by hand spawns them when it starts.
class TestUnit final : public Component {
 public:
  Ref<IUnit> Aircraft;
  Ref<IUnit> GroundVehicle;
  Ref<TestUIItem> ui;

  Ref<SceneObject> aircraftPrefab, groundVehiclePrefab;
  Vec3 aircraftOffset{-3000, 600,
                      0};  ///< metres from the cell, across the grid, where the aircraft starts; it heads for the cell
  float wayRoadHeight = 600;  ///< metres
  Team aircraftTeam = Team::Blue, targetTeam = Team::Red;

  bool testDone = false;
  bool testSuccess = true;
  int attackTryCount = 0;
  int attackSuccessCount = 0;
  struct RunTally {
    int flown = 0, reached = 0;
  };
  std::map<FighterState, RunTally> runsByKind;  ///< the same runs, by the kind of pass

  void Describe(Fields& fields);

  /// Judges the cell from how its two units stand; a later sample may replace an earlier outcome.
  void Sample();

  /// Spawns from their templates the aircraft and the target that the cell does not hold yet.
  void SpawnMissingUnits();

 private:
  static constexpr int SAMPLE_FRAMES = 10;
  static constexpr float UNBREAKABLE = 1000000;  ///< hit points
  static constexpr float GOOD_SHARE = 0.8f;      ///< of attack runs that reach their firing point

  void Start() override;
  void Update() override;

  void CountAttackRuns();

  Ref<FlightAIFighter> _flightAIFighter;
  FighterState lastState = FighterState::None;
  FighterState _lastRun = FighterState::None;
};

/// "Test 1 aircraft crash on ground": a grid of cells, each with an AI aircraft attacking a ground target, played at
/// three times normal speed for five minutes of game time. It passes when no cell's aircraft has died while its target
/// lived. A chosen `vehicle` flies in every cell in place of the cells' own aircraft.
class TestScene final : public FlightScene {
 public:
  int width = 1, height = 10;  ///< columns and rows of cells
  float distance = 1100;       ///< metres between cells
  Ref<SceneObject> TestUnitParent;
  Ref<SceneObject> TestUIItemParent;
  Ref<TestUIItem> TestUIItemPrefab;
  Ref<TestUnit> TestUnitPrefab;
  Ref<Text> result;
  Ref<Slider> progress;
  float test1CrashOnGroundCheckTime = 300;  ///< seconds of game time
  float timeScale = 3;

  void Describe(Fields& fields);

  /// Whether every cell under `TestUnitParent` has passed so far.
  bool AllCellsPassed() const;

 private:
  void Start() override;
  void Update() override;
  void DrawOverlay() override {}

  void SpawnCells();
  void LogCells() const;

  float _time = 0;
};

}  // namespace velkor
