// A missile's physics step: its motor, its steering and the point that each mode steers at.

#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "game/weapons/effects/missile_trail_effect_follower.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

constexpr float OVERSPEED_DECEL = 40;           // m/s²
// Limits what a sudden jump of the aim point can add to the estimate.
constexpr float MAX_TARGET_ACCELERATION = 150;  // m/s²
constexpr float TARGET_ACCELERATION_SMOOTHING = 0.3f;

}  // namespace

// Estimates velocity and acceleration from successive positions. The first sample after a reset
// has no earlier position and gives zero velocity. With dt 0.02 and a target at 300 m/s, the
// second sample measures 15000 m/s², which is cut to 150 and smoothed from 0 to 45; at steady
// speed the third brings it down to 31.5.
void MissileORVA::TargetMotion::Observe(Vec3 newPosition, float dt) {
  const Vec3 newVelocity = (newPosition - position.value_or(newPosition)) / dt;
  const Vec3 measured = ClampLength((newVelocity - velocity) / dt, MAX_TARGET_ACCELERATION);
  *this = {newPosition, newVelocity, Lerp(acceleration, measured, TARGET_ACCELERATION_SMOOTHING)};
}

void MissileORVA::FixedUpdate() {
  if (isExploded) return;
  if (!parent && missileLauncher) parent = missileLauncher->parent;
  // While a near miss passes the player no impact sweep is made, as it could turn the miss into a
  // hit.
  if (!IsGrazingPlayer()) {
    guidedMissileForIUnit->SweepForImpact();
  } else {
    guidedMissileForIUnit->ResetSweepForRelaunch();
  }
  UpdateFlightLoopPitch();
  // Must run before the gimbal test and Fly below, which read the target position that PlaceAim
  // sets here.
  UpdateSeeker();

  // Updated on the rail too, so that the first step of flight does not count the distance over
  // which the missile was carried.
  const float stepDistance = Distance(std::exchange(_lastPosition, Position()), Position());
  if (!rocketIsOn) {
    if (isTracking && actualTarget && tracker && !GimbalHolds(target->Position())) actualTarget = {};
    return UpdateRailSeekerSlave();
  }
  if (seekerSensor) seekerSensor->SetSttGate(IsHoming() && actualTarget);
  if (!rigidBody->IsKinematic()) Fly(stepDistance);
}

void MissileORVA::Fly(float stepDistance) {
  flightTime += Time::FIXED_DELTA;
  if (!motorBurnedOut && motorBurnSeconds > 0 && flightTime >= motorBurnSeconds) {
    motorBurnedOut = true;
    SetMotorOn(false);
    if (smokeKelInstance) smokeKelInstance->StopFollowing();
  }
  if (IsSpent()) return Detonate();
  flightDistance += stepDistance;
  // Guide returns false when the missile has detonated or has just lost its target; thrust and
  // steering are then left out for this step.
  if (tracker && !Guide()) return;

  ApplyThrust();
  if (mode != MissileMode::Manual) Steer();
  // Turns the whole velocity along the nose at unchanged speed, so a guided missile does not
  // sideslip. An unguided one works the other way round: Steer turns its nose along its velocity.
  if (mode != MissileMode::Unguided && IsActivated())
    rigidBody->SetVelocity(Forward() * rigidBody->Velocity().Length());
}

bool MissileORVA::IsSpent() const {
  // A missile flown by hand gets twice the life span and no range limit: with a lifeSpan of 20 it
  // lasts 40 seconds.
  return mode == MissileMode::Manual ? flightTime >= 2 * lifeSpan
                                     : flightTime >= lifeSpan || flightDistance >= maxRange;
}

bool MissileORVA::Guide() {
  if (!IsActivated()) {
    // A tracker at rest gives Steer no error to correct, so the missile flies straight until it is
    // activated.
    tracker->SetLocalRotation({});
    return true;
  }
  if (mode == MissileMode::Laser && !RideBeam()) return false;
  if (mode == MissileMode::Homing && !(actualTarget ? Home() : FlyBlind())) return false;
  TurnTracker();
  return true;
}

bool MissileORVA::RideBeam() {
  if (FuzeReaches(targetPos)) {
    Detonate();
    return false;
  }
  targetDistance = Distance(Position(), targetPos);
  // A beam point outside the gimbal is replaced by one straight ahead, so the missile flies on
  // without turning.
  if (!GimbalHolds(targetPos)) targetPos = PointAhead();
  return true;
}

bool MissileORVA::Home() {
  const Vec3 aim = target->Position();
  // Each new loss of lock then gets the full waiting time in FlyBlind.
  _seeker.lockLostTime.reset();
  // A blind seeker's target sits at a point ahead of the missile itself, whose movement would be
  // mistaken for the target's.
  if (targetLead == 0 || notchBlind) {
    _targetMotion = {};
  } else {
    _targetMotion.Observe(aim, Time::FIXED_DELTA);
  }
  // Tested before the gimbal, because a target that is passed closely swings out of the cone and
  // would be dropped instead of setting off the fuze.
  if (FuzeReaches(aim)) {
    Detonate();
    return false;
  }
  targetDistance = Distance(Position(), aim);
  const float speed = rigidBody->Velocity().Length();
  targetPos = aim + LeadOffset(_targetMotion.velocity, _targetMotion.acceleration, targetDistance, speed, maxSpeed) *
                        Max(targetLead, 0);
  if (GimbalHolds(aim)) return true;
  LoseTarget();
  return false;
}

bool MissileORVA::FlyBlind() {
  targetPos = PointAhead();
  // Held in flight time and set only on the first blind step; the missile flies straight on until
  // SELF_DESTRUCT_AFTER_MISS has run out.
  if (!_seeker.lockLostTime) _seeker.lockLostTime = flightTime;
  if (flightTime - *_seeker.lockLostTime < SELF_DESTRUCT_AFTER_MISS) return true;
  Detonate();
  return false;
}

bool MissileORVA::FuzeReaches(Vec3 point) const {
  return proximityFuze > 0 && DistanceSquared(Position(), point) < Square(proximityFuze);
}

// Measures from the tracker and stores the angle in currentGimbalAngle, unlike InGimbalCone, which
// measures from the missile and changes nothing.
bool MissileORVA::GimbalHolds(Vec3 point) {
  currentGimbalAngle = Angle(Forward(), point - tracker->Position());
  return currentGimbalAngle <= static_cast<float>(gimbalAngle);
}

void MissileORVA::TurnTracker() const {
  const float reach = IsHoming() && TargetIsDrone() ? _scatter * DroneScatterShare(targetDistance) : _scatter;
  const auto draw = [reach] { return Random().Range(-reach, reach); };
  // Three separate draws fill a cube; the clamp cuts its corners to a ball. With a reach of 3, a
  // draw of (3, 3, 3) is 5.2 long and is shortened to 3.
  tracker->LookAt(targetPos + ClampLength(Vec3{draw(), draw(), draw()}, reach));
}

void MissileORVA::ApplyThrust() {
  const Vec3 velocity = rigidBody->Velocity();
  const float speed = velocity.Length();
  // Taken once, on the first powered step, since the cap in the boost phase builds on the speed at
  // which the missile left its carrier.
  if (!_ignitionSpeed) _ignitionSpeed = speed;
  const float cap = MissileSpeedCap(maxSpeed, *_ignitionSpeed, flightTime);
  // Above the cap the motor does not push, and the excess is shed at OVERSPEED_DECEL instead of
  // being cut off at once.
  if (cap > 0 && speed >= cap) {
    return rigidBody->SetVelocity(velocity * (MoveTowards(speed, cap, OVERSPEED_DECEL * Time::FIXED_DELTA) / speed));
  }
  if (motorBurnedOut || !IsActivated()) return;
  const float sidePush = mode == MissileMode::Unguided ? Random().Value() * _scatter : 0;
  // Thrust is given in multiples of gravity: 20 means about 196 m/s² where gravity is 9.81. The
  // force is local, so it follows the nose.
  rigidBody->AddLocalForce(Vec3{sidePush, 0, thrust} * Physics::Gravity().Length(), ForceMode::Acceleration);
}

/// The head's angle in degrees serves as the rate in rad/s, which all but closes the error in one step.
void MissileORVA::Steer() const {
  Vec3 rates{0, 0, rotates && IsActivated() ? rotationAngular : 0};
  if (mode == MissileMode::Unguided) {
    const Vec3 course = rigidBody->Velocity().Normalized();
    // Keeps the present roll, which a rotation built from the course alone would reset. Without
    // any velocity there is no course, and the attitude stays.
    if (course != Vec3())
      rigidBody->MoveRotation(Quat::LookRotation(course) * Quat::Euler(0, 0, Rotation().EulerAngles().z));
  } else if (tracker && IsActivated()) {
    const Vec3 error = tracker->LocalRotation().EulerAngles();
    // Without the wrap, an error given as 350 degrees instead of -10 would turn the missile the
    // long way round.
    rates.x = Clamp(WrapAngle(error.x), -maneuverability, maneuverability);
    rates.y = Clamp(WrapAngle(error.y), -maneuverability, maneuverability);
  }
  rigidBody->SetAngularVelocity(Rotation() * rates);
}

}  // namespace velkor
