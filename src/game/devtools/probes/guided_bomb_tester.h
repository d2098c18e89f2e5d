#pragma once

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class DropBomb;

/// A bombing range: drops guided bombs of up to three templates, one at a time, from a grid of release points towards
/// one aim point, lets their own guidance fly them, and logs where each lands, how much it swung, and a verdict.
class GuidedBombTester final : public FlightScene {
 public:
  static constexpr std::string_view LOG_PREFIX = "[GBT]";
  static constexpr float swingHysteresisDeg = 1.0f;
  static constexpr float GROUND_HEIGHT = 5;  ///< metres: a bomb below this has landed

  /// Counts how often a value turns back by at least the hysteresis, and its largest swing between two turns.
  struct SwingCounter {
    int reversals = 0;
    float maxSwing = 0;  ///< degrees
    float extreme = 0;   ///< the running peak or trough
    float lastTurn = 0;  ///< the value at the previous turn
    int direction = 0;   ///< +1 rising, -1 falling, 0 not yet known
    bool started = false;

    void Add(float value);
  };

  struct Scenario {
    std::string label;
    Ref<SceneObject> prefab;
    bool isWinged = false;
    float altitude = 0, speed = 0, pitchDeg = 0, offsetFrac = 0, bombingRangeRatio = 0, expectedRange = 0,
          predictedHoriz = 0;
    Vec3 dropPos, dropVel;
    Quat dropRot;
    Vec3 targetPos;
    float crossOffset = 0;
  };

  struct Result {
    Scenario scenario;
    Vec3 impactPos;
    float horizError = 0, vertError = 0;  ///< metres
    bool timedOut = false;                ///< still in the air when its time ran out
    bool pass = false;
  };

  Ref<SceneObject> gbu38Prefab, gbu39Prefab, aasmPrefab;  ///< bombs; any may be absent
  Ref<SceneObject> target;                                ///< the aim point; the origin when absent
  bool autoRun = false;
  float scenarioMaxSec = 30;
  float passThresholdMeters = 25;
  bool forceUnguided = false;
  std::vector<float> altitudes{1500};
  std::vector<float> speeds{150};
  std::vector<float> pitchAnglesDeg{0, 30, -30};
  std::vector<float> rangeOffsetFractions{-0.9f, 0, 0.9f};
  std::vector<float> crossOffsets{0};
  bool drawGizmos = true;
  bool logTelemetry = false;
  float telemetryInterval = 1;

  void Describe(Fields& fields);

  /// Drops every scenario again, from the first.
  void StartRun();

  const std::vector<Scenario>& Scenarios() const { return scenarios; }
  const std::vector<Result>& Results() const { return results; }
  bool Running() const { return running; }

  /// Scores a drop that landed (or was ended) at `impact`, and goes on to the next.
  void RecordResult(Vec3 impact, bool timedOut = false);

  /// "{name} alt=... cross=...m" for one scenario.
  static std::string Label(std::string_view name, float altitude, float speed, float pitch, float fraction,
                           float cross);

  /// Where a bomb that went from `previous` to `current` crossed `height`, or `current` when it did not.
  static Vec3 Crossing(Vec3 previous, Vec3 current, float height);

 private:
  void Start() override;
  void Update() override;
  void DrawOverlay() override;

  void BuildScenarios();
  void SpawnCurrent();
  void Tick();
  void FinishRun();
  Vec3 TargetPosition() const;
  static void DrawCircle(Vec3 centre, float radius);  ///< level, in 32 straight pieces
  static void DrawSphere(Vec3 centre, float radius, Color color);
  static void DrawRing(Vec3 centre, float radius, Vec3 across, Vec3 along, Color color);

  std::vector<Scenario> scenarios;
  std::vector<Result> results;
  std::size_t idx = 0;
  bool running = false;
  Ref<DropBomb> activeBomb;
  Ref<SceneObject> activeObject;
  Vec3 lastBombPosition;
  float scenarioStartedAt = 0;
  float lastTelemetryAt = 0;
  SwingCounter pitchSwing, yawSwing;
};

}  // namespace velkor
