#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/task.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class ConquestMatch;
class IUnit;
class TankMap_UI;

/// Plays a conquest match and judges it: the set-up, the approach of both sides to the point, its capture, the
/// tickets, the chase camera, the ground map and the gunner sight. Lines under "[GST] conquest", pictures in the data
/// folder.
class ConquestProbe final : public FlightScene {
 public:
  static constexpr std::string_view LOG = "[GST] conquest";
  static constexpr float LOG_INTERVAL = 5;
  static constexpr float TIME_LIMIT = 960;
  static constexpr float SHOWCASE_DISTANCE = 150;

  std::string tank;
  std::string missionScript;  ///< an asset file
  std::string map;

  /// For an outside harness, which nothing in the game reads.
  static inline bool Done = false;
  static inline int FailCount = 0;

  ConquestProbe();
  void Describe(Fields& fields);

  static void Check(std::string_view name, bool passed, std::string_view detail);
  static int CountAlive(int team);
  static int CountObjectives(int& aiTotal);
  static int CountDriving();
  static float AverageDistance(const ConquestMatch& match, int team);
  static int SpottingTrees();
  static std::string SightPairs();
  static int SpottedCount(int team);
  static Ref<TankMap_UI> ShownMap();
  static void CheckMap(std::string_view name);
  static void MovePlayerToShowcase(const ConquestMatch& match);
  static void DumpUnits(const ConquestMatch* match);

 private:
  void Start() override;
  void DrawOverlay() override;

  Task<> Run();
  Task<bool> StartMatch();

  std::string _step = "waiting for the match";
};

}  // namespace velkor
