#pragma once

#include "engine/base/vector.h"
#include "game/damage/warhead.h"

// The arithmetic of blast and fragments: kilograms, metres, and millimetres of steel.

namespace velkor {

/// The bare explosive that would blast as hard at `range`, for a burst `height` above the ground.
float BareCharge(const Warhead& warhead, float height, float range);

/// The impulse of a bare charge's blast wave, side-on, at the scaled distance `z` (metres for a cube root of
/// kilograms).
float IncidentImpulse(float z);

/// The plate that a blast can crack; `cosine` is between the plate's normal and the way to the burst.
float BlastIndexMm(float bareKg, float range, float cosine);

// A charge that sits on a plate, and the plate that it holes.
float ContactCharge(const Warhead& warhead);
float ContactHoleMm(const Warhead& warhead);

/// The share of a charge that comes in through a hole in that plate.
float PlateShare(float thickness, float hole);

struct OverpressureRisk {
  float killChance = 0;
  float wound = 0;  ///< the health lost by somebody who lives; 0 out of the reach of injury
};
OverpressureRisk OverpressureAt(float range, float chargeKg);

/// The impulse of a direct hit, in kN s.
float ShockImpulse(const Warhead& warhead, float bareKg, float speed);
float ShockChance(float kick, float threshold);

float LaunchSpeed(const Warhead& warhead);  ///< of its fragments, by Gurney's formula
float FragmentPenetrationMm(float massG, float launchSpeed, float range);

/// A casing throws most of its fragments in a ring round its axis.
float PatternFactor(Vec3 axis, Vec3 direction);

/// The share of fragments, in Mott's distribution, that are heavy enough to get through.
float PerforatingShare(const Warhead& warhead, float thickness, float range);

/// How many fragments get through a square metre of that plate, when it faces the burst.
float PerforationsPerArea(const Warhead& warhead, Vec3 axis, Vec3 direction, float thickness, float range);

int SamplePoisson(float mean, int cap);

}  // namespace velkor
