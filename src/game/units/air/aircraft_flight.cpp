// The physics step of `Aircraft`.

#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "game/units/air/aerodynamics.h"
#include "game/units/air/aircraft.h"

namespace velkor {
namespace {

constexpr float LIFT_SCALE = 0.01f;        // `wingLiftFactor` is in hundredths
constexpr float VERTICAL_DAMPING = 0.15f;  // per second
constexpr float SIDESLIP_DAMPING = 5;      // per second, from the stall speed on
constexpr float ROLL_STOP_DAMPING = 5;     // per second at most, when the stick is not with the roll
constexpr float PITCH_AUTHORITY = 0.5f;
constexpr float TRIM_STICK_LIMIT = 0.05f;   // with less stick than this, the trim holds the nose
constexpr float TRIM_HOLD_TIME = 0.15f;     // seconds in which it stops a pitch rate
constexpr float G_LIMITER_ONSET = 0.9f;     // share of the limit
constexpr float G_LIMITER_DAMPING = 5;      // per second at the limit
constexpr float MIN_STEERING_SPEED = 0.5f;  // m/s
constexpr float FLAMEOUT_THROTTLE = 0.05f;
// A wreck tumbles, and meets the air broadside as often as nose first: ten tonnes over some forty square metres.
constexpr float WRECK_TERMINAL_SPEED = 75;  // m/s

float Gravity() { return Physics::Gravity().Length(); }

}  // namespace

// The order matters. `Measure` comes first because the rest reads its speeds and angles, ground
// contact is settled before the stall warning that it silences, and `_g` must be this step's
// before the g limiter reads it.
void Aircraft::FixedUpdate() {
  Measure();
  isGrounded = !isSimple && StandOnGear();
  // This is the warning, not the stall itself: with the defaults it comes at 15 - 5 = 10 degrees,
  // while `IsPastStall` waits until 15 is passed.
  _isStall = !isSimple && useStall && !isDamaged && !isGrounded && std::abs(_alpha) >= maxAOAStall - stallAlert;
  SpoolEngine();

  const float incidence = autoWingAlpha ? TrimWingAlpha(std::abs(_relativeSpeed.z)) : wingAlpha;
  rigidBody->SetLinearDamping(Drag(incidence));
  _g = Lift(incidence);

  const float thrust =
      GetEngineOn() ? _throttle * thrustFactor * afterburnerMultiplier * ThrustShare(_altitudeFactor) : 0;
  const float plungeDamping = isWreck ? 0 : VERTICAL_DAMPING;  // the wing's, and that is gone with its lift
  Vec3 force{0, _g * Gravity() - plungeDamping * _relativeSpeed.y, thrust * Gravity()};
  Vec3 torque = ControlTorque() + Vec3{GLimiterTorque(), FinTorque(), 0};
  if (isGrounded) {
    force += TyreForce();
    torque.z += gearSideBankFactor * _relativeAngularSpeed.y * _relativeSpeed.z;
  } else if (!isSimple) {
    if (useTurbulence) torque += Turbulence();
    // The wind blows in world axes, so it is kept out of the local force below.
    if (useWind) rigidBody->AddForce(windDir.Normalized() * (Gravity() * windVel), ForceMode::Acceleration);
  }
  rigidBody->AddLocalForce(force, ForceMode::Acceleration);
  rigidBody->AddLocalTorque(torque, ForceMode::Acceleration);
  if (!disableLateralDamping) DampSideslip();
}

void Aircraft::Measure() {
  const Quat toLocal = rigidBody->BodyRotation().Inverse();
  _relativeSpeed = toLocal * rigidBody->Velocity();
  _relativeAngularSpeed = toLocal * rigidBody->AngularVelocity();
  _alpha = AlphaOf(_relativeSpeed);
  _beta = BetaOf(_relativeSpeed);
  // With `maxAltitude` at 2000, an altitude of 500 gives 0.75. The clamp keeps it at 1 below zero
  // altitude.
  _altitudeFactor = Clamp01(1 - GetAltitude() / maxAltitude);
}

void Aircraft::SpoolEngine() {
  // With a share of 0.1 and the lever pushed from 0 to 1, the engine goes 0.1, 0.19, 0.271 and so
  // on.
  _throttle = Lerp(_throttle, GetEngineOn() ? _inputForce.z : 0, throttleResponseFactor);
  // Closing a share of the gap never quite arrives at 0, so a dead engine is cut off once it is
  // nearly there.
  if (!GetEngineOn() && std::abs(_throttle) < FLAMEOUT_THROTTLE) _throttle = 0;
}

float Aircraft::TrimWingAlpha(float speed) const {
  // The g that the wing can carry at its best angle. At 20 m/s, with a lift factor of 0.5, no
  // flaps and sea-level air, that is 400 * 0.005 = 2 g.
  const float capacity =
      Square(Max(autoWingAlphaMinSpeed, speed)) * _altitudeFactor * (wingLiftFactor + CurrentFlap().lift) * LIFT_SCALE;
  const float weight = rigidBody->BodyRotation().Up().y;
  // Level flight on 2 g of capacity gives asin(1 / 2) = 30 degrees, which a `maxAOA` of 15 scales
  // to 5. Too little capacity, or none, gives the full angle instead of a division that has no
  // answer. Upside down, the weight and the incidence turn negative.
  const float angle = AsinDeg(capacity > std::abs(weight) ? weight / capacity : Sign(weight));
  return useAOA ? angle * maxAOA / 90 : angle;
}

// As a linear damping. It scales with the thrust, so that every engine tops out just short of `maxSpeed`; a tumbling
// wreck meets the air as a bluff body does, beyond the bounds of a flying one.
float Aircraft::Drag(float incidence) const {
  if (isWreck) return Max(QuadraticDrag(_relativeSpeed.Length(), WRECK_TERMINAL_SPEED, Gravity()), minDrag);
  if (maxSpeed <= 0) return minDrag;
  float factors = 1 + CurrentFlap().drag + altitudeDragFactor * _altitudeFactor;
  if (useAOA) factors += dragFactorAOA * (std::abs(SinDeg(incidence + _alpha)) + 0.25f * std::abs(SinDeg(_beta)));
  if (isGearDown) factors += gearDrag;
  if (isBraking) factors += brakeDrag;

  // The damping that just cancels full thrust at `maxSpeed`: 1 g and 50 m/s give 9.81 / 50, about
  // 0.2 per second.
  const float base = thrustFactor * afterburnerMultiplier * Gravity() / maxSpeed;
  const float bySpeed = SpeedDrag(std::abs(_relativeSpeed.z) / maxSpeed, maxSpeedDragFactor);
  // Damage is added outside the product, so it slows a weak engine's aircraft by as much damping
  // as a strong one's.
  return Clamp(factors * base * bySpeed + (isDamaged ? damageDrag : 0), minDrag, maxDrag);
}

// In g.
float Aircraft::Lift(float incidence) const {
  if (isWreck) return 0;
  const float angle = incidence + _alpha;
  const float byAngle = useAOA ? LiftCurve(angle, maxAOA) : std::abs(_alpha) > maxAOA ? 1 : SinDeg(angle);
  const float byStall = IsPastStall() ? stallLiftFactor : 1;
  const float wing = (wingLiftFactor + CurrentFlap().lift) * LIFT_SCALE;
  // Where the curve gives 1, a factor of 0.5 lifts 2 g at 20 m/s, or 1 g past the stall. At 40 m/s
  // it would be 8 g, which `maxG` cuts to 4.
  return Clamp(Square(_relativeSpeed.z) * _altitudeFactor * byStall * byAngle * wing, minG, maxG);
}

Vec3 Aircraft::ControlTorque() const {
  const float speed = _relativeSpeed.z;
  // Squared like the air's pressure: at half the stall speed the controls have a quarter of their
  // authority.
  const float speedRatio = Square(speed / stallSpeed);
  const float authority = _altitudeFactor * Clamp01(speedRatio);

  float yaw = authority * _inputTorque.y * yawFactor;
  // The nose wheel hands over to the rudder as speed builds: at half the stall speed it still has
  // 0.75 of its torque. The sign of the speed reverses the steering when rolling backwards.
  if (isGrounded && std::abs(speed) > MIN_STEERING_SPEED) {
    yaw += Sign(speed) * Clamp01(1 - speedRatio) * _inputTorque.y * gearTorque;
  }

  float roll = authority * _inputTorque.z * rollFactor;
  if (const float rate = _relativeAngularSpeed.z; _inputTorque.z * rate <= 0) {
    const float bodyDamping = rigidBody->AngularDamping();
    // The body damps the roll already, so just the difference is added. A body damping of 1 at
    // twice the stall speed calls for 4 in all, so 3 more.
    roll -= (Min(bodyDamping * Max(speedRatio, 1), ROLL_STOP_DAMPING) - bodyDamping) * rate;
  }
  return {PitchTorque(authority, speedRatio), yaw, roll};
}

float Aircraft::PitchTorque(float authority, float speedRatio) const {
  const float stick = _inputTorque.x;
  const float rate = _relativeAngularSpeed.x;
  const float airflow = Square(_relativeSpeed.z) * SignedSineSquared(_alpha);

  // Past the stall, stick that would push the angle further out counts for the cobra's share
  // alone, so outside a cobra it does nothing.
  const bool deepensStall = IsPastStall() && Sign(stick) != Sign(_alpha);
  const float gain = isGearDown ? Min(pitchFactor, gearPitchFactor) : pitchFactor;
  const float command = (deepensStall ? cobraTransition : 1) * PITCH_AUTHORITY * authority * stick * gain;
  const float weathercock = useAOA ? pitchAOAFactor * airflow : 0;
  const bool trimmed = autoWingAlpha && std::abs(stick) < TRIM_STICK_LIMIT && cobraTransition <= 0;
  // The trim takes over gradually above the stall speed: the share is 0 there and 1 at a squared
  // ratio of 1.5, about 1.22 times that speed.
  const float trimShare = trimmed ? (speedRatio - 1) * 2 : 0;
  const float stall = IsPastStall() ? (1 - cobraTransition) * stallFactor * (airflow - stallDamp * rate) : 0;
  return command + Lerp(weathercock, -rate / TRIM_HOLD_TIME, trimShare) + stall;
}

float Aircraft::GLimiterTorque() const {
  const float limit = _g >= 0 ? maxG : minG;
  // The limit has the sign of `_g`, so the ratio is positive both ways: -1.9 g against -2 is 0.95,
  // halfway from onset to limit, for a damping of 2.5 per second.
  const float closeness = limit == 0 ? 0 : InverseLerp(G_LIMITER_ONSET, 1, _g / limit);
  return -(1 - cobraTransition) * closeness * G_LIMITER_DAMPING * _relativeAngularSpeed.x;
}

float Aircraft::FinTorque() const {
  const float slip = _relativeSpeed.x;
  if (!useFin || finFactor == 0 || std::abs(slip) < finMinVel) return 0;
  // Taking off the square of the threshold lets the moment grow from 0 there, with no jump: a slip
  // of 3 against 1 counts as 8.
  const float moment = (Square(slip) - Square(finMinVel)) * finFactor * SignedSineSquared(_beta);
  // Bounded by `yawFactor`, so that full rudder at full authority can match the fin.
  return Clamp(moment - finDamp * _relativeAngularSpeed.y, -yawFactor, yawFactor);
}

Vec3 Aircraft::TyreForce() const {
  // The brakes take off the same g at any speed, whereas the rolling friction below fades with it.
  const float braking = isBraking ? Sign(_relativeSpeed.z) * gearBrakeFriction * Gravity() : 0;
  return {-_relativeSpeed.x * gearSideFriction, 0, -_relativeSpeed.z * gearFriction - braking};
}

Vec3 Aircraft::Turbulence() const {
  const float speed = _relativeSpeed.Length();
  if (isDamaged && speed <= 0.1f) return {};
  // Gusts shrink to a tenth between 90 and 100 m/s, and are five times as strong on a damaged
  // aircraft.
  const float size = turbIntensity * Lerp(1, 0.1f, InverseLerp(90, 100, speed)) * (isDamaged ? 0.05f : 0.01f);
  const float growth = speed * turbVelFactor;
  const Vec3 gust{Random().Range(-1, 1), Random().Range(-0.5f, 0.5f), Random().Range(-1, 1)};
  return Scale(gust, {1 + growth, 1 + growth / 2, 1 + growth}) * size;
}

void Aircraft::DampSideslip() {
  const float rate = SIDESLIP_DAMPING * Min(_relativeSpeed.Length() / stallSpeed, 1);
  Vec3 velocity = _relativeSpeed;
  // At the stall speed a step of 0.02 s takes off a tenth of the sideslip. The clamp keeps a long
  // step from reversing it.
  velocity.x *= 1 - Clamp01(rate * Time::Delta());
  rigidBody->SetVelocity(rigidBody->BodyRotation() * velocity);
}

}  // namespace velkor
