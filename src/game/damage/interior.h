#pragma once

#include "game/damage/tank_damage_model.h"

namespace velkor {

inline constexpr float SPALL_REACH = 1.5f;  ///< metres
inline constexpr float SPALL_FRAGMENT_DAMAGE = 0.6f;

/// Follows what has got through the armour among the modules, and notes their damage for `ApplyCollected`. Everything
/// is in world space, and damage is in module health.
class TankDamageModel::Interior {
 public:
  explicit Interior(TankDamageModel& tank) : _tank(tank) {}

  void AddHit(int module, float damage);

  /// A round or a jet goes through everything in its reach.
  void TraceRound(const Ray& ray, float reach, float damage);

  /// Machinery stops a fragment. True if it met anything.
  bool TraceFragment(const Ray& ray, float reach, float damage);

  /// A ring of fragments, evenly spaced round the axis.
  void SprayFragments(const Ray& axis, int count, float reach);
  void BehindArmorDebris(const Ray& axis, float fraction, float reach);

  /// A plate has been cracked, but not holed.
  void Crack(Vec3 point);

  /// People are hurt by `Overpressure` instead.
  void BurstInside(const Ray& entry, float chargeKg);

  /// On those under armour, but for any in front of the plate that was holed.
  void Overpressure(Vec3 burst, float chargeKg, std::optional<Plane> plate);
  float OverpressureDamage(int module, Vec3 burst, float chargeKg) const;

 private:
  void SprayDebris(const Ray& axis, int count, float halfAngle, float reach, float damage);
  void CollectAround(Vec3 point, float radius, float maxDamage, bool includePersons);

  TankDamageModel& _tank;
};

}  // namespace velkor
