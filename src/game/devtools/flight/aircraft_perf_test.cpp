/*
 * Runs a fixed sequence of flight measurements as one coroutine and logs the results as a table.
 * Start spawns the aircraft in two rows, one for each flight model, and Measure then awaits the
 * phases in turn. Each phase resets the shared clock through Enter, steers the aircraft on each
 * physics step and leaves its figures in their TestAircraft. The order matters: the speed found in
 * the top-speed phase sets the starting speed of the deceleration and limits that of the turn.
 */
#include "game/devtools/flight/aircraft_perf_test.h"

#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/devtools/flight/flight_overlay.h"
#include "game/devtools/flight/museum_free_camera.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/airplane.h"

namespace velkor {
namespace {

const RegisterTypes<AircraftPerfTest> registered;

using TestAircraft = AircraftPerfTest::TestAircraft;

// Metres.
constexpr float SPAWN_Y = 1000;
constexpr float SPACING_X = 500;
constexpr float ROW_SPACING_Z = 1000;
constexpr float DECEL_ROW_Z = 3000, TURN_ROW_Z = 6000;
constexpr float LEVEL_AIM_DISTANCE = 10000, TURN_AIM_DISTANCE = 5000;

// Metres a second.
constexpr float START_SPEED = 80;
constexpr float TURN_TEST_SPEED = 150;
// Must ascend: Accelerate stops at the first bracket not yet reached, so a lower one behind it
// would be recorded late.
constexpr float SPEED_BRACKETS[] = {100, 200, 300, 400};

constexpr float DECEL_SHARES[] = {0.75f, 0.5f, 0.25f};

// Seconds.
constexpr float FIRST_PAUSE = 2, PAUSE = 3;
constexpr float ACCEL_LIMIT = 120, TOP_SPEED_TIME = 60, DECEL_LIMIT = 60, TURN_TIME = 30;
constexpr float TURN_LOG_INTERVAL = 10;

// Times are stored in milestone order, so an index past the end is a milestone that was not
// reached.
std::string TimeCell(std::span<const float> times, std::size_t index) {
  return index < times.size() ? fmt::format(" {:5.2f}s |", times[index]) : "    -  |";
}

}  // namespace

float TestAircraft::TheoreticalSpeed() const { return arcade ? arcade->power : plane.aircraft->maxSpeed; }

void TestAircraft::PlaceInRow(float z, float speed) const {
  plane.Reset({plane.setup.pose.position + Vec3::FORWARD * z}, speed);
  EnableLevelFlight();
}

void TestAircraft::EnableLevelFlight() const {
  if (arcade || !plane.controller) return;
  plane.HoldStable();
  plane.controller->controllerTarget = plane.go->GetPose() * (Vec3::FORWARD * LEVEL_AIM_DISTANCE);
}

void TestAircraft::FlyLevel(float throttle) const {
  SetThrottle(throttle);
  if (arcade) {
    arcade->pitchYawInput = {};
    arcade->rollInput = 0;
  } else if (plane.controller) {
    // Aims 10 km ahead along the level part of the nose direction, at the spawn height, and is
    // renewed on each step. An aircraft that has sunk to 950 m thus gets a target 50 m above it, a
    // climb of about 0.3 degrees.
    const Vec3 ahead = plane.go->Forward().Horizontal().Normalized() * LEVEL_AIM_DISTANCE;
    plane.controller->controllerTarget = (plane.go->Position() + ahead).WithY(SPAWN_Y);
  }
}

void TestAircraft::SetThrottle(float throttle) const {
  if (arcade) arcade->throttleInput = throttle;
  // An arcade aircraft passes only a zero on to kel; any other setting goes to throttleInput
  // alone. The exact comparison works because the phases pass the literals 0 and 1.
  if (!arcade || throttle == 0) plane.kel->SetThrottle(throttle);
}

void TestAircraft::SetAirBrake(bool open) const {
  if (!arcade) plane.aircraft->SetBrake(open);
}

bool TestAircraft::Accelerate(float elapsed) {
  FlyLevel(1);
  // The count of recorded times is also the index of the next bracket, so the loop resumes where
  // the last step left off and can pass several brackets at once.
  for (std::size_t next = accelBracketTime.size(); next < std::size(SPEED_BRACKETS); ++next) {
    if (plane.Speed() < SPEED_BRACKETS[next]) return false;
    accelBracketTime.push_back(elapsed);
    // A bracket already exceeded when the phase begins is stored as 0 s, which keeps the indices
    // aligned, but it is not logged as a measurement.
    if (elapsed == 0) continue;
    Log::Info("[PERF] {}: {:.0f}→{:.0f}m/s in {:.1f}s", plane.go->Name(),
              next > 0 ? SPEED_BRACKETS[next - 1] : startSpeed, SPEED_BRACKETS[next], elapsed);
  }
  return true;
}

bool TestAircraft::Decelerate(float elapsed) {
  FlyLevel(0);
  for (std::size_t next = decelBracketTime.size(); next < std::size(DECEL_SHARES); ++next) {
    // Relative to this aircraft's own starting speed: from 200 m/s the milestones are 150, 100 and
    // 50.
    const float milestone = startSpeed * DECEL_SHARES[next];
    if (plane.Speed() > milestone) return false;
    decelBracketTime.push_back(elapsed);
    Log::Info("[PERF] {}: decel {:.0f}→{:.0f}m/s in {:.1f}s", plane.go->Name(),
              startSpeed * (next > 0 ? DECEL_SHARES[next - 1] : 1), milestone, elapsed);
  }
  return true;
}

void TestAircraft::BeginTurn() {
  // Slow aircraft turn at their own top speed: one that reached 120 m/s is tested at 120, one that
  // reached 300 at 150. Without a result the reference speed is used.
  turnTestSpeed = maxSpeedResult > 0 ? Min(maxSpeedResult, TURN_TEST_SPEED) : TURN_TEST_SPEED;
  plane.rb->SetVelocity(plane.go->Forward() * turnTestSpeed);
  plane.rb->SetAngularVelocity({});
  lastHeading = HeadingOf(plane.rb->Velocity());
  if (arcade || !plane.controller) return;
  plane.controller->state = LowLevelState::Dynamic;
  plane.controller->urgent = true;
}

void TestAircraft::Turn() {
  SetThrottle(1);
  // The speed is forced back to the test value on every step, so the turn rate is measured at
  // constant speed and does not change because the aircraft slows down in the turn.
  const Vec3 velocity = plane.rb->Velocity().Normalized() * turnTestSpeed;
  plane.rb->SetVelocity(velocity);
  if (arcade) {
    arcade->pitchYawInput.x = 1;
  } else if (plane.controller) {
    // Square to the current flight path and recomputed on each step, so the target moves round
    // with the aircraft and the turn does not end.
    const Vec3 left = Cross(velocity.Horizontal().Normalized(), Vec3::UP);
    plane.controller->controllerTarget = (plane.go->Position() + left * TURN_AIM_DISTANCE).WithY(SPAWN_Y);
  }
  turnSpeedSum += velocity.Length();
  ++turnSpeedSamples;
  const float heading = HeadingOf(velocity);
  // Sums the size of each step's change, so turning beyond a full circle counts in full: 450
  // degrees in 30 s gives 15 a second. Swings back and forth add up as well.
  turnAccumDeg += std::abs(DeltaAngle(std::exchange(lastHeading, heading), heading));
}

void TestAircraft::LogTurn(float elapsed) const {
  Log::Info(
      "[PERF-DBG] {} t={:.0f}s bank={:.1f}° spd={:.0f}m/s dps={:.1f}°/s alt={:.0f}m{}", plane.go->Name(), elapsed,
      SignedRollOf(plane.go->Rotation()), plane.Speed(), elapsed > 0.1f ? turnAccumDeg / elapsed : 0,
      plane.go->Position().y,
      arcade ? fmt::format(" yaw={:.4f} pitch={:.4f} roll={:.2f}", arcade->yaw, arcade->pitch, arcade->roll) : "");
}

std::string TestAircraft::ResultRow() const {
  std::string row = fmt::format("{:<15} | {:<10} |", configName, ModeName());
  for (std::size_t i = 0; i < std::size(SPEED_BRACKETS); ++i) {
    // Brackets above the measured top speed show a dash even if a time was recorded during
    // acceleration. With a result of 250 m/s, 300 and 400 are blanked.
    row += TimeCell(SPEED_BRACKETS[i] <= maxSpeedResult ? accelBracketTime : std::span<const float>(), i);
  }
  row += fmt::format(" {:7.1f}m/s |", maxSpeedResult);
  for (std::size_t i = 0; i < std::size(DECEL_SHARES); ++i) row += TimeCell(decelBracketTime, i);

  const float rate = turnAccumDeg / TURN_TIME;
  const float speed = turnSpeedSum / Max(turnSpeedSamples, 1);
  // The radius is speed over angular rate in radians: 150 m/s at 15 degrees a second is 150 /
  // 0.262, about 573 m. Rates near zero get 99999 in place of a division by almost nothing.
  return row + fmt::format(" {:5.0f}m/s | {:7.1f}°/s  | {:7.0f}m", speed, rate,
                           rate > 0.1f ? speed / (rate * DEG_TO_RAD) : 99999);
}

void AircraftPerfTest::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, prefabHeavyBomber, prefabSluggish, prefabAgile, prefabSuperAgile, prefabVectorThrust);
}

void AircraftPerfTest::Start() {
  const std::pair<std::string_view, Ref<SceneObject>> configs[] = {{"HeavyBomber", prefabHeavyBomber},
                                                                   {"Sluggish", prefabSluggish},
                                                                   {"Agile", ChosenOr(prefabAgile)},
                                                                   {"SuperAgile", prefabSuperAgile},
                                                                   {"VectorThrust", prefabVectorThrust}};
  for (const bool arcade : {false, true}) {
    Vec3 place{0, SPAWN_Y, arcade ? ROW_SPACING_Z : 0};
    for (const auto& [name, prefab] : configs) {
      if (prefab && prefab->GetComponent<Aircraft>() && prefab->GetComponent<Airplane>()) {
        SpawnAircraft(prefab, place, name, arcade);
      } else if (!arcade) {
        Log::Error("[PERF] Missing prefab for {}", name);
      }
      // Moves on for a skipped configuration too, so both models of one class share a column.
      place.x += SPACING_X;
    }
  }
  StartTask(Measure());
}

void AircraftPerfTest::SpawnAircraft(Ref<SceneObject> prefab, Vec3 position, std::string_view configName, bool arcade) {
  const TrailLook trail{.color = arcade ? Color{0, 1, 1, 0.8f} : Color{1, 1, 0, 0.8f}, .seconds = 20};
  TestAircraft test{MuseumAircraft::Spawn(prefab, Node(), {.pose = {position}, .speed = START_SPEED, .trail = trail}),
                    configName};
  if (arcade) {
    test.plane.kel->SetAirCraftControllerType(AircraftControllerType::Arcade);
    // ModeName and the flight helpers branch on this pointer, so it must be set before the name is
    // built below.
    test.arcade = test.plane.kel->airplane;
    test.arcade->playerCanControlNow = true;
  }
  test.plane.go->SetName(fmt::format("{}_{}", configName, test.ModeName()));
  if (freeCamera) freeCamera->AddTarget(test.plane.go, test.plane.go->Name());
  testAircraft.push_back(std::move(test));
}

void AircraftPerfTest::Enter(TestPhase phase) {
  _phase = phase;
  _phaseStartTime = Time::Now();
}

float AircraftPerfTest::Elapsed() const { return Time::Now() - _phaseStartTime; }

Task<> AircraftPerfTest::Measure() {
  co_await Seconds(FIRST_PAUSE);
  co_await MeasureAcceleration();
  co_await MeasureTopSpeed();
  Enter(TestPhase::Idle);
  co_await Seconds(PAUSE);
  co_await MeasureDeceleration();
  for (const TestAircraft& test : testAircraft) test.PlaceInRow(TURN_ROW_Z, TURN_TEST_SPEED);
  Enter(TestPhase::Idle);
  co_await Seconds(PAUSE);
  co_await MeasureTurn();

  Log::Info("[PERF] === RESULTS ===");
  Log::Info(
      "[PERF] Config           | Mode       | 80-100 | 100-200 | 200-300 | 300-400 | MaxSpeed   | 100-75% | 75-50% | "
      "50-25% | TurnSpd  | TurnRate   | TurnRadius");
  for (const TestAircraft& test : testAircraft) Log::Info("[PERF] {}", test.ResultRow());
  Enter(TestPhase::Done);
  Log::Info("[PERF] === TEST COMPLETE ===");
  Finish();
}

Task<> AircraftPerfTest::MeasureAcceleration() {
  Enter(TestPhase::Acceleration);
  Log::Info("[PERF] === Phase 1: Acceleration Test (speed brackets: 100/200/300/400 m/s) ===");
  for (TestAircraft& test : testAircraft) {
    test.EnableLevelFlight();
    test.startSpeed = test.plane.Speed();
  }
  const auto step = [this](TestAircraft& test) { return test.Accelerate(Elapsed()); };
  // count_if calls step on every aircraft, where all_of would stop at the first unfinished one and
  // leave the rest unsteered. Finished aircraft are steered too while the others catch up or the
  // time limit runs out.
  while (std::ranges::count_if(testAircraft, step) < std::ssize(testAircraft) && Elapsed() <= ACCEL_LIMIT) {
    co_await PhysicsStep();
  }
  for (const TestAircraft& test : testAircraft) {
    if (const std::size_t next = test.accelBracketTime.size(); next < std::size(SPEED_BRACKETS)) {
      Log::Info("[PERF] {}: stuck at {:.0f}m/s (next bracket: {:.0f}m/s)", test.plane.go->Name(), test.plane.Speed(),
                SPEED_BRACKETS[next]);
    }
  }
}

Task<> AircraftPerfTest::MeasureTopSpeed() {
  Enter(TestPhase::MaxSpeed);
  Log::Info("[PERF] === Phase 2: Max Speed Test (60s level flight, full throttle) ===");
  for (const TestAircraft& test : testAircraft) test.PlaceInRow(0, START_SPEED);
  while (Elapsed() < TOP_SPEED_TIME) {
    for (const TestAircraft& test : testAircraft) test.FlyLevel(1);
    co_await PhysicsStep();
  }
  for (TestAircraft& test : testAircraft) {
    // The speed at the end of the 60 s counts, not the peak on the way.
    test.maxSpeedResult = test.plane.Speed();
    const float theory = test.TheoreticalSpeed();
    Log::Info("[PERF] {}: maxSpeed={:.1f}m/s (theoretical={:.0f}, {:.0f}%)", test.plane.go->Name(), test.maxSpeedResult,
              theory, theory > 0 ? 100 * test.maxSpeedResult / theory : 0);
  }
}

Task<> AircraftPerfTest::MeasureDeceleration() {
  Enter(TestPhase::Deceleration);
  Log::Info("[PERF] === Phase 2.5: Deceleration Test (from maxSpeed, airbrake+throttle0, brackets: 75%/50%/25%) ===");
  for (TestAircraft& test : testAircraft) {
    // A result below 50 m/s would leave little speed to brake from, so such an aircraft starts at
    // 200.
    test.startSpeed = test.maxSpeedResult < 50 ? 200 : test.maxSpeedResult;
    test.PlaceInRow(DECEL_ROW_Z, test.startSpeed);
    test.SetAirBrake(true);
  }
  const auto step = [this](TestAircraft& test) {
    // One that has stalled is held up, or it would be a wreck before its turn.
    if (test.plane.go->Position().y < SPAWN_Y / 2) test.plane.rb->SetPosition(test.plane.go->Position().WithY(SPAWN_Y));
    return test.Decelerate(Elapsed());
  };
  while (std::ranges::count_if(testAircraft, step) < std::ssize(testAircraft) && Elapsed() <= DECEL_LIMIT) {
    co_await PhysicsStep();
  }
  for (const TestAircraft& test : testAircraft) {
    // Closed for every aircraft, finished or not, so that the brake does not carry over into the
    // turn test.
    test.SetAirBrake(false);
    if (const std::size_t next = test.decelBracketTime.size(); next < std::size(DECEL_SHARES)) {
      Log::Info("[PERF] {}: decel stopped at {:.0f}m/s (next: {:.0f}m/s)", test.plane.go->Name(), test.plane.Speed(),
                test.startSpeed * DECEL_SHARES[next]);
    }
  }
}

Task<> AircraftPerfTest::MeasureTurn() {
  Enter(TestPhase::TurnRate);
  Log::Info("[PERF] === Phase 3: Turn Rate Test (reference speed={}m/s, 30s) ===", TURN_TEST_SPEED);
  for (TestAircraft& test : testAircraft) test.BeginTurn();
  // The first round logs at once, before any Turn, as a baseline. The others log at 10, 20 and 30
  // s, and the last of them ends the phase.
  for (float nextLog = 0; nextLog <= TURN_TIME; nextLog += TURN_LOG_INTERVAL) {
    while (Elapsed() < nextLog) {
      for (TestAircraft& test : testAircraft) test.Turn();
      co_await PhysicsStep();
    }
    for (const TestAircraft& test : testAircraft) test.LogTurn(Elapsed());
  }
}

void AircraftPerfTest::DrawOverlay() {
  std::string text = fmt::format("Phase: {}  Time: {:.1f}s\nArrow Keys: switch camera\n", EnumName(_phase), Elapsed());
  for (const TestAircraft& test : testAircraft) {
    if (!test.plane.go) continue;
    text += fmt::format("\n{}: {:.0f}/{:.0f}m/s  Alt:{:.0f}m", test.plane.go->Name(), test.plane.Speed(),
                        test.TheoreticalSpeed(), test.plane.go->Position().y);
    if (_phase == TestPhase::TurnRate)
      text += fmt::format("  Turn:{:.1f}°/s", Elapsed() > 0.1f ? test.turnAccumDeg / Elapsed() : 0);
  }
  FlightOverlay::Write(FlightOverlay::BELOW_CAMERA_HELP, text);
}

}  // namespace velkor
