#pragma once

#include <string>
#include <vector>

#include "engine/scene/task.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class FlightController;
class HelicopterAIController;
class HelicopterPhysics1;
class Rigidbody;

/// Flies helicopters of one template through eight timed checks of the flight model and the autopilot, one at a time,
/// and logs a verdict for each and one for all. Any error that other code logs meanwhile fails the run.
class HelicopterControlTest final : public FlightScene {
 public:
  static constexpr std::string_view LOG_PREFIX = "[HCT]";

  Ref<SceneObject> helicopterPrefab;
  float spawnHeight = 100;
  float acroPitchInputDuration = 2;
  float acroDampingThreshold = 0.05f;
  float acroDampingMaxTime = 10;
  float altHoldTestDuration = 5;
  float altHoldMaxDeviation = 5;
  float anglePitchInputDuration = 2;
  float angleRecoveryThreshold = 5;
  float angleRecoveryMaxTime = 20;
  float aiApproachDuration = 10;
  float aiTargetDistance = 300;
  float aiMaxAltDeviation = 15;
  float attackRunMaxAltDev = 15;
  float attackRunCycleApproachTime = 10;
  float attackRunCycleDisengageTime = 8;
  float orbitTestDuration = 15;
  float orbitRadius = 400;
  float orbitSpeed = 0.15f;
  float orbitMaxAltDev = 15;

  void Describe(Fields& fields);

  bool Passed() const { return testsPassed && capturedErrors.empty(); }

 private:
  /// One helicopter of the run, and the parts of it that the checks work.
  struct Heli {
    Ref<SceneObject> go;
    Ref<HelicopterPhysics1> physics;
    Ref<FlightController> inputs;
    Ref<Rigidbody> rb;
    Ref<HelicopterAIController> pilot;
  };

  void Start() override;
  void DrawOverlay() override;

  Task<> Run();
  Heli Create(Vec3 position, Quat rotation);
  void ControlSpawn();
  Heli AutopilotSpawn(Vec3 position, Quat rotation);
  bool SpawnForCheck(std::string_view check, Vec3 position);
  void SetGoal(const Heli& heli, Vec3 goal);
  Task<> HoverSettle();
  void DestroyHelicopter(Heli& heli);
  void AddResult(bool passed, std::string line);

  Task<> AcroDamping();
  Task<> AltitudeHold();
  Task<> AngleMode();
  Task<> AiApproach();
  Task<> AttackRunFlight();
  Task<> OrbitFlight();
  Task<> TurnPerformance();
  Task<> AttackRunCycle();
  void Report();

  Heli helicopterInstance;
  std::string results;
  std::vector<std::string> capturedErrors;
  bool testsPassed = true;
  std::string _check = "starting";
  std::vector<Vec3> _goals;  ///< drawn while the check runs
};

}  // namespace velkor
