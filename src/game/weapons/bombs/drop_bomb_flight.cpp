/*
 * Steers a released bomb and unfolds its wings. OnDropped picks the laser or tells the rocket
 * motor its range; after that Fly does the work of a physics step, measuring the angle of attack,
 * finding the aim point and then handing over to the motor, the roll upright, the weathervane or
 * the guidance. Forces and torques go in as accelerations, so the bomb's mass plays no part. The
 * wing clock links the two halves: for a guided bomb the roll in Fly starts it, and
 * UpdateWingDeploy advances it.
 */
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "game/weapons/bombs/bomb_rocket_motor.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/sensors/laser_designator.h"
#include "game/weapons/weapon_system.h"

namespace velkor {
namespace {

constexpr float DEFAULT_AIM_DISTANCE = 1000;  // metres ahead, for a GPS bomb that is given no target
constexpr float LEAST_STEERING_SPEED = 5;     // m/s
constexpr float LEAST_AIRFLOW = 1;            // m/s
constexpr float LEAST_LEVEL_SQUARED = 0.01f;  // of the world's up across the nose; below it, roll means nothing
constexpr float PRE_ROLL_TORQUE = 7;
constexpr float PRE_ROLL_DAMPING = 5.3f;

}  // namespace

// With a delay of 0.5 s, an inverted drop and wings, the bomb rolls from 0.5 to 2 s, unfolds from
// 2 s and steers from 3 s.
float DropBomb::GuidanceDeadTime() const {
  return wingsDeployDelay + PreRollDuration() + (wings.empty() ? 0 : GUIDANCE_DELAY_AFTER_WINGS_START);
}

void DropBomb::ResetFlight() {
  _wingsDeployTime.reset();
  ApplyWingPose(std::nullopt);
  InitializeGuidance();
}

// Wipes any earlier aim, so a target has to be set after this and before OnDropped, which measures
// the motor's range from it.
void DropBomb::InitializeGuidance() {
  guidanceTarget = {};
  _designator = {};
  _laserSpot.reset();
  gpsTarget = {};
  gpsTargetPosition = Position() + Forward() * DEFAULT_AIM_DISTANCE;
  if (guidanceType == BombGuidanceType::SelfSensorGuided) Log::Error("Self-sensor guided bombs not implemented yet.");
}

void DropBomb::OnDropped() {
  if (guidanceType == BombGuidanceType::LaserGuided) ResolveDesignator();
  if (guidanceType == BombGuidanceType::GPSGuided && rocketMotor) {
    rocketMotor->OnReleased(Distance(Position().XZ(), gpsTargetPosition.XZ()));
  }
  if (dropInverted) Node().RotateLocal(Quat::Euler(0, 0, 180));
}

/// A laser that is off now is kept all the same, in case it comes on during the fall.
void DropBomb::ResolveDesignator() {
  const auto owner = OwningUnit(_parentUnit);
  for (const auto designator : LaserDesignator::Active()) {
    // Without a lasing designator the loop runs to its end and keeps the owner's last one.
    if (!designator || designator->unit != owner) continue;
    _designator = designator;
    if (designator->isLasing) break;
  }
  ReadLaserSpot();
}

void DropBomb::ReadLaserSpot() {
  // Returning early leaves the last spot in place, so a bomb whose laser goes dark flies on to
  // where it last pointed.
  if (!_designator || !_designator->isLasing) return;
  _laserSpot = _designator->spotPosition;
  guidanceTarget = _designator->spotTarget ? &_designator->spotTarget->Node() : nullptr;
}

std::optional<Vec3> DropBomb::ResolveGuidanceTarget() {
  switch (guidanceType) {
    case BombGuidanceType::Unguided: break;
    case BombGuidanceType::GPSGuided: return gpsTargetPosition;
    case BombGuidanceType::LaserGuided: ReadLaserSpot(); return _laserSpot;
    case BombGuidanceType::SelfSensorGuided: {
      const auto unit = guidanceTarget ? guidanceTarget->GetComponent<IUnit>() : nullptr;
      if (unit && unit->IsAlive()) return unit->Position();
      guidanceTarget = {};
    }
  }
  return std::nullopt;
}

/// A guided bomb's wings are started by its roll upright.
void DropBomb::UpdateWingDeploy() {
  if (!_wingsDeployTime && !IsGuided() && _time >= wingsDeployDelay) _wingsDeployTime = 0;
  // Stays folded until the clock has a value; zero already counts as started.
  if (_wingsDeployTime) ApplyWingPose(*_wingsDeployTime += Time::Delta());
}

void DropBomb::ApplyWingDeployForReplay(float secondsSinceDrop) {
  ApplyWingPose(Max(0, secondsSinceDrop - wingsDeployDelay - PreRollDuration()));
}

void DropBomb::ApplyWingPose(std::optional<float> secondsUnfolding) {
  // Counts the recorded base positions rather than the wings, so nothing moves until those exist.
  for (std::size_t i = 0; i < _wingBasePositions.size(); ++i) {
    const WingPart& wing = wings[i];
    if (!wing.part) continue;
    float open = 0;
    // For a wing that takes 2 s, 0.5 s gives 0.25: a quarter of the way between the angles, with
    // three quarters of the closed offset left.
    if (secondsUnfolding) open = wing.duration > 0 ? Clamp01(*secondsUnfolding / wing.duration) : 1;
    wing.part->SetLocalRotation(Quat::Euler(Lerp(wing.closedAngles, wing.openAngles, open)));
    wing.part->SetLocalPosition(_wingBasePositions[i] + wing.closedPosOffset * (1 - open));
  }
}

void DropBomb::Fly() {
  if (!rigidbody) return;
  // Measured ahead of the early return, so unguided bombs have it too; the lift and torque below
  // rely on it being from this step.
  currentAOA = MeasureAngleOfAttack(rigidbody->BodyRotation(), rigidbody->Velocity());
  if (!IsGuided() || isExploded || rigidbody->IsKinematic()) return;

  const std::optional<Vec3> aimPoint = ResolveGuidanceTarget();
  // When the motor reports that it has handled the step, nothing else here may act on the body.
  if (rocketMotor && aimPoint && rocketMotor->BoostStep(*rigidbody, *aimPoint, _time, Time::FIXED_DELTA)) return;
  if (_time < wingsDeployDelay) return;

  if (!wings.empty() && !_wingsDeployTime) UpdatePreDeployRoll();
  if (_time >= GuidanceDeadTime()) {
    UpdateGuidance(aimPoint);
  } else {
    ApplyWeathervane();
  }
}

void DropBomb::UpdatePreDeployRoll() {
  ApplyRollTowardUpright(PRE_ROLL_TORQUE, PRE_ROLL_DAMPING);
  // Without an inverted drop the roll lasts 0 s, so the wings start on the first step after the
  // delay.
  if (_time >= wingsDeployDelay + PreRollDuration()) _wingsDeployTime = 0;
}

void DropBomb::UpdateGuidance(std::optional<Vec3> aimPoint) {
  currentTargetPosition = aimPoint.value_or(Vec3());
  // Clears the old solution when the aim is lost. Below the least speed it is kept, but no force
  // is applied.
  if (!aimPoint) steering = {};
  const Vec3 velocity = rigidbody->Velocity();
  if (!aimPoint || velocity.Length() < LEAST_STEERING_SPEED) return;

  const BombAirframe& airframe = Airframe();
  const Pose pose{rigidbody->BodyPosition(), rigidbody->BodyRotation()};
  steering = SteerToward(airframe, pose, velocity, *aimPoint, -Physics::Gravity().y);
  // Lift comes from the angle the bomb has now, not the one it wants: a pitch of -4 degrees pushes
  // along its own up axis with four times the lift per degree. Steering therefore works by turning
  // the nose and letting the lift follow.
  const Vec3 lift =
      pose.rotation * Vec3{currentAOA.yaw, -currentAOA.pitch, 0} * LiftPerDegree(airframe, velocity.Length());
  ApplyAoaTorque(steering.desiredAOA, lift);
  rigidbody->AddForce(lift, ForceMode::Acceleration);
  ApplyRollTowardUpright(airframe.rollStabilityTorque, airframe.rollAngularDamping);
}

void DropBomb::ApplyWeathervane() {
  // Asks for zero angle of attack and no lift, so the nose just follows the fall. The speed check
  // also keeps ApplyAoaTorque from dividing by a speed of zero.
  if (rigidbody->Velocity().Length() >= LEAST_AIRFLOW) ApplyAoaTorque({}, {});
}

/// The nose turns with the flight path, and on top of that toward the angles that are asked for.
void DropBomb::ApplyAoaTorque(AngleOfAttack desired, Vec3 lift) {
  const Quat toLocal = rigidbody->BodyRotation().Inverse();
  const Vec3 velocity = rigidbody->Velocity();
  // The rate at which the flight path itself bends, in the bomb's own axes. In level flight at 100
  // m/s with no lift, gravity of 9.81 bends it by about 0.098 rad/s.
  const Vec3 pathRate = toLocal * Cross(velocity, lift + Physics::Gravity()) / velocity.LengthSquared();
  const Vec3 excessRate = toLocal * rigidbody->AngularVelocity() - pathRate;
  const Vec3 error = Vec3{desired.pitch - currentAOA.pitch, desired.yaw - currentAOA.yaw, 0} * DEG_TO_RAD;
  // The first term makes up for the body's own angular damping, which would otherwise hold the
  // nose behind the path. Only rotation beyond the path's is damped, so following the curve costs
  // nothing.
  const Vec3 torque = pathRate * rigidbody->AngularDamping() + error * Airframe().aoaControlTorque -
                      excessRate * Airframe().aoaAngularDamping;
  // Roll is left out because ApplyRollTowardUpright has charge of it.
  rigidbody->AddLocalTorque({torque.x, torque.y, 0}, ForceMode::Acceleration);
}

void DropBomb::ApplyRollTowardUpright(float gain, float damping) {
  const Quat rotation = rigidbody->BodyRotation();
  const Vec3 nose = rotation.Forward();
  const Vec3 level = ProjectOnPlane(Vec3::UP, nose);
  // The squared length falls below 0.01 when the nose is within about 6 degrees of vertical, where
  // a tiny change of heading would swing the roll error wildly.
  if (level.LengthSquared() < LEAST_LEVEL_SQUARED) return;
  const float error = SignedAngle(rotation.Up(), level, nose) * DEG_TO_RAD;
  rigidbody->AddTorque(nose * (error * gain - Dot(nose, rigidbody->AngularVelocity()) * damping),
                       ForceMode::Acceleration);
}

}  // namespace velkor
