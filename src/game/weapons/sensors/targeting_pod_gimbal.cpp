/*
 * Takes the sensor's forward direction into the pod's own axes in each update and poses the head
 * from it, by yaw and pitch if there is a yaw section, otherwise by roll and pitch.
 */
#include "game/weapons/sensors/targeting_pod_gimbal.h"

#include "engine/scene/register.h"
#include "game/weapons/sensors/sensor_rules.h"

namespace velkor {
namespace {

const RegisterTypes<TargetingPodGimbal> registered;

constexpr float LEAST_OFF_AXIS = 1e-3f;  // nearer to the axis than this, no roll is better than another

/// A turn about world axes, in the axes of a frame.
Quat InFrame(Quat turn, Quat frame) { return frame.Inverse() * turn * frame; }

}  // namespace

void TargetingPodGimbal::Describe(Fields& fields) { VELKOR_FIELDS(fields, sensorAim, rollSection, yawSection, ball); }

// Must run while the parts are in their rest pose, since YawAndPitch builds each new pose on these
// rotations and not on the last one.
void TargetingPodGimbal::CaptureRest() {
  if (yawSection) _yawRest = yawSection->LocalRotation();
  if (ball) _ballRest = ball->LocalRotation();
}

void TargetingPodGimbal::Update() {
  if (!sensorAim || !ball) return;
  const Vec3 look = Node().InverseTransformDirection(sensorAim->Forward());
  yawSection ? YawAndPitch(look) : RollAndPitch(look);
}

void TargetingPodGimbal::YawAndPitch(Vec3 look) const {
  const Quat yaw = Quat::AngleAxis(AzimuthOf(look), Up());
  const Quat pitch = Quat::AngleAxis(-ElevationOf(look), Right());
  const Quat mount = yawSection->Parent()->Rotation();
  if (yawSection == ball) return ball->SetLocalRotation(InFrame(yaw * pitch, mount) * _ballRest);
  yawSection->SetLocalRotation(InFrame(yaw, mount) * _yawRest);
  // The frame uses the yaw section's rest and not its present rotation, because the ball already
  // inherits the yaw from it.
  ball->SetLocalRotation(InFrame(pitch, mount * _yawRest) * _ballRest);
}

// Looking straight down, (0, -1, 0), gives roll 0 and pitch 90. Rest rotations play no part here.
void TargetingPodGimbal::RollAndPitch(Vec3 look) const {
  // Near the axis the last roll is kept, as tiny changes of direction would spin the section.
  if (rollSection && look.XY().Length() > LEAST_OFF_AXIS) {
    rollSection->SetLocalRotation(Quat::Euler(0, 0, Atan2Deg(look.x, -look.y)));
  }
  ball->SetLocalRotation(Quat::Euler(AcosDeg(look.z), 0, 0));
}

}  // namespace velkor
