#pragma once

#include "engine/base/json.h"
#include "game/ai/flight/pid_configuration_asset.h"
#include "game/devtools/flight/flight_scene.h"
#include "game/devtools/flight/pid_test.h"
#include "game/devtools/flight/twiddle_state.h"

namespace velkor {

/// Tunes the autopilot's P and D gains, one aircraft after another. A trial is eight test flights side by side, and an
/// iteration averages a few trials of one set of gains. The best gains go into the aircraft's asset for the rest of the
/// run, and into a results file in the data folder. Its demo shows the flights one at a time with those gains.
class PIDTestManager final : public FlightScene {
 public:
  static constexpr std::string_view STATUS_FILE = "PIDTuning_Status.json";
  static constexpr std::string_view RESULTS_FILE = "PIDTuning_Results.json";
  static constexpr TestConfiguration TESTS[] = {
      {TestAxis::Pitch, 0}, {TestAxis::Pitch, 30}, {TestAxis::Pitch, 60}, {TestAxis::Yaw, 0},
      {TestAxis::Yaw, 5},   {TestAxis::Roll, 0},   {TestAxis::Roll, 30},  {TestAxis::Roll, 80},
  };

  std::vector<Ref<SceneObject>> aircraftPrefabs;
  int currentAircraftIndex = 0;
  bool autoStart = false;
  bool testOnlyMode = false;  ///< it only measures: no search, and no results
  int maxIterations = 100;
  int trialsPerIteration = 3;
  float spawnHeight = 500;              ///< m
  float testSpacing = 1000;             ///< m
  float deltaMultiplier = 1.1f;         ///< of a search step that helped
  float deltaReduction = 0.9f;          ///< and of one that did not
  float convergenceThreshold = 0.001f;  ///< of the sum of the steps
  float frameDropThreshold = 0.05f;     ///< seconds; a trial with a longer frame is flown again
  Vec3 demoCameraOffset{0, 5, -15};
  float demoCameraSmoothing = 5;  ///< per second

  void Describe(Fields& fields);

  void StartOptimization();

  /// Also leaves the demo.
  void StopOptimization();

  void StartDemoMode();
  void StopDemoMode();
  void NextDemoTest() { StepDemo(1); }
  void PreviousDemoTest() { StepDemo(-1); }

 private:
  static constexpr float UNSCORED = PIDConfigurationAsset::UNSCORED;
  static constexpr float NO_WORST = std::numeric_limits<float>::max();

  struct AxisTuning {
    std::string_view title, key;
    float PIDConfigurationAsset::* p;
    float PIDConfigurationAsset::* i;
    float PIDConfigurationAsset::* d;
    float PIDConfigurationAsset::* score;

    TwiddleState twiddle;
    double accumulatedScore = 0;  ///< of this iteration's trials
    float lastScore = UNSCORED;
    float worstScore = NO_WORST;

    void Write(PIDConfigurationAsset& gains, std::array<float, 2> parameters) const;
  };

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void DrawOverlay() override;

  Ref<SceneObject> CurrentPrefab() const;
  std::string CurrentName(std::string_view otherwise) const;
  bool AdoptCurrentGains();
  void SpawnTest(std::string_view prefix, TestConfiguration test, float x);
  Task<> FlyActiveTests();
  void ClearActiveTests();
  void Halt();

  // The campaign.
  Task<> RunCampaign();
  Task<> TuneCurrentAircraft();
  Task<> RunIteration();
  Task<> RunTrial();
  void ScoreTrial();
  void ProcessIterationResults();
  float Average(const AxisTuning& axis) const;
  float Convergence() const;

  // Its files and its progress text.
  void SaveToOriginalConfig();
  void SaveResultToFile(const Json& original);
  void SaveStatusToFile();
  void UpdateProgressText();
  std::string GainsTable() const;

  // The demo.
  void StepDemo(int step);
  Task<> RunDemoTest();
  void ReadDemoKeys();
  void DrawDemoPanel();

  std::array<AxisTuning, 3> _axes;  ///< by `TestAxis`; set once there is a test copy
  Ref<PIDConfigurationAsset> _originalConfig;
  Ref<PIDConfigurationAsset> _currentTestConfig;
  std::vector<Ref<PIDTest>> _activeTests;
  std::vector<PIDTestResult> _testResults;
  std::string _progressText;
  std::string _statusAircraft;

  bool _isRunning = false;
  bool _isComplete = false;
  bool _isWarmupRun = false;
  bool _measuring = false;
  bool _hadFrameDrop = false;
  bool _writeFailed = false;
  int _currentIteration = 0;
  int _currentTrial = 0;
  int _validTrialCount = 0;

  bool _isDemoMode = false;
  int _demoConfigIndex = 0;
  Ref<SceneObject> _sceneCamera;  ///< switched off meanwhile
  Ref<SceneObject> _demoCamera;
};

}  // namespace velkor
