#pragma once

#include "game/devtools/flight/flight_scene.h"
#include "game/devtools/flight/museum_aircraft.h"

namespace velkor {

class Airplane;

/// Measures acceleration, top speed, braking and sustained turn of five classes of aeroplane on both flight models, and
/// logs a table of them.
class AircraftPerfTest final : public FlightScene {
 public:
  enum class TestPhase { Idle, Acceleration, MaxSpeed, Deceleration, TurnRate, Done };

  struct TestAircraft {
    MuseumAircraft plane;
    std::string_view configName;
    Ref<Airplane> arcade;  ///< only if it flies on that model

    // Seconds to each milestone that it has passed.
    std::vector<float> accelBracketTime;
    std::vector<float> decelBracketTime;
    float startSpeed = 0;  ///< of the measurement that is under way
    float maxSpeedResult = 0;

    float turnTestSpeed = 0;
    float turnAccumDeg = 0;
    float lastHeading = 0;
    float turnSpeedSum = 0;
    float turnSpeedSamples = 0;

    std::string_view ModeName() const { return arcade ? "Arcade" : "Realistic"; }
    float TheoreticalSpeed() const;
    void PlaceInRow(float z, float speed) const;
    void EnableLevelFlight() const;
    void FlyLevel(float throttle) const;
    void SetThrottle(float throttle) const;
    void SetAirBrake(bool open) const;

    // One physics step. True once the last milestone is behind it.
    bool Accelerate(float elapsed);
    bool Decelerate(float elapsed);
    void BeginTurn();
    void Turn();
    void LogTurn(float elapsed) const;
    std::string ResultRow() const;
  };

  Ref<SceneObject> prefabHeavyBomber;
  Ref<SceneObject> prefabSluggish;
  Ref<SceneObject> prefabAgile;
  Ref<SceneObject> prefabSuperAgile;
  Ref<SceneObject> prefabVectorThrust;

  void Describe(Fields& fields);

  std::vector<TestAircraft> testAircraft;

 private:
  void Start() override;
  void DrawOverlay() override;

  void SpawnAircraft(Ref<SceneObject> prefab, Vec3 position, std::string_view configName, bool arcade);
  void Enter(TestPhase phase);
  float Elapsed() const;

  Task<> Measure();
  Task<> MeasureAcceleration();
  Task<> MeasureTopSpeed();
  Task<> MeasureDeceleration();
  Task<> MeasureTurn();

  TestPhase _phase = TestPhase::Idle;
  float _phaseStartTime = 0;
};

}  // namespace velkor
