// When an AI helicopter fires.

#include <algorithm>

#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "game/ai/heli/helicopter_ai_controller.h"
#include "game/ai/heli/helicopter_ai_fighter.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/sensor_hit.h"

namespace velkor {
namespace {

constexpr float GUN_SHARE = 0.6f;  // of the engagements, if it has missiles too
constexpr float GUN_FIRE_RANGE = 800;
constexpr float TURRET_ALIGNED_ANGLE = 15;
constexpr float BURST_MIN = 2, BURST_MAX = 3;  // seconds
constexpr float PAUSE_MIN = 1, PAUSE_MAX = 2;
// A burst may wait on its target for long, out of range or off the nose, and the friends about it come and go: those
// in reach are looked for as it opens fire, and again after as long as one lasts at most.
constexpr float FRIENDS_LOOKED_FOR = BURST_MAX;
constexpr float GUN_SWING_MARGIN = 5;  // degrees, for a gun's wander off its aim as the burst goes on

constexpr float MIN_TIME_TO_ENGAGE = 5;  // seconds of life before its first missile
constexpr float MISSILE_FIRE_RANGE = 600;
constexpr float MISSILE_FIRE_ANGLE = 30;

/// How far off the nose the gun is fired.
float GunFireAngle(HeliAttackPattern pattern) {
  switch (pattern) {
    case HeliAttackPattern::HoverAttack: return 45;
    case HeliAttackPattern::OrbitAttack: return 90;
    default: return 2;
  }
}

bool Rotates(Ref<Turret> turret) { return turret && !turret->isFixed; }

Ref<MissileORVA> NextMissile(Ref<GuidedMissileHolder> holder) {
  return holder && holder->missileLauncher ? holder->missileLauncher->currentMissile : nullptr;
}

}  // namespace

bool HelicopterAIFighter::HasRotatingTurret() const {
  const auto weapons = DriverWeapons();
  return weapons && std::ranges::any_of(weapons->alwaysReadyTurrets, Rotates);
}

void HelicopterAIFighter::RandomizeWeapon() {
  const auto weapons = DriverWeapons();
  const bool hasMissiles = weapons && weapons->HasTypeOfWeaponSystem(WeaponSystemTypeCategory::GuidedMissileHolder);
  useGun = !hasMissiles || Random().Chance(GUN_SHARE);
  StartBurst();
}

void HelicopterAIFighter::UpdateWeapons() {
  if (!target->IsAlive() || !DriverWeapons()) return;
  if (attackPattern == HeliAttackPattern::HoverAttack && !helicopterAIController->hoverMode) return;
  useGun ? UpdateGunBurst() : TryMissileShot();
}

void HelicopterAIFighter::StartBurst() {
  _isBursting = true;
  _burstTimeLeft = Random().Range(BURST_MIN, BURST_MAX);
  _friendsGatheredUntil = 0;
}

void HelicopterAIFighter::UpdateGunBurst() {
  if (DistanceBetweenTarget() > GUN_FIRE_RANGE || DegreeBetweenTarget() > GunFireAngle(attackPattern)) return;
  ArgumentedWeaponSystem& weapons = *DriverWeapons();
  weapons.AllDefaultTurretLookAt(target->AimPoint(), /*lerp=*/true);
  if (holdFire) return;

  _burstTimeLeft -= Time::Delta();
  if (!_isBursting) {
    if (_burstTimeLeft <= 0) StartBurst();
    return;
  }
  if (HasRotatingTurret() && !TurretOnTarget()) return;
  // A wingman between it and the target, or beyond the target, is let through; the burst runs on meanwhile.
  if (!FriendInLineOfFire()) weapons.TryDefaultTurretsFire(target->AimPoint(), /*lerp=*/true);
  if (_burstTimeLeft > 0) return;
  _isBursting = false;
  _burstTimeLeft = Random().Range(PAUSE_MIN, PAUSE_MAX);
}

bool HelicopterAIFighter::TurretOnTarget() const {
  return std::ranges::any_of(DriverWeapons()->alwaysReadyTurrets, [this](Ref<Turret> turret) {
    return Rotates(turret) && turret->muzzle &&
           Angle(turret->muzzle->Forward(), target->Position() - turret->muzzle->Position()) <= TURRET_ALIGNED_ANGLE;
  });
}

// Each gun fires along its muzzle, which may be well off the target while it slews onto it; the rounds are looked for
// out to where they are spent, or the ground stops them, when the target is in the air, and over the ground beyond it
// when it stands there.
bool HelicopterAIFighter::FriendInLineOfFire() {
  const IUnit* own = unit.Get();
  const auto& guns = DriverWeapons()->alwaysReadyTurrets;
  const auto first = std::ranges::find_if(guns, [](Ref<Turret> gun) { return gun != nullptr; });
  if (!own || first == guns.end()) return false;
  if (Time::Now() >= _friendsGatheredUntil) {
    // A gun that slews fires within a few degrees of the target; one fixed along the nose as far off it as the
    // pattern lets the nose be.
    const bool allSlew = std::ranges::all_of(guns, [](Ref<Turret> gun) { return !gun || Rotates(gun); });
    const float offTarget = allSlew ? TURRET_ALIGNED_ANGLE : Max(TURRET_ALIGNED_ANGLE, GunFireAngle(attackPattern));
    const Turret& gun = **first;
    const GunRounds rounds = RoundsOf(&gun, Dot(own->Velocity(), gun.Muzzle().Forward()));
    _friendsGatheredUntil = Time::Now() + FRIENDS_LOOKED_FOR;
    _friendsInReach.Gather(*own, gun.Muzzle().Position(), GunAim(gun, rounds), target->Velocity(),
                           offTarget + GUN_SWING_MARGIN, gun.degreeRandomness, FRIENDS_LOOKED_FOR + rounds.lifetime,
                           rounds.struck);
  }
  const bool airborne = IsAirborne(target->GetUnitType());
  return std::ranges::any_of(guns, [&](Ref<Turret> gun) {
    if (!gun) return false;
    const SceneObject& muzzle = gun->Muzzle();
    const GunRounds rounds = RoundsOf(gun.Get(), Dot(own->Velocity(), muzzle.Forward()));
    const Vec3 from = muzzle.Position(), aim = GunAim(*gun, rounds);
    const Vec3 spent = airborne ? SpentPoint(from, (aim - from).Normalized(), rounds.Reach()) : aim;
    return _friendsInReach.InLineOfFire(*own, from, muzzle.Forward(), spent, gun->degreeRandomness, rounds.speed);
  });
}

Vec3 HelicopterAIFighter::GunAim(const Turret& gun, const GunRounds& rounds) const {
  const Vec3 from = gun.Muzzle().Position();
  if (!IsAirborne(target->GetUnitType())) return target->AimPoint();
  return from + (target->AimPoint() - from).Normalized() * rounds.Reach();
}

Ref<GuidedMissileHolder> HelicopterAIFighter::FindMissileForTarget() const {
  for (const auto system : DriverWeapons()->weaponSystems) {
    const auto holder = system.As<GuidedMissileHolder>();
    const auto missile = NextMissile(holder);
    if (missile && MissileLauncher::TargetClassAllows(*missile, target)) return holder;
  }
  return {};
}

void HelicopterAIFighter::TryMissileShot() {
  if (holdFire || !target->sensorHit || unit->AliveTime() <= MIN_TIME_TO_ENGAGE) return;
  const auto suited = FindMissileForTarget();
  if (!suited) {
    useGun = true;
    return;
  }
  if (_missileCooldownLeft > 0 || DegreeBetweenTarget() > MISSILE_FIRE_ANGLE) return;
  if (DistanceBetweenTarget() > MISSILE_FIRE_RANGE) return;

  ArgumentedWeaponSystem& weapons = *DriverWeapons();
  const int type = ArgumentedWeaponSystem::TypeKey(suited->nameOnHUD);
  if (weapons.CurrentWeaponSystemType() != type) weapons.SelectWeaponSystem(type);
  const auto holder = weapons.CurrentWeapon().As<GuidedMissileHolder>();
  const auto missile = NextMissile(holder);
  if (!missile || _missileCourse.FriendOnIt(*unit, missile->Position(), *target, *missile)) return;

  missile->mode = MissileMode::Homing;
  missile->actualTarget = target->sensorHit->Node();
  unit->LockOnToTarget(target);
  if (!MissileLauncher::RadarTrackHolds(unit, target, *missile)) return unit->SetLockedTarget({});
  if (holder->missileLauncher->LockUsableByMissile(unit, *missile) && weapons.TryFire()) {
    _missileCooldownLeft = missileCooldown;
  }
}

}  // namespace velkor
