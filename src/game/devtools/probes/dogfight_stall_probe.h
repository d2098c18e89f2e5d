#pragma once

#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/task.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class FlightAIController;
class FlightAIFighter;
class IUnit;

/// Plays an air battle, spawns pairs of jets round the player, and traces every AI aircraft ten times a second to
/// "dogfightstall.log" in the data folder, with a marked line whenever one climbs steeply near its stall speed. The
/// run ends with a verdict on the trace itself: the jets were spawned, and every one of them shows in it.
class DogfightStallProbe final : public FlightScene {
 public:
  static constexpr std::string_view LOG = "dogfightstall.log";
  static constexpr float SAMPLE_INTERVAL = 0.1f;

  int spawnJets = 2;  ///< pairs
  /// The jet of the spawned pairs. Nothing in the game sets it; a scene does, through `enemyJet`.
  static inline Ref<SceneObject> enemyJetPrefabOverride;

  // Set in the scene: the match it plays and how long it traces.
  Ref<SceneObject> enemyJet;
  std::string jet;
  float traceSeconds = 30;

  void Describe(Fields& fields);

  /// Spawns the pairs and writes their lines; the jets spawned, none for a failed spawn.
  std::vector<Ref<IUnit>> SpawnJets();
  Ref<FlightAIFighter> GetFighter(const FlightAIController& controller);

 private:
  void Start() override;
  void FixedUpdate() override;
  void DrawOverlay() override;

  Task<> Run();
  void Begin();
  void Sample();
  void Append(const std::string& text);

  bool _tracing = false;
  float _nextSample = 0;
  float _startTime = 0;
  std::map<const SceneObject*, Ref<FlightAIFighter>> _fighterCache;
  std::map<const SceneObject*, float> _lastStallFlag;
  std::map<const SceneObject*, int> _rows;  ///< per aircraft
  std::vector<Ref<IUnit>> _spawned;
  int _stallEvents = 0;
  std::string _step = "waiting for the match";
  std::vector<std::string> _verdicts;
};

}  // namespace velkor
