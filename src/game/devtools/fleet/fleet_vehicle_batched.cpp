/*
 * Ties a car's life to the manager's lists: it finds its body on waking, joins on starting, when
 * Rb is already set, and leaves when destroyed.
 */
#include "game/devtools/fleet/fleet_vehicle_batched.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"
#include "game/devtools/fleet/fleet_manager_batched.h"

namespace velkor {
namespace {

const RegisterTypes<FleetVehicleBatched> registered;

}  // namespace

void FleetVehicleBatched::Awake() {
  Rb = GetComponent<Rigidbody>();
  if (Rb) CentreMassOnWheels(*Rb);
}

void FleetVehicleBatched::Start() {
  if (selfPickRandomTarget) PickRandomTarget();
  FleetManagerBatched::GetOrCreate()->Register(*this);
}

void FleetVehicleBatched::OnDestroy() {
  // Does not use GetOrCreate, which could make a manager just to leave it.
  if (FleetManagerBatched::Instance) FleetManagerBatched::Instance->Unregister(*this);
}

}  // namespace velkor
