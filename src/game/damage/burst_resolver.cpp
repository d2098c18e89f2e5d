/*
 * Works out what an explosion does to one tank. The burst is first matched to a plate it touches
 * or, failing that, to one that a shaped charge's jet can reach, and that plate is resolved before
 * the shock and the blast on the surroundings. Results gather in the tank's `last...` fields and
 * its record, while harm to crew and modules goes through `_interior`. The order matters, as later
 * steps read what earlier ones stored.
 */
#include "game/damage/burst_resolver.h"

#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "game/core/runtime/unit.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/damage/armor_hit_record.h"
#include "game/damage/blast_model.h"
#include "game/damage/penetration.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

using enum ArmorHitOutcome;

constexpr float CONTACT_PROBE = 2;     // metres before and behind the burst
constexpr float CONTACT_RANGE = 0.6f;  // metres
constexpr float CONTACT_CRACK_FACTOR = 1.5f;
constexpr int SCAB_FRAGMENTS = 2;
constexpr float FUZE_DEPTH = 0.3f;  // metres behind the plate at which a piercing warhead bursts
constexpr float OVERPRESSURE_SHARE_INSIDE = 0.55f;

constexpr float JET_PATH_DAMAGE = 10;
constexpr float JET_DEBRIS_FRACTION_BASE = 0.2f;
constexpr float JET_DEBRIS_FRACTION_PER_MM = 0.001f;
constexpr float JET_DEBRIS_FRACTION_MAX = 0.6f;

/// The kicks, in m/s, that a part of the vehicle can take.
struct ShockLimits {
  // The share of the vehicle's mass that takes up the impulse; a turret at 0.29 is kicked about
  // 3.4 times as hard as the hull by the same hit.
  float massShare;
  float firepower;
  float stun;
  float kill;
};
constexpr ShockLimits HULL_SHOCK{1, 0.3f, 1, 3};
constexpr ShockLimits TURRET_SHOCK{0.29f, 1, 1.5f, 4};
constexpr float SHOCK_STUN_DAMAGE = 0.5f;

}  // namespace

float TankDamageModel::ResolveExplosion(const Explosive& explosive, Ref<IUnit> shooter, bool applyEffects) {
  // Without a warhead there is nothing to model, so the flat damage is returned and the tank's
  // state is left alone.
  if (!explosive.warhead) return static_cast<float>(explosive.damage);
  return ResolveBurst(explosive.warhead->Spec(), explosive.burstPosition, explosive.burstAxis.Normalized(),
                      explosive.burstSpeed, shooter, applyEffects);
}

float TankDamageModel::ResolveBurst(const Warhead& warhead, Vec3 at, Vec3 axis, float speed, Ref<IUnit> shooter,
                                    bool applyEffects) {
  // Must come before the resolver is built, because its constructor adds the burst to the record.
  StartRecord(shooter && shooter == Player::CurrentUnit(), at, axis);
  BurstResolver(*this, warhead, {at, axis}, shooter, applyEffects).Explode(speed);
  return KnockoutDamage();
}

TankDamageModel::BurstResolver::BurstResolver(TankDamageModel& tank, const Warhead& warhead, const Ray& burst,
                                              Ref<IUnit> shooter, bool applyEffects)
    : _tank(tank),
      _interior(tank),
      _warhead(warhead),
      _at(burst.origin),
      _axis(burst.direction),
      _height(_at.y - TerrainSurface::HeightAt(_at.x, _at.z)),
      _shooter(shooter),
      _applyEffects(applyEffects) {
  if (_tank._record) _tank._record->AddBurst(_at);
  _tank.lastBlastNote.clear();
}

float TankDamageModel::BurstResolver::Bare(float range) const { return BareCharge(_warhead, _height, range); }

void TankDamageModel::BurstResolver::Explode(float speed) {
  _tank.lastModulesHit.clear();
  const auto contact = FindContactPlate();
  ArmorHitOutcome outcome = None;
  // Contact takes precedence, and a jet is looked for only without it. A jet from a distance is
  // scaled by its standoff, one in contact is not.
  if (const auto plate = contact ? contact : FindJetPlate()) {
    outcome = ContactBurst(*plate, contact ? 1 : JetScale(_warhead.penetrationMm, plate->distance));
    // Whatever is not a plain NonPenetration counts as Penetration here, including the outcomes of
    // barrel and running gear hits.
    _tank._plateVerdict = outcome == NonPenetration ? NonPenetration : Penetration;
  }
  // Has to follow ContactBurst, which sets the zone that decides between hull and turret. A jet
  // that struck from a distance gives no shock.
  if (contact) DirectHitShock(speed);

  _tank.lastOutcome = BlastSurroundings(contact.has_value(), outcome);
  _tank.lastRoundName = _warhead.name;
  ++_tank.explosionsTaken;
  _tank.FinishRecord(_tank.lastOutcome);
}

// For a burst that has no plate to resolve: skips the plate search, the jet and the shock.
ArmorHitOutcome TankDamageModel::BurstResolver::BurstOutside() { return BlastSurroundings(true, None); }

std::optional<RayHit> TankDamageModel::BurstResolver::FindContactPlate() const {
  std::array<RayHit, 16> buffer;
  // Starts 2 m back along the axis, so a plate is found even if the burst point already lies a
  // little behind its surface.
  const auto hits = _tank.CastAtOwnArmor({_at - _axis * CONTACT_PROBE, _axis}, 2 * CONTACT_PROBE, buffer);
  const auto distance = [this](const RayHit& hit) { return Distance(hit.point, _at); };
  // Nearest to the burst, not first along the ray: of hits 1.5 m and 2.3 m from the ray's start,
  // the second wins, being 0.3 m from the burst instead of 0.5 m.
  const auto nearest = std::ranges::min_element(hits, {}, distance);
  if (nearest == hits.end() || distance(*nearest) > CONTACT_RANGE) return {};
  return *nearest;
}

std::optional<RayHit> TankDamageModel::BurstResolver::FindJetPlate() const {
  if (_warhead.kind != AmmoKind::HEAT) return {};
  std::array<RayHit, 16> buffer;
  const auto hits = _tank.CastAtOwnArmor({_at, _axis}, JetReach(_warhead.penetrationMm), buffer);
  // Takes the first hit as the plate the jet meets, so the cast must return the nearest first.
  // Ground in between stops the jet.
  if (hits.empty() || Physics::Linecast(_at, hits.front().point, TerrainSurface::FILTER)) return {};
  return hits.front();
}

ArmorHitOutcome TankDamageModel::BurstResolver::ContactBurst(const RayHit& hit, float jetScale) {
  const PlateHit plate = _tank.ClassifyHit(hit.collider, hit.normal, hit.triangle);
  const float effective = EffectiveThickness(plate.thicknessMm, _axis, plate.normal, plate.axis);
  const float penetration = _warhead.penetrationMm * jetScale;
  const bool isJet = _warhead.kind == AmmoKind::HEAT;
  _tank.lastZone = plate.kind;
  _tank.lastEffectiveThicknessMm = effective;
  _tank.lastIncidenceDeg = IncidenceDeg(_axis, plate.normal);

  // Tracks and the gun have no interior behind them, so they return before any of the effects
  // inside. A warhead without a jet is measured by the hole its charge makes.
  if (plate.kind == ArmorZoneKind::Track || plate.kind == ArmorZoneKind::Gun) {
    _tank.lastPenetrationMm = isJet ? penetration : ContactHoleMm(_warhead);
    if (_tank.lastPenetrationMm < effective) return NonPenetration;
    if (plate.kind == ArmorZoneKind::Gun) return _tank.BarrelHit(_applyEffects);
    return _tank.RunningGearHit(hit.point, _applyEffects);
  }

  // A shell that pierces carries its whole charge in and bursts behind the plate, so the blast on
  // the plate's outside is skipped.
  if (_warhead.kind == AmmoKind::AP && effective <= _warhead.penetrationMm) {
    const Vec3 inside = hit.point + _axis * FUZE_DEPTH;
    _tank.lastPenetrationMm = _warhead.penetrationMm;
    _interior.BurstInside({inside, _axis}, ContactCharge(_warhead));
    _interior.Overpressure(inside, ContactCharge(_warhead) * OVERPRESSURE_SHARE_INSIDE, {});
    return Penetration;
  }

  const bool jetThrough = isJet && penetration >= effective;
  if (jetThrough) {
    const float reach = InteriorReach(penetration / effective);
    // A fifth, plus a tenth of a percent for each millimetre to spare: 300 mm of surplus gives
    // 0.5, and from 400 mm on the cap of 0.6 holds.
    const float debris = JET_DEBRIS_FRACTION_BASE + JET_DEBRIS_FRACTION_PER_MM * (penetration - effective);
    _interior.TraceRound({hit.point, _axis}, reach, JET_PATH_DAMAGE);
    _interior.BehindArmorDebris({hit.point, _axis}, Min(debris, JET_DEBRIS_FRACTION_MAX), reach);
  }
  _tank.lastPenetrationMm = Max(ContactHoleMm(_warhead), penetration);
  // The charge works on the plate even after a jet has gone through, so both effects can add up;
  // the jet's success then outweighs a blast that failed.
  const ArmorHitOutcome blast = BlastPlate(hit.point, plate.normal, effective);
  return jetThrough ? Penetration : blast;
}

ArmorHitOutcome TankDamageModel::BurstResolver::BlastPlate(Vec3 point, Vec3 normal, float effectiveMm) {
  const float hole = ContactHoleMm(_warhead);
  // With a hole of 40 mm, plates up to 40 mm are holed, those up to 60 mm crack and shed scabs
  // inside, and thicker ones hold.
  if (effectiveMm > CONTACT_CRACK_FACTOR * hole) return NonPenetration;
  if (effectiveMm <= hole) {
    const float charge = ContactCharge(_warhead);
    _interior.BurstInside({point, -normal}, charge);
    _interior.Overpressure(point, charge * PlateShare(effectiveMm, hole), Plane::Through(point, normal));
  } else {
    _interior.Crack(point);
    _interior.SprayFragments({point, -normal}, SCAB_FRAGMENTS, SPALL_REACH);
  }
  return Penetration;
}

void TankDamageModel::BurstResolver::DirectHitShock(float speed) {
  if (!_tank.unit->rigidbody) return;
  // Relies on the turret's zones standing together in the enum, from TurretFront to TurretRoof.
  const bool onTurret =
      _tank._turretZone && _tank.lastZone >= ArmorZoneKind::TurretFront && _tank.lastZone <= ArmorZoneKind::TurretRoof;
  const ShockLimits& limits = onTurret ? TURRET_SHOCK : HULL_SHOCK;
  const float impulse = ShockImpulse(_warhead, Bare(0), speed);
  // Kilonewton seconds over tonnes give metres per second: 12 kN s moves a 30 t hull at 0.4 m/s,
  // but its turret's 8.7 t at about 1.4.
  const float kick = impulse / (_tank.unit->rigidbody->Mass() / 1000 * limits.massShare);
  fmt::format_to(std::back_inserter(_tank.lastBlastNote), "shock J={:.0f} dv={:.2f} ", impulse, kick);

  // Each chance is drawn once for the whole vehicle, not for each module, so all the modules it
  // concerns fail together.
  const bool jams = Random().Chance(ShockChance(kick, limits.firepower));
  const bool kills = Random().Chance(ShockChance(kick, limits.kill));
  const auto shareLost = [&](ModuleKind kind) -> float {
    using enum ModuleKind;
    // Stunning has a fixed threshold, without chance, and costs half of full health; death takes
    // all of it.
    if (IsPerson(kind)) return kills ? 1 : kick >= limits.stun ? SHOCK_STUN_DAMAGE : 0;
    if (kind == TurretDrive || kind == FireControl || (kind == Sight && onTurret)) return kills || jams;
    return kind == Breech && onTurret && kills;
  };
  for (int i = 0; i < _tank.ModuleCount(); ++i) {
    const InternalModule& module = _tank.Module(i);
    // A turret hit spares what sits in the hull, while a hull hit reaches the modules in the
    // turret too. Modules already destroyed are passed over.
    if (_tank.moduleHealth[i] <= 0 || (onTurret && !module.inTurret)) continue;
    // The loss is a share of the module's full health, not of what it has left.
    if (const float share = shareLost(module.kind); share > 0)
      _interior.AddHit(i, share * ModuleMaxHealth(module.kind));
  }
}

}  // namespace velkor
