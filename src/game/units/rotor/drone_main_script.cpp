/*
 * Flies a drone by forces and torques on its rigidbody. Update probes the ground, watches the
 * battery and sets how hard the engine should work; FixedUpdate samples the sticks, steps the
 * powerplant and applies thrust, attitude control and weather. A flat battery or a damaging
 * trigger sets _isBlocked, which cuts the sticks, the thrust and the automatic engine demand until
 * RecoverAttitude clears it. The angles kept from one physics step to the next give the turn rates
 * that damp the attitude control.
 */
#include "game/units/rotor/drone_main_script.h"

#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/units/parts/spinning.h"
#include "game/units/rotor/flight_controller.h"

namespace velkor {
namespace {

const RegisterTypes<DroneMainScript> registered;

constexpr float ASSIST_TILT = 15;        // degrees
constexpr float GAIN_SCALE = 0.1f;       // of the damping and of the coordinated turn
constexpr float SPEED_PER_THRUST = 13;   // m/s at which the airflow alone asks a third of the motors
constexpr float BLOCKED_TURBULENCE = 5;  // times the usual
constexpr float BLOCKED_DAMPING = 0.25f;
constexpr float AUDIBLE_ENGINE = 0.01f;
constexpr float RECOVERY_CHARGE = 0.05f;
constexpr float TOUCH_SPEED = 0.1f;  // m/s
constexpr float HIT_SPEED = 2;
constexpr float CONTACT_MESSAGE_SECONDS = 0.75f;
constexpr float MESSAGE_SECONDS = 5;

float Gravity() { return Physics::Gravity().Length(); }
// Up to 15 degrees of tilt there is no help; beyond that it is the sine, so 30 degrees gives half
// of the full assist.
float AssistShare(float tilt) { return std::abs(tilt) > ASSIST_TILT ? SinDeg(tilt) : 0; }

}  // namespace

void DroneMainScript::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, isActive, mode, biDirThrottle, hoverThrottle, deadZoneHT, allowDamage, groundHeight,
                torqueFactor, throttleFactor, thrustFactor, thrustAssist);
  VELKOR_FIELDS(fields, fbwPitchAngle, fbwRollAngle, coordinatedTurn, fbwResponseFactor, dampResponseFactor,
                useTurbulence, turbIntensity, turbVelFactor, useWind, windVel, windDir, clampInput, axisFactor,
                throttleAxisFactor);
  VELKOR_FIELDS(fields, powerplant, propellers, engineAS, minPitch, maxPitch, contactSource, touchSND, hitSND,
                damageSND, touchMSG, hitMSG, damageMSG);
}

void DroneMainScript::Awake() {
  _body = GetComponent<Rigidbody>();
  _inputs = GetComponent<FlightController>();
  _linearDrag = _body->LinearDamping();
  _angularDrag = _body->AngularDamping();
  // The fuel starts at its target, so a new drone does not begin by filling up.
  powerplant.fuel = powerplant.fuelTarget;
}

void DroneMainScript::OnDisable() {
  if (engineAS) engineAS->Stop();
  SetPropellersTurning(false);
}

void DroneMainScript::SetPropellersTurning(bool turning) const {
  for (const auto propeller : propellers) {
    if (propeller) propeller->isActive = turning;
  }
}

float DroneMainScript::Collective(float liftInput, bool upright) const {
  const auto limit = [this](float input) { return clampInput ? Clamp(input, -1, 1) : input; };
  const bool hovers = hoverThrottle && throttleFactor != 0;
  // The result is later multiplied by throttleFactor and gravity, so its inverse exactly carries
  // the weight: a factor of 4 hovers at 0.25.
  const float hover = hovers ? 1 / throttleFactor : 0;
  if (biDirThrottle) {
    const float stick = throttleAxisFactor * liftInput;
    if (!hovers || std::abs(stick) >= 0.5f) return limit(stick);
    // In the inner half of the travel the stick is added to the hover value, and within the dead
    // zone it counts as 0. Upside down the hover value is negative, as reversed thrust then holds
    // the drone up. From half travel on, the stick alone decides.
    return limit((std::abs(stick) < deadZoneHT ? 0 : stick) + (upright ? hover : -hover));
  }
  // A lever that cannot reverse maps the stick's -1 to 1 onto 0 to 1. In the lower half a lever of
  // 0.25 gives half of the hover value, and the centre gives all of it.
  const float lever = limit(throttleAxisFactor * (liftInput + 1) / 2);
  if (!hovers) return lever;
  return lever < 0.5f + deadZoneHT ? Lerp(0, hover, 2 * lever) : Lerp(hover, throttleFactor, 2 * lever - 1);
}

void DroneMainScript::SampleInputs() {
  // Cleared first, so that a blocked drone is left with no input instead of its last one.
  _inputTorque = {};
  _inputLift = 0;
  if (_isBlocked) return;
  _inputTorque = Scale(axisFactor, {_inputs->pitchInput, _inputs->yawInput, _inputs->rollInput});
  if (clampInput) _inputTorque = Min(Max(_inputTorque, -Vec3::ONE), Vec3::ONE);
  _inputLift = Collective(_inputs->liftInput, Up().y >= 0);
}

void DroneMainScript::FixedUpdate() {
  if (!isActive) return;
  SampleInputs();
  powerplant.Step(Time::FIXED_DELTA);
  PaceEngineSound();

  const Quat rotation = _body->BodyRotation();
  const Vec3 euler = rotation.EulerAngles();
  // Wrapped angles are signed, so 350 degrees reads as -10 and the springs pull the short way to
  // level. They are stored while blocked too, so the first step after a recovery does not see a
  // false jump in rate.
  const Vec3 lastAngle = std::exchange(_angle, {WrapAngle(euler.x), WrapAngle(euler.y), WrapAngle(euler.z)});
  // Both directions are flattened onto the horizon, so the pushes along them neither lift nor sink
  // the drone.
  const Vec3 ahead = rotation.Forward().Horizontal().Normalized(), right = rotation.Right().Horizontal().Normalized();
  if (!_isBlocked) mode == ControlType::Manual ? FlyByRates(ahead, right) : FlyByAttitude(ahead, right, lastAngle);
  if (!_isGrounded) AddWeather();
}

void DroneMainScript::FlyByRates(Vec3 ahead, Vec3 right) const {
  const Vec3 assist = (ahead * AssistShare(_angle.x) - right * AssistShare(_angle.z)) * (thrustAssist * thrustFactor);
  // Thrust follows the drone's own up, so tilting trades height for speed. The sticks give torque
  // directly and nothing here levels it again.
  const Vec3 lift = _body->BodyRotation().Up() * (_inputLift * throttleFactor);
  _body->AddForce((lift + assist) * Gravity(), ForceMode::Acceleration);
  _body->AddLocalTorque(Scale(_inputTorque, torqueFactor) * _body->Mass());
}

void DroneMainScript::FlyByAttitude(Vec3 ahead, Vec3 right, Vec3 lastAngle) const {
  // Here the tilt does not steer: the stick pushes the drone along the horizon and the lift stays
  // vertical. On the ground there is no push, so it does not slide about before taking off.
  const Vec3 push = _isGrounded ? Vec3{} : (ahead * _inputTorque.x - right * _inputTorque.z) * thrustFactor;
  _body->AddForce((push + Vec3::UP * (_inputLift * throttleFactor)) * Gravity(), ForceMode::Acceleration);

  const auto spring = [this](float wanted, float angle, float before) {
    // The difference is taken the short way round, so going from 179 to -179 degrees is a turn of
    // 2, not 358.
    const float rate = DeltaAngle(before, angle) / Time::FIXED_DELTA;
    // A spring with damping: 5 degrees short of the wanted angle and closing at 10 degrees a
    // second, with both factors at 1, gives 5 - 1 = 4.
    return (wanted - angle) * fbwResponseFactor - rate * dampResponseFactor * GAIN_SCALE;
  };
  const float bank = _inputTorque.z * fbwRollAngle;
  // In arcade mode banking also yaws the drone into a turn: a bank of 20 degrees with a
  // coordinatedTurn of 1 adds -2 to the yaw stick.
  const float turn = mode == ControlType::Arcade ? -coordinatedTurn * GAIN_SCALE * bank : 0;
  const Vec3 torque{spring(_inputTorque.x * fbwPitchAngle, _angle.x, lastAngle.x), _inputTorque.y + turn,
                    spring(bank, _angle.z, lastAngle.z)};
  _body->AddLocalTorque(Scale(torque, torqueFactor) * _body->Mass());
}

void DroneMainScript::AddWeather() const {
  const float speed = _body->Velocity().Length();
  // A blocked drone is shaken five times as hard while it falls, but not once it has come to rest.
  if (useTurbulence && (!_isBlocked || speed > TOUCH_SPEED)) {
    const auto gust = [&](float share) {
      // Yaw gets half a share, which halves both the range of the gust and its growth with speed.
      return share * Random().Range(-turbIntensity, turbIntensity) * (1 + share * speed * turbVelFactor);
    };
    _body->AddLocalTorque(Vec3{gust(1), gust(0.5f), gust(1)} * (_body->Mass() * (_isBlocked ? BLOCKED_TURBULENCE : 1)));
  }
  if (useWind) _body->AddForce(windDir.Normalized() * (_body->Mass() * Gravity() * windVel), ForceMode::Acceleration);
}

void DroneMainScript::PaceEngineSound() const {
  if (!engineAS) return;
  if (powerplant.engine <= AUDIBLE_ENGINE) return engineAS->Stop();
  engineAS->pitch = Lerp(minPitch, maxPitch, powerplant.engine);
  // A stopped sound starts again only if the engine is wanted, not while it is merely running
  // down.
  if (!engineAS->IsPlaying() && powerplant.engineTarget > 0) engineAS->Play();
}

void DroneMainScript::Update() {
  if (!isActive) return;
  const auto below = Physics::Raycast({Position(), -Up()}, groundHeight);
  // If the ray meets the drone's own body first, it does not count as ground.
  _isGrounded = below && below->body != _body;
  // The exchange makes this message appear once, and not at all if damage had already blocked the
  // drone.
  if (powerplant.IsFlat() && !std::exchange(_isBlocked, true)) Tell("Out of Batteries!", 0);
  if (powerplant.autoRPM) powerplant.engineTarget = _isBlocked ? 0 : EngineDemand();
  for (const auto propeller : propellers) {
    // Reversed lift turns the propellers backwards.
    if (propeller) propeller->factor = Sign(_inputLift) * powerplant.engineTarget;
  }
}

float DroneMainScript::EngineDemand() const {
  const float airflow = thrustFactor > 0 ? _body->Velocity().Length() / (thrustFactor * SPEED_PER_THRUST) : 0;
  // Lift, sticks and airflow weigh a third each. A lift of 0.25 at 6.5 m/s with a thrustFactor of
  // 1 gives (0.25 + 0 + 0.5) / 3, a quarter of the way from idle to full. Hard use of everything
  // at once can exceed 1.
  return LerpUnclamped(powerplant.idleEngine, 1, (std::abs(_inputLift) + _inputTorque.Length() + airflow) / 3);
}

void DroneMainScript::Tell(std::string_view message, float seconds, Ref<AudioClip> sound) const {
  if (!message.empty()) MatchEvents::Get().panelMessage(message, seconds);
  if (sound && contactSource) contactSource->PlayOneShot(sound);
}

void DroneMainScript::OnContactEnter(const Collision& collision) {
  const float speed = collision.relativeVelocity.Length();
  // The optional hook can veto a contact, and that drops the message along with the sound.
  if (speed < TOUCH_SPEED || (suppressCollisionSnd && suppressCollisionSnd(collision))) return;
  const bool hard = speed >= HIT_SPEED;
  // From 2 m/s a contact is a hit, below that a touch. A blocked drone still makes the sound but
  // sends no message.
  Tell(_isBlocked ? "" : hard ? hitMSG : touchMSG, CONTACT_MESSAGE_SECONDS, hard ? hitSND : touchSND);
}

void DroneMainScript::OnTriggerEnter(Collider& other) {
  // A drone that is already blocked must not pass, or the lines below would save the blocked
  // damping as its normal one.
  if (!allowDamage || _isBlocked || other.Body() == _body) return;
  _isBlocked = true;
  Tell(damageMSG, 0, damageSND);
  _linearDrag = _body->LinearDamping();
  _angularDrag = _body->AngularDamping();
  _body->SetLinearDamping(BLOCKED_DAMPING);
  _body->SetAngularDamping(BLOCKED_DAMPING);
  const Vec3 kick = _body->Velocity() * (-_body->Mass() * Gravity());
  // Under ordinary gravity a fifth of the kick is about twice the drone's momentum, so it is
  // thrown back nearly as fast as it came.
  _body->AddForceAtPoint(kick / 5, Position(), ForceMode::Impulse);
  _body->AddLocalTorque(kick / 2, ForceMode::Impulse);
}

void DroneMainScript::ToogleArcade() {
  // The cycle steps through the modes by number and wraps at Arcade, so a mode numbered after
  // Arcade would not be reached.
  mode = mode == ControlType::Arcade ? ControlType::Manual : static_cast<ControlType>(static_cast<int>(mode) + 1);
  Tell(std::string(EnumName(mode)) + " Mode", MESSAGE_SECONDS);
}

void DroneMainScript::RecoverAttitude() {
  _body->SetVelocity({});
  _body->SetRotation(Quat::Euler(0, _angle.y, 0));
  if (_linearDrag != 0) _body->SetLinearDamping(_linearDrag);
  if (_angularDrag != 0) _body->SetAngularDamping(_angularDrag);
  // A charge of 0.01 or less is raised to 0.05 at once, because Update blocks the drone again if
  // the powerplant still reports itself flat.
  if (powerplant.fuelTarget <= RECOVERY_CHARGE / 5) SetBattery(RECOVERY_CHARGE, /*useFilter=*/false);
  _isBlocked = false;
  Tell("Drone Recovered", MESSAGE_SECONDS);
}

void DroneMainScript::SetBattery(float charge, bool useFilter) {
  powerplant.fuelTarget = Clamp01(charge);
  // Without the filter the fuel jumps to the new charge; with it only the target changes here.
  if (!useFilter) powerplant.fuel = powerplant.fuelTarget;
}

}  // namespace velkor
