/*
 * Arms a soldier in one of three ways: bullets through his turret, missiles through his launcher
 * and weapon systems, or a drone that he deploys. The weapon assets are shared and their methods
 * const, so what changes in use, such as the lock time and the last launch, is written to the
 * `CharacterKel` passed in. `OnEquip` prepares that soldier, `Fire` works with what it prepared,
 * and `OnUnequip` takes the missile holder or the goggles away again.
 */
#include "game/units/infantry/soldier_weapon.h"

#include "engine/character/shooter.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/sprite.h"
#include "game/core/match_events.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/units/infantry/character_kel.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/munition_events.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

const RegisterTypes<DroppedWeaponModel, SoldierMissileRack, BulletWeaponSO, MissileWeaponSO, FPVDroneWeaponSO>
    registered;

// `target` must not be null, as it is dereferenced first. A soldier without a sensor, or whose
// sensor has no missile tracking, tracks nothing.
bool IsTracked(const IUnit& owner, Ref<IUnit> target) {
  const auto tracker = owner.sensor ? owner.sensor->missileTrackingSensor : nullptr;
  return target->IsAlive() && tracker && tracker->detectedUnits.Contains(target);
}

}  // namespace

void DroppedWeaponModel::Describe(Fields& fields) { VELKOR_FIELDS(fields, body, colliders); }

void SoldierMissileRack::Describe(Fields& fields) { VELKOR_FIELDS(fields, holder, missiles); }

void SoldierWeaponSO::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, weaponId, nameOnHUD, frameworkWeapon, modelPrefab, dropModelPrefab, attachBone,
                attachLocalPosition, attachLocalEuler, sightId, reserveAmmo, fireRange, fireButtonIcon);
}

void BulletWeaponSO::Describe(Fields& fields) {
  // `Describe` is not virtual, so the shared fields are listed only through this explicit call.
  SoldierWeaponSO::Describe(fields);
  VELKOR_FIELDS(fields, ammoConfig, tracerConfig, turretCooldown);
}

void BulletWeaponSO::OnEquip(CharacterKel& owner) const {
  if (!owner.fireTurret) return;
  owner.fireTurret->ammoConfig = ammoConfig;
  owner.fireTurret->tracerConfig = tracerConfig;
  owner.fireTurret->cooldown = turretCooldown;
}

void BulletWeaponSO::Fire(CharacterKel& owner, Vec3 aimPoint) const {
  if (owner.fireTurret) owner.CountShots(owner.fireTurret->TryFire(aimPoint));
}

void MissileWeaponSO::Describe(Fields& fields) {
  SoldierWeaponSO::Describe(fields);
  VELKOR_FIELDS(fields, missileCooldown, lockHoldDuration);
}

void MissileWeaponSO::OnEquip(CharacterKel& owner) const {
  const auto rack = owner.Node().GetComponentInChildren<SoldierMissileRack>();
  // Leaves before anything is changed. Without a holder on the soldier, `Fire` does no more than
  // clear the lock time.
  if (!owner.aws || !rack || !rack->holder || IsReplaying()) return;
  owner.missileHolder = rack->holder;
  for (const auto missile : rack->missiles) {
    missile->pushDownward = false;
    missile->SetEnabled(true);
  }

  auto& systems = owner.aws->weaponSystems;
  // Equipping twice must not list the holder twice. List and parent are both settled before
  // `ReinitWeaponSystems` runs on them.
  if (!std::ranges::count(systems, Ref<WeaponSystem>(rack->holder))) systems.push_back(rack->holder);
  if (owner.weaponSeat) owner.aws->parent = owner.weaponSeat;
  owner.aws->ReinitWeaponSystems();
  rack->holder->SetEnabled(true);
  for (const auto missile : rack->missiles) MunitionEvents::Get().missileCreated(*missile);
}

void MissileWeaponSO::OnUnequip(CharacterKel& owner) const {
  // The soldier loses his holder at once, while the local copy still serves to find it in the list
  // below.
  const Ref<WeaponSystem> holder = std::exchange(owner.missileHolder, {});
  owner.missileLockHoldTime = 0;
  if (owner.aws && std::erase(owner.aws->weaponSystems, holder) > 0) owner.aws->ReinitWeaponSystems();
}

bool MissileWeaponSO::HasUsableMissile(const GuidedMissileHolder& holder) {
  const auto missile = holder.missileLauncher ? holder.missileLauncher->currentMissile : nullptr;
  return missile && !missile->rocketIsOn && !missile->isExploded;
}

// Adds up frame times while the target is tracked, and launches once both the hold and the
// cooldown are complete. With the defaults, a launch at 10 s clears the hold, which can be full
// again at 12 s, but the cooldown delays the next launch to 12.5 s. Losing the target or its track
// starts the hold again from zero.
void MissileWeaponSO::Fire(CharacterKel& owner, Vec3) const {
  const auto target = owner.currentTargetUnit;
  const auto holder = owner.missileHolder;
  const bool engaged = target && owner.aws && holder;
  // With no missile ready, the hold time neither grows nor is cleared.
  if (engaged && !HasUsableMissile(*holder)) return;
  if (engaged && IsTracked(owner, target)) {
    owner.missileLockHoldTime += Time::Delta();
    if (owner.missileLockHoldTime < lockHoldDuration || Time::Now() - owner.lastMissileFireTime < missileCooldown)
      return;

    owner.LockOnToTarget(target);
    SceneObject& missile = holder->missileLauncher->currentMissile->Node();
    // Two points that nearly coincide give no direction to look in.
    if (Distance(missile.Position(), target->Position()) > 0.1f) missile.LookAt(target->Position());
    // A launch that did not happen keeps the hold time and starts no cooldown, so the next frame
    // can try again.
    if (holder->TryFire() == 0) return;
    owner.lastMissileFireTime = Time::Now();
  }
  owner.missileLockHoldTime = 0;
}

void FPVDroneWeaponSO::Describe(Fields& fields) {
  SoldierWeaponSO::Describe(fields);
  VELKOR_FIELDS(fields, dronePrefab, redeployCooldown, gogglesPrefab, gogglesLocalPosition, gogglesLocalEuler);
}

void FPVDroneWeaponSO::OnEquip(CharacterKel& owner) const {
  owner.GetFigure().AttachProp(gogglesPrefab, Bone::Head, {gogglesLocalPosition, Quat::Euler(gogglesLocalEuler)});
}

// The prefab is the key to the prop, so this asset need not remember an instance for each soldier.
void FPVDroneWeaponSO::OnUnequip(CharacterKel& owner) const { owner.GetFigure().RemoveProp(gogglesPrefab); }

void FPVDroneWeaponSO::Fire(CharacterKel& owner, Vec3) const { owner.DeployFPVDrone(dronePrefab, redeployCooldown); }

}  // namespace velkor
