/*
 * Registers the three template components with the scene system and lists the fields that each one
 * describes. TrafficWheel is described but not registered, as it is a plain struct held in
 * TrafficVehicle's list.
 */
#include "game/devtools/fleet/traffic_vehicle.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<TrafficVehicle, TrafficVehicleLights, TrafficVehicleVisibility> registered;

}  // namespace

void TrafficWheel::Describe(Fields& fields) { VELKOR_FIELDS(fields, wheel, position, radius, maxSuspension); }

void TrafficVehicle::Describe(Fields& fields) { VELKOR_FIELDS(fields, wheels, springStiffness, maxSteer); }

void TrafficVehicleLights::Describe(Fields& fields) { VELKOR_FIELDS(fields, lamps); }

void TrafficVehicleVisibility::Describe(Fields& fields) { VELKOR_FIELDS(fields, hideDistance); }

}  // namespace velkor
