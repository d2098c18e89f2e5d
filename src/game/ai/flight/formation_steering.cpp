#include "game/ai/flight/formation_steering.h"

#include "engine/physics/rigidbody.h"
#include "game/ai/flight/flight_ai_controller.h"

namespace velkor {
namespace {

constexpr float HEADING_DEAD_ZONE = 10;          // metres from the slot
constexpr float HEADING_CORRECTION_RANGE = 300;  // from here on it heads straight for the slot
constexpr float BRAKE_OVERSHOOT = 150;           // metres ahead of it

// For each metre of error, and the most that comes of it.
constexpr float LAT_ROLL_GAIN = 0.3f;
constexpr float MAX_LAT_ROLL_CORRECTION = 20;
constexpr float ALT_PITCH_GAIN = 0.1f;
constexpr float MAX_ALT_PITCH_CORRECTION = 10;
constexpr float LON_THROTTLE_GAIN = 0.015f;
constexpr float MAX_LON_THROTTLE_CORRECTION = 0.5f;

// Seconds. A jet has too little drag to settle by itself, and would swing through its slot for ever.
constexpr float CLOSING_LEAD = 8;
constexpr float CRUISE_THROTTLE = 0.7f;

float Within(float value, float limit) { return Clamp(value, -limit, limit); }

}  // namespace

void FormationSteering::SetLeader(Ref<SceneObject> leader, Vec3 localOffset) {
  _leader = leader;
  _leaderBody = leader ? leader->GetComponent<Rigidbody>() : nullptr;
  _leaderController = leader ? leader->GetComponent<FlightAIController>() : nullptr;
  _localOffset = localOffset;
}

AttitudeCommand FormationSteering::GetAttitudeCommand(const Pose& aircraft, const AircraftCapabilities& capabilities) {
  if (!_leader) return {};
  const Pose leader = _leader->GetPose();
  const Vec3 toSlot = leader * _localOffset - aircraft.position;
  _lastError = leader.rotation.Inverse() * toSlot;

  const float distance = toSlot.XZ().Length();
  const float homing = distance > HEADING_DEAD_ZONE ? distance / HEADING_CORRECTION_RANGE : 0;
  // A switched-off autopilot, as a player's leader has, holds only a stale command.
  const bool flownByAutopilot = _leaderController && _leaderController->IsActiveAndEnabled();
  const AttitudeCommand lead = flownByAutopilot ? _leaderController->GetAttitudeCommand() : AttitudeCommand{};
  const float closing = _leaderBody ? capabilities.currentSpeed - _leaderBody->Velocity().Length() : 0;
  const float throttle =
      (lead.throttle > 0.01f ? lead.throttle : CRUISE_THROTTLE) +
      Within(LON_THROTTLE_GAIN * (_lastError.z - closing * CLOSING_LEAD), MAX_LON_THROTTLE_CORRECTION) +
      TurnCompensation();
  return {.rollDeg = -SignedRollOf(leader.rotation),
          .pitchDeg = PitchOf(leader.rotation.Forward()) + Within(ALT_PITCH_GAIN * toSlot.y, MAX_ALT_PITCH_CORRECTION),
          .rollCorrectionDeg = Within(LAT_ROLL_GAIN * _lastError.x, MAX_LAT_ROLL_CORRECTION),
          .headingDeg = LerpAngle(HeadingOf(leader.rotation.Forward()), HeadingOf(toSlot), homing),
          .throttle = Clamp01(throttle),
          .airBrake = lead.airBrake || _lastError.z < -BRAKE_OVERSHOOT};
}

// A slot on the outside of the leader's turn has farther to go.
float FormationSteering::TurnCompensation() const {
  const float speed = _leaderBody ? _leaderBody->Velocity().Length() : 0;
  return speed > 10 ? -2 * _localOffset.x * _leaderBody->AngularVelocity().y / speed : 0;
}

}  // namespace velkor
