/*
 * Works out how a fleet of vehicles drives, in jobs that handle one wheel or one vehicle per call
 * and write their results to arrays. Names that begin with V are indexed by vehicle, and
 * WVehicleIdx leads from a wheel to its vehicle. The force job reads the ray hits as well as the
 * steering angle and arrival flag that the steering job writes, so it has to follow both to use
 * fresh values.
 */
#include "game/devtools/fleet/fleet_jobs.h"

#include <limits>

#include "engine/base/scalar.h"
#include "game/devtools/fleet/fleet_wheel_physics.h"

namespace velkor {

using namespace FleetWheelPhysics;

Vec3 WheelRayOrigin(Vec3 position, Quat rotation, Vec3 localWheel, float maxSuspension, float radius) {
  // Shared by the ray and force jobs, so both use the same start point for a wheel.
  return position + rotation * localWheel + rotation.Up() * RayRise(maxSuspension, radius);
}

Vec3 FlatForward(Quat rotation) {
  const Vec3 forward = rotation.Forward();
  const Vec3 flat{forward.x, 0, forward.z};
  const float lengthSquared = flat.LengthSquared();
  // A vehicle pointing straight up or down has no level part to normalise, so world forward stands
  // in and avoids a division by zero.
  return lengthSquared > std::numeric_limits<float>::min() ? flat / std::sqrt(lengthSquared) : Vec3::FORWARD;
}

void BuildRaycastsJob::Execute(int wheel) const {
  const int v = WVehicleIdx[wheel];
  const Vec3 origin = WheelRayOrigin(VPos[v], VRot[v], WLocalPos[wheel], VWheelMaxSusp[v], VWheelRadius[v]);
  Commands[wheel] = {{origin, -VRot[v].Up()}, RayLength(VWheelMaxSusp[v], VWheelRadius[v]), Qp};
}

void SteerDecisionJob::Execute(int v) const {
  // Nothing here clears the flag, so an arrived vehicle keeps its last steering angle.
  if (VArrived[v] != 0) return;
  const Vec3 offset = VTarget[v] - VPos[v];
  // Height is ignored: a target 3 across, 4 ahead and 10 above is 5 away.
  const float distance = std::sqrt(offset.x * offset.x + offset.z * offset.z);
  if (VArriveRadius[v] > distance) {
    VArrived[v] = 1;
    return;
  }
  const Vec3 direction = Vec3{offset.x, 0, offset.z} / Max(distance, SHORTEST_SPAN);
  const float desired = Clamp(SignedYaw(FlatForward(VRot[v]), direction), -VMaxSteer[v], VMaxSteer[v]);
  // From 10 towards 30, a steer speed of 60 and a step of 0.02 give 11.2.
  VCurrentSteer[v] = MoveTowards(VCurrentSteer[v], desired, VSteerSpeed[v] * Dt);
}

void WheelForceJob::Execute(int w) const {
  const RayHit& hit = WRcHit[w];
  // Written as a negation so that NaN counts as a miss too. Each output is cleared, or the last
  // step's forces would linger.
  if (!(hit.distance > 0)) {
    SuspForce[w] = SuspPos[w] = LatForce[w] = LatPos[w] = TracForce[w] = TracPos[w] = Vec3{};
    Grounded[w] = 0;
    return;
  }
  const int v = WVehicleIdx[w];
  const Quat rotation = VRot[v];
  const Vec3 origin = WheelRayOrigin(VPos[v], rotation, WLocalPos[w], VWheelMaxSusp[v], VWheelRadius[v]);
  // Includes the vehicle's spin, so wheels on opposite sides can have different speeds.
  const Vec3 pointVelocity = VVel[v] + Cross(VAngVel[v], origin - VPos[v]);

  const float compression = Compression(hit.distance, VWheelRadius[v], VWheelMaxSusp[v]);
  const float lift =
      SuspensionLift(compression, hit.normal.y, pointVelocity.y, VSpringForcePerWheel[v], VSpringStiffness[v]);
  SuspForce[w] = {0, lift, 0};
  SuspPos[w] = hit.point;

  const Quat steer = WIsSteer[w] != 0 ? Quat::AngleAxis(VCurrentSteer[v], rotation.Up()) : Quat::IDENTITY;
  const Vec3 forward = steer * rotation.Forward();
  const Vec3 right = steer * rotation.Right();
  LatPos[w] = TracPos[w] = origin;
  Grounded[w] = 1;
  // Suspension is already written, so an arrived vehicle is still held up but gets no grip or
  // drive.
  if (VArrived[v] != 0) {
    LatForce[w] = TracForce[w] = Vec3{};
    return;
  }

  LatForce[w] = -right * GripForce(Dot(pointVelocity, right), VTireGrip[v], VMass[v], VNumWheels[v], Dt);
  const Vec3 offset = VTarget[v] - VPos[v];
  const float distance = std::sqrt(offset.x * offset.x + offset.z * offset.z);
  const float speedTarget =
      SpeedTarget(distance, VArriveRadius[v], VSlowDownRadius[v], VMinDriveSpeed[v], VMaxSpeed[v]);
  const float pull = TractionForce(speedTarget - Dot(VVel[v], forward), VAccelForce[v], VBrakeForce[v]);
  // Braking is part of the pull, so it too acts through drive wheels only.
  TracForce[w] = WIsDrive[w] != 0 ? forward * pull : Vec3{};
}

}  // namespace velkor
