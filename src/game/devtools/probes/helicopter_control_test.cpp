/*
 * Flies one helicopter prefab through seven checks in turn and gathers a pass or fail line for
 * each. A single coroutine drives the run. The first three checks work the control inputs by hand
 * with the autopilot off, and the other four give the autopilot a goal point and measure where it
 * goes. Checks spawn, wait, sample once a frame, judge, then destroy, and that order matters
 * because destroying clears the handles being measured. The result text, the pass flag, the
 * current goals and the helicopter on show are shared members, which the overlay also reads while
 * a check is running.
 */
#include "game/devtools/probes/helicopter_control_test.h"

#include "engine/base/log.h"
#include "engine/base/signal.h"
#include "engine/base/text.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/screen.h"
#include "engine/render/effects/debug_lines.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/ai/heli/helicopter_ai_controller.h"
#include "game/ai/heli/helicopter_ai_fighter.h"
#include "game/devtools/flight/museum_aircraft.h"
#include "game/devtools/flight/museum_free_camera.h"
#include "game/devtools/probes/probe_output.h"
#include "game/units/rotor/flight_controller.h"
#include "game/units/rotor/helicopter_physics.h"

namespace velkor {
namespace {

// Constructed during static initialisation, so the scene type is registered without any call from
// elsewhere in this file.
const RegisterTypes<HelicopterControlTest> registered;

// Altitude hold gains, given to every helicopter by Create so that all checks fly with the same
// tuning, whatever the prefab carries.
constexpr float HOLD_P = 5000, HOLD_D = 3000;
constexpr float SETTLE_LIFT = 0.3f, SETTLE_LIFT_TIME = 2, SETTLE_MAX_TIME = 15;
// The vertical speed must stay below the first value for longer than the second, without a break,
// before a hover counts as settled.
constexpr float SETTLE_STILL_SPEED = 0.3f, SETTLE_STILL_TIME = 1;
// The failure text in AiApproach spells this limit out as 50, so the two change together.
constexpr float AI_MIN_CLOSED = 50;        // metres
constexpr float ATTACK_PHASE1_TIME = 6;    // seconds
constexpr float ATTACK_PHASE2_TIME = 10;   // seconds
// The phase messages in AttackRunFlight write 400, 300 and 20 as plain text, so a change to these
// distances needs the same change there.
constexpr float ATTACK_APPROACH_Z = 400;   // metres
constexpr float ATTACK_REDIRECT_X = 300;   // metres
constexpr float ATTACK_MIN_PROGRESS = 20;  // metres
constexpr float ORBIT_UNJUDGED_TIME = 3;   // seconds
// Distances are in metres, the yaw in degrees and the time in seconds. The start yaw of 135 points
// both helicopters mostly away from the goal, so they have a long turn to make.
constexpr float TURN_GOAL_Z = 300, TURN_SPAWN_X = 50, TURN_YAW = 135, TURN_MAX_TIME = 25;
constexpr float TURN_ARRIVED_ANGLE = 10;  // degrees
// Two turn times closer together than this are reported as equal.
constexpr float TURN_SAME_SPEED = 0.1f;   // seconds
constexpr float CYCLE_APPROACH_Z = 100, CYCLE_DISENGAGE_DISTANCE = 200, CYCLE_MIN_PROGRESS = 30;
// Limits the printed list alone; the heading above it still gives the full count.
constexpr int MAX_LISTED_ERRORS = 10;
constexpr int FRAME_RATE = 60;

std::string_view Verdict(bool passed) { return passed ? "PASS" : "FAIL"; }

/// Degrees nose down, -180..180.
float PitchOf(const SceneObject& heli) {
  // Euler angles run from 0 to 360 here, so a nose 10 degrees up reads as 350 and becomes -10.
  // Without this, the recovery test on the absolute pitch would see 350 degrees of error.
  const float angle = heli.Rotation().EulerAngles().x;
  return angle > 180 ? angle - 360 : angle;
}

// Degrees of bank, taken from how far the right side points up: a height of 0.5 gives 30, and a
// lowered right side gives a negative angle. The clamp keeps a rounding error just past 1 from
// turning the arcsine into NaN.
float BankOf(const SceneObject& heli) { return AsinDeg(Clamp(heli.Right().y, -1, 1)); }

/// Degrees between the nose and the way to `goal`; negative when the goal lies to the left.
float YawTo(const SceneObject& heli, Vec3 goal) {
  // The size is the full angle in space, so a height difference counts too, while the sign comes
  // from the horizontal plane alone. With the nose along +z, a goal along +x gives 90 and one
  // along -x gives -90.
  const Vec3 forward = heli.Forward();
  const Vec3 direction = goal - heli.Position();
  const float lengths = forward.Length() * direction.Length();
  // A goal at the helicopter's own position has no direction. It gives 0 here instead of dividing
  // by zero, and so counts as already faced.
  const float angle = lengths < 1e-15f ? 0 : AcosDeg(Clamp(Dot(forward, direction) / lengths, -1, 1));
  return forward.z * direction.x - forward.x * direction.z < 0 ? -angle : angle;
}

// Negative means the goal was never faced, the -1 that TurnPerformance starts its times with; 0 is
// a real time and prints as 0.0s.
std::string TimeText(float time) { return time < 0 ? "DNF" : fmt::format("{:.1f}s", time); }

}  // namespace

void HelicopterControlTest::Describe(Fields& fields) {
  // The base scene's fields come first, then this scene's own limits and durations. A new tunable
  // has to be added to the list below to be described as well.
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, helicopterPrefab, spawnHeight, acroPitchInputDuration, acroDampingThreshold, acroDampingMaxTime,
                altHoldTestDuration, altHoldMaxDeviation, anglePitchInputDuration, angleRecoveryThreshold,
                angleRecoveryMaxTime, aiApproachDuration, aiTargetDistance, aiMaxAltDeviation, attackRunMaxAltDev,
                attackRunCycleApproachTime, attackRunCycleDisengageTime, orbitTestDuration, orbitRadius, orbitSpeed,
                orbitMaxAltDev);
}

void HelicopterControlTest::Start() {
  Screen::SetTargetFrameRate(FRAME_RATE);
  // Collects error lines logged by anything else during the run. Lines with this scene's own
  // prefix are left out, so its own failure messages are not listed again as captured errors.
  // Listening starts before the first spawn, so errors raised while a helicopter is created are
  // caught too.
  Listen(Log::Written(), [this](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error && line.find(LOG_PREFIX) == line.npos)
      capturedErrors.push_back(fmt::format("Error: {}", line));
  });
  helicopterPrefab = ChosenOr(helicopterPrefab);
  if (!helicopterPrefab) {
    Log::Error("{} No helicopter prefab assigned!", LOG_PREFIX);
    // Without a prefab nothing can be spawned, so the scene ends as failed and the coroutine is
    // never started.
    return Finish(false);
  }
  StartTask(Run());
}

Task<> HelicopterControlTest::Run() {
  Log::Info("{} Starting helicopter control tests...", LOG_PREFIX);
  co_await Seconds(1);
  // These three checks share one routine: a fresh helicopter, flown by hand, settled into a hover,
  // then destroyed. None of them spawns or destroys anything itself, so a new check in this list
  // must leave both to the loop.
  for (const auto check :
       {&HelicopterControlTest::AcroDamping, &HelicopterControlTest::AltitudeHold, &HelicopterControlTest::AngleMode}) {
    ControlSpawn();
    co_await HoverSettle();
    co_await (this->*check)();
    DestroyHelicopter(helicopterInstance);
    co_await Seconds(1);
  }
  // From here on each check spawns and destroys its own helicopters, because they need the
  // autopilot and different starting places.
  co_await AiApproach();
  for (const auto check : {&HelicopterControlTest::AttackRunFlight, &HelicopterControlTest::OrbitFlight,
                           &HelicopterControlTest::TurnPerformance, &HelicopterControlTest::AttackRunCycle}) {
    co_await (this->*check)();
    co_await Seconds(1);
  }
  Report();
}

// Spawns the prefab under this scene's node and looks up its parts. Any part may be null when the
// prefab lacks it, so callers test the ones they use.
HelicopterControlTest::Heli HelicopterControlTest::Create(Vec3 position, Quat rotation) {
  Heli heli;
  heli.go = Instantiate(helicopterPrefab, position, rotation, &Node());
  heli.physics = heli.go->GetComponent<HelicopterPhysics1>();
  heli.inputs = heli.go->GetComponent<FlightController>();
  heli.rb = heli.go->GetComponent<Rigidbody>();
  heli.pilot = heli.go->GetComponent<HelicopterAIController>();
  if (heli.physics) {
    // The engine is switched on directly, so a check can start without a starting procedure.
    heli.physics->engineStatus = EngineStatus::ON;
    heli.physics->altHoldP = HOLD_P;
    heli.physics->altHoldD = HOLD_D;
    // The gains are written to the fields and also into a new controller, so both agree and no
    // error built up earlier carries over. The middle gain is zero, leaving the proportional and
    // derivative terms.
    heli.physics->altHoldPID = PIDController(HOLD_P, 0, HOLD_D);
  }
  // The first camera target is added once and then replaced at each later spawn, so the camera
  // moves on to the newest helicopter instead of keeping a destroyed one. When two are spawned
  // together, it follows the second.
  if (freeCamera && freeCamera->targets.empty()) freeCamera->AddTarget(heli.go, helicopterPrefab->Name());
  if (freeCamera) freeCamera->targets.front() = heli.go;
  return heli;
}

void HelicopterControlTest::ControlSpawn() {
  helicopterInstance = Create({0, spawnHeight, 0}, Quat::IDENTITY);
  // The autopilot must be off, or it could write over the inputs that the manual checks hold.
  if (helicopterInstance.pilot) helicopterInstance.pilot->SetEnabled(false);
  if (helicopterInstance.physics) {
    // Both modes start off, so each check switches on just what it is testing.
    helicopterInstance.physics->acroMode = false;
    helicopterInstance.physics->SetAltitudeHold(false);
  }
  Log::Info("{} Helicopter spawned at y={}", LOG_PREFIX, spawnHeight);
}

HelicopterControlTest::Heli HelicopterControlTest::AutopilotSpawn(Vec3 position, Quat rotation) {
  Heli heli = Create(position, rotation);
  // The fighter component is turned off and the pilot on, so that the goal set by the check is
  // what the helicopter flies to.
  if (const auto fighter = heli.go->GetComponent<HelicopterAIFighter>()) fighter->SetEnabled(false);
  if (heli.pilot) heli.pilot->SetEnabled(true);
  return heli;
}

void HelicopterControlTest::SetGoal(const Heli& heli, Vec3 goal) {
  if (heli.pilot) heli.pilot->controllerTarget = goal;
}

// Brings the helicopter to a steady hover before a manual check, so that leftover climb or fall
// does not spoil the measurement. It returns at once when a part is missing, and leaves it to the
// check to report that.
Task<> HelicopterControlTest::HoverSettle() {
  const Heli& heli = helicopterInstance;
  if (!heli.physics || !heli.inputs || !heli.rb) co_return;
  heli.physics->SetAltitudeHold(true);
  // A short climb under altitude hold, then no lift input, so the hold has to catch the helicopter
  // and bring it to rest.
  heli.inputs->liftInput = SETTLE_LIFT;
  co_await Seconds(SETTLE_LIFT_TIME);
  heli.inputs->liftInput = 0;
  float elapsed = 0, stable = 0;
  while (elapsed < SETTLE_MAX_TIME) {
    if (std::abs(heli.rb->Velocity().y) < SETTLE_STILL_SPEED) {
      stable += Time::Delta();
      if (stable > SETTLE_STILL_TIME) break;
    } else {
      // One frame at or above the limit starts the count again, so passing through zero speed at
      // the top of a bounce is not taken for a hover.
      stable = 0;
    }
    elapsed += Time::Delta();
    co_await NextFrame();
  }
  // Hold goes off again however the loop ended, settled or out of time. AltitudeHold switches it
  // back on itself, and the other two checks run without it.
  heli.physics->SetAltitudeHold(false);
  Log::Info("{} Hover stabilized at y={:.1f}, vY={:.2f}", LOG_PREFIX, heli.go->Position().y, heli.rb->Velocity().y);
}

// Removes the object at once, before the next check can spawn in the same place, and empties the
// handles so that the overlay stops reading them. The goal markers go too. Calling it with an
// empty handle is allowed.
void HelicopterControlTest::DestroyHelicopter(Heli& heli) {
  if (heli.go) DestroyImmediate(heli.go);
  heli = {};
  _goals.clear();
}

// The flag is lowered here and never raised again, so one failed line fails the run whatever
// passes later.
void HelicopterControlTest::AddResult(bool passed, std::string line) {
  results += line + "\n";
  if (!passed) testsPassed = false;
}

Task<> HelicopterControlTest::AcroDamping() {
  Log::Info("{} === ACRO DAMPING TEST ===", LOG_PREFIX);
  _check = "Acro damping";
  const Heli& heli = helicopterInstance;
  if (!heli.physics || !heli.inputs || !heli.rb) {
    AddResult(false, "Acro Damping: FAIL (no flight model)");
    co_return;
  }
  // Acro mode stays on after the stick is released, because the check is whether the spin dies
  // down by itself in that mode.
  heli.physics->acroMode = true;
  heli.inputs->pitchInput = 1;
  co_await Seconds(acroPitchInputDuration);
  heli.inputs->pitchInput = 0;
  // Measured at the moment of release. If the spin is already below the threshold, the loop is
  // skipped and the check passes in 0.0s.
  const float start = heli.rb->AngularVelocity().Length();
  Log::Info("{} Released. Angular velocity: {:.3f}", LOG_PREFIX, start);
  float elapsed = 0, speed = start;
  while (elapsed < acroDampingMaxTime && speed >= acroDampingThreshold) {
    elapsed += Time::Delta();
    co_await NextFrame();
    speed = heli.rb->AngularVelocity().Length();
  }
  // The loop ends on slow spin or on time, so the speed is tested again here to tell which it was.
  const bool passed = speed < acroDampingThreshold;
  Log::Info("{} Acro Damping: {} - {:.3f} -> {:.3f} in {:.1f}s (limit={}s)", LOG_PREFIX, Verdict(passed), start, speed,
            elapsed, acroDampingMaxTime);
  AddResult(passed,
            fmt::format("Acro Damping: {} ({:.1f}s, {:.3f} -> {:.3f})", Verdict(passed), elapsed, start, speed));
  heli.physics->acroMode = false;
}

Task<> HelicopterControlTest::AltitudeHold() {
  Log::Info("{} === ALTITUDE HOLD TEST ===", LOG_PREFIX);
  _check = "Altitude hold";
  const Heli& heli = helicopterInstance;
  if (!heli.physics || !heli.inputs) {
    AddResult(false, "Altitude Hold: FAIL (no flight model)");
    co_return;
  }
  // The reference height is read before hold is switched on, so any jump caused by switching it on
  // counts as deviation.
  const float start = heli.go->Position().y;
  heli.physics->SetAltitudeHold(true);
  Log::Info("{} Altitude hold ON at y={:.1f}", LOG_PREFIX, start);
  // A steady forward tilt takes some of the rotor's lift away from holding height, which gives the
  // altitude hold something to correct.
  heli.inputs->pitchInput = 0.3f;
  float elapsed = 0, deviation = 0;
  while (elapsed < altHoldTestDuration) {
    // Keeps the largest error in either direction: 3 m down followed by 2 m up leaves 3.
    deviation = Max(deviation, std::abs(heli.go->Position().y - start));
    elapsed += Time::Delta();
    co_await NextFrame();
  }
  heli.inputs->pitchInput = 0;
  const bool passed = deviation < altHoldMaxDeviation;
  Log::Info("{} Altitude Hold: {} - start={:.1f}, final={:.1f}, maxDeviation={:.1f}m (limit={}m)", LOG_PREFIX,
            Verdict(passed), start, heli.go->Position().y, deviation, altHoldMaxDeviation);
  AddResult(passed, fmt::format("Altitude Hold: {} (deviation={:.1f}m, limit={}m)", Verdict(passed), deviation,
                                altHoldMaxDeviation));
  heli.physics->SetAltitudeHold(false);
}

Task<> HelicopterControlTest::AngleMode() {
  Log::Info("{} === ANGLE MODE TEST ===", LOG_PREFIX);
  _check = "Angle mode";
  const Heli& heli = helicopterInstance;
  if (!heli.physics || !heli.inputs) {
    AddResult(false, "Angle Mode: FAIL (no flight model)");
    co_return;
  }
  // With acro mode off, releasing the stick should bring the nose back to level, and the loop
  // below times that.
  heli.physics->acroMode = false;
  heli.inputs->pitchInput = 1;
  co_await Seconds(anglePitchInputDuration);
  heli.inputs->pitchInput = 0;
  const float start = PitchOf(*heli.go);
  Log::Info("{} Released at pitch={:.1f} degrees", LOG_PREFIX, start);
  float elapsed = 0, pitch = start;
  // The pitch is signed, so the absolute value treats nose up and nose down alike: with a
  // threshold of 5, both -4 and 4 count as level.
  while (elapsed < angleRecoveryMaxTime && std::abs(pitch) >= angleRecoveryThreshold) {
    elapsed += Time::Delta();
    co_await NextFrame();
    pitch = PitchOf(*heli.go);
  }
  const bool passed = std::abs(pitch) < angleRecoveryThreshold;
  Log::Info("{} Angle Mode: {} - {:.1f} -> {:.1f} degrees in {:.1f}s", LOG_PREFIX, Verdict(passed), start, pitch,
            elapsed);
  AddResult(passed, fmt::format("Angle Mode: {} ({:.1f} -> {:.1f} degrees in {:.1f}s)", Verdict(passed), start, pitch,
                                elapsed));
}

Task<> HelicopterControlTest::AiApproach() {
  Log::Info("{} === AI APPROACH TEST ===", LOG_PREFIX);
  _check = "AI approach";
  // A reference to the shared member, not a copy, so the overlay can draw a line from this
  // helicopter to its goal.
  Heli& heli = helicopterInstance;
  heli = Create({0, spawnHeight, 0}, Quat::IDENTITY);
  if (!heli.pilot || !heli.physics || !heli.inputs) {
    Log::Error("{} AI Approach: FAIL - No HelicopterAIController", LOG_PREFIX);
    AddResult(false, "AI Approach: FAIL (no AI component)");
    DestroyHelicopter(heli);
    co_return;
  }
  if (const auto fighter = heli.go->GetComponent<HelicopterAIFighter>()) fighter->SetEnabled(false);
  const Vec3 goal{0, spawnHeight, aiTargetDistance};
  heli.pilot->SetEnabled(true);
  co_await PhysicsStep();  // the autopilot takes its own place as its goal when it starts
  SetGoal(heli, goal);
  _goals = {goal};
  // Horizontal distance alone, because height is judged separately through the deviation. It reads
  // the live object, so it must not be called after the helicopter is destroyed.
  const auto distance = [&] { return HorizontalDistance(heli.go->Position(), goal); };
  const float start = distance();
  Log::Info("{} AI flying toward target at z={}, startDist={:.0f}m", LOG_PREFIX, aiTargetDistance, start);
  float elapsed = 0, deviation = 0, logTimer = 0;
  while (elapsed < aiApproachDuration) {
    deviation = Max(deviation, std::abs(heli.go->Position().y - spawnHeight));
    logTimer += Time::Delta();
    if (logTimer > 2) {
      logTimer = 0;
      Log::Info(
          "{} AI t={:.0f}s pos={} dist={:.0f} pitch={:.1f} altHoldInput={:.2f} liftInput={:.2f} currentLift={:.0f} "
          "altTarget={:.1f} weightLift={:.0f}",
          LOG_PREFIX, elapsed, ProbeOutput::VectorText(heli.go->Position()), distance(), PitchOf(*heli.go),
          heli.physics->AltHoldLiftInput(), heli.inputs->liftInput, heli.physics->currentLift,
          heli.physics->altHoldTargetAltitude, heli.physics->WeightLift());
    }
    elapsed += Time::Delta();
    co_await NextFrame();
  }
  // Positive when the helicopter came nearer: from 500 m to 420 m closes 80 and is enough, while
  // flying away gives a negative number and fails.
  const float closed = start - distance();
  const bool passed = closed > AI_MIN_CLOSED && deviation < aiMaxAltDeviation;
  Log::Info("{} AI Approach: {} - closed={:.0f}m, altDev={:.1f}m (limit={}m)", LOG_PREFIX, Verdict(passed), closed,
            deviation, aiMaxAltDeviation);
  AddResult(passed,
            fmt::format("AI Approach: {} (closed={:.0f}m, altDev={:.1f}m)", Verdict(passed), closed, deviation));
  // The two reasons are tested separately, so a flight that fails on both logs both.
  if (!passed && closed <= AI_MIN_CLOSED)
    Log::Info("{} FAIL reason: only closed {:.0f}m (need >50m)", LOG_PREFIX, closed);
  if (!passed && deviation >= aiMaxAltDeviation)
    Log::Info("{} FAIL reason: altitude deviation {:.1f}m (limit={}m)", LOG_PREFIX, deviation, aiMaxAltDeviation);
  DestroyHelicopter(heli);
}

/// The helicopter that one check flies, on autopilot; without its pilot the check fails at once.
bool HelicopterControlTest::SpawnForCheck(std::string_view check, Vec3 position) {
  helicopterInstance = AutopilotSpawn(position, Quat::IDENTITY);
  if (helicopterInstance.pilot) return true;
  // A failed spawn is recorded and cleaned up here, so the caller has nothing left to do but
  // return.
  AddResult(false, fmt::format("{}: FAIL (no AI component)", check));
  DestroyHelicopter(helicopterInstance);
  return false;
}

Task<> HelicopterControlTest::AttackRunFlight() {
  Log::Info("{} === ATTACK RUN FLIGHT TEST ===", LOG_PREFIX);
  _check = "Attack run flight";
  Heli& heli = helicopterInstance;
  if (!SpawnForCheck("Attack Run Flight", {0, spawnHeight, 0})) co_return;
  // The goal is set after this step for the same reason as in AiApproach: the autopilot replaces
  // it with its own position when it starts.
  co_await PhysicsStep();
  Vec3 goal{0, spawnHeight, ATTACK_APPROACH_Z};
  SetGoal(heli, goal);
  _goals = {goal};
  Log::Info("{} Attack Run: Phase 1 - approach to z=400", LOG_PREFIX);
  float elapsed = 0, deviation = 0;
  while (elapsed < ATTACK_PHASE1_TIME) {
    deviation = Max(deviation, std::abs(heli.go->Position().y - spawnHeight));
    elapsed += Time::Delta();
    co_await NextFrame();
  }
  const Vec3 phase1 = heli.go->Position();
  Log::Info("{} Attack Run: Phase 1 done, pos=({:.0f}, {:.0f})", LOG_PREFIX, phase1.x, phase1.z);
  // The new goal lies off to the side and back at the start line, so the helicopter has to break
  // off its approach and turn.
  goal = {ATTACK_REDIRECT_X, spawnHeight, 0};
  SetGoal(heli, goal);
  _goals = {goal};
  Log::Info("{} Attack Run: Phase 2 - redirect to x=300", LOG_PREFIX);
  // The clock is not reset between phases, so this one ends at 6 + 10 = 16 seconds. The deviation
  // also runs on and covers both phases.
  while (elapsed < ATTACK_PHASE1_TIME + ATTACK_PHASE2_TIME) {
    deviation = Max(deviation, std::abs(heli.go->Position().y - spawnHeight));
    elapsed += Time::Delta();
    co_await NextFrame();
  }
  const Vec3 phase2 = heli.go->Position();
  Log::Info("{} Attack Run: Phase 2 done, pos=({:.0f}, {:.0f})", LOG_PREFIX, phase2.x, phase2.z);

  const bool approached = phase1.z > ATTACK_MIN_PROGRESS;
  // Sideways progress is measured from where phase 1 ended: after drifting to x=5, it has to get
  // beyond x=25.
  const bool redirected = phase2.x > phase1.x + ATTACK_MIN_PROGRESS;
  const bool level = deviation < attackRunMaxAltDev;
  const bool passed = approached && redirected && level;
  Log::Info("{} Attack Run Flight: {} - p1z={:.0f}, p2x={:.0f}, altDev={:.1f}m", LOG_PREFIX, Verdict(passed), phase1.z,
            phase2.x, deviation);
  AddResult(passed, fmt::format("Attack Run Flight: {} (p1z={:.0f}, p2x={:.0f}, altDev={:.1f}m)", Verdict(passed),
                                phase1.z, phase2.x, deviation));
  if (!approached) Log::Info("{} FAIL: phase1 z={:.0f} (need >20)", LOG_PREFIX, phase1.z);
  if (!redirected) Log::Info("{} FAIL: phase2 x={:.0f} not redirecting from x={:.0f}", LOG_PREFIX, phase2.x, phase1.x);
  if (!level) Log::Info("{} FAIL: altitude deviation {:.1f}m (limit={}m)", LOG_PREFIX, deviation, attackRunMaxAltDev);
  DestroyHelicopter(heli);
}

Task<> HelicopterControlTest::OrbitFlight() {
  Log::Info("{} === ORBIT FLIGHT TEST ===", LOG_PREFIX);
  _check = "Orbit flight";
  const Vec3 center{0, spawnHeight, 0};
  Heli& heli = helicopterInstance;
  // The spawn point is the place on the circle at angle 0, so the moving goal starts out right
  // beside the helicopter.
  if (!SpawnForCheck("Orbit Flight", {orbitRadius, spawnHeight, 0})) co_return;
  co_await PhysicsStep();
  float angle = 0, deviation = 0, nearest = std::numeric_limits<float>::max(), farthest = 0, elapsed = 0;
  Log::Info("{} Orbit: circling center=(0,{:.0f},0) radius={}", LOG_PREFIX, spawnHeight, orbitRadius);
  while (elapsed < orbitTestDuration) {
    // The angle is in radians and grows with frame time, so the goal's pace around the circle does
    // not depend on the frame rate.
    angle += orbitSpeed * Time::Delta();
    const Vec3 goal = center + Vec3{std::cos(angle) * orbitRadius, 0, std::sin(angle) * orbitRadius};
    SetGoal(heli, goal);
    // The moving goal goes last, because the overlay draws its line from the helicopter to the
    // last entry.
    _goals = {center, goal};
    deviation = Max(deviation, std::abs(heli.go->Position().y - spawnHeight));
    // The opening seconds, while the helicopter is still picking up speed, are left out of the
    // distance figures. Height is judged from the start.
    if (elapsed > ORBIT_UNJUDGED_TIME) {
      const float distance = HorizontalDistance(heli.go->Position(), center);
      nearest = Min(nearest, distance);
      farthest = Max(farthest, distance);
    }
    elapsed += Time::Delta();
    co_await NextFrame();
  }
  const float variation = farthest - nearest;
  // Round means the distance to the centre varied by less than half the radius. With a radius of
  // 100, a range of 80 to 120 passes and one of 60 to 115 does not.
  const bool round = variation < orbitRadius * 0.5f;
  const bool level = deviation < orbitMaxAltDev;
  const bool passed = round && level;
  Log::Info("{} Orbit Flight: {} - dist=[{:.0f},{:.0f}] variation={:.0f}m, altDev={:.1f}m", LOG_PREFIX, Verdict(passed),
            nearest, farthest, variation, deviation);
  AddResult(passed, fmt::format("Orbit Flight: {} (dist=[{:.0f},{:.0f}], altDev={:.1f}m)", Verdict(passed), nearest,
                                farthest, deviation));
  if (!round) Log::Info("{} FAIL: orbit variation {:.0f}m (limit={:.0f}m)", LOG_PREFIX, variation, orbitRadius * 0.5f);
  if (!level) Log::Info("{} FAIL: altitude deviation {:.1f}m (limit={}m)", LOG_PREFIX, deviation, orbitMaxAltDev);
  DestroyHelicopter(heli);
}

// Turns two helicopters towards one goal at the same time, one free to choose its flying mode and
// one held to the stable mode, and compares how soon each faces it. They are local handles, so the
// overlay shows the goal marker but no line to it.
Task<> HelicopterControlTest::TurnPerformance() {
  Log::Info("{} === TURN PERFORMANCE TEST ===", LOG_PREFIX);
  _check = "Turn performance";
  const Vec3 goal{0, spawnHeight, TURN_GOAL_Z};
  const Quat turned = Quat::Euler(0, TURN_YAW, 0);
  Heli a = AutopilotSpawn({-TURN_SPAWN_X, spawnHeight, 0}, turned);
  Heli b = AutopilotSpawn({TURN_SPAWN_X, spawnHeight, 0}, turned);
  if (!a.pilot || !b.pilot) {
    AddResult(false, "Turn Performance: FAIL (no AI component)");
    DestroyHelicopter(a);
    // Both handles are cleaned up, since one of the two may have spawned properly.
    co_return DestroyHelicopter(b);
  }
  SetGoal(a, goal);
  SetGoal(b, goal);
  b.pilot->forcedStableOnly = true;
  _goals = {goal};
  co_await PhysicsStep();
  // Set again after the step, because a starting autopilot takes its own position as its goal and
  // would lose the first setting.
  SetGoal(a, goal);
  SetGoal(b, goal);
  // -1 marks a helicopter that has not yet faced the goal. The first time it does is kept, even if
  // it swings past afterwards.
  float timeA = -1, timeB = -1, elapsed = 0, logTimer = 0;
  const auto arrived = [&](const Heli& heli) { return std::abs(YawTo(*heli.go, goal)) < TURN_ARRIVED_ANGLE; };
  const auto state = [&](const Heli& heli) {
    const Ref<FlightController> controls = heli.physics ? heli.physics->inputs : Ref<FlightController>();
    return fmt::format("yaw={:.1f} yIn={:.2f} rIn={:.2f} bank={:.1f}", YawTo(*heli.go, goal),
                       controls ? controls->yawInput : 0.f, controls ? controls->rollInput : 0.f, BankOf(*heli.go));
  };
  while (elapsed < TURN_MAX_TIME) {
    if (timeA < 0 && arrived(a)) timeA = elapsed;
    if (timeB < 0 && arrived(b)) timeB = elapsed;
    logTimer += Time::Delta();
    if (logTimer > 1) {
      logTimer = 0;
      const std::string stateA = state(a);
      Log::Info("{} Turn t={:.1f}s: A {} isDyn={} | B {}", LOG_PREFIX, elapsed, stateA,
                ProbeOutput::BoolText(a.pilot->IsDynamic()), state(b));
    }
    // Stops early once both times are known; otherwise the loop runs to its time limit.
    if (timeA >= 0 && timeB >= 0) break;
    elapsed += Time::Delta();
    co_await NextFrame();
  }
  std::string comparison;
  if (timeA >= 0 && timeB >= 0) {
    // A positive lead means the unrestricted helicopter was quicker: times of 4.0 and 5.5 give
    // "Dynamic 1.5s faster", and 4.00 against 4.05 gives "same speed". The text stays empty unless
    // both arrived.
    const float lead = timeB - timeA;
    comparison = lead > TURN_SAME_SPEED    ? fmt::format("Dynamic {:.1f}s faster", lead)
                 : lead < -TURN_SAME_SPEED ? fmt::format("Stable {:.1f}s faster", -lead)
                                           : "same speed";
  }
  // Only the unrestricted helicopter decides the result; the other time is there for comparison.
  const bool passed = timeA >= 0;
  Log::Info("{} Turn Performance: {} - Dynamic={}, StableOnly={} {}", LOG_PREFIX, Verdict(passed), TimeText(timeA),
            TimeText(timeB), comparison);
  AddResult(passed, fmt::format("Turn Performance: {} (Dynamic={}, StableOnly={}, {})", Verdict(passed),
                                TimeText(timeA), TimeText(timeB), comparison));
  DestroyHelicopter(a);
  DestroyHelicopter(b);
}

Task<> HelicopterControlTest::AttackRunCycle() {
  Log::Info("{} === ATTACK RUN CYCLE TEST ===", LOG_PREFIX);
  _check = "Attack run cycle";
  Heli& heli = helicopterInstance;
  if (!SpawnForCheck("Attack Run Cycle", {0, spawnHeight, 0})) co_return;
  co_await PhysicsStep();
  // Progress is measured from the real position after the first step, not from the spawn point.
  const float startZ = heli.go->Position().z;
  Vec3 goal{0, spawnHeight, CYCLE_APPROACH_Z};
  SetGoal(heli, goal);
  _goals = {goal};
  Log::Info("{} Cycle: Phase 1 - Approach target at z=100", LOG_PREFIX);
  float elapsed = 0;
  while (elapsed < attackRunCycleApproachTime) {
    elapsed += Time::Delta();
    co_await NextFrame();
  }
  const float phase1Z = heli.go->Position().z;
  const bool approached = phase1Z > startZ + CYCLE_MIN_PROGRESS;
  Log::Info("{} Cycle: Phase 1 done at z={:.0f}", LOG_PREFIX, phase1Z);
  Vec3 ahead = heli.go->Forward().Horizontal();
  // A nose pointing straight up or down has no horizontal direction. The zero vector then puts the
  // goal at the helicopter's own place, where normalising could have divided by zero.
  ahead = ahead.Length() > 0.00001f ? ahead.Normalized() : Vec3{};
  // The goal is 200 m ahead of wherever the nose points now, brought back to spawn height so that
  // height lost in phase 1 is not carried into it.
  goal = (heli.go->Position() + ahead * CYCLE_DISENGAGE_DISTANCE).WithY(spawnHeight);
  SetGoal(heli, goal);
  _goals = {goal};
  Log::Info("{} Cycle: Phase 2 - Disengage forward to z={:.0f}", LOG_PREFIX, goal.z);
  const float phase2Start = elapsed;
  // Keeps the farthest point rather than the last one, so turning back after the disengage does
  // not undo it. Ending phase 1 at z=90 means it has to get beyond z=120.
  float farthestZ = phase1Z;
  while (elapsed < phase2Start + attackRunCycleDisengageTime) {
    farthestZ = Max(farthestZ, heli.go->Position().z);
    elapsed += Time::Delta();
    co_await NextFrame();
  }
  Log::Info("{} Cycle: Phase 2 done, maxZ={:.0f}", LOG_PREFIX, farthestZ);
  const bool disengaged = farthestZ > phase1Z + CYCLE_MIN_PROGRESS;
  const bool passed = approached && disengaged;
  Log::Info("{} Attack Run Cycle: {} - approach z={:.0f} (need >{:.0f}), disengage maxZ={:.0f} (need >{:.0f})",
            LOG_PREFIX, Verdict(passed), phase1Z, startZ + CYCLE_MIN_PROGRESS, farthestZ, phase1Z + CYCLE_MIN_PROGRESS);
  AddResult(passed, fmt::format("Attack Run Cycle: {} (approach={}, disengage={})", Verdict(passed),
                                ProbeOutput::BoolText(approached), ProbeOutput::BoolText(disengaged)));
  if (!approached)
    Log::Info("{} FAIL: approach z={:.0f} (need >{:.0f})", LOG_PREFIX, phase1Z, startZ + CYCLE_MIN_PROGRESS);
  if (!disengaged)
    Log::Info("{} FAIL: disengage maxZ={:.0f} (need >{:.0f})", LOG_PREFIX, farthestZ, phase1Z + CYCLE_MIN_PROGRESS);
  DestroyHelicopter(heli);
}

// Prints all the gathered lines and ends the scene. It runs last, after every check has added its
// line.
void HelicopterControlTest::Report() {
  _check = "done";
  Log::Info("{} ==================", LOG_PREFIX);
  Log::Info("{} RESULTS:", LOG_PREFIX);
  for (const std::string_view line : Split(results, '\n')) {
    // Each result ends in a newline, so the split can leave an empty last piece, which is skipped.
    if (const std::string_view trimmed = Trim(line); !trimmed.empty()) Log::Info("{} {}", LOG_PREFIX, trimmed);
  }
  if (!capturedErrors.empty()) {
    Log::Info("{} ERRORS ({}):", LOG_PREFIX, capturedErrors.size());
    for (std::size_t index = 0; index < capturedErrors.size() && index < MAX_LISTED_ERRORS; ++index)
      Log::Info("{} ERROR: {}", LOG_PREFIX, capturedErrors[index]);
  }
  Log::Info("{} HELICOPTER CONTROL TEST: {}", LOG_PREFIX, Passed() ? "ALL PASS" : "SOME FAILED");
  Finish(Passed());
}

void HelicopterControlTest::DrawOverlay() {
  // A 30 m upright line marks each goal, so that it can be seen from a distance.
  for (const Vec3 goal : _goals) DebugLines::Draw(goal, goal + Vec3::UP * 30, Color::YELLOW);
  if (helicopterInstance.go && !_goals.empty())
    DebugLines::Draw(helicopterInstance.go->Position(), _goals.back(), Color::GREEN);
  DevOverlay::Window("Helicopter control test", {10, 64, 0, 0}, [&] {
    DevOverlay::Label(fmt::format("{}\nCheck: {}\n{}", helicopterPrefab ? helicopterPrefab->Name() : "none", _check,
                                  results.empty() ? "" : Trim(results)));
  });
}

}  // namespace velkor
