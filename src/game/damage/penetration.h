#pragma once

#include "engine/base/geometry.h"
#include "game/damage/armor_zone.h"
#include "game/weapons/guns/ammo_config.h"

// The arithmetic of a round or a jet against a plate. Armour is in millimetres of steel.

namespace velkor {

/// However grazing a hit, it counts as at least this square.
inline constexpr float MIN_COS = 0.15f;

/// `center` and `normal` are in the part's own space; `lowerSideTopY` is where the hull's side leaves the tracks'
/// cover.
PlateClass ClassifyPlate(ArmorPart part, Vec3 center, Vec3 normal, const Bounds& hull, float lowerSideTopY);
bool IsOverEngine(float z, const Bounds& hull);

float IncidenceDeg(Vec3 direction, Vec3 normal);

/// What a shot along `direction` meets of a plate that is `thickness` thick along `axis`.
float EffectiveThickness(float thickness, Vec3 direction, Vec3 normal, Vec3 axis);

constexpr bool IsSolidShot(AmmoKind kind) { return kind != AmmoKind::HEAT && kind != AmmoKind::HE; }
bool Ricochets(AmmoKind kind, float incidenceDeg, float penetration, float effectiveThickness);

// `overmatch` is the penetration over the effective thickness.
float InteriorReach(float overmatch);  ///< metres
float OvermatchDamageFactor(float overmatch);

/// A round that barely gets through turns square to the plate; one with much to spare keeps its line.
Vec3 BendThroughPlate(Vec3 direction, Vec3 normal, float overmatch);

// A shaped charge's jet keeps its strength for six diameters of the charge, and has half of it at fifteen.
float JetReach(float penetration);  ///< metres
float JetScale(float penetration, float standOff);

// How many pieces fly behind the plate, by the round's damage fraction.
int SpallCount(float fraction);
int HeavyDebrisCount(float fraction);
int LightDebrisCount(float fraction);

}  // namespace velkor
