// The demo and the panel of `PIDTestManager`.

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/ui/dev_overlay.h"
#include "game/devtools/flight/flight_overlay.h"
#include "game/devtools/flight/pid_test_manager.h"

namespace velkor {
namespace {

// How long the finished test stays in view before `RunDemoTest` moves on to the next one.
constexpr float RESULT_SECONDS = 3;
constexpr int TEST_COUNT = std::size(PIDTestManager::TESTS);

std::string ScoreText(float score, int decimals) {
  return score == PIDConfigurationAsset::UNSCORED ? "N/A" : FormatFixed(score, decimals);
}

}  // namespace

// Uses the gains and scores of a campaign if there is a test copy, and the current prefab's own
// gains if there is none. Whatever is running ends first, so a restart during a demo goes through
// `StopDemoMode` and finds the scene's camera switched on again.
void PIDTestManager::StartDemoMode() {
  _isRunning ? StopOptimization() : StopDemoMode();
  if (!_currentTestConfig) {
    Log::Warning("[PID Demo] No optimization data. Run optimization first or load aircraft with PID config.");
    if (!CurrentPrefab()) return Log::Error("[PID Demo] No aircraft to demo!");
    if (!AdoptCurrentGains()) return Log::Error("[PID Demo] Aircraft has no PID config!");
    Log::Info("[PID Demo] Initialized from {}'s PID config.", CurrentPrefab()->Name());
  }
  _demoConfigIndex = 0;
  _isDemoMode = true;

  // Looked up before the demo's camera exists, because that one carries the main camera's tag as
  // well and could be found in its place.
  if (const auto camera = Camera::Main()) _sceneCamera = &camera->Node();
  _demoCamera = SceneObject::Create("DemoCamera", &Node());
  _demoCamera->SetTag("MainCamera");
  _demoCamera->AddComponent<Camera>();
  if (_sceneCamera) _sceneCamera->SetActive(false);
  StartTask(RunDemoTest());
}

// Clearing the flag comes first. It makes a second call do nothing, and `LateUpdate` relies on it
// to leave `_demoCamera` alone once that is destroyed.
void PIDTestManager::StopDemoMode() {
  if (!std::exchange(_isDemoMode, false)) return;
  Halt();
  Destroy(_demoCamera);
  if (_sceneCamera) _sceneCamera->SetActive(true);
  _progressText.clear();
}

// Moves through the tests, and on to the neighbouring aircraft when it passes either end of
// `TESTS`. With eight tests, a step forward from 7 gives 8, which wraps to 0; a step back from 0
// gives -1, which wraps to 7. Only a wrapped index differs from `next`, and that is the sign to
// change aircraft.
void PIDTestManager::StepDemo(int step) {
  if (!_isDemoMode) return;
  StopTasks();
  const int next = _demoConfigIndex + step;
  _demoConfigIndex = Modulo(next, TEST_COUNT);
  if (next != _demoConfigIndex) {
    const int count = static_cast<int>(aircraftPrefabs.size());
    const int before = currentAircraftIndex;
    currentAircraftIndex = before + step >= count ? 0 : Modulo(before + step, count);
    // With a single aircraft the index comes back unchanged, so the gains and scores in hand are
    // kept. For another aircraft the scores come from its asset, where `SaveToOriginalConfig`
    // stores them.
    if (currentAircraftIndex != before && AdoptCurrentGains()) {
      for (AxisTuning& axis : _axes) axis.twiddle.bestScore = (*_originalConfig).*axis.score;
    }
  }
  StartTask(RunDemoTest());
}

// Flies one test, shows its result for a while and steps on, which starts this task anew. The demo
// therefore goes round until it is stopped or there is no prefab.
Task<> PIDTestManager::RunDemoTest() {
  ClearActiveTests();
  if (!CurrentPrefab()) co_return;
  const TestConfiguration test = TESTS[_demoConfigIndex];
  const auto best = [this](int axis) { return ScoreText(_axes[axis].twiddle.bestScore, 2); };
  Log::Info("[PID Demo] Testing {} - {} at {}°", CurrentPrefab()->Name(), EnumName(test.axis), test.angle);
  Log::Info("[PID Demo] Best Scores - Pitch: {}, Yaw: {}, Roll: {}", best(0), best(1), best(2));
  _progressText = fmt::format(
      "=== PID Demo Mode ===\nAircraft: {} ({}/{})\nTest: {} at {}° ({}/{})\n\n"
      "Best Scores:\n  Pitch: {}\n  Yaw: {}\n  Roll: {}\n\n"
      "Controls:\n  [N] Next Test\n  [P] Previous Test\n  [ESC] Stop Demo",
      CurrentPrefab()->Name(), currentAircraftIndex + 1, aircraftPrefabs.size(), EnumName(test.axis), test.angle,
      _demoConfigIndex + 1, TEST_COUNT, best(0), best(1), best(2));

  // The copy may still hold gains that were only being tried, so the best ones go in before the
  // aircraft is spawned.
  for (const AxisTuning& axis : _axes) axis.Write(*_currentTestConfig, axis.twiddle.bestParameters);
  SpawnTest("Demo", test, 0);
  // Puts the camera straight into place; otherwise `LateUpdate` would glide it over from where the
  // last flight left it.
  if (const auto aircraft = _activeTests.front()->AircraftInstance()) {
    _demoCamera->SetPosition(aircraft->TransformPoint(demoCameraOffset));
    _demoCamera->LookAt(aircraft->Position());
  }
  co_await FlyActiveTests();

  const PIDTestResult result = _testResults.front();
  Log::Info("[PID Demo] Test Complete - {} at {}°", EnumName(test.axis), test.angle);
  Log::Info("[PID Demo] Score: {:.2f}, Settled: {}, Time: {:.1f}s, RMS: {:.2f}", result.GetScore(),
            result.settled ? "True" : "False", result.timeToSettle, result.rmsError);
  co_await Seconds(RESULT_SECONDS);
  // Has to stay last, as it reaches `StopTasks` from within this very task.
  NextDemoTest();
}

void PIDTestManager::LateUpdate() {
  const auto aircraft = _isDemoMode && !_activeTests.empty() ? _activeTests.front()->AircraftInstance() : nullptr;
  if (!aircraft) return;
  SceneObject& camera = *_demoCamera;
  // At 5 per second a frame of 0.02 s covers a tenth of the way. From 0.2 s on the share is held
  // at 1, so a slow frame cannot overshoot.
  const float share = Clamp01(Time::Delta() * demoCameraSmoothing);
  camera.SetPosition(Lerp(camera.Position(), aircraft->TransformPoint(demoCameraOffset), share));
  // Aims from the position just set, not from that of the frame before.
  camera.SetRotation(Slerp(camera.Rotation(), Quat::LookRotation(aircraft->Position() - camera.Position()), share));
}

void PIDTestManager::ReadDemoKeys() {
  if (Input::WasPressed(Key::N) || Input::WasPressed(Key::RightArrow) || Input::WasPressed(Key::Space))
    return NextDemoTest();
  if (Input::WasPressed(Key::P) || Input::WasPressed(Key::LeftArrow)) return PreviousDemoTest();
  if (Input::WasPressed(Key::Escape)) StopDemoMode();
}

void PIDTestManager::DrawOverlay() {
  FlightOverlay::WriteAtRight(FlightOverlay::MARGIN, _progressText);
  DevOverlay::Window("PID Tuning", {10, 64, 0, 0}, [this] {
    if (_isDemoMode) return DrawDemoPanel();
    if (_isRunning) DevOverlay::Label("Optimizing: " + CurrentName("?"));
    // Returns at once, since the click has changed the state that the rest of the window is drawn
    // from.
    if (DevOverlay::Button(_isRunning ? "Stop & Start Demo" : "Start Demo Mode")) return StartDemoMode();
    if (!_isRunning && DevOverlay::Button("Start Optimization")) StartOptimization();
  });
}

void PIDTestManager::DrawDemoPanel() {
  const TestConfiguration test = TESTS[_demoConfigIndex];
  DevOverlay::Label(
      fmt::format("Aircraft: {} ({}/{})", CurrentName("?"), currentAircraftIndex + 1, aircraftPrefabs.size()));
  DevOverlay::Label(
      fmt::format("Test: {} @ {}° ({}/{})", EnumName(test.axis), test.angle, _demoConfigIndex + 1, TEST_COUNT));
  std::string scores = "Best Scores:\n";
  for (const AxisTuning& axis : _axes)
    scores += fmt::format("  {}: {}", axis.title, ScoreText(axis.twiddle.bestScore, 1));
  DevOverlay::Label(scores);

  if (DevOverlay::Button("< Prev (P)")) PreviousDemoTest();
  DevOverlay::SameLine();
  if (DevOverlay::Button("Next (N) >")) NextDemoTest();
  if (DevOverlay::Button("Stop Demo (ESC)")) StopDemoMode();
  // There may be no result yet, and `front()` needs one.
  if (_testResults.empty()) return;
  const PIDTestResult& result = _testResults.front();
  DevOverlay::Label(result.settled ? fmt::format("Result: {:.1f} (Settled: True)", result.GetScore())
                                   : "Result: Failed (Settled: False)");
}

}  // namespace velkor
