/*
 * Answers what a shot meets and what is left of it, as plain functions that keep no state.
 * ClassifyPlate names the zone of a plate and the axis along which its thickness is given.
 * EffectiveThickness needs that axis, and its result feeds the ricochet test and the overmatch.
 * Overmatch then sets the reach, the damage and the bend behind the plate, while jets are scaled
 * by their stand-off.
 */
#include "game/damage/penetration.h"

namespace velkor {
namespace {

constexpr float MANTLET_RADIUS = 1.3f;  // metres from the trunnions
constexpr float HULL_FRONT_FRACTION = 0.3f;
constexpr float ENGINE_DECK_FRACTION = 0.4f;
constexpr float GLACIS_MIN_FORWARD_TILT = 0.1f;
constexpr float LOWER_FRONT_TILT = 0.05f;
constexpr float FLAT_NORMAL_Y = 0.9f;

constexpr float RICOCHET_ANGLE_AP = 70;
constexpr float RICOCHET_ANGLE_APFSDS = 78;
constexpr float RICOCHET_OVERMATCH = 1.5f;

constexpr float JET_PEN_PER_CD = 6;  // in diameters of the charge
constexpr float JET_FULL_CD = 6;
constexpr float JET_REACH_CD = 15;
constexpr float JET_REACH_FRACTION = 0.5f;

// The absolute value makes it irrelevant which way a normal points. The lower limit keeps
// divisions by it finite.
float ClampedCos(Vec3 a, Vec3 b) { return Clamp(std::abs(Dot(a, b)), MIN_COS, 1); }
// Penetration is in millimetres and the result in metres: 600 mm means a charge 0.1 m across.
float ChargeDiameter(float penetration) { return penetration / JET_PEN_PER_CD * 0.001f; }
int PieceCount(float expected, int most) { return std::clamp(RoundToInt(expected), 0, most); }

PlateClass ClassifyTurretPlate(Vec3 normal) {
  using enum ArmorZoneKind;
  if (std::abs(normal.y) > FLAT_NORMAL_Y) return {normal.y > 0 ? TurretRoof : TurretSide, Vec3::UP};
  if (std::abs(normal.x) > std::abs(normal.z)) return {TurretSide, Vec3::RIGHT};
  return {normal.z > 0 ? TurretFront : TurretRear, Vec3::FORWARD};
}

PlateClass ClassifyHullPlate(Vec3 center, Vec3 normal, const Bounds& hull, float lowerSideTopY) {
  using enum ArmorZoneKind;
  // Tested before the flat plates, or a very shallow glacis would pass for a roof. With a normal
  // of y = 0.95 and z = 0.3 in the front 30 percent of the hull, it stays a front plate.
  const bool glacis = center.z > hull.max.z - HULL_FRONT_FRACTION * hull.Size().z && normal.z > GLACIS_MIN_FORWARD_TILT;
  if (std::abs(normal.y) > FLAT_NORMAL_Y && !glacis) {
    return {normal.y > 0 && IsOverEngine(center.z, hull) ? EngineDeck : HullRoof, Vec3::UP};
  }
  if (std::abs(normal.x) > std::abs(normal.z))
    return {center.y < lowerSideTopY ? HullLowerSide : HullSide, Vec3::RIGHT};
  if (normal.z <= 0) return {HullRear, Vec3::FORWARD};
  return {normal.y < -LOWER_FRONT_TILT ? HullLowerFront : HullFront, Vec3::FORWARD};
}

}  // namespace

PlateClass ClassifyPlate(ArmorPart part, Vec3 center, Vec3 normal, const Bounds& hull, float lowerSideTopY) {
  if (part == ArmorPart::Hull) return ClassifyHullPlate(center, normal, hull, lowerSideTopY);
  if (part == ArmorPart::Turret) return ClassifyTurretPlate(normal);
  if (part == ArmorPart::Track) return {ArmorZoneKind::Track, normal};
  // Parts other than hull, turret and track end here. Close to the part's origin they count as
  // turret front, further out as the gun.
  if (center.Length() <= MANTLET_RADIUS) return {ArmorZoneKind::TurretFront, Vec3::FORWARD};
  return {ArmorZoneKind::Gun, normal};
}

bool IsOverEngine(float z, const Bounds& hull) { return z < hull.min.z + ENGINE_DECK_FRACTION * hull.Size().z; }

float IncidenceDeg(Vec3 direction, Vec3 normal) { return AcosDeg(ClampedCos(direction, normal)); }

float EffectiveThickness(float thickness, Vec3 direction, Vec3 normal, Vec3 axis) {
  // The first cosine turns the thickness along `axis` into that square to the plate, the second
  // into that along the shot. For 50 mm along the axis and a 60 degree slope the plate is 25 mm
  // square on, and a shot along the axis meets 50 again.
  return thickness * ClampedCos(normal, axis) / ClampedCos(direction, normal);
}

bool Ricochets(AmmoKind kind, float incidenceDeg, float penetration, float effectiveThickness) {
  const float limit = kind == AmmoKind::APFSDS ? RICOCHET_ANGLE_APFSDS : RICOCHET_ANGLE_AP;
  // Angle alone is not enough: at 72 degrees an AP round of 100 mm glances off an effective 80, as
  // 100 is under 120, but one of 130 does not.
  return IsSolidShot(kind) && incidenceDeg > limit && penetration < RICOCHET_OVERMATCH * effectiveThickness;
}

// Just getting through gives 0.5 m, twice the need 2 m, and the limit of 6 m comes at about 4.7.
float InteriorReach(float overmatch) { return Clamp(0.5f + 1.5f * (overmatch - 1), 0.5f, 6); }
float OvermatchDamageFactor(float overmatch) { return Clamp(1 + 0.5f * (overmatch - 1), 1, 4); }

Vec3 BendThroughPlate(Vec3 direction, Vec3 normal, float overmatch) {
  // An angle of 60 degrees is turned by all 60 at an overmatch of 1, and by 30 at 2. Below 1 it
  // counts as 1, so the path never swings past the normal.
  return RotateTowards(direction, -normal, Angle(direction, -normal) / Max(overmatch, 1));
}

float JetReach(float penetration) { return JET_REACH_CD * ChargeDiameter(penetration); }

float JetScale(float penetration, float standOff) {
  const float full = JET_FULL_CD * ChargeDiameter(penetration);
  // For 600 mm the strength starts to drop at 0.6 m and is halved at 1.5 m; at 1.05 m it is 0.75.
  return Lerp(1, JET_REACH_FRACTION, InverseLerp(full, JetReach(penetration), standOff));
}

// A fraction of 0.4 gives 6 spall fragments, 2 heavy pieces and 32 light ones. The caps bound how
// many rays Interior has to trace.
int SpallCount(float fraction) { return PieceCount(fraction * 15, 8); }
int HeavyDebrisCount(float fraction) { return PieceCount(fraction * 5, 3); }
int LightDebrisCount(float fraction) { return PieceCount(fraction * 80, 48); }

}  // namespace velkor
