#pragma once

namespace velkor {

class SceneObject;
class WeaponDefinition;

/// How hard a vehicle could hit with the best that each of its hardpoints offers. The hangar shows it as two bars.
struct WeaponCombatScore {
  static constexpr float AIR_STACK_DECAY = 0.85f;  ///< each air missile counts this much of the next better one
  static constexpr float TARGETING_POD_BONUS = 1.1f;

  float airToAir = 0;
  float airToGround = 0;

  /// A template without a loadout is rated by the weapons that it carries.
  static WeaponCombatScore Compute(const SceneObject& vehicle, bool helicopter);

  static float AirGrade(const WeaponDefinition& weapon);
  static float GroundGrade(const WeaponDefinition& weapon);
  static int UnitCount(const WeaponDefinition& weapon);  ///< missiles or bombs on its rack; at least 1
};

}  // namespace velkor
