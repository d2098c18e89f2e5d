/*
 * Registers the figures of an aeroplane type, lists its fields, normal ones first and then those
 * of the cobra, and refuses values that the flight formulas cannot take.
 */
#include "game/units/air/aircraft_config.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<AircraftConfig> registered;
}  // namespace

void AircraftConfig::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, maxSpeed, takeoffSpeed, wingAlpha, autoWingAlpha, thrustFactor, pitchFactor, rollFactor,
                yawFactor, stallSpeed, pitchAOAFactor, canCobraManeuver, aiCobraDefensive);
  VELKOR_FIELDS(fields, cobraThrustFactor, cobraPitchFactor, cobraRollFactor, cobraYawFactor, cobraStallSpeed,
                cobraPitchAOAFactor);
}

void AircraftConfig::Validate() const {
  if (maxSpeed < 0) throw FieldError("maxSpeed", "must not be negative");
  // The stall speed is a divisor in the control and sideslip formulas, so neither it nor the
  // cobra's, which is blended with it, may be 0.
  if (stallSpeed <= 0) throw FieldError("stallSpeed", "must be above 0");
  if (cobraStallSpeed <= 0) throw FieldError("cobraStallSpeed", "must be above 0");
}

}  // namespace velkor
