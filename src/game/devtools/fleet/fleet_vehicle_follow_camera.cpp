/*
 * Moves the object part of the way to its place by the target in each late update, then turns it
 * part of the way toward the target.
 */
#include "game/devtools/fleet/fleet_vehicle_follow_camera.h"

#include <cmath>

#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<FleetVehicleFollowCamera> registered;

/// The share of the way to go in one frame, for a rate per second.
float Ease(float rate, float dt) { return Clamp01(1 - std::exp(-rate * dt)); }

}  // namespace

void FleetVehicleFollowCamera::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, target, localOffset, lookUpHeight, positionSmooth, rotationSmooth);
}

void FleetVehicleFollowCamera::LateUpdate() {
  if (!target) return;
  const float dt = Time::Delta();
  const Vec3 desired = target->Position() + target->Rotation() * localOffset;
  // The exponential keeps the pace the same at any frame rate: at 8 per second, a frame of 1/60 s
  // covers about 12.5 % of the gap.
  const Vec3 position = Position() + (desired - Position()) * Ease(positionSmooth, dt);
  const Vec3 look = target->Position() + Vec3{0, lookUpHeight, 0};
  // Aims from the new position, not the old one.
  const Quat facing = Quat::LookRotation(look - position, Vec3::UP);
  Node().SetPose(position, Slerp(Rotation(), facing, 1 - std::exp(-rotationSmooth * dt)));
}

}  // namespace velkor
