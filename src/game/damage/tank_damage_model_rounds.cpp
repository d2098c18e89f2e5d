// What a round does when it strikes the armour.

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "game/core/runtime/unit.h"
#include "game/damage/armor_hit_record.h"
#include "game/damage/burst_resolver.h"
#include "game/damage/penetration.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

using enum ArmorHitOutcome;

// A round whose penetrationDamageFraction is 0.5 deals 0.5 * 120 = 60 to a module on its path.
constexpr float PATH_DAMAGE_PER_FRACTION = 120;  // module health
// Floor for plate thickness; it keeps penetration / effective finite where a zone is set to 0 mm.
constexpr float LEAST_PLATE_MM = 0.01f;
constexpr float HIT_CAM_APPROACH = 4;  // metres
constexpr float HIT_CAM_RICOCHET = 3;
constexpr float KNOCKOUT_FACTOR = 10;  // times its hit points

// For a vehicle without a layout.
constexpr float TRACK_HIT_DAMAGE_FACTOR = 0.2f;
constexpr float HE_NON_PENETRATION_FACTOR = 0.2f;
constexpr float CREW_HIT_EXTRA_FRACTION = 0.25f;
constexpr float AMMO_HIT_EXTRA_FRACTION = 0.3f;
constexpr float AMMO_DETONATION_CHANCE = 0.5f;

// The null test on the parent matters: without it, a projectile with no parent would match a
// player whose Weapons() is null.
bool FiredByPlayer(const Projectile& projectile) {
  return Player::Instance && projectile.parent && projectile.parent == Player::Instance->Weapons();
}

}  // namespace

// Working state of one hit, handed from step to step. It holds references to the projectile and
// its round, so it must not outlive the ResolveKineticHit call that builds it.
struct TankDamageModel::Strike {
  Projectile& projectile;
  const AmmoRound& round;
  Ref<Collider> collider;
  Ray ray;
  float penetrationMm;
  Ref<IUnit> shooter;
  bool applyEffects;
  float damage = 0;  ///< hit points, by the formula for a vehicle without a layout

  /// A round that does not burst flies on, the weaker for it.
  void PassThrough(float thicknessMm) const {
    if (round.explosiveKg > 0) return;
    // The collider just passed is remembered on the projectile, and the loss carries over to its
    // next hit through penetrationScale: 200 mm against 50 mm leaves a factor of 0.75. Callers
    // first check that penetration is at least the thickness, so the factor does not go negative.
    projectile.passThrough = collider;
    projectile.penetrationScale *= 1 - thicknessMm / penetrationMm;
  }
};

// Takes one hit from plate to verdict and returns the hit points to remove. With a layout the harm
// goes to modules, so the result is 0 unless the vehicle is knocked out, when KnockoutDamage
// replaces the formula.
float TankDamageModel::ResolveKineticHit(Projectile& projectile, Vec3 position, Vec3 normal, Ref<Collider> collider,
                                         bool applyEffects) {
  const AmmoRound* round = projectile.Round();
  if (!round) {
    // Without an ammo round there is nothing to compare with armour. If the vehicle has a layout
    // and the projectile carries an Explosive, the hit itself counts for nothing; otherwise its
    // flat damage goes through as a penetration.
    const bool burstDecides = HasLayout() && projectile.GetComponent<Explosive>();
    projectile.lastArmorOutcome = burstDecides ? None : Penetration;
    return burstDecides ? 0 : projectile.damage;
  }

  // ApplyCollected appends names to this, so it has to start empty for each hit.
  lastModulesHit.clear();
  lastRoundName = round->roundName;
  lastDistanceKm = projectile.DistanceTravelled() / 1000;
  lastPenetrationMm = round->PenetrationAt(lastDistanceKm) * projectile.penetrationScale;
  const Vec3 direction = projectile.RaycastVelocity().Normalized();
  Strike strike{projectile,           *round,      collider, {position, direction}, lastPenetrationMm,
                projectile.Shooter(), applyEffects};
  // Must come before the plate is resolved: it resets _plateVerdict and notes whether the vehicle
  // was already knocked out.
  StartRecord(FiredByPlayer(projectile), position, direction);

  const int exposed = ExposedIndexOf(collider);
  ArmorHitOutcome effect = exposed >= 0 ? ExposedHit(strike, exposed) : StrikePlate(strike, normal);
  if (HasLayout() && round->explosiveKg > 0) {
    // After an exposed module is struck, the burst is centred on that module's box instead of the
    // point of impact.
    const Ray burst{exposed >= 0 ? RuntimeBox(exposed).WorldCenter() : position, direction};
    effect = Worse(effect, BurstResolver(*this, round->Burst(), burst, strike.shooter, applyEffects).BurstOutside());
  }

  projectile.lastArmorOutcome = lastOutcome = missionKilled ? VehicleDisabled : effect;
  lastDamage = knockedOut ? KnockoutDamage() : strike.damage;
  ++kineticHitsTaken;
  if (!IsStopped(lastOutcome)) ++penetrationsTaken;
  FinishRecord(lastOutcome, projectile.Id());
  return lastDamage;
}

float TankDamageModel::KnockoutDamage() const { return knockedOut ? KNOCKOUT_FACTOR * ReferenceMaxHp(*unit) : 0; }

// Finds kind, normal, axis and thickness of the struck armour from the best source there is: a
// plate set by hand on the zone, then the zone's plate table by triangle, then a plain side plate
// of hull or turret.
TankDamageModel::PlateHit TankDamageModel::ClassifyHit(Ref<Collider> collider, Vec3 normal, int triangle) const {
  const auto zone = OwnZone(collider);
  if (zone && zone->useExplicitPlate) {
    return {zone->plateKind, normal.Normalized(), zone->PlateReferenceWorld(normal),
            Max(zone->plateThicknessMm, LEAST_PLATE_MM)};
  }

  const Vec3 localNormal = zone ? zone->Node().InverseTransformDirection(normal) : normal;
  PlateTable::Plate* plate = zone ? zone->Plates().PlateAt(triangle, localNormal) : nullptr;
  if (!plate) {
    const bool onTurret = collider && turretRoot && collider->Node().IsUnder(*turretRoot);
    const ArmorZoneKind kind = onTurret ? ArmorZoneKind::TurretSide : ArmorZoneKind::HullSide;
    return {kind, normal, normal, profile->GetThickness(kind)};
  }

  // One plate can be struck from either face, and each face has its own entry in sides. With a
  // plate normal of +z and a hit normal of -z the dot product is negative, so entry 1 is used and
  // outward becomes -z.
  const bool fromBehind = Dot(plate->normal, localNormal) < 0;
  const Vec3 outward = fromBehind ? -plate->normal : plate->normal;
  auto& side = plate->sides[fromBehind];
  // The kind and axis of a face are worked out on its first hit and kept in the plate table, even
  // though this method is const. Thickness is read from the profile each time.
  if (!side) side = ClassifyPlate(zone->part, plate->center, outward, hullBounds, _lowerSideTopY);
  return {side->kind, zone->Rotation() * outward, zone->Rotation() * side->axis, profile->GetThickness(side->kind)};
}

// Ricochet is tested before penetration, so a round able to pierce the plate may still bounce.
// Tracks are exempt from ricochet.
ArmorHitOutcome TankDamageModel::StrikePlate(Strike& strike, Vec3 normal) {
  const PlateHit plate = ClassifyHit(strike.collider, normal, strike.projectile.lastHitTriangle);
  const auto [position, direction] = strike.ray;
  const float effective =
      Max(EffectiveThickness(plate.thicknessMm, direction, plate.normal, plate.axis), LEAST_PLATE_MM);
  lastZone = plate.kind;
  lastIncidenceDeg = IncidenceDeg(direction, plate.normal);
  lastEffectiveThicknessMm = effective;

  if (plate.kind != ArmorZoneKind::Track &&
      Ricochets(strike.round.kind, lastIncidenceDeg, strike.penetrationMm, effective)) {
    const Vec3 away = position + Reflect(direction, plate.normal) * HIT_CAM_RICOCHET;
    if (_record) _record->AddPath(position, away, ArmorHitRecord::PathKind::Ricochet);
    return _plateVerdict = Ricochet;
  }

  const float baseDamage = HasLayout() ? 0 : ReferenceMaxHp(*unit) * strike.round.penetrationDamageFraction;
  if (strike.penetrationMm < effective) {
    // HE that fails to pierce still does a fifth of its damage: 1000 hit points at a fraction of
    // 0.5 give 500, of which 100 remain. With a layout the base is 0.
    if (strike.round.kind == AmmoKind::HE) strike.damage = baseDamage * HE_NON_PENETRATION_FACTOR;
    return _plateVerdict = NonPenetration;
  }
  // Kept apart from the return value, which may become a module's outcome further in; FinishRecord
  // reports both.
  _plateVerdict = Penetration;
  strike.damage = baseDamage * OvermatchDamageFactor(strike.penetrationMm / effective);
  return Penetrate(strike, plate, effective);
}

ArmorHitOutcome TankDamageModel::Penetrate(Strike& strike, const PlateHit& plate, float effectiveMm) {
  if (plate.kind == ArmorZoneKind::Track) {
    strike.damage *= TRACK_HIT_DAMAGE_FACTOR;
    strike.PassThrough(effectiveMm);
    return RunningGearHit(strike.ray.origin, strike.applyEffects);
  }
  if (!HasLayout()) return Noted(RollModule(plate.kind, strike));
  // A hit on the gun ends here, so nothing inside the vehicle is traced.
  if (plate.kind == ArmorZoneKind::Gun) return BarrelHit(strike.applyEffects);
  return TraceInterior(strike, plate.normal, strike.penetrationMm / effectiveMm);
}

ArmorHitOutcome TankDamageModel::ExposedHit(Strike& strike, int module) {
  const float skin = ExposedSkinMm(Module(module).kind);
  lastZone = ArmorZoneKind::Exposed;
  lastIncidenceDeg = 0;
  lastEffectiveThicknessMm = skin;
  if (strike.penetrationMm < skin) return _plateVerdict = NonPenetration;

  _plateVerdict = Penetration;
  strike.PassThrough(skin);
  // The hit is only gathered here; ApplyCollected turns it into module damage.
  Interior(*this).AddHit(module, strike.round.penetrationDamageFraction * PATH_DAMAGE_PER_FRACTION);
  return ApplyCollected(strike.round.kind, strike.shooter, strike.applyEffects, Penetration);
}

ArmorHitOutcome TankDamageModel::TraceInterior(const Strike& strike, Vec3 plateNormal, float overmatch) {
  const AmmoRound& round = strike.round;
  const float fraction = round.penetrationDamageFraction;
  const float reach = InteriorReach(overmatch);
  Ray path = strike.ray;
  // Solid shot is turned by the plate before the trace; other kinds keep their line of flight.
  if (IsSolidShot(round.kind)) path.direction = BendThroughPlate(path.direction, plateNormal, overmatch);

  Interior interior(*this);
  interior.TraceRound(path, reach, fraction * PATH_DAMAGE_PER_FRACTION);
  if (round.kind == AmmoKind::HE) {
    interior.SprayFragments(path, SpallCount(fraction), Min(reach, SPALL_REACH));
  } else {
    interior.BehindArmorDebris(path, fraction, reach);
  }
  return ApplyCollected(round.kind, strike.shooter, strike.applyEffects, Penetration);
}

// Applies what the trace gathered, one DamageModule call per listed module with its summed damage.
// The given outcome is the mildest result, raised by each worse one, and a knockout overrides them
// all.
ArmorHitOutcome TankDamageModel::ApplyCollected(AmmoKind round, Ref<IUnit> shooter, bool applyEffects,
                                                ArmorHitOutcome outcome) {
  for (const int index : _modulesHit) {
    lastModulesHit.append(Module(index).name).append(" ");
    // Zeroing the sum while reading it keeps this hit's damage out of the next one.
    const float amount = std::exchange(_modules[index].hitDamage, 0);
    outcome = Worse(outcome, DamageModule(index, amount, round, shooter, applyEffects, true));
  }
  _modulesHit.clear();
  return knockedOut ? KnockoutOutcome() : outcome;
}

ArmorHitOutcome TankDamageModel::RunningGearHit(Vec3 position, bool applyEffects) {
  // Negative x in the vehicle's own space is the left side.
  return wheeled ? TyreHit(applyEffects) : TrackHit(Node().InverseTransformPoint(position).x < 0, applyEffects);
}

/// What a round may find behind that armour, in a vehicle without a layout.
ArmorHitOutcome TankDamageModel::RollModule(ArmorZoneKind kind, Strike& strike) {
  using enum ArmorZoneKind;
  // One roll serves every test in a case, so the chances are bands on the same scale. For
  // HullFront, below 0.3 hits crew, 0.3 up to 0.5 hits the engine, and the rest hits nothing.
  const float roll = Random().Value();
  const auto crewHitBelow = [&](float chance) {
    if (roll >= chance) return Penetration;
    strike.damage += CREW_HIT_EXTRA_FRACTION * ReferenceMaxHp(*unit);
    return CrewHit;
  };
  switch (kind) {
    case HullFront:
      return roll >= 0.3f && roll < 0.5f ? EngineHit(strike.shooter, strike.applyEffects) : crewHitBelow(0.3f);
    // With a hull rack, rolls below 0.35 hit ammunition and 0.35 up to 0.6 hit crew; without one,
    // the crew takes the whole range below 0.6.
    case HullSide: return profile->hullAmmoRack && roll < 0.35f ? AmmoRackHit(strike) : crewHitBelow(0.6f);
    case HullRear:
    case EngineDeck: return roll < 0.8f ? EngineHit(strike.shooter, strike.applyEffects) : Penetration;
    case HullRoof: return crewHitBelow(0.3f);
    case TurretFront: return roll < 0.25f ? GunHit(strike.applyEffects) : crewHitBelow(0.45f);
    case TurretSide: return roll >= 0.3f && roll < 0.5f ? TurretRingHit(strike.applyEffects) : crewHitBelow(0.3f);
    case TurretRear: return !profile->hullAmmoRack && roll < 0.6f ? AmmoRackHit(strike) : crewHitBelow(0.8f);
    case TurretRoof: return crewHitBelow(0.4f);
    default: return Penetration;
  }
}

ArmorHitOutcome TankDamageModel::AmmoRackHit(Strike& strike) {
  if (Random().Chance(AMMO_DETONATION_CHANCE)) {
    detonated = true;
    strike.damage = KNOCKOUT_FACTOR * ReferenceMaxHp(*unit);
    return AmmoRackDetonated;
  }
  strike.damage += AMMO_HIT_EXTRA_FRACTION * ReferenceMaxHp(*unit);
  if (strike.applyEffects) {
    StartFire(strike.shooter, -1);
  } else {
    QueueNetHit(NetPart::Fire);
  }
  // Qualified because inside the class the plain name means this method.
  return ArmorHitOutcome::AmmoRackHit;
}

void TankDamageModel::StartRecord(bool playerFired, Vec3 at, Vec3 direction) {
  _record = ArmorHitCam::Get().Begin(*this, playerFired);
  _plateVerdict = None;
  _knockedOutBeforeRecord = knockedOut;
  if (_record) _record->AddPath(at - direction * HIT_CAM_APPROACH, at, ArmorHitRecord::PathKind::Incoming);
}

void TankDamageModel::FinishRecord(ArmorHitOutcome outcome, ObjectId round) {
  if (!_record) return;
  // A knockout is noted only by the hit that caused it, not by later hits on the same wreck.
  if (knockedOut && !_knockedOutBeforeRecord) Noted(KnockoutOutcome());
  _record->AddVerdict(_plateVerdict, round);
  // Clearing _record as it is handed over makes Noted a plain pass-through until the next
  // StartRecord.
  ArmorHitCam::Get().Finish(*std::exchange(_record, nullptr), outcome);
}

ArmorHitOutcome TankDamageModel::Noted(ArmorHitOutcome outcome) {
  if (_record) _record->AddEffect(outcome);
  return outcome;
}

}  // namespace velkor
