/*
 * Finds which modules lie in the way of rounds, fragments and blast inside the vehicle, and adds
 * up their damage. Rays are tested against each module's box in that box's own frame, and blasts
 * by distance to it. All results pass through AddHit, which sums them in the tank's `_modules` and
 * `_modulesHit` without touching module health. The same calls also fill the hit record, if one is
 * open.
 */
#include "game/damage/interior.h"

#include "engine/base/random.h"
#include "game/damage/armor_hit_record.h"
#include "game/damage/blast_model.h"
#include "game/damage/penetration.h"

namespace velkor {
namespace {

constexpr float FRAGMENT_CONE_DEG = 70;
constexpr float FRAGMENT_LEAST_TILT = 0.3f;  // share of the cone

constexpr float DEBRIS_HEAVY_CONE_DEG = 10;
constexpr float DEBRIS_HEAVY_DAMAGE = 2;
constexpr float DEBRIS_LIGHT_CONE_DEG = 55;
constexpr float DEBRIS_LIGHT_REACH = 4;  // metres
constexpr float DEBRIS_LIGHT_DAMAGE = 0.5f;

constexpr float CRACK_RADIUS = 0.5f;             // metres
constexpr float INTERIOR_BLAST_RADIUS_K = 1.2f;  // metres for a kilogram
constexpr float INTERIOR_BLAST_DAMAGE = 3;
constexpr int INTERIOR_FRAGMENT_RAYS = 8;
constexpr float INTERIOR_FRAGMENT_REACH = 2.5f;  // metres

// Leans the direction away from the axis first and then turns it about the axis, so `tilt` stays
// the angle between the two.
Ray Tilted(const Ray& axis, float tilt, float around) {
  const Vec3 tilted = Quat::AngleAxis(tilt, Perpendicular(axis.direction)) * axis.direction;
  return {axis.origin, Quat::AngleAxis(around, axis.direction) * tilted};
}

}  // namespace

// The excess is how far the point lies beyond the box on each axis, and is zero inside. It goes
// back through the frame as a vector, so the length is in world units.
float TankDamageModel::ModuleBox::DistanceTo(Vec3 point) const {
  const Vec3 excess = Max(Abs(frame->InverseTransformPoint(point) - center) - half, Vec3::ZERO);
  return frame->LocalToWorld().TransformVector(excess).Length();
}

std::optional<float> TankDamageModel::ModuleBox::Raycast(const Ray& ray, float reach) const {
  const Ray local{frame->InverseTransformPoint(ray.origin), frame->InverseTransformDirection(ray.direction)};
  const auto enter = Bounds{center - half, center + half}.Raycast(local);
  return enter && *enter <= reach ? enter : std::nullopt;
}

// A module hit repeatedly is listed once, while its damage keeps adding up.
void TankDamageModel::Interior::AddHit(int module, float damage) {
  if (_tank._record) _tank._record->Touch(module);
  if (std::ranges::count(_tank._modulesHit, module) == 0) _tank._modulesHit.push_back(module);
  _tank._modules[module].hitDamage += damage;
}

void TankDamageModel::Interior::TraceRound(const Ray& ray, float reach, float damage) {
  for (int i = 0; i < _tank.ModuleCount(); ++i) {
    if (_tank.RuntimeBox(i).Raycast(ray, reach)) AddHit(i, damage);
  }
  if (_tank._record) _tank._record->AddPath(ray.origin, ray.At(reach), ArmorHitRecord::PathKind::Round);
}

bool TankDamageModel::Interior::TraceFragment(const Ray& ray, float reach, float damage) {
  // A scratch buffer on the tank, shared by all traces, so it holds only the latest ray's hits.
  auto& met = _tank._rayHits;
  met.clear();
  for (int i = 0; i < _tank.ModuleCount(); ++i) {
    if (const auto enter = _tank.RuntimeBox(i).Raycast(ray, reach)) met.emplace_back(*enter, i);
  }
  // Boxes were tested in module order, but a stopper must shield only what lies behind it, so the
  // nearest entry comes first.
  std::ranges::sort(met);
  for (const auto& [enter, module] : met) {
    AddHit(module, damage);
    if (StopsFragments(_tank.Module(module).kind)) {
      // The stopping module takes its damage before the ray ends, and the recorded path ends where
      // the ray entered it.
      reach = enter;
      break;
    }
  }
  if (_tank._record) _tank._record->AddPath(ray.origin, ray.At(reach), ArmorHitRecord::PathKind::Fragment);
  return !met.empty();
}

// Eight rays stand 45 degrees apart from a random start. Each leans 21 to 70 degrees, so none runs
// along the axis.
void TankDamageModel::Interior::SprayFragments(const Ray& axis, int count, float reach) {
  float around = Random().Value() * 360;
  for (int i = 0; i < count; ++i, around += 360 / static_cast<float>(count)) {
    const float tilt = Random().Range(FRAGMENT_LEAST_TILT, 1) * FRAGMENT_CONE_DEG;
    TraceFragment(Tilted(axis, tilt, around), reach, SPALL_FRAGMENT_DAMAGE);
  }
}

void TankDamageModel::Interior::SprayDebris(const Ray& axis, int count, float halfAngle, float reach, float damage) {
  for (int i = 0; i < count; ++i) {
    // Drawing the cosine evenly spreads pieces evenly over the cone's cap; drawing the angle would
    // crowd them at the axis. For 55 degrees, a draw of 0.5 gives a cosine of 0.787, a tilt of
    // about 38 degrees.
    const float tilt = AcosDeg(Lerp(1, CosDeg(halfAngle), Random().Value()));
    TraceFragment(Tilted(axis, tilt, Random().Value() * 360), reach, damage);
  }
}

void TankDamageModel::Interior::BehindArmorDebris(const Ray& axis, float fraction, float reach) {
  SprayDebris(axis, HeavyDebrisCount(fraction), DEBRIS_HEAVY_CONE_DEG, reach, DEBRIS_HEAVY_DAMAGE);
  SprayDebris(axis, LightDebrisCount(fraction), DEBRIS_LIGHT_CONE_DEG, DEBRIS_LIGHT_REACH, DEBRIS_LIGHT_DAMAGE);
}

void TankDamageModel::Interior::CollectAround(Vec3 point, float radius, float maxDamage, bool includePersons) {
  for (int i = 0; i < _tank.ModuleCount(); ++i) {
    if (!includePersons && IsPerson(_tank.Module(i).kind)) continue;
    const float distance = _tank.RuntimeBox(i).DistanceTo(point);
    // Damage falls off in a straight line to nothing at the radius. A crack 0.125 m from a box
    // does 0.75 of 0.6, or 0.45.
    if (distance < radius) AddHit(i, (1 - distance / radius) * maxDamage);
  }
}

void TankDamageModel::Interior::Crack(Vec3 point) { CollectAround(point, CRACK_RADIUS, SPALL_FRAGMENT_DAMAGE, true); }

void TankDamageModel::Interior::BurstInside(const Ray& entry, float chargeKg) {
  // The radius grows with the cube root of the charge: 1.2 m for 1 kg, 2.4 m for 8 kg.
  CollectAround(entry.origin, INTERIOR_BLAST_RADIUS_K * std::cbrt(chargeKg), INTERIOR_BLAST_DAMAGE, false);
  SprayFragments(entry, INTERIOR_FRAGMENT_RAYS, INTERIOR_FRAGMENT_REACH);
}

void TankDamageModel::Interior::Overpressure(Vec3 burst, float chargeKg, std::optional<Plane> plate) {
  for (int i = 0; i < _tank.ModuleCount(); ++i) {
    if (!IsPerson(_tank.Module(i).kind) || _tank.IsExposed(i) || _tank.moduleHealth[i] <= 0) continue;
    // A positive distance is on the side the normal points to, outside the plate. Without a plate
    // nobody is left out for this.
    if (plate && plate->DistanceTo(_tank.RuntimeBox(i).WorldCenter()) > 0) continue;
    if (const float damage = OverpressureDamage(i, burst, chargeKg); damage > 0) AddHit(i, damage);
  }
}

// Chance decides between a wound and the person's full health, so two calls with the same
// arguments may differ.
float TankDamageModel::Interior::OverpressureDamage(int module, Vec3 burst, float chargeKg) const {
  const auto risk = OverpressureAt(Distance(burst, _tank.RuntimeBox(module).WorldCenter()), chargeKg);
  const bool killed = risk.wound > 0 && Random().Chance(risk.killChance);  // the dice are cast for all within reach
  return killed ? ModuleMaxHealth(_tank.Module(module).kind) : risk.wound;
}

}  // namespace velkor
