/*
 * Exposes the sight mount through the engine's field description.
 */
#include "game/hud/camera/seat_sight.h"

#include "engine/scene/fields.h"

namespace velkor {

void SeatSight::Describe(Fields& fields) { VELKOR_FIELDS(fields, sightMount); }

}  // namespace velkor
