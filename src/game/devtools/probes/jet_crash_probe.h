#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/layers.h"
#include "engine/scene/task.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class FlightAIController;
class FlightAIFighter;
class IUnit;

/// Traces, ten times a second, the flight state of every aircraft that the flight AI flies, so that one flying into
/// the ground can be followed afterwards: a comma-separated table in "jetcrash.log" of the data folder's probes, with a
/// comment line for each spawned jet, for the first sight of each one dead, and for each missile launch with whether
/// its target's warning receiver took note. It spawns extra enemy jets for the purpose when it starts.
class JetCrashProbe final : public Component {
 public:
  static constexpr std::string_view LOG = "jetcrash.log";
  static constexpr float SAMPLE_INTERVAL = 0.1f;  ///< seconds of game time
  static constexpr std::string_view HEADER =
      "t,name,x,y,z,speed,vSpeed,pitch,aglAI,aglReal,terrAIy,terrRealy,lowState,steerMode,fighterState,combatMode,"
      "terrainHit,terrainTTI,skipPullUp,climbTmr,ctrlTgtRealAGL,targetName,targetDist\n";
  static constexpr float NO_GROUND = -9999;

  int spawnExtraJets = 3;
  /// Spawned in place of the jet that the stage's air spawner would send. Nothing in the game sets it.
  static inline Ref<SceneObject> enemyJetPrefabOverride;

  void Describe(Fields& fields);

  /// The jets spawned when it started; none for a failed spawn.
  const std::vector<Ref<IUnit>>& Spawned() const { return _spawned; }
  /// Rows written for that aircraft.
  int RowsOf(const IUnit& unit) const;
  /// False when the trace could not be written.
  bool IsWriting() const { return _writing; }

  static float TerrainY(Vec3 position, LayerMask mask);
  Ref<FlightAIFighter> GetFighter(const FlightAIController& controller);
  static float LogY(float sceneY);

 private:
  void Start() override;
  void FixedUpdate() override;

  void SpawnJets();
  Ref<SceneObject> EnemyJetTemplate() const;
  void Sample();
  std::string Row(const FlightAIController& controller, const IUnit& unit, float t);
  std::string MissileLines(float t);
  void Append(const std::string& text);

  float _nextSample = 0;
  float _startTime = 0;
  LayerMask _groundMask;
  LayerMask _broadMask;
  std::set<ObjectId> _deadLogged;
  std::set<ObjectId> _seenMissiles;
  std::map<ObjectId, int> _rows;
  std::map<ObjectId, Ref<FlightAIFighter>> _fighterCache;
  std::vector<Ref<IUnit>> _spawned;
  bool _writing = false;
};

/// The jet crash probe's scene: ground forces under air attack, extra jets spawned over them, every AI aircraft traced
/// for a while, and a verdict on the trace: the jets were spawned and traced, and none of them flew into the ground.
class JetCrashRun final : public FlightScene {
 public:
  static constexpr std::string_view TAG = "[JCP]";
  static constexpr float GROUND_CONTACT = 20;  ///< metres above the ground below which a death is a crash into it

  std::string groundVehicle = "m163-vads";
  int spawnExtraJets = 3;
  float traceSeconds = 60;

  void Describe(Fields& fields);

 private:
  void Start() override;
  void DrawOverlay() override;
  Task<> Run();
  bool Judge(const JetCrashProbe& probe);
  bool Check(bool passed, std::string text);

  Ref<JetCrashProbe> _probe;
  std::string _step = "waiting for the match";
  std::vector<std::string> _verdicts;
};

}  // namespace velkor
