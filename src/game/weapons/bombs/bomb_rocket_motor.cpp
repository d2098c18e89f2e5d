/*
 * Lights a bomb's booster, steers and accelerates the body while it burns, and runs the light,
 * sound and smoke. A simulated bomb calls OnReleased once and then BoostStep in its physics steps;
 * a ghost uses IgniteForGhost and TickNetworkGhost, and a replay sets the state from its playback
 * time. All of them switch the effects through SetMotorOn. Enabling clears the ignition range, so
 * OnReleased has to come after it.
 */
#include "game/weapons/bombs/bomb_rocket_motor.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/stage/stage.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/effects/missile_trail_effect_follower.h"
#include "game/weapons/munition_events.h"

namespace velkor {
namespace {

const RegisterTypes<BombRocketMotor> registered;

constexpr float NEARLY_VERTICAL = 0.99f;  // sine of the elevation
constexpr float PITCH_SPREAD = 0.05f;     // so that two motors never sound in unison

}  // namespace

void BombRocketMotor::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, burnSeconds, thrustAccel, turnRate, loftAngle, terminalIgnitionRange, motorLight, motorLoop,
                smokeTarget, smokeTrailPrefab);
}

void BombRocketMotor::OnEnable() {
  _smoke = {};
  _ignitionRange = 0;
  _ignitionTime.reset();
  _ghostIgnitedAt.reset();
  SetMotorOn(false);
}

void BombRocketMotor::OnReleased(float releaseDistance) {
  // At least half of the way is flown unpowered: released at 3000 m it lights at 1500 m, and at
  // 6000 m the default limit of 2000 m holds.
  _ignitionRange = Min(terminalIgnitionRange, releaseDistance / 2);
}

bool BombRocketMotor::BoostStep(Rigidbody& body, Vec3 aimPoint, float secondsSinceRelease, float dt) {
  if (!_ignitionTime) {
    // Only horizontal distance counts. Until it lights, false leaves the flying to the caller.
    if (Distance(body.BodyPosition().XZ(), aimPoint.XZ()) > _ignitionRange) return false;
    _ignitionTime = secondsSinceRelease;
    SetMotorOn(true);
    SpawnSmoke();
    if (const auto bomb = GetComponent<DropBomb>()) MunitionEvents::Get().bombBoostIgnited(*bomb);
  }
  // The ignition time stays set after the burn, so the motor cannot light again until the
  // component is enabled anew.
  if (secondsSinceRelease >= *_ignitionTime + burnSeconds) {
    BurnOut();
    return false;
  }
  PoweredStep(body, aimPoint, dt);
  return true;
}

void BombRocketMotor::PoweredStep(Rigidbody& body, Vec3 aimPoint, float dt) const {
  const float speed = body.Velocity().Length();
  const Vec3 aim = PoweredAim(body.BodyPosition(), speed, aimPoint, loftAngle, -Physics::Gravity().y);
  // A look rotation is undefined when its up runs along its direction. Above about 82 degrees of
  // elevation the body's own up takes over.
  const Vec3 up = std::abs(aim.y) > NEARLY_VERTICAL ? body.BodyRotation().Up() : Vec3::UP;
  const Quat rotation = RotateTowards(body.BodyRotation(), Quat::LookRotation(aim, up), turnRate * dt);
  body.MoveRotation(rotation);
  body.SetAngularVelocity({});
  // The whole velocity is laid along the new nose, which drops any sideslip and keeps only the
  // speed. At 15 m/s² a step of 0.02 s adds 0.3 m/s.
  body.SetVelocity(rotation.Forward() * (speed + thrustAccel * dt));
}

void BombRocketMotor::SetMotorOn(bool on) {
  _motorOn = on;
  if (motorLight) motorLight->SetActive(on);
  if (!motorLoop || !motorLoop->clip) return;
  if (!on) return motorLoop->Stop();
  motorLoop->pitch = Random().Range(1 - PITCH_SPREAD, 1 + PITCH_SPREAD);
  motorLoop->SetPlaybackTime(Random().Range(0, motorLoop->clip->Length()));
  motorLoop->Play();
}

void BombRocketMotor::SpawnSmoke() {
  if (!smokeTrailPrefab || !smokeTarget) return;
  _smoke = Instantiate(smokeTrailPrefab, smokeTarget->Position(), {}, Stage::Root());
  _smoke->StartFollowing(smokeTarget);
  if (const auto bomb = GetComponent<DropBomb>())
    MunitionEvents::Get().bombSmokeStarted(*bomb, _smoke->Node(), smokeTarget);
}

void BombRocketMotor::BurnOut() {
  // BoostStep and TickNetworkGhost keep calling this after the burn; only the first call has work
  // to do.
  if (!_motorOn) return;
  SetMotorOn(false);
  if (_smoke) _smoke->StopFollowing();
}

void BombRocketMotor::IgniteForGhost() {
  if (_motorOn) return;
  _ghostIgnitedAt = Time::Now();
  SetMotorOn(true);
  SpawnSmoke();
}

void BombRocketMotor::TickNetworkGhost() {
  if (_ghostIgnitedAt && Time::Now() - *_ghostIgnitedAt >= burnSeconds) BurnOut();
}

void BombRocketMotor::ApplyForReplay(float playbackTime, float boostTime) {
  const bool on = boostTime >= 0 && playbackTime >= boostTime && playbackTime < boostTime + burnSeconds;
  // The state follows from the playback time alone, so jumping backwards works too. Acting only on
  // a change keeps the sound from restarting at each call.
  if (on != _motorOn) SetMotorOn(on);
}

}  // namespace velkor
