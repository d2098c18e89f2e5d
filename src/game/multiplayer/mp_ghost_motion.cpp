/*
 * Each frame, after the ordinary updates, derives a ghost's velocity from its change of pose and
 * feeds it to the jet's angle of attack and the vehicle's wheels.
 */
#include "game/multiplayer/mp_ghost_motion.h"

#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/units/air/aerodynamics.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/ground/geared_vehicle_physics.h"

namespace velkor {
namespace {
const RegisterTypes<MpGhostMotion> registered;
}  // namespace

void MpGhostMotion::Describe(Fields& fields) { VELKOR_FIELDS(fields, unit, jet, vehicle); }

void MpGhostMotion::LateUpdate() {
  if (!unit) return;
  unit->UpdateKinematicVelocity();
  // A jump of 30 m in 0.02 s reads as 1500 m/s, above the 600 limit, so the baseline restarts at
  // the new place. The velocity is read afresh below, after any reset.
  if (unit->Velocity().LengthSquared() > Square(TELEPORT_SPEED)) unit->ResetKinematicBaseline();

  const Vec3 velocity = unit->Velocity();
  if (jet) jet->SetAoa(AlphaOf(unit->Node().InverseTransformDirection(velocity)));
  if (vehicle) vehicle->AnimateWheels(Dot(velocity, unit->Forward()));
}

}  // namespace velkor
