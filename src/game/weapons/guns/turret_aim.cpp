// How a turret turns.

#include "engine/scene/clock.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

constexpr float SNAP_ANGLE = 0.5f;  // degrees
constexpr float SECONDARY_VERTICAL_LAG_FACTOR = 0.2f;
constexpr float SECONDARY_VERTICAL_SPIN_UP_TIME = 1.2f;  // seconds

/// Whether `Angle(a, b) >= SNAP_ANGLE`. A gun that follows its target lies well within it nearly always, which the
/// tangent tells without the arc tangent; only near the edge, or beyond, is the angle itself worked out.
bool IsOffBySnap(Vec3 a, Vec3 b) {
  constexpr float PLAINLY_WITHIN = 0.00785f;  // the tangent of 0.45 degrees, nine tenths of the snap angle
  const float along = Dot(a, b);
  if (along > 0 && Cross(a, b).LengthSquared() < Square(along * PLAINLY_WITHIN)) return false;
  return Angle(a, b) >= SNAP_ANGLE;
}

/// As `RotateTowards`, which gives the target itself for a step of half a turn or more, from any rotation.
Quat TurnedToward(const SceneObject& mount, Quat target, float maxStep) {
  return maxStep >= 180 ? target : RotateTowards(mount.Rotation(), target, maxStep);
}

}  // namespace

void Turret::TurretLookAt(Vec3 position, bool useLerp, bool forceImmediate) {
  if (const auto unit = Unit(); unit && !unit->IsAlive()) return;
  _currentLookAtPosition = position;
  if (isFixed) return;

  const bool smooth = !forceImmediate && (useLerp || realisticRotation) &&
                      IsOffBySnap(Muzzle().Forward(), position - Muzzle().Position());
  const float maxStep = smooth ? rotationSpeed * Time::Delta() : 180;
  TurnYaw(position, maxStep);
  if (const auto mount = verticalRotatingObject) {
    SettlePitch(*mount, TurnedToward(*mount, PitchToward(*mount, position), maxStep));
  }
  FollowWithInertia(verticalRotatingObjectSecond, position, _secondSlewSpeed);
  FollowWithInertia(verticalRotatingObjectThird, position, _thirdSlewSpeed);
}

void Turret::TurnYaw(Vec3 position, float maxStep) {
  if (!horizontalRotatingObject) return;
  SceneObject& mount = *horizontalRotatingObject;
  const Vec3 heading = ProjectOnPlane(position - mount.Position(), mount.Up()).Normalized();
  if (heading != Vec3::ZERO) {
    mount.SetRotation(TurnedToward(mount, Quat::LookRotation(heading, mount.Up()), maxStep));
  }
  if (!useRotationConstraints) return;
  const float yaw = Clamp(WrapAngle(mount.LocalRotation().Heading()), minYaw, maxYaw);
  mount.SetLocalRotation(Quat::Euler(0, yaw, 0));
}

/// Speeds up and slows down evenly, so that it stops on the target.
void Turret::FollowWithInertia(Ref<SceneObject> mount, Vec3 position, float& speed) const {
  if (!mount) return;
  const Quat target = PitchToward(*mount, position);
  const float topSpeed = rotationSpeed * SECONDARY_VERTICAL_LAG_FACTOR;
  const float acceleration = topSpeed / SECONDARY_VERTICAL_SPIN_UP_TIME;
  const float wanted = Min(topSpeed, std::sqrt(2 * acceleration * Angle(mount->Rotation(), target)));
  speed = MoveTowards(speed, wanted, acceleration * Time::Delta());
  SettlePitch(*mount, RotateTowards(mount->Rotation(), target, speed * Time::Delta()));
}

Quat Turret::PitchToward(const SceneObject& mount, Vec3 position) const {
  return Quat::LookRotation(position - mount.Position(),
                            horizontalRotatingObject ? horizontalRotatingObject->Up() : Up());
}

/// Keeps only the pitch of that rotation, within the limits.
void Turret::SettlePitch(SceneObject& mount, Quat rotation) const {
  mount.SetRotation(rotation);
  const float pitch = -AsinDeg(mount.LocalRotation().Forward().y);
  mount.SetLocalRotation(Quat::Euler(useRotationConstraints ? Clamp(pitch, minPitch, maxPitch) : pitch, 0, 0));
}

}  // namespace velkor
