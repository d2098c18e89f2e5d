#pragma once

#include <functional>
#include <optional>

#include "game/devtools/flight/museum_aircraft.h"

namespace velkor {

enum class TestAxis { Pitch, Yaw, Roll };

struct TestConfiguration {
  TestAxis axis = TestAxis::Pitch;
  float angle = 0;  ///< degrees
};

/// Errors are degrees and times seconds.
struct PIDTestResult {
  TestConfiguration test;
  bool settled = false;
  float testDuration = 0;
  float averageError = 0;
  float rmsError = 0;
  float maxOvershoot = 0;
  float timeToSettle = -1;
  float finalError = 0;

  /// Higher is better; the lowest float for a flight that did not settle.
  float GetScore() const;
};

/// One measured flight under a set of gains. An aircraft starts at this object and chases a point that lies off to one
/// side, or starts banked, and its error on that axis is recorded until it arrives or runs out of time.
class PIDTest final : public Component {
 public:
  float testDuration = 60;         ///< seconds
  float settlingTolerance = 0.1f;  ///< degrees
  float settlingTime = 2;          ///< seconds within that

  bool measuring = true;  ///< otherwise it flies unwatched
  std::function<void(const PIDTestResult&)> onTestComplete;

  /// An aircraft without an autopilot never reports.
  void StartTest(Ref<SceneObject> aircraftPrefab, TestConfiguration test, Ref<PIDConfigurationAsset> gains);
  void StopTest() { _isRunning = false; }

  Ref<SceneObject> AircraftInstance() const { return _plane.go; }

  /// Degrees still to go: 0 with the nose on the target and the wings level.
  float GetCurrentError() const;

 private:
  void Update() override;

  void Record(float error);
  void CompleteTest(bool settled);

  TestConfiguration _test;
  MuseumAircraft _plane;
  Vec3 _target;
  bool _isRunning = false;

  struct Metrics {
    float elapsedTime = 0;
    float cumulativeError = 0;
    float cumulativeSquaredError = 0;
    float maxOvershoot = 0;
    bool hasSettled = false;
    std::optional<float> timeToFirstSettle;
    std::optional<float> settlingStartTime;
  } _metrics;
};

}  // namespace velkor
