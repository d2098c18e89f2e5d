/*
 * Works out which round of a belt is fired next and how its penetration falls with distance.
 * NextRound keeps nothing in the configuration: the caller owns the belt position, so guns that
 * share one asset can each be at their own place in the belt.
 */
#include "game/weapons/guns/ammo_config.h"

#include "engine/render/material.h"
#include "engine/scene/register.h"
#include "game/damage/warhead.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/guns/tracers.h"

namespace velkor {
namespace {
const RegisterTypes<AmmoConfig, TracerConfig> registered;
}  // namespace

void AmmoRound::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, roundName, kind, penetrationMm, penetrationAt1kmMm, penetrationDamageFraction, count,
                explosiveKg);
}

float AmmoRound::PenetrationAt(float kilometres) const {
  if (penetrationMm <= 0) return 0;
  // The share kept over the first kilometre applies to each further one: 100 mm at the muzzle and
  // 80 mm at 1 km give 64 mm at 2 km. The clamp keeps penetration from growing with distance.
  return penetrationMm * std::pow(Clamp01(penetrationAt1kmMm / penetrationMm), kilometres);
}

Warhead AmmoRound::Burst() const {
  return {.kind = AmmoKind::HE, .explosiveKg = explosiveKg, .shell = true, .name = roundName};
}

void AmmoConfig::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, ammoName, damage, speed, recoilMultiplier, scaleMultiplier, projectilePrefab, rounds);
}

int AmmoConfig::NextRound(int& beltPosition) const {
  int total = 0;
  for (const AmmoRound& round : rounds) total += round.count;
  // With counts of 2 and 1, positions 0, 1 and 2 give entries 0, 0 and 1, and position 3 wraps
  // round to entry 0.
  int place = total > 0 ? beltPosition % total : beltPosition;
  beltPosition = place + 1;

  for (int index = 0; index < std::ssize(rounds); ++index) {
    if (place < rounds[index].count) return index;
    place -= rounds[index].count;
  }
  // An empty belt ends here too, so a result of 0 does not prove that there is an entry.
  return 0;
}

float AmmoConfig::MaxPenetrationMm() const {
  float most = 0;
  for (const AmmoRound& round : rounds) most = Max(most, round.penetrationMm);
  return most;
}

void TracerConfig::Describe(Fields& fields) { VELKOR_FIELDS(fields, tracerPrefab, maxLength, maxWidth, material); }

}  // namespace velkor
