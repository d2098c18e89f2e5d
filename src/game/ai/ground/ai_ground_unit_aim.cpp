// Where a ground gunner points its guns.

#include <algorithm>
#include <utility>

#include "engine/physics/physics.h"
#include "engine/scene/clock.h"
#include "game/ai/ground/ai_ground_unit.h"
#include "game/ai/ground/ground_unit_driving_ai.h"
#include "game/core/terrain/ground_spotting.h"
#include "game/damage/tank_damage_model.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/missile_orva.h"

namespace velkor {
namespace {

constexpr float AIM_OFFSET_SWEEP_SPEED = 150;  // m/s
constexpr float DEFAULT_SHOT_SPEED = 800;      // m/s
constexpr float SIGHTED_HEIGHT = 2;            // metres above a target's origin

/// Seconds until a missile that gains speed at that rate has its top speed. Anything else never stops gaining.
float TimeToTopSpeed(Ref<IUnit> target, float acceleration) {
  const auto munition = target.As<DropBomb>();
  const Ref<MissileORVA> motor = munition ? munition->missileORVA : nullptr;
  if (!motor || motor->maxSpeed <= 0 || acceleration <= 1) return INF;
  return Max(0, (motor->maxSpeed - target->Velocity().Length()) / acceleration);
}

/// The most that any of the gun's rounds gets through at that range, in millimetres.
float PenetrationAt(const Turret& gun, float distance) {
  float most = 0;
  if (gun.ammoConfig) {
    for (const AmmoRound& round : gun.ammoConfig->rounds) most = Max(most, round.PenetrationAt(distance / 1000));
  }
  return most;
}

}  // namespace

const Turret& AiGroundUnit::MainTurret() const { return *_weapons->alwaysReadyTurrets.front(); }

void AiGroundUnit::UpdateTargetAccelEstimate() {
  const Vec3 velocity = attackTarget ? attackTarget->Velocity() : Vec3{};
  if (std::exchange(_accelTrackTarget, attackTarget) != attackTarget) {
    _targetAcceleration = {velocity, Time::Now()};
  } else {
    _targetAcceleration.Observe(velocity, Time::Now());
  }
}

Vec3 AiGroundUnit::CalculateLeadAimPosition(const Turret& gun) const {
  const float speed = gun.ammoConfig ? gun.ammoConfig->speed : DEFAULT_SHOT_SPEED;
  if (!gun.muzzle || speed <= 0.01f) return attackTarget->Position();

  const Vec3 muzzle = gun.muzzle->Position();
  const Vec3 offset = attackTarget->AimPoint() - muzzle;
  if (HasFreeFallingTarget()) return muzzle + FreeFallLead(offset, attackTarget->Velocity(), speed);
  const Vec3 acceleration = _targetAcceleration.Value();
  const LeadTarget target{offset, attackTarget->Velocity(), acceleration,
                          TimeToTopSpeed(attackTarget, acceleration.Length())};
  return muzzle + BallisticLead(target, Vec3::DOWN * ROUND_GRAVITY, speed);
}

void AiGroundUnit::ChooseArmorAim() {
  _armorAimTarget = {};
  _armorBeyondOwnGuns = false;
  const auto armor = attackTarget->GetComponent<TankDamageModel>();
  const Turret& gun = MainTurret();
  if (!armor || !gun.ammoConfig) return;
  const float penetration = PenetrationAt(gun, _targetDistance);

  std::array<Vec3, 32> candidates;
  float best = TankDamageModel::NO_SHOT;
  for (const Vec3 point : std::span(candidates).first(armor->AimCandidates(candidates))) {
    const float margin = armor->ShotMargin(gun.Muzzle().Position(), point, penetration);
    if (margin <= best) continue;
    best = margin;
    _armorAimTarget = attackTarget;
    _armorAimLocal = attackTarget->Node().InverseTransformPoint(point);
  }
  // The margin is the penetration less the armour on the way, so the best point is the best for every gun; a gun that
  // gets through nowhere leaves the target to one of the stations that does, as a machine gun leaves a tank to the
  // main gun.
  if (_armorAimTarget && best <= 0) _armorBeyondOwnGuns = best + StationPenetration() - penetration > 0;
}

float AiGroundUnit::StationPenetration() const {
  float most = 0;
  for (const Station& station : _stations) {
    for (const auto gun : station.weapons->alwaysReadyTurrets) {
      if (gun && !gun->canNotFire) most = Max(most, PenetrationAt(*gun, _targetDistance));
    }
  }
  return most;
}

Vec3 AiGroundUnit::ArmorAimShift() const {
  if (_armorAimTarget != attackTarget) return {};
  return attackTarget->Node().TransformPoint(_armorAimLocal) - attackTarget->AimPoint();
}

Vec3 AiGroundUnit::MissOffset() const {
  if (HasSurfaceTarget()) {
    const Vec3 toTarget = (attackTarget->AimPoint() - Position()).Horizontal().Normalized();
    return Cross(Vec3::UP, toTarget) * (_targetDistance * _miss.lateralMrad / 1000);
  }
  const Vec3 velocity = attackTarget->Velocity();
  return (velocity.Length() > 1 ? velocity.Normalized() * _miss.alongTrack : Vec3{}) + Vec3::UP * _miss.vertical;
}

void AiGroundUnit::ComposeFinalTargetPosition() {
  const Vec3 offset = ArmorAimShift() + _leadOffset + _attackRandomOffset + MissOffset();
  if (std::exchange(_aimOffsetTarget, attackTarget) != attackTarget) _smoothedAimOffset = offset;
  _smoothedAimOffset = MoveTowards(_smoothedAimOffset, offset, AIM_OFFSET_SWEEP_SPEED * Time::Delta());
  _aimSettled = _smoothedAimOffset == offset;
  _finalTargetPosition = attackTarget->AimPoint() + _smoothedAimOffset;
}

void AiGroundUnit::Aim() const {
  _weapons->AllDefaultTurretLookAt(_finalTargetPosition, /*lerp=*/true);
  if (!HasSurfaceTarget()) return;
  _weapons->AllTurretWeaponsLookAt(_finalTargetPosition, /*lerp=*/true);
  if (PlayerAboard()) return;
  for (const Station& station : _stations) {
    station.weapons->AllDefaultTurretLookAt(_finalTargetPosition + station.leadCorrection, /*lerp=*/true);
    station.weapons->AllTurretWeaponsLookAt(_finalTargetPosition + station.leadCorrection, /*lerp=*/true);
  }
}

bool AiGroundUnit::DriverGoesRound() const {
  const auto driver = parent ? parent->GetComponent<GroundUnitDrivingAI>() : nullptr;
  return driver && driver->GoesRoundForALine();
}

bool AiGroundUnit::TerrainBlocksLineOfSight() const {
  const Vec3 from = MainTurret().Muzzle().Position();
  const Vec3 to = attackTarget->Position() + Vec3::UP * SIGHTED_HEIGHT;
  return Physics::Linecast(from, to, {LayerMask::Of(GROUND_LAYER), Triggers::Ignore}) ||
         (GroundSpotting::Instance && GroundSpotting::Instance->FoliageBlocks(from, to));
}

// Any of the guns that a burst fires would spend its rounds in the hull, each from its own muzzle: the main gun sits
// lower than the machine gun on the roof, and meets a wreck that the other's line clears. The rounds are looked for on
// their way to the target itself, not to the lead, the scatter or the miss that the last burst was laid with. Closer
// than its driver pushes on for a way past, a gunner that held its fire would hold it for good: tanks met among wrecks,
// a few metres apart and each with one gun's way blocked, stood there until the match ran out. There they fire as they
// would at any target, unless the driver stands at its objective, where it goes round the target for a line at any
// distance: one that fired into the wreck there would take its line for clear, and stay, as long as the wreck lasts.
bool AiGroundUnit::WreckBlocksLineOfFire() const {
  if (_targetDistance < GroundUnitDrivingAI::LOS_PUSH_MIN_DISTANCE && !DriverGoesRound()) return false;
  const Vec3 arrival = attackTarget->AimPoint() + ArmorAimShift();
  const auto onLine = [&](const ArgumentedWeaponSystem& weapons) {
    const auto wreckInTheWay = [&](const Ref<Turret>& gun) {
      return gun && WreckOnLine(*gun, arrival, attackTarget.Get());
    };
    return std::ranges::any_of(weapons.alwaysReadyTurrets, wreckInTheWay) ||
           (HasSurfaceTarget() && std::ranges::any_of(weapons.SelectableTurrets(), wreckInTheWay));
  };
  if (onLine(*_weapons)) return true;
  if (!HasSurfaceTarget() || PlayerAboard()) return false;
  return std::ranges::any_of(_stations,
                             [&](const Station& station) { return station.weapons && onLine(*station.weapons); });
}

}  // namespace velkor
