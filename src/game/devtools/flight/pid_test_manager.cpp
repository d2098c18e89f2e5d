/*
 * Searches for better autopilot gains, one aircraft after another, by flying batches of PIDTest
 * and scoring them per axis. RunCampaign copies an aircraft's gains into a test configuration,
 * flies a warmup trial, and repeats iterations until the search steps are small enough or the
 * iterations run out. An iteration writes candidate gains, averages several valid trials and hands
 * the averages to the search. The coroutines share the lists of active tests and results, which
 * must be cleared between trials.
 */
#include "game/devtools/flight/pid_test_manager.h"

#include "engine/base/log.h"
#include "engine/base/scope_exit.h"
#include "engine/platform/screen.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/devtools/flight/museum_free_camera.h"

namespace velkor {
namespace {

const RegisterTypes<PIDTestManager> registered;

constexpr float MIN_P = 0.001f;
constexpr int FRAME_RATE = 60;
constexpr float SHORT_PAUSE = 1, LONG_PAUSE = 2;  // seconds

// Time all but stands still after a spawn, so that its slow frames are not measured.
constexpr float GRACE_SECONDS = 1;
// One real second at this scale is about 10 ms of flight, in which an aircraft at 220 m/s covers
// some 2 m.
constexpr float GRACE_TIME_SCALE = 0.01f;

}  // namespace

void PIDTestManager::AxisTuning::Write(PIDConfigurationAsset& gains, std::array<float, 2> parameters) const {
  gains.*p = Max(parameters[0], MIN_P);
  gains.*d = Max(parameters[1], 0);
}

void PIDTestManager::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, aircraftPrefabs, currentAircraftIndex, autoStart, testOnlyMode, maxIterations,
                trialsPerIteration, spawnHeight, testSpacing, deltaMultiplier, deltaReduction, convergenceThreshold,
                frameDropThreshold, demoCameraOffset, demoCameraSmoothing);
}

void PIDTestManager::Start() {
  Screen::SetTargetFrameRate(FRAME_RATE);
  if (const auto chosen = ChosenOr({})) aircraftPrefabs = {chosen};
  if (autoStart) StartOptimization();
}

void PIDTestManager::OnDestroy() {
  // Stopping comes first, since the flights use the test configuration that is destroyed next.
  if (_isRunning || _isDemoMode) StopOptimization();
  Destroy(_currentTestConfig);
}

void PIDTestManager::Update() {
  if (_isDemoMode) ReadDemoKeys();
  // One slow frame is enough to discard a trial, so later ones are neither checked nor logged
  // until RunTrial clears the flag. The warmup is exempt.
  if (!_isRunning || !_measuring || _isWarmupRun || _hadFrameDrop || Time::Delta() <= frameDropThreshold) return;
  _hadFrameDrop = true;
  Log::Warning("[PID] Frame drop detected: {:.1f}ms. Will retry this iteration.", Time::Delta() * 1000);
}

// Null for an index outside the list, which is also the case after a full campaign, when the index
// equals the list's size.
Ref<SceneObject> PIDTestManager::CurrentPrefab() const {
  const bool listed = currentAircraftIndex >= 0 && currentAircraftIndex < std::ssize(aircraftPrefabs);
  return listed ? aircraftPrefabs[currentAircraftIndex] : nullptr;
}

std::string PIDTestManager::CurrentName(std::string_view otherwise) const {
  return CurrentPrefab() ? CurrentPrefab()->Name() : std::string(otherwise);
}

// Makes a test copy of the current aircraft's gains, and starts the searches from them. False if it has none.
bool PIDTestManager::AdoptCurrentGains() {
  const auto autopilot = CurrentPrefab() ? CurrentPrefab()->GetComponent<FlightAIController>() : nullptr;
  if (!autopilot || !autopilot->pidConfig) return false;
  using Gains = PIDConfigurationAsset;
  _originalConfig = autopilot->pidConfig;
  // Created once and reused for later aircraft; all nine gains are overwritten below.
  if (!_currentTestConfig) _currentTestConfig = Assets::Create<Gains>();
  _axes = {{{"Pitch", "pitch", &Gains::pitchP, &Gains::pitchI, &Gains::pitchD, &Gains::pitchScore},
            {"Yaw", "yaw", &Gains::yawP, &Gains::yawI, &Gains::yawD, &Gains::yawScore},
            {"Roll", "roll", &Gains::rollP, &Gains::rollI, &Gains::rollD, &Gains::rollScore}}};
  const Gains& original = *_originalConfig;
  for (AxisTuning& axis : _axes) {
    for (const auto gain : {axis.p, axis.i, axis.d}) (*_currentTestConfig).*gain = original.*gain;
    axis.twiddle = TwiddleState::From(original.*axis.p, original.*axis.d);
  }
  return true;
}

void PIDTestManager::SpawnTest(std::string_view prefix, TestConfiguration test, float x) {
  const auto object = SceneObject::Create(fmt::format("{}_{}_{}", prefix, EnumName(test.axis), test.angle), &Node());
  object->SetPosition({x, spawnHeight, 0});
  const auto flight = object->AddComponent<PIDTest>();
  // Set before StartTest, so that nothing is recorded until FlyActiveTests turns measuring on for
  // the whole batch.
  flight->measuring = false;
  flight->onTestComplete = [this](const PIDTestResult& result) { _testResults.push_back(result); };
  flight->StartTest(CurrentPrefab(), test, _currentTestConfig);
  _activeTests.push_back(flight);
  if (freeCamera && !_isDemoMode) freeCamera->AddTarget(flight->AircraftInstance(), object->Name());
}

Task<> PIDTestManager::FlyActiveTests() {
  {
    Time::SetScale(GRACE_TIME_SCALE);
    // Restores normal time when the block is left, also if the coroutine is destroyed during the
    // wait. The block closes before measuring begins.
    const ScopeExit resume([] { Time::SetScale(1); });
    co_await RealSeconds(GRACE_SECONDS);
  }
  _measuring = true;
  for (const auto flight : _activeTests) flight->measuring = true;
  // Waits for one result per flight. StartTest refuses a prefab without an autopilot and would
  // never report, but AdoptCurrentGains has already turned such aircraft away.
  co_await Until([this] { return _testResults.size() >= _activeTests.size(); });
  _measuring = false;
}

void PIDTestManager::ClearActiveTests() {
  for (const auto flight : std::exchange(_activeTests, {})) {
    if (!flight) continue;
    flight->Node().SetActive(false);
    Destroy(&flight->Node());
  }
  // Results left over would count toward the next batch and end its wait too early.
  _testResults.clear();
  _measuring = false;
  if (!freeCamera) return;
  freeCamera->targets.clear();
  freeCamera->targetNames.clear();
}

void PIDTestManager::Halt() {
  // The tasks must stop first. With both lists emptied, the wait in FlyActiveTests would hold as 0
  // >= 0, and a live trial would carry on with no results.
  StopTasks();
  ClearActiveTests();
  _isRunning = false;
}

void PIDTestManager::StartOptimization() {
  if (_isRunning || aircraftPrefabs.empty()) return;
  StopDemoMode();
  StartTask(RunCampaign());
}

void PIDTestManager::StopOptimization() {
  StopDemoMode();
  Halt();
  SaveStatusToFile();
}

Task<> PIDTestManager::RunCampaign() {
  _isRunning = true;
  _isComplete = false;
  for (currentAircraftIndex = 0; currentAircraftIndex < std::ssize(aircraftPrefabs); ++currentAircraftIndex) {
    if (AdoptCurrentGains()) co_await TuneCurrentAircraft();
  }
  _isRunning = false;
  _isComplete = true;
  UpdateProgressText();
  Finish(!_writeFailed);
}

Task<> PIDTestManager::TuneCurrentAircraft() {
  _currentIteration = _currentTrial = _validTrialCount = 0;
  // The warmup is a full trial whose scores are thrown away: RunIteration resets the sums and the
  // count before the first real one.
  _isWarmupRun = true;
  ClearActiveTests();
  UpdateProgressText();
  co_await Seconds(SHORT_PAUSE);
  co_await RunTrial();
  _isWarmupRun = false;
  Log::Info("[PID] Warmup complete. Starting actual tests...");

  ClearActiveTests();
  co_await Seconds(SHORT_PAUSE);
  // Test-only mode ignores convergence and flies all its iterations with the original gains.
  while (_currentIteration < maxIterations && (testOnlyMode || Convergence() > convergenceThreshold)) {
    co_await RunIteration();
  }
  if (!testOnlyMode) SaveToOriginalConfig();
}

Task<> PIDTestManager::RunIteration() {
  ++_currentIteration;
  _currentTrial = _validTrialCount = 0;
  for (AxisTuning& axis : _axes) {
    axis.accumulatedScore = 0;
    if (!testOnlyMode) axis.Write(*_currentTestConfig, axis.twiddle.parameters);
  }
  // A discarded trial leaves _validTrialCount alone, so it is flown again under the same number.
  // The loop ends with at least one valid trial, so Average never divides by zero.
  do {
    _currentTrial = _validTrialCount + 1;
    co_await RunTrial();
  } while (_validTrialCount < trialsPerIteration);
  ProcessIterationResults();
}

Task<> PIDTestManager::RunTrial() {
  ClearActiveTests();
  _hadFrameDrop = false;
  for (AxisTuning& axis : _axes) axis.lastScore = UNSCORED;
  // The exchange hands out the current x and then advances it, so the flights start at 0,
  // testSpacing, twice testSpacing and so on.
  for (float x = 0; const TestConfiguration test : TESTS) SpawnTest("Test", test, std::exchange(x, x + testSpacing));
  UpdateProgressText();
  co_await FlyActiveTests();

  if (_hadFrameDrop) {
    Log::Info("[PID] Frame drops detected during iteration {}, trial {}. Discarding and re-running trial...",
              _currentIteration, _currentTrial);
  } else {
    ScoreTrial();
    UpdateProgressText();
  }
  co_await Seconds(_hadFrameDrop ? SHORT_PAUSE : LONG_PAUSE);
}

// In doubles, as a sum of unsettled scores would overflow a float.
void PIDTestManager::ScoreTrial() {
  // Flights finish in any order, so results are sorted by the axis they carry. TESTS needs at
  // least one test for each axis, or its average would be 0 / 0.
  std::array<double, 3> sums{}, counts{};
  for (const PIDTestResult& result : _testResults) {
    sums[static_cast<int>(result.test.axis)] += result.GetScore();
    ++counts[static_cast<int>(result.test.axis)];
  }
  for (std::size_t i = 0; i < _axes.size(); ++i) {
    _axes[i].lastScore = static_cast<float>(sums[i] / counts[i]);
    _axes[i].accumulatedScore += _axes[i].lastScore;
  }
  ++_validTrialCount;
}

float PIDTestManager::Average(const AxisTuning& axis) const {
  return static_cast<float>(axis.accumulatedScore / _validTrialCount);
}

void PIDTestManager::ProcessIterationResults() {
  Log::Info("[PID] Iteration {} complete. Averaged {} trials. Pitch:{:.2f} Yaw:{:.2f} Roll:{:.2f}", _currentIteration,
            _validTrialCount, Average(_axes[0]), Average(_axes[1]), Average(_axes[2]));
  for (AxisTuning& axis : _axes) {
    if (testOnlyMode) {
      axis.twiddle.KeepIfBest(Average(axis));
    } else {
      axis.twiddle.Update(Average(axis), deltaMultiplier, deltaReduction);
    }
    axis.worstScore = Min(axis.worstScore, Average(axis));
  }
}

// The sum of six step sizes, P and D for three axes: steps of 0.01 each give 0.06. Tuning goes on
// while this exceeds convergenceThreshold.
float PIDTestManager::Convergence() const {
  float sum = 0;
  for (const AxisTuning& axis : _axes) sum += axis.twiddle.deltas[0] + axis.twiddle.deltas[1];
  return sum;
}

}  // namespace velkor
