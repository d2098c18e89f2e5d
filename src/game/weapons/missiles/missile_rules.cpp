/*
 * Holds no state: each function works from its arguments and fixed numbers alone, so equal input
 * gives an equal answer.
 */
#include "game/weapons/missiles/missile_rules.h"

namespace velkor {
namespace {

constexpr float BOOST_SECONDS = 2;
constexpr float BOOST_SPEED_GAIN = 70;           // m/s
constexpr float MAX_ACCELERATION_LEAD = 2.5f;    // seconds for which a target is expected to keep turning
constexpr float DRONE_WOBBLE_FADE_RANGE = 1000;  // metres
constexpr float DRONE_WOBBLE_END_RANGE = 300;
constexpr float NOTCH_MAX_CLIMB = 0.1f;  // a seeker that looks up more steeply has only sky behind its target
constexpr float CHAFF_NOTCH_TO_CHANCE = 600;
constexpr float CHAFF_BEAM_BONUS = 2;
constexpr float FLIGHT_LOOP_SPEED_FOR_DOUBLE_PITCH = 65;  // m/s
constexpr float FLIGHT_LOOP_DOPPLER_MIN = 0.4f;
constexpr float FLIGHT_LOOP_DOPPLER_MAX = 5;

}  // namespace

float MissileSpeedCap(float maxSpeed, float ignitionSpeed, float flightTime) {
  if (maxSpeed <= 0) return 0;
  // At ignition at 280 m/s with a maxSpeed of 300, the cap is 350 for two seconds and then 300.
  return flightTime < BOOST_SECONDS ? Max(maxSpeed, ignitionSpeed + BOOST_SPEED_GAIN) : maxSpeed;
}

Vec3 LeadOffset(Vec3 targetVelocity, Vec3 targetAcceleration, float distance, float speed, float maxSpeed) {
  // Half the top speed is the least assumed, or a missile that has just left its rail would lead
  // far too much. At 3000 m, 100 m/s and a maxSpeed of 600, it reckons with 300 m/s and so 10 s.
  const float expectedSpeed = Max(speed, maxSpeed / 2);
  if (expectedSpeed <= 1) return {};
  const float seconds = distance / expectedSpeed;
  // In that example velocity counts for all 10 s, but acceleration for 2.5 s only, a factor of
  // 3.125.
  return targetVelocity * seconds + targetAcceleration * (Square(Min(seconds, MAX_ACCELERATION_LEAD)) / 2);
}

float DroneScatterShare(float distance) {
  return InverseLerp(DRONE_WOBBLE_END_RANGE, DRONE_WOBBLE_FADE_RANGE, distance);
}

bool InSeekerNotch(Vec3 toTarget, Vec3 targetVelocity, Vec3 missileVelocity, float notchRadialSpeed) {
  const float overGround = std::abs(Dot(toTarget, targetVelocity));
  const float closing = std::abs(Dot(toTarget, targetVelocity - missileVelocity));
  // The smaller speed decides, so either a target crossing the line of sight or one whose range
  // hardly changes is hidden.
  return toTarget.y < NOTCH_MAX_CLIMB && Min(overGround, closing) < 2 * notchRadialSpeed;
}

float ChaffSeduceChance(float notchRadialSpeed, Vec3 toTarget, Vec3 targetVelocity) {
  const float base = notchRadialSpeed / CHAFF_NOTCH_TO_CHANCE;
  if (targetVelocity.LengthSquared() < 1) return base;
  const float along = std::abs(Dot(targetVelocity.Normalized(), toTarget.Normalized()));
  // A notchRadialSpeed of 30 gives 0.05 against a target flying along the line of sight and 0.15
  // against one crossing it.
  return base * (1 + CHAFF_BEAM_BONUS * (1 - along));
}

// The limits take effect at 10.5 and 33: lower values still give 0.3 s, higher ones no more than 3
// s.
float DrfmRejectSeconds(float notchRadialSpeed) { return Clamp((notchRadialSpeed - 8) * 0.12f, 0.3f, 3); }

float MotorDopplerFactor(float recedingSpeed) {
  return Clamp(std::exp2(-recedingSpeed / FLIGHT_LOOP_SPEED_FOR_DOUBLE_PITCH), FLIGHT_LOOP_DOPPLER_MIN,
               FLIGHT_LOOP_DOPPLER_MAX);
}

}  // namespace velkor
