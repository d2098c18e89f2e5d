/*
 * Rates a vehicle against air and ground targets. With a loadout, each hardpoint gives the best
 * that it could carry, found separately for air and for ground; without one, the weapon systems
 * found on the vehicle are graded as they are. Air grades are then stacked with falling weight,
 * while ground values are added up and raised if there is a targeting pod.
 */
#include "game/loadout/weapon_combat_score.h"

#include <algorithm>
#include <functional>

#include "game/loadout/weapon_catalog.h"
#include "game/loadout/weapon_loadout.h"
#include "game/weapons/weapon_system.h"

namespace velkor {
namespace {

using Score = WeaponCombatScore;

/// The best of what one hardpoint can carry. Of equals, the first counts.
struct BestOfStation {
  // Grade and count stay apart, because Stack weighs every missile on its own.
  float airGrade = 0;
  int airCount = 0;
  float groundValue = 0;
  bool pod = false;

  void Consider(const WeaponDefinition& weapon, int count) {
    pod |= weapon.kind == WeaponKind::TargetingPod;
    // Whole loads are compared: two missiles of grade 4 make 8 and beat three of grade 2, which
    // make 6. Four of grade 2 would only tie, and the earlier load stays.
    if (Score::AirGrade(weapon) * count > airGrade * airCount) {
      airGrade = Score::AirGrade(weapon);
      airCount = count;
    }
    // Air, ground and pod are judged independently, so one station can add to all three from
    // different weapons.
    groundValue = std::max(groundValue, Score::GroundGrade(weapon) * count);
  }
};

BestOfStation BestOf(const WeaponLoadout& loadout, const WeaponHardpoint& hardpoint, bool helicopter) {
  BestOfStation best;
  if (!hardpoint.Exists()) return best;
  if (const auto factory = WeaponCatalog::GetWeaponDefinition(hardpoint.defaultName)) {
    const bool builtIn = !hardpoint.pylon;
    // A built-in weapon has no rack to count, so its listed weapon systems are counted instead;
    // with none listed it adds nothing.
    best.Consider(*factory, builtIn ? static_cast<int>(hardpoint.defaultWeapons.size()) : Score::UnitCount(*factory));
  }
  for (const auto option : WeaponCatalog::OptionsFor(loadout, hardpoint, helicopter)) {
    best.Consider(*option, Score::UnitCount(*option));
  }
  return best;
}

float Stack(std::vector<float> airGrades) {
  // The best must come first to count in full. Grades 4, 4 and 2 give 4 + 3.4 + 1.445 = 8.845.
  std::ranges::sort(airGrades, std::greater());
  float sum = 0;
  float weight = 1;
  for (const float grade : airGrades) {
    sum += grade * weight;
    weight *= Score::AIR_STACK_DECAY;
  }
  return sum;
}

}  // namespace

WeaponCombatScore WeaponCombatScore::Compute(const SceneObject& vehicle, bool helicopter) {
  std::vector<float> airGrades;
  float ground = 0;
  bool pod = false;
  if (const auto loadout = vehicle.GetComponent<WeaponLoadout>()) {
    for (const WeaponHardpoint& hardpoint : loadout->hardpoints) {
      const BestOfStation best = BestOf(*loadout, hardpoint, helicopter);
      airGrades.insert(airGrades.end(), best.airCount, best.airGrade);
      ground += best.groundValue;
      pod |= best.pod;
    }
  } else {
    for (const auto system : vehicle.GetComponentsInChildren<WeaponSystem>(Search::IncludeInactive)) {
      const auto weapon = WeaponCatalog::DefinitionOf(system);
      if (!weapon) continue;
      // Weapons that are no use against air push a 0, which sorts to the end and adds nothing.
      airGrades.push_back(AirGrade(*weapon));
      ground += GroundGrade(*weapon);
    }
  }
  // The bonus applies once, however many stations offer a pod: a ground sum of 10 becomes 11.
  return {Stack(std::move(airGrades)), pod ? ground * TARGETING_POD_BONUS : ground};
}

float WeaponCombatScore::AirGrade(const WeaponDefinition& weapon) {
  if (weapon.kind != WeaponKind::Missile || weapon.targetType != WeaponTargetType::Air) return 0;
  switch (weapon.seekerType) {
    case WeaponSeekerType::Radar: return weapon.guidanceType == WeaponGuidanceType::FireAndForget ? 4 : 3;
    case WeaponSeekerType::Infrared: return 2;
    default: return 0;
  }
}

float WeaponCombatScore::GroundGrade(const WeaponDefinition& weapon) {
  if (weapon.targetType != WeaponTargetType::Ground) return 0;
  const bool laser = weapon.seekerType == WeaponSeekerType::Laser;
  switch (weapon.kind) {
    case WeaponKind::Missile: return laser ? 2 : 2.5f;
    case WeaponKind::Rocket: return 1.5f;
    case WeaponKind::Bomb: return laser ? 2 : weapon.seekerType == WeaponSeekerType::GPS ? 1.5f : 0.7f;
    default: return 0;
  }
}

int WeaponCombatScore::UnitCount(const WeaponDefinition& weapon) {
  const auto prefab = weapon.Prefab();
  if (!prefab) return 1;
  const auto holdsOne = [](Ref<WeaponSystem> system) {
    return system->Category() == WeaponSystemTypeCategory::GuidedMissileHolder ||
           system->Category() == WeaponSystemTypeCategory::SingleDropBombHolder;
  };
  const auto systems = prefab->GetComponentsInChildren<WeaponSystem>(Search::IncludeInactive);
  // A rack with three guided missile holders counts 3. A store with other kinds of system, such as
  // one without any holder, counts as 1.
  return std::max(1, static_cast<int>(std::ranges::count_if(systems, holdsOne)));
}

}  // namespace velkor
