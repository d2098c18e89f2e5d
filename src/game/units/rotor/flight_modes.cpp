/*
 * Finds the flight models of a unit once, at construction, and passes the two switches on to them.
 * A helicopter's model answers first, and the drone's is asked when there is none. With a null
 * unit, reads give false and toggles do nothing.
 */
#include "game/units/rotor/flight_modes.h"

#include "game/core/runtime/unit.h"
#include "game/units/rotor/drone_flight_assist.h"
#include "game/units/rotor/helicopter_physics.h"

namespace velkor {

FlightModes::FlightModes(const IUnit* unit) {
  if (!unit) return;
  _rotor = unit->GetComponent<HelicopterPhysics1>();
  _drone = unit->GetComponent<DroneFlightAssist>();
}

bool FlightModes::Acro() const { return _rotor ? _rotor->acroMode : _drone && _drone->AcroMode(); }
bool FlightModes::AltitudeHold() const { return _rotor ? _rotor->AltitudeHold() : _drone && _drone->AltitudeHold(); }

void FlightModes::ToggleAcro() const {
  if (_rotor) _rotor->acroMode = !Acro();
  if (_drone) _drone->SetAcroMode(!Acro());
}

void FlightModes::ToggleAltitudeHold() const {
  if (_rotor) _rotor->SetAltitudeHold(!AltitudeHold());
  if (_drone) _drone->SetAltitudeHold(!AltitudeHold());
}

}  // namespace velkor
