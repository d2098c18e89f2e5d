/*
 * Turns a wanted point or velocity into stick inputs for a drone. `FlyTowards` and
 * `PursueVelocity` both pass a horizontal velocity to `ApplyHorizontalVelocity`, which sets pitch,
 * roll and yaw, and set the lift separately. Everything is computed afresh from the body's present
 * motion, with no integral kept between calls.
 */
#include "game/ai/drone/drone_autopilot.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "game/units/rotor/flight_controller.h"

namespace velkor {
namespace {

// Stick for each degree, degree a second, metre or m/s.
constexpr float ATTITUDE_GAIN_P = 0.05f, ATTITUDE_GAIN_D = 0.005f;
constexpr float YAW_RATE_GAIN = 0.02f;
constexpr float LIFT_GAIN_P = 0.06f, LIFT_GAIN_D = 0.08f;
constexpr float VERTICAL_VELOCITY_GAIN = 0.25f;

constexpr float YAW_RATE_PER_HEADING_ERROR = 2.5f;
constexpr float MAX_YAW_RATE = 150;  // degrees a second
constexpr float MAX_FEEDFORWARD = 0.5f;

constexpr float NOISE_TILT = 4;       // degrees
constexpr float NOISE_YAW_RATE = 25;  // degrees a second
constexpr float NOISE_HZ = 0.55f;
constexpr float SPEED_WOBBLE = 0.1f, SPEED_WOBBLE_HZ = 0.17f;
constexpr float PITCH_CHANNEL = 0, SPEED_CHANNEL = 3.1f, ROLL_CHANNEL = 7.7f, YAW_CHANNEL = 13.7f;

float Stick(float demand) { return Clamp(demand, -1, 1); }

}  // namespace

// A tilted rotor needs 1 / upY times the thrust to hold height: at upY 0.8 the extra is 0.25. From
// about 0.67 down the cap holds, and the first test keeps zero and negative values out of the
// division.
float TiltHoverFeedforward(float upY) { return upY < 0.5f ? MAX_FEEDFORWARD : Clamp(1 / upY - 1, 0, MAX_FEEDFORWARD); }

float DroneAutopilot::Noise(float channel, float rate) const {
  return noiseSeed ? 2 * PerlinNoise(*noiseSeed + channel, Time::Now() * rate) - 1 : 0;
}

void DroneAutopilot::FlyTowards(Vec3 point, float speed) const {
  const Vec3 delta = point - body->BodyPosition(), way = delta.Horizontal();
  Vec3 velocity;
  if (way.LengthSquared() > 0.01f) {
    // Full speed only when facing the way: 60 degrees off gives half, and 90 or more gives none,
    // so the drone turns before it sets off.
    const float facing = Clamp01(CosDeg(Angle(body->BodyRotation().Forward().Horizontal(), way)));
    velocity = way.Normalized() * (speed * facing * (1 + SPEED_WOBBLE * Noise(SPEED_CHANNEL, SPEED_WOBBLE_HZ)));
  }
  ApplyHorizontalVelocity(velocity, way, {.velocityGain = 0.2f, .maxG = 1.2f, .maxTilt = 35});
  // The climb rate damps the lift: 2 m below the point and rising at 1 m/s, the demand is 0.12 -
  // 0.08 = 0.04.
  SetLift(LIFT_GAIN_P * delta.y - LIFT_GAIN_D * body->Velocity().y);
}

void DroneAutopilot::PursueVelocity(Vec3 velocity, Vec3 aimDelta) const {
  ApplyHorizontalVelocity(velocity, aimDelta.Horizontal(), {.velocityGain = 0.35f, .maxG = 2, .maxTilt = 50});
  SetLift(VERTICAL_VELOCITY_GAIN * (velocity.y - body->Velocity().y));
}

void DroneAutopilot::SetLift(float demand) const {
  inputs->liftInput = Stick(TiltHoverFeedforward(body->BodyRotation().Up().y) + demand);
}

void DroneAutopilot::ApplyHorizontalVelocity(Vec3 velocity, Vec3 flatAimDelta, Temper temper) const {
  const Quat rotation = body->BodyRotation();
  const Vec3 ahead = rotation.Forward().Horizontal().Normalized(), right = rotation.Right().Horizontal().Normalized();
  const Vec3 angles = rotation.EulerAngles(), rates = rotation.Inverse() * body->AngularVelocity() * RAD_TO_DEG;
  const Vec3 demand = ClampLength((velocity - body->Velocity()).Horizontal() * temper.velocityGain, temper.maxG);

  const auto tilt = [&](float g, float channel, float angle, float rate) {
    // A demand of 1 g sideways means a tilt of 45 degrees, which `FlyTowards` caps at 35. The
    // noise is added after the cap and may pass it.
    const float wanted = Clamp(Atan2Deg(g, 1), -temper.maxTilt, temper.maxTilt) + NOISE_TILT * Noise(channel, NOISE_HZ);
    return Stick(ATTITUDE_GAIN_P * (wanted - WrapAngle(angle)) - ATTITUDE_GAIN_D * rate);
  };
  inputs->pitchInput = tilt(Dot(demand, ahead), PITCH_CHANNEL, angles.x, rates.x);
  inputs->rollInput = tilt(-Dot(demand, right), ROLL_CHANNEL, angles.z, rates.z);

  // Within 1 m horizontally the direction is too unsteady to turn to, so the heading error counts
  // as 0.
  const float headingError = flatAimDelta.LengthSquared() > 1 ? SignedAngle(ahead, flatAimDelta, Vec3::UP) : 0;
  // The turn rate reaches its limit at an error of 60 degrees, 2.5 * 60 = 150.
  const float yawRate = Clamp(YAW_RATE_PER_HEADING_ERROR * headingError, -MAX_YAW_RATE, MAX_YAW_RATE) +
                        NOISE_YAW_RATE * Noise(YAW_CHANNEL, NOISE_HZ);
  inputs->yawInput = Stick(YAW_RATE_GAIN * (yawRate - rates.y));
}

}  // namespace velkor
