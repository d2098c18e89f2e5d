/*
 * Plays a timed roll and pull as attitude commands on a fixed heading, without looking at the
 * aircraft's pose. Execute starts the clock, even in mid-manoeuvre, and each command moves it on
 * by one fixed step, so commands must be asked for once per physics step.
 */
#include "game/ai/flight/maneuver_steering.h"

#include "engine/scene/clock.h"

namespace velkor {
namespace {

// Seconds from the start.
constexpr float PULL_START = 1;
constexpr float ROLL_OUT_START = PULL_START + 3;
constexpr float END = ROLL_OUT_START + 1.5f;

constexpr float MANEUVER_THROTTLE = 0.85f;

}  // namespace

void ManeuverSteering::Execute(float rollTarget, float pitchInput, Vec3 direction) {
  _phase = Phase::RollIn;
  _rollTarget = rollTarget;
  _pitchInput = pitchInput;
  _heading = HeadingOf(direction);
  _elapsed = 0;
}

AttitudeCommand ManeuverSteering::GetAttitudeCommand(const Pose&, const AircraftCapabilities&) {
  if (!IsActive()) return {};
  _elapsed += Time::FIXED_DELTA;
  _phase = _elapsed < PULL_START       ? Phase::RollIn
           : _elapsed < ROLL_OUT_START ? Phase::Pull
           : _elapsed < END            ? Phase::RollOut
                                       : Phase::Complete;
  // Rises to 1 over the first second and falls back between 4 and 5.5 s; at 4.75 s it is one half.
  const float share = SmoothStep(_elapsed / PULL_START) - SmoothStep(InverseLerp(ROLL_OUT_START, END, _elapsed));
  return {.rollDeg = share * _rollTarget,
          .pitchDeg = _phase == Phase::RollIn ? 0 : share * _pitchInput,
          .headingDeg = _heading,
          .throttle = MANEUVER_THROTTLE};
}

}  // namespace velkor
