/*
 * Holds what a fleet car needs however it is driven: its list of settings, the choice of a random
 * target, and a centre of mass worked out from the wheels' local positions.
 */
#include "game/devtools/fleet/fleet_vehicle.h"

#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/fields.h"

namespace velkor {
namespace {

constexpr float MASS_BELOW_WHEELS = 0.2f;  // m

}  // namespace

void FleetVehicle::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, wheels, wheelIsSteering, wheelIsDriving, wheelRadius, wheelMaxSuspension, springStiffness,
                bodyMassForSpringForce, maxSpeed, accelerationForce, brakeForce, maxSteer, steerSpeed, tireGrip,
                arriveRadius, slowDownRadius, minDriveSpeed, selfPickRandomTarget, selfPickRange);
}

void FleetVehicle::PickRandomTarget() {
  const float x = Random().Range(-selfPickRange, selfPickRange);
  const float z = Random().Range(-selfPickRange, selfPickRange);
  TargetPoint = {x, 0, z};
}

void FleetVehicle::CentreMassOnWheels(Rigidbody& body) const {
  if (wheels.empty()) return;
  Vec3 sum;
  for (int i = 0; i < WheelCount(); ++i) sum += LocalWheelPosition(i);
  // The mean wheel position, lowered along the car's own y axis: wheels at y = -0.3 put the centre
  // at -0.5. A wheel that is gone still counts, as the car's origin.
  body.SetCenterOfMass(sum / static_cast<float>(WheelCount()) - Vec3{0, MASS_BELOW_WHEELS, 0});
}

Vec3 FleetVehicle::LocalWheelPosition(int wheel) const {
  const Ref<SceneObject> node = wheels[wheel];
  return node ? Node().InverseTransformPoint(node->Position()) : Vec3{};
}

}  // namespace velkor
