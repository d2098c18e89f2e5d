// When a ground gunner fires.

#include <utility>

#include "engine/base/lists.h"
#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "game/ai/ground/ai_ground_unit.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

constexpr float FIRE_ANGLE = 30;            // degrees off the aim within which the gunner's own guns open up
constexpr float STATION_LAID_ANGLE = 0.5f;  // and a station's, whose rounds are too few to walk onto the target
constexpr float BLOCKED_RETRY_TIME = 1;     // seconds
constexpr float LAID_ANGLE = 5;             // degrees off the aim of a gun that has swung onto it
constexpr float UNLAID_TIME = 10;           // seconds in which any turret swings round onto its target

constexpr float SURFACE_HIT_CHANCE_NEAR = 0.9f, SURFACE_HIT_CHANCE_FAR = 0.4f;
constexpr float SURFACE_HIT_RANGE_NEAR = 300, SURFACE_HIT_RANGE_FAR = 2000;  // metres
constexpr float SURFACE_SCATTER = 0.002f;                                    // share of the range

// Seconds.
constexpr float SURFACE_RELAY_MIN = 1, SURFACE_RELAY_MAX = 3;
constexpr float MUNITION_RELAY_MIN = 0.5f, MUNITION_RELAY_MAX = 1;
constexpr float STATION_FIRST_SHOT_DELAY_MIN = 4, STATION_FIRST_SHOT_DELAY_MAX = 12;
constexpr float STATION_RELOAD_MIN = 8, STATION_RELOAD_MAX = 16;

float EitherWay(float least, float most) {
  const float size = Random().Range(least, most);
  return Random().Chance(0.5f) ? -size : size;
}

Vec3 AirScatter() {
  const auto metres = [] { return static_cast<float>(Random().RangeInt(-5, 5)); };
  return {metres(), metres(), metres()};
}

float AngleOff(const Turret& gun, Vec3 point) { return Angle(gun.Muzzle().Forward(), point - gun.Muzzle().Position()); }

Ref<Turret> FirstGun(const ArgumentedWeaponSystem& weapons) {
  return weapons.alwaysReadyTurrets.empty() ? nullptr : weapons.alwaysReadyTurrets.front();
}

}  // namespace

float SurfaceHitChance(float distance) {
  return Lerp(SURFACE_HIT_CHANCE_NEAR, SURFACE_HIT_CHANCE_FAR,
              InverseLerp(SURFACE_HIT_RANGE_NEAR, SURFACE_HIT_RANGE_FAR, distance));
}

void AiGroundUnit::Attack() {
  Aim();
  if (_holdFire) return;
  // A launcher needs time to find the target, so it is kept selected between the chances to launch.
  constexpr auto MISSILES = WeaponSystemTypeCategory::GuidedMissileHolder;
  if (useMissileProbability > 0 && _weapons->CurrentWeaponSystemTypeCategory() != MISSILES &&
      _weapons->HasTypeOfWeaponSystem(MISSILES)) {
    _weapons->SelectWeaponSystemByCategory(MISSILES);
  }

  const float angleOff = AngleOff(MainTurret(), _finalTargetPosition);
  const bool onTarget = angleOff < FIRE_ANGLE;
  // A target too near for the gun to be laid on, under its muzzle or behind it, is one that it cannot fire at from
  // where it stands, as surely as one behind a ridge, for as long as the gun stays off it: the next attempt at a burst
  // would otherwise find the line clear, with the gun still off, and its driver would stay where it is.
  _unlaidTime = angleOff > LAID_ANGLE ? _unlaidTime + Time::Delta() : 0;
  if (_unlaidTime > UNLAID_TIME && HasSurfaceTarget() && _attackCooldown <= 0) {
    _losBlocked = true;
    return OnLineBlocked();
  }
  if (onTarget && _attackCooldown <= 0) {
    _losBlocked = TerrainBlocksLineOfSight() || WreckBlocksLineOfFire();
    if (_losBlocked) return OnLineBlocked();
    _useMissileThisTime = Random().Chance(useMissileProbability);
    if (!_useMissileThisTime) {
      // A friend on the line to a vehicle stands there for as long as the two do, unlike one that a fast target
      // drags across it: the gunner takes it as a line blocked, as it would a wreck, so that it turns to another
      // enemy and its driver moves for a clear line. The hold in the burst then keeps only what swings into the way.
      _losBlocked = FriendBlocksLineOfFire();
      if (_losBlocked) return OnLineBlocked();
      BeginBurst();
    }
  }
  // The lead on something that dives would take the fire into the ground.
  if (!HasSurfaceTarget() && _finalTargetPosition.y < MainTurret().Muzzle().Position().y) _leadOffset = {};

  if (!onTarget) return;
  if (_useMissileThisTime) {
    TryLaunchMissile();
  } else if (_openFireTimeLeft > 0 && !FriendInTheWay()) {
    FireGuns();
  }
}

void AiGroundUnit::OnLineBlocked() {
  _attackCooldown = BLOCKED_RETRY_TIME;
  NoteBlockedLine();
}

bool AiGroundUnit::FriendBlocksLineOfFire() {
  const Turret& gun = MainTurret();
  const Vec3 muzzle = gun.Muzzle().Position();
  _friendsInReach.Gather(*parent, muzzle, _finalTargetPosition, attackTarget->Velocity(), FIRE_ANGLE,
                         gun.degreeRandomness, BurstDuration());
  if (!HasSurfaceTarget()) return false;
  const Vec3 toAim = _finalTargetPosition - muzzle;
  return toAim.Length() > 0 &&
         _friendsInReach.InLineOfFire(*parent, muzzle, toAim.Normalized(), _finalTargetPosition, gun.degreeRandomness);
}

/// The guns fire where they point, which may be well off the aim while they swing onto it.
bool AiGroundUnit::FriendInTheWay() const {
  const Turret& gun = MainTurret();
  return parent && _friendsInReach.InLineOfFire(*parent, gun.Muzzle().Position(), gun.Muzzle().Forward(),
                                                _finalTargetPosition, gun.degreeRandomness);
}

void AiGroundUnit::BeginBurst() {
  if (_openFireTimeLeft <= 0 || attackTarget != _missRollTarget) RollHitOrMiss();
  _openFireTimeLeft = BurstDuration();
  const float pause = HasMunitionTarget()  ? Random().Range(MUNITION_RELAY_MIN, MUNITION_RELAY_MAX)
                      : HasSurfaceTarget() ? Random().Range(SURFACE_RELAY_MIN, SURFACE_RELAY_MAX)
                                           : Random().Range(0.1f, 1) * maxAttackCooldown;
  _attackCooldown = _openFireTimeLeft + pause;
  LayGuns();
}

float AiGroundUnit::BurstDuration() const { return openFireDuration * (HasMunitionTarget() ? 2 : 1); }

// A gunner told to hold aims as one that has never fired: what the last burst left of its lead, its scatter and the
// miss that it meant would otherwise hold the guns off the target for as long as the hold lasts.
void AiGroundUnit::SetHoldFire(bool hold) {
  if (hold && !_holdFire) ForgetBurst();
  _holdFire = hold;
}

void AiGroundUnit::ForgetBurst() {
  _openFireTimeLeft = 0;
  _friendsInReach.Clear();
  _leadOffset = _attackRandomOffset = {};
  _miss = {};
  _missRollTarget = _armorAimTarget = {};
  _armorBeyondOwnGuns = false;
  for (Station& station : _stations) station.leadCorrection = {};
}

void AiGroundUnit::RollHitOrMiss() {
  _missRollTarget = attackTarget;
  const bool hits = Random().Chance(HasSurfaceTarget() ? SurfaceHitChance(_targetDistance) : interceptSuccessRate);
  _miss = hits ? Miss{} : Miss{EitherWay(5, 15), EitherWay(10, 50), EitherWay(10, 20)};
  if (HasSurfaceTarget()) ChooseArmorAim();
}

void AiGroundUnit::LayGuns() {
  _attackRandomOffset = useLead              ? Vec3{}
                        : HasSurfaceTarget() ? Random().InsideUnitSphere() * (_targetDistance * SURFACE_SCATTER)
                                             : AirScatter();
  const Vec3 lead = CalculateLeadAimPosition(MainTurret());
  _leadOffset = lead - attackTarget->AimPoint();
  _aimSettled = false;
  if (!HasSurfaceTarget()) return;
  for (Station& station : _stations) {
    if (const auto gun = FirstGun(*station.weapons)) station.leadCorrection = CalculateLeadAimPosition(*gun) - lead;
  }
}

void AiGroundUnit::TryLaunchMissile() {
  if (std::exchange(_missileLaunchTarget, attackTarget) != attackTarget) {
    _missileAttackCooldown = Max(_missileAttackCooldown, missileLaunchDelay);
  }
  if (_missileAttackCooldown > 0 || !_weapons->HasTypeOfWeaponSystem(WeaponSystemTypeCategory::GuidedMissileHolder)) {
    return;
  }
  const Ref<SensorKel> tracker = parent->sensor ? parent->sensor->missileTrackingSensor : nullptr;
  if (!tracker || !tracker->detectedUnits.Contains(attackTarget) || FriendOnMissileCourse()) return;
  if (_weapons->TryFire()) _missileAttackCooldown = Random().Range(missileCooldownMin, missileCooldownMax);
}

bool AiGroundUnit::FriendOnMissileCourse() {
  const auto holder = _weapons->CurrentWeapon().As<GuidedMissileHolder>();
  const Ref<MissileORVA> missile =
      holder && holder->missileLauncher ? holder->missileLauncher->currentMissile : nullptr;
  return missile && _missileCourse.FriendOnIt(*parent, missile->Position(), *attackTarget, *missile);
}

void AiGroundUnit::FireGuns() {
  if (!_armorBeyondOwnGuns || _armorAimTarget != attackTarget) {
    _weapons->TryDefaultTurretsFire(_finalTargetPosition, /*lerp=*/true);
  }
  if (!HasSurfaceTarget()) return;
  _weapons->TryTurretWeaponsFire(_finalTargetPosition, /*lerp=*/true);
  if (_aimSettled && !PlayerAboard()) FireUnmannedStations();
}

void AiGroundUnit::CollectUnmannedStations() {
  if (!parent || !parent->seatSystem) return;
  for (const auto seat : parent->seatSystem->vehicleSeats) {
    if (!seat || seat->SeatType() == InputSeatType::Gunner || !seat->argumentedWeaponSystem) continue;
    const float delay = Random().Range(STATION_FIRST_SHOT_DELAY_MIN, STATION_FIRST_SHOT_DELAY_MAX);
    _stations.push_back({seat->argumentedWeaponSystem, delay, {}});
  }
}

void AiGroundUnit::FireUnmannedStations() {
  for (Station& station : _stations) {
    const Vec3 aim = _finalTargetPosition + station.leadCorrection;
    const auto gun = FirstGun(*station.weapons);
    if (station.cooldown > 0 || (gun && AngleOff(*gun, aim) > STATION_LAID_ANGLE)) continue;
    int shots = station.weapons->TryAlignedDefaultTurretsFire(aim, /*lerp=*/true);
    shots += station.weapons->TryTurretWeaponsFire(aim, /*lerp=*/true);
    if (shots > 0) station.cooldown = Random().Range(STATION_RELOAD_MIN, STATION_RELOAD_MAX);
  }
}

}  // namespace velkor
