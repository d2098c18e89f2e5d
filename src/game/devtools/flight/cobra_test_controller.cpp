/*
 * Flies one cobra as a chain of phases, one physics step at a time: match speed, drop the nose,
 * pull, recover, then hold level. Each step measures the angle of attack first, because the phases
 * decide by it, then runs the current phase, which sets the stick and may move on through
 * TransitionTo. The pose stored on leaving the speed match is the reference for both the recovery
 * and the marks. ComputeScore gives most marks as the recovery ends, and MeasureStability adds the
 * last two after a window of level flight.
 */
#include "game/devtools/flight/cobra_test_controller.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"

namespace velkor {
namespace {

const RegisterTypes<CobraTestController> registered;

// Degrees of attack.
constexpr float HIGH_AOA_THRESHOLD = 90;
// Pull eases the stick in two steps: 100 degrees still gets the full pull, 120 gets 0.3 of it and
// 135 none.
constexpr float EASE_PULL_AOA = 110;
constexpr float IDEAL_PEAK_AOA = 120;
constexpr float END_PULL_AOA = 130;
constexpr float TUMBLE_AOA = 170;

constexpr float HIGH_AOA_TARGET_SEC = 3;
constexpr float RECOVERY_AIM_DISTANCE = 2500;  // metres along the entry line
constexpr float RECOVERED_SPEED = 80;          // m/s
constexpr float RECOVERED_ALIGNMENT = 15;      // degrees

/// 100 for no error, and 0 from `worst` on.
float Mark(float error, float worst) { return Max(0, 1 - std::abs(error) / worst) * 100; }

}  // namespace

void CobraParameters::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, targetEntrySpeed, speedTolerance, speedMatchMaxDuration, pitchP, rollP, noseDropPitch,
                noseDropDuration, pullPitch, pullMaxDuration, pullAOAThreshold, pullHangDuration);
  VELKOR_FIELDS(fields, recoveryMaxDuration, recoveryAOAThreshold, recoveryAltBias, recoveryPitchP, recoveryPitchD);
  VELKOR_FIELDS(fields, postDonePitchP, postDonePitchI, postDonePitchIGrowth, postDonePitchD, postDonePitchInitial,
                postDoneRollP, postDoneRollD, postDoneTargetFwdY, stabilityWindowSec);
}

// The weights add up to 1, so the total stays within 0 to 100. Stability and level hold 0 until
// their window has passed, so an earlier total lacks up to 33 points.
float CobraTestController::Run::ScoreTotal() const {
  if (peakAOA >= TUMBLE_AOA) return 0;
  return 0.2f * score.pathDev + 0.12f * score.altMatch + 0.12f * score.headingMatch + 0.08f * score.peakAOA +
         0.13f * score.stability + 0.2f * score.level + 0.15f * score.highAOADuration;
}

void CobraTestController::Describe(Fields& fields) { VELKOR_FIELDS(fields, parameters); }

void CobraTestController::Awake() {
  _kel = GetComponent<AircraftKel>();
  _aircraft = GetComponent<Aircraft>();
  _rb = GetComponent<Rigidbody>();
  _phaseStartTime = Time::Now();
}

// An interrupted run can leave cobra mode or the brake on, so both are switched off here. The
// entry pose and the pitch integral may keep old values, since each is written again before a
// phase reads it.
void CobraTestController::ResetTest() {
  _run = {};
  _calm = {};
  _phaseStartTime = Time::Now();
  _pullThresholdReachedTime.reset();
  if (_kel) _kel->SetCobraMode(false);
  if (_aircraft) _aircraft->SetBrake(false);
}

void CobraTestController::FixedUpdate() {
  if (!_kel || !_kel->FliesRealistic()) return;
  MeasureAngleOfAttack();
  // MatchSpeed works the throttle itself; the later phases all fly with it fully forward.
  if (_run.phase != Phase::SpeedMatch) _aircraft->SetInputForceZ(1);
  switch (_run.phase) {
    case Phase::SpeedMatch: return MatchSpeed();
    case Phase::NoseDrop: return DropNose();
    case Phase::CobraPull: return Pull();
    case Phase::Recovery: return Recover();
    case Phase::Done: return HoldLevel();
  }
}

void CobraTestController::MeasureAngleOfAttack() {
  // A velocity near zero has no useful direction, so the angle counts as 0 there.
  _run.currentAOA = _rb->Velocity().Length() > 0.5f ? Angle(Forward(), _rb->Velocity()) : 0;
  // The peak goes on rising in every phase, even after the marks are given, so reaching 170
  // degrees while holding level still turns the total to 0.
  _run.peakAOA = Max(_run.peakAOA, _run.currentAOA);
  const bool counts = _run.phase == Phase::CobraPull || _run.phase == Phase::Recovery;
  if (counts && _run.currentAOA >= HIGH_AOA_THRESHOLD) _run.highAOADuration += Time::FIXED_DELTA;
}

// The log line must come before the phase changes, since it names the phase being left.
void CobraTestController::TransitionTo(Phase next) {
  _run.transitionLog +=
      fmt::format("[{:.2f}s {}->{}] aoa={:.0f} peak={:.0f} spd={:.0f} alt={:.0f}\n", Time::Now(), EnumName(_run.phase),
                  EnumName(next), _run.currentAOA, _run.peakAOA, _rb->Velocity().Length(), Position().y);
  _run.phase = next;
  _phaseStartTime = Time::Now();
}

float CobraTestController::PhaseTime() const { return Time::Now() - _phaseStartTime; }
float CobraTestController::LevelWings(float limit) const { return Clamp(-Right().y * parameters.rollP, -limit, limit); }

void CobraTestController::MatchSpeed() {
  // Positive pitch pushes the nose down, so a raised nose gives a positive correction. DropNose
  // and Pull follow the same sign.
  _aircraft->SetInputTorque({Clamp(Forward().y * parameters.pitchP, -0.6f, 0.6f), 0, LevelWings(0.8f)});
  const float excess = _rb->Velocity().Length() - parameters.targetEntrySpeed;
  // With the defaults, 163 to 173 m/s lets the run enter. After the time limit it enters at
  // whatever speed it has.
  const bool entering = std::abs(excess) <= parameters.speedTolerance || PhaseTime() > parameters.speedMatchMaxDuration;
  const bool slowing = !entering && excess > 0;
  _aircraft->SetInputForceZ(slowing ? 0 : 1);
  // The call flips the brake, so it is made only when the state differs. On entering, slowing is
  // false, which releases the brake before the nose drops.
  if (_aircraft->isBraking != slowing) _aircraft->ToogleBrake();
  if (!entering) return;
  _entry = Node().GetPose();
  // Angles met while matching speed must not count toward the cobra's peak.
  _run.peakAOA = 0;
  TransitionTo(Phase::NoseDrop);
}

void CobraTestController::DropNose() {
  _aircraft->SetInputTorque({parameters.noseDropPitch, 0, LevelWings(0.6f)});
  if (PhaseTime() < parameters.noseDropDuration) return;
  // Cobra mode stays on through the pull and the recovery, until HoldLevel switches it off.
  _kel->SetCobraMode(true);
  TransitionTo(Phase::CobraPull);
}

void CobraTestController::Pull() {
  const float aoa = _run.currentAOA;
  const float share = aoa > END_PULL_AOA ? 0 : aoa > EASE_PULL_AOA ? 0.3f : 1;
  _aircraft->SetInputTorque({-parameters.pullPitch * share, 0, LevelWings(0.6f)});
  // Only the first crossing is stored, so the hang time runs on even if the angle dips below the
  // threshold again.
  if (aoa >= parameters.pullAOAThreshold && !_pullThresholdReachedTime) _pullThresholdReachedTime = Time::Now();

  const bool hung =
      _pullThresholdReachedTime && Time::Now() - *_pullThresholdReachedTime >= parameters.pullHangDuration;
  // The peak condition keeps the way up from ending the pull: at 75 degrees and rising, the peak
  // is also 75, short of 100.
  const bool fallingBack = _run.peakAOA >= 100 && aoa < 80;
  if (PhaseTime() >= parameters.pullMaxDuration || hung || fallingBack) TransitionTo(Phase::Recovery);
}

void CobraTestController::Recover() {
  _aircraft->SetInputTorque(RecoveryStick());
  const bool recovered = std::abs(Forward().y) < 0.1f && _rb->Velocity().Length() > RECOVERED_SPEED &&
                         Angle(Forward(), _entry.rotation.Forward()) < RECOVERED_ALIGNMENT &&
                         _run.currentAOA < parameters.recoveryAOAThreshold;
  // A recovery that runs out of time is marked just like one that succeeds.
  if (!recovered && PhaseTime() < parameters.recoveryMaxDuration) return;
  ComputeScore();
  _pitchIntegral = parameters.postDonePitchInitial;
  TransitionTo(Phase::Done);
}

// The nose goes toward the entry line while the wing is stalled, and to the horizon once it flies again.
Vec3 CobraTestController::RecoveryStick() const {
  const Vec3 aimPoint = _entry * (Vec3::FORWARD * RECOVERY_AIM_DISTANCE) + Vec3::UP * parameters.recoveryAltBias;
  const Vec3 aim = (aimPoint - Position()).Normalized();
  // At 20 degrees of attack, half of the aim's slope counts.
  const float error = Forward().y - aim.y * InverseLerp(10, 30, _run.currentAOA);
  const float pitch =
      error * parameters.recoveryPitchP - parameters.recoveryPitchD * Dot(Right(), _rb->AngularVelocity());
  // With the nose steeply up or down, its horizontal part is too short for a steady bearing, so
  // the rudder stays centred.
  const float bearing =
      std::abs(Forward().y) < 0.7f ? SignedAngle(Forward().Horizontal(), aim.Horizontal(), Vec3::UP) : 0;
  // The yaw limit of 0.5 is reached at a bearing of 22.5 degrees.
  return {Clamp(pitch, -1, 1), Clamp(bearing / 45, -0.5f, 0.5f), LevelWings(0.8f)};
}

void CobraTestController::ComputeScore() {
  const Vec3 moved = Position() - _entry.position;
  // Distance flown along the entry line costs nothing; 50 m to the side of it gives 75. A peak
  // 27.5 degrees off the ideal, either way, gives 50.
  _run.score = {.pathDev = Mark(ProjectOnPlane(moved, _entry.rotation.Forward()).Length(), 200),
                .altMatch = Mark(moved.y, 150),
                .headingMatch = Mark(Angle(Forward(), _entry.rotation.Forward()), 60),
                .peakAOA = Mark(_run.peakAOA - IDEAL_PEAK_AOA, 55),
                .highAOADuration = Clamp01(_run.highAOADuration / HIGH_AOA_TARGET_SEC) * 100};
}

void CobraTestController::HoldLevel() {
  const CobraParameters& p = parameters;
  _kel->SetCobraMode(false);
  const Vec3 spin = _rb->AngularVelocity();
  // Sinking at 10 m/s raises the target by 0.03. Climbing does not lower it.
  const float againstSink = Clamp(-0.003f * _rb->Velocity().y, 0, 0.08f);
  const float error = Forward().y - (p.postDoneTargetFwdY + againstSink);
  // The clamp keeps a long-lasting error from building up a correction that would take long to
  // unwind.
  _pitchIntegral = Clamp(_pitchIntegral + p.postDonePitchIGrowth * Time::FIXED_DELTA * error, -1, 1);
  const float pitch =
      error * p.postDonePitchP + _pitchIntegral * p.postDonePitchI - Dot(Right(), spin) * p.postDonePitchD;
  const float roll = -Right().y * p.postDoneRollP - Dot(Forward(), spin) * p.postDoneRollD;
  _aircraft->SetInputTorque({Clamp(pitch, -1, 1), 0, Clamp(roll, -0.8f, 0.8f)});
  if (!_run.stabilityMeasured) MeasureStability();
}

void CobraTestController::MeasureStability() {
  _calm.elapsed += Time::FIXED_DELTA;
  // Stability depends on the single fastest spin in the window, while level uses the mean tilt of
  // the nose, so a mean of 0.075 gives 50.
  if (_calm.elapsed <= parameters.stabilityWindowSec) {
    _calm.maxAngularSpeed = Max(_calm.maxAngularSpeed, _rb->AngularVelocity().Length());
    _calm.levelDeviationSum += std::abs(Forward().y);
    ++_calm.samples;
    return;
  }
  _run.stabilityMeasured = true;
  _run.score.stability = Mark(_calm.maxAngularSpeed, 1.5f);
  // The lower bound of 1 avoids a division by zero when the window is shorter than one step.
  _run.score.level = Mark(_calm.levelDeviationSum / Max(_calm.samples, 1), 0.15f);
}

}  // namespace velkor
