/*
 * Works an aircraft's controls through timed phases: reach the entry conditions, dip, pull up
 * hard, and recover. `Start` must come first, as it supplies the aircraft; each `Execute` then
 * measures the angle of attack and runs the current phase, which decides when to move on. The
 * entry position and direction saved at the end of the preparation guide the recovery. Every phase
 * has a time limit, so the manoeuvre cannot hang in one.
 */
#include "game/ai/flight/cobra_maneuver.h"

#include "engine/scene/clock.h"
#include "game/core/runtime/floating_origin.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"

namespace velkor {
namespace {

constexpr float TARGET_ENTRY_SPEED = 168;  // m/s
constexpr float SPEED_TOLERANCE = 5;
constexpr float PREPARE_MAX_DURATION = 25;  // seconds
constexpr float PREPARE_ALT_MIN = 3000;     // metres
constexpr float PREPARE_ALT_MAX = 4000;
constexpr float PREPARE_SLOPE = 0.25f;   // of the nose, on the way into that band
constexpr float LEVEL_THRESHOLD = 0.1f;  // of nose and wings

constexpr float NOSE_DROP_PITCH = 0.7f;
constexpr float NOSE_DROP_DURATION = 1.3f;  // seconds

constexpr float PULL_MAX_DURATION = 5;  // seconds
constexpr float PULL_HANG_DURATION = 3;
constexpr float PULL_EASED_STICK = 0.3f;
constexpr float PULL_AOA_THRESHOLD = 70;  // degrees: it hangs from here on
constexpr float PULL_FULL_AOA = 100;      // once past this,
constexpr float PULL_FALLEN_AOA = 80;     // it is over on falling below this
constexpr float PULL_EASE_AOA = 110;
constexpr float PULL_RELEASE_AOA = 130;

constexpr float RECOVERY_MAX_DURATION = 4;      // seconds
constexpr float RECOVERY_AOA_THRESHOLD = 8;     // degrees
constexpr float RECOVERY_LINE_ANGLE = 15;       // degrees
constexpr float RECOVERY_SPEED = 80;            // m/s
constexpr float RECOVERY_GOAL_DISTANCE = 2500;  // metres
constexpr float RECOVERY_ALT_BIAS = -50;

constexpr float PITCH_P = 2;
constexpr float ROLL_P = 2;
constexpr float RECOVERY_PITCH_P = 2.5f;
constexpr float RECOVERY_PITCH_D = 3;
constexpr float RECOVERY_YAW_P = 1.0f / 45;
constexpr float HALF_STICK = 0.5f;
constexpr float FIRM_ROLL = 0.8f;
constexpr float GENTLE_ROLL = 0.6f;

}  // namespace

// Clearing everything matters on reuse: the old peak angle or hang deadline would end the next
// pull at once.
void CobraManeuver::Start(Ref<AircraftKel> aircraft) {
  *this = {};
  _aircraft = aircraft;
  TransitionTo(CobraPhase::Prepare);
}

void CobraManeuver::TransitionTo(CobraPhase phase) {
  _phase = phase;
  _phaseStartTime = Time::Now();
}

float CobraManeuver::PhaseTime() const { return Time::Now() - _phaseStartTime; }

void CobraManeuver::Execute() {
  const Vec3 velocity = _aircraft->Velocity();
  // At almost no speed the flight path has no useful direction, so the angle counts as zero.
  _currentAOA = velocity.Length() < 0.5f ? 0 : Angle(_aircraft->Forward(), velocity);
  _peakAOA = Max(_peakAOA, _currentAOA);
  switch (_phase) {
    case CobraPhase::Prepare: return Prepare();
    case CobraPhase::NoseDrop: return DropNose();
    case CobraPhase::CobraPull: return Pull();
    case CobraPhase::Recovery: return Recover();
    case CobraPhase::Done: return;
  }
}

void CobraManeuver::Prepare() {
  const Vec3 forward = _aircraft->Forward();
  const float altitude = FloatingOrigin::AbsoluteY(_aircraft->Position().y);
  // Compared with the vertical part of the nose vector; 0.25 is a climb of about 14 degrees.
  const float slope = altitude < PREPARE_ALT_MIN ? PREPARE_SLOPE : altitude > PREPARE_ALT_MAX ? -PREPARE_SLOPE : 0;
  const float excessSpeed = _aircraft->Velocity().Length() - TARGET_ENTRY_SPEED;
  const bool givesUp = PhaseTime() > PREPARE_MAX_DURATION;
  // On giving up, this frame's call must release the brake, because `Done` no longer touches the
  // controls.
  const bool slows = slope == 0 && excessSpeed > SPEED_TOLERANCE && !givesUp;
  // Positive pitch lowers the nose. Level at 2500 m, the command is 2 * (0 - 0.25) = -0.5, which
  // raises it.
  Fly(Clamp(PITCH_P * (forward.y - slope), -HALF_STICK, HALF_STICK), 0, FIRM_ROLL, slows ? 0 : 1, slows);

  const bool level = std::abs(forward.y) < LEVEL_THRESHOLD && std::abs(_aircraft->Right().y) < LEVEL_THRESHOLD;
  // Height, speed (163 to 173 m/s) and attitude must all fit in the same frame. This is tested
  // before the time limit, so a late success still counts.
  if (slope == 0 && std::abs(excessSpeed) <= SPEED_TOLERANCE && level) {
    _initialPosition = _aircraft->Position();
    _initialForward = forward;
    TransitionTo(CobraPhase::NoseDrop);
  } else if (givesUp) {
    TransitionTo(CobraPhase::Done);
  }
}

void CobraManeuver::DropNose() {
  Fly(NOSE_DROP_PITCH, 0, GENTLE_ROLL);
  if (PhaseTime() < NOSE_DROP_DURATION) return;
  _aircraft->SetCobraMode(true);
  TransitionTo(CobraPhase::CobraPull);
}

void CobraManeuver::Pull() {
  // Full stick up to 110 degrees, a light pull up to 130, and none beyond, so that the nose does
  // not swing on over.
  Fly(_currentAOA > PULL_RELEASE_AOA ? 0 : _currentAOA > PULL_EASE_AOA ? -PULL_EASED_STICK : -1, 0, GENTLE_ROLL);
  // The minimum keeps the first deadline: 70 degrees reached at second 1 ends the hang at second
  // 4, however often this runs later.
  if (_currentAOA >= PULL_AOA_THRESHOLD) _hangEndTime = Min(_hangEndTime, Time::Now() + PULL_HANG_DURATION);
  // The peak requirement tells falling back from still rising: 75 degrees after a peak of 105 ends
  // the pull, but after a peak of 90 it does not.
  const bool fellBack = _peakAOA >= PULL_FULL_AOA && _currentAOA < PULL_FALLEN_AOA;
  if (fellBack || PhaseTime() >= PULL_MAX_DURATION || Time::Now() >= _hangEndTime) TransitionTo(CobraPhase::Recovery);
}

void CobraManeuver::Recover() {
  const Vec3 forward = _aircraft->Forward();
  const Vec3 goal = _initialPosition + _initialForward * RECOVERY_GOAL_DISTANCE + Vec3::UP * RECOVERY_ALT_BIAS;
  const Vec3 toGoal = (goal - _aircraft->Position()).Normalized();

  // The nose is aimed at the goal while the wing is stalled, and at the horizon once it flies.
  const float error = forward.y - toGoal.y * InverseLerp(10, 30, _currentAOA);
  // The second term opposes the pitch rate, so the nose settles instead of swinging past. At an
  // angle of attack of 20 degrees the goal's slope counts half.
  const float pitch =
      RECOVERY_PITCH_P * error - RECOVERY_PITCH_D * Dot(_aircraft->AngularVelocity(), _aircraft->Right());
  // With the nose more than about 44 degrees from the horizon its level heading is unreliable, so
  // the rudder stays centred. Otherwise half stick is reached at 22.5 degrees.
  const float yaw = std::abs(forward.y) < 0.7f ? SignedAngle(forward.Horizontal(), toGoal.Horizontal(), Vec3::UP) : 0;
  Fly(Clamp(pitch, -1, 1), Clamp(RECOVERY_YAW_P * yaw, -HALF_STICK, HALF_STICK), FIRM_ROLL);
  _aircraft->throttleDelta = 1;

  // Pointing along the old line is not enough; the aircraft must also have speed and a small angle
  // of attack, unless time runs out.
  const bool onLine = Angle(forward, _initialForward) < RECOVERY_LINE_ANGLE && std::abs(forward.y) < LEVEL_THRESHOLD;
  const bool flying = _aircraft->Velocity().Length() > RECOVERY_SPEED && _currentAOA < RECOVERY_AOA_THRESHOLD;
  if ((onLine && flying) || PhaseTime() >= RECOVERY_MAX_DURATION) TransitionTo(CobraPhase::Done);
}

// Each phase levels the wings through this: a right wing down at -0.3 gives a roll of 0.6, within
// the phase's limit.
void CobraManeuver::Fly(float pitch, float yaw, float maxRoll, float thrust, bool brake) const {
  Aircraft& model = *_aircraft->aircraft;
  model.SetInputTorque({pitch, yaw, Clamp(-ROLL_P * _aircraft->Right().y, -maxRoll, maxRoll)});
  model.SetInputForce({0, 0, thrust});
  // The brake can only be toggled, so it is touched only when its state differs from the one
  // wanted.
  if (model.isBraking != brake) model.ToogleBrake();
}

}  // namespace velkor
