#include "game/weapons/missiles/cold_launcher.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"
#include "game/weapons/munition_events.h"

namespace velkor {
namespace {
const RegisterTypes<ColdLauncher> registered;
}  // namespace

void ColdLauncher::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, rb, controlRockets, initialLaunchSpeed, adjustmentDelay, lifetime, maxTorque, yawKp, yawKi,
                yawKd, pitchKp, pitchKi, pitchKd, debugTarget);
}

void ColdLauncher::Awake() {
  if (!rb) rb = GetComponent<Rigidbody>();
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) {
    if (_staticTarget) *_staticTarget += delta;
    _lastTargetPosition += delta;
  });
}

void ColdLauncher::OnDisable() { ApplyAnimation({}); }

void ColdLauncher::ColdLaunch(Ref<SceneObject> target) {
  _target = target;
  _staticTarget.reset();
  Eject();
}

void ColdLauncher::ColdLaunch(Vec3 point) {
  _staticTarget = point;
  Eject();
}

void ColdLauncher::Eject() {
  _timeAlive = 0;
  _yawPID = {yawKp, yawKi, yawKd};
  _pitchPID = {pitchKp, pitchKi, pitchKd};
  if (replayMode) return;
  rb->SetKinematic(false);
  rb->SetInterpolate(true);
  rb->SetVelocity(Forward() * initialLaunchSpeed);
}

void ColdLauncher::FixedUpdate() {
  _timeAlive += Time::FIXED_DELTA;
  if (debugTarget) return AdjustDirection(debugTarget->Position());
  if (_timeAlive >= lifetime) {
    MunitionEvents::Get().coldLaunchEnded(*this, _lastTargetPosition);
    return SetEnabled(false);
  }
  if (_timeAlive < adjustmentDelay || (!_staticTarget && !_target)) return;
  AdjustDirection(_staticTarget ? *_staticTarget : _target->Position());
}

/// The error is measured to the line back from the aim point. That leaves pitch proportional, while yaw stays near
/// 180 degrees and so always pushes as hard as it can: the body's damping must settle it.
void ColdLauncher::AdjustDirection(Vec3 point) {
  _lastTargetPosition = point;
  const Vec3 aim = point + Vec3::UP * (LOFT * Distance(Position(), point));
  const Vec3 error = (Rotation().Inverse() * Quat::LookRotation(Position() - aim)).EulerAngles();
  const float pitch = _pitchPID.Update(0, WrapAngle(error.x), Time::FIXED_DELTA);
  const float yaw = _yawPID.Update(0, WrapAngle(error.y), Time::FIXED_DELTA);
  if (!replayMode) rb->AddLocalTorque({Clamp(pitch, -maxTorque, maxTorque), Clamp(yaw, -maxTorque, maxTorque), 0});
  if (pitch != 0) ApplyAnimation(pitch);
}

/// Lights the rockets on the side that pushes; 0 lights none.
void ColdLauncher::ApplyAnimation(float pitchOutput) const {
  for (const auto rocket : controlRockets) {
    if (rocket) rocket->SetActive(rocket->LocalPosition().y * pitchOutput > 0);
  }
}

}  // namespace velkor
