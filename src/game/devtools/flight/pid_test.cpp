/*
 * Flies one aircraft at a fixed point and condenses its error on one axis into a result with a
 * score. StartTest places the target and spawns the plane with the given gains; Update then adds
 * up errors while measuring is on, until the plane arrives or time runs out. CompleteTest stops
 * the run, averages the sums over the elapsed time and passes the result to the callback.
 */
#include "game/devtools/flight/pid_test.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/ai/flight/pid_configuration_asset.h"

namespace velkor {
namespace {

const RegisterTypes<PIDTest> registered;

constexpr float START_SPEED = 220;       // m/s
constexpr float TARGET_DISTANCE = 2000;  // metres
constexpr float ARRIVAL_DISTANCE = 50;   // metres
constexpr float ROLL_TEST_CLIMB = 30;    // degrees

// The roll test puts its target 30 degrees up, the same climb at which StartTest points the banked
// aircraft. The nose is then on the target from the start, and what remains to correct is the
// bank.
Quat TowardTarget(TestConfiguration test) {
  if (test.axis == TestAxis::Yaw) return Quat::Euler(0, test.angle, 0);
  return Quat::Euler(test.axis == TestAxis::Pitch ? -test.angle : -ROLL_TEST_CLIMB, 0, 0);
}

}  // namespace

float PIDTestResult::GetScore() const {
  // Settling after 4 s with an RMS error of 1 and a largest error of -6 gives 1000 / (4 + 2 + 3 +
  // 1) = 100. The final 1 keeps the divisor above zero.
  return settled ? 1000 / (timeToSettle + 2 * rmsError + 0.5f * std::abs(maxOvershoot) + 1)
                 : PIDConfigurationAsset::UNSCORED;
}

void PIDTest::StartTest(Ref<SceneObject> aircraftPrefab, TestConfiguration test, Ref<PIDConfigurationAsset> gains) {
  if (_isRunning || !aircraftPrefab->GetComponent<FlightAIController>()) return;
  _test = test;
  _metrics = {};
  _target = Position() + TowardTarget(test).Forward() * TARGET_DISTANCE;
  const Quat attitude = test.axis == TestAxis::Roll ? Quat::Euler(-ROLL_TEST_CLIMB, 0, test.angle) : Quat::IDENTITY;
  _plane = MuseumAircraft::Spawn(
      aircraftPrefab, Node(),
      {.pose = {Position(), attitude}, .speed = START_SPEED, .trail = {.seconds = 0}, .gains = gains});
  _plane.HoldStable();
  _plane.controller->controllerTarget = _target;
  _isRunning = true;
}

// From where the autopilot steers, the gun's muzzle: seen from anywhere else, a near target is never dead ahead.
float PIDTest::GetCurrentError() const {
  if (!_plane.controller) return 0;
  const SceneObject& base = _plane.controller->BaseTransform();
  const Vec3 local = base.InverseTransformDirection(_target - base.Position());
  switch (_test.axis) {
    case TestAxis::Pitch: return Atan2Deg(local.y, local.z);
    case TestAxis::Yaw: return Atan2Deg(local.x, local.z);
    case TestAxis::Roll: break;
  }
  return -SignedRollOf(base.Rotation());
}

void PIDTest::Update() {
  if (!_isRunning || !measuring) return;
  _metrics.elapsedTime += Time::Delta();
  // Arrival counts as settled whatever the error has been; running out of time counts just if the
  // error once held within tolerance.
  if (_plane.go && Distance(_plane.go->Position(), _target) < ARRIVAL_DISTANCE) return CompleteTest(true);
  Record(GetCurrentError());
  if (_metrics.elapsedTime >= testDuration) CompleteTest(_metrics.hasSettled);
}

void PIDTest::Record(float error) {
  Metrics& m = _metrics;
  m.cumulativeError += std::abs(error) * Time::Delta();
  m.cumulativeSquaredError += Square(error) * Time::Delta();
  // Compared by size but stored with its sign, so the result tells which way the largest error
  // went.
  if (std::abs(error) > std::abs(m.maxOvershoot)) m.maxOvershoot = error;
  // Leaving the tolerance ends the current streak but not what was noted before. Inside from 3 s
  // to 4 s and again from 6 s, a flight has settled at 8 s, with 3 s as its first settling time.
  if (std::abs(error) > settlingTolerance) return m.settlingStartTime.reset();
  if (!m.settlingStartTime) m.settlingStartTime = m.elapsedTime;
  if (!m.timeToFirstSettle) m.timeToFirstSettle = m.elapsedTime;
  m.hasSettled |= m.elapsedTime - *m.settlingStartTime >= settlingTime;
}

void PIDTest::CompleteTest(bool settled) {
  _isRunning = false;
  const Metrics& m = _metrics;
  // At least one fixed step, so that a test which ends with no time on the clock does not divide
  // by zero.
  const float seconds = Max(m.elapsedTime, Time::FIXED_DELTA);
  // One that arrives without having settled is charged its whole flight.
  const float timeToSettle = m.hasSettled ? *m.timeToFirstSettle : m.elapsedTime;
  const PIDTestResult result{.test = _test,
                             .settled = settled,
                             .testDuration = m.elapsedTime,
                             .averageError = m.cumulativeError / seconds,
                             .rmsError = std::sqrt(m.cumulativeSquaredError / seconds),
                             .maxOvershoot = m.maxOvershoot,
                             .timeToSettle = settled ? timeToSettle : -1,
                             .finalError = GetCurrentError()};
  if (_plane.go) _plane.go->SetActive(false);
  // Called last, when the run is already marked as over and the aircraft is inactive.
  if (onTestComplete) onTestComplete(result);
}

}  // namespace velkor
