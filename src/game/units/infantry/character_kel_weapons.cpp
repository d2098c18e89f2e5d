/*
 * Draws, holsters, fires and drops the soldier's weapon. Two kinds share these paths: those driven
 * by framework shots, where the shooter times each round and RelayShot passes it to the weapon,
 * and those whose Fire runs in every update while the trigger is held. Drawing and holstering are
 * tasks that span frames; _equipBusy shuts out a second one, and _isEquipped is true only between
 * a finished draw and a finished holster. The turret's muzzle travels to the model in his hand and
 * must be home before that model goes.
 */
#include "engine/base/random.h"
#include "engine/base/scope_exit.h"
#include "engine/character/figure.h"
#include "engine/character/ragdoll.h"
#include "engine/character/shooter.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "game/core/match_events.h"
#include "game/units/infantry/character_kel.h"
#include "game/units/infantry/soldier_weapon.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

constexpr float DROP_SPEED = 0.5f;  // m/s
constexpr float DROP_SPIN = 3;      // rad/s

void IgnoreEachOther(std::span<const Ref<Collider>> some, std::span<const Ref<Collider>> others) {
  for (const auto one : some) {
    for (const auto other : others) {
      // Each collider of one group is paired with each of the other, so 2 against 10 makes 20
      // calls.
      if (one && other && other->IsActiveAndEnabled()) Physics::IgnoreCollision(*one, *other);
    }
  }
}

}  // namespace

void CharacterKel::SetFiring(bool firing) {
  if (std::exchange(_firing, firing) == firing) return;
  // The lock has to be held in one pull; letting go starts it from zero.
  if (!firing) missileLockHoldTime = 0;
  firing&& weapon && weapon->DrivenByFrameworkShots() ? _shooter->PullTrigger() : _shooter->ReleaseTrigger();
}

void CharacterKel::SetAiming(bool aiming) {
  if (std::exchange(_aiming, aiming) == aiming) return;
  aiming ? SetFacingObjectDirection() : SetFacingMotionDirection();
  MatchEvents::Get().soldierAimChanged(*this, aiming);
  // Leaving the aim always exits the sight, even if the weapon has been changed or has no stance.
  aiming&& weapon && weapon->UsesFrameworkStance() ? _shooter->EnterSight(weapon->sightId) : _shooter->ExitSight();
}

void CharacterKel::LowerWeapon() {
  SetFiring(false);
  SetAiming(false);
}

const Munition& CharacterKel::GetMunition() const { return _shooter->munition; }

bool CharacterKel::IsReloading() const { return _shooter->IsReloading(); }

void CharacterKel::HoldTrigger() {
  if (!weapon->DrivenByFrameworkShots()) return weapon->Fire(*this, _aimWorldPoint);
  if (IsReloading()) return;
  if (GetMunition().inMagazine <= 0) {
    // An empty magazine ends the pull. _needRepull remembers that the trigger is still held, and
    // once the reload is over the shooter is told to pull again, just once.
    _shooter->Reload();
    _needRepull = true;
    return;
  }
  if (std::exchange(_needRepull, false)) _shooter->PullTrigger();
  if (fireTurret && fireTurret->IsFiring()) fireTurret->KeepFiringAlive();
}

/// The shooter keeps the time and counts the rounds, and the weapon fires them.
void CharacterKel::RelayShot() {
  if (!_isEquipped || !weapon->DrivenByFrameworkShots()) return;
  // The frame of the last shot serves as its identity: if it is the one already seen, there is
  // nothing new to fire. This lets Update and OnViewPlaced both call here without doubling a
  // round.
  if (std::exchange(_lastShotFrame, _shooter->LastShotFrame()) == _shooter->LastShotFrame()) return;
  if (fireTurret && fireTurret->muzzle) fireTurret->muzzle->LookAt(_aimWorldPoint);
  weapon->Fire(*this, _aimWorldPoint);
}

void CharacterKel::SetLoadout(const std::vector<Ref<SoldierWeaponSO>>& weapons) {
  std::vector<Ref<SoldierWeaponSO>> distinct;
  for (const auto candidate : weapons) {
    // Drops empty entries and repeats but keeps the order. A repeat would trap the cycling, since
    // the search for the current weapon finds its first place.
    if (candidate && !std::ranges::count(distinct, candidate)) distinct.push_back(candidate);
  }
  loadout = std::move(distinct);
  if (HasAnyWeapon()) SetWeapon(loadout.front());
}

void CharacterKel::SetWeapon(Ref<SoldierWeaponSO> next) { StartDetachedTask(ChangeWeapon(next)); }

Task<> CharacterKel::ChangeWeapon(Ref<SoldierWeaponSO> next) {
  co_await Until([this] { return !_equipBusy; });  // the weapon in his hand must stay the selected one
  if (next == weapon) co_return;
  LowerWeapon();
  // Must be read before the holster, which clears it. A weapon that was not drawn is replaced
  // without drawing the new one.
  const bool wasEquipped = _isEquipped;
  co_await UnequipWeaponAsync();
  weapon = next;
  if (wasEquipped) co_await EquipWeaponAsync();
}

void CharacterKel::SwitchToNextWeapon() {
  if (!HasAnyWeapon() || _equipBusy) return;
  if (!_isEquipped) {
    SetWeapon(loadout.front());
    return EquipWeapon();
  }
  // With A and B in the loadout and A drawn, successive calls give B, empty hands, then A. A drawn
  // weapon that is not in the loadout leads to the first.
  if (weapon == loadout.back()) return UnequipWeapon();
  const auto current = std::ranges::find(loadout, weapon);
  SetWeapon(current == loadout.end() ? loadout.front() : *std::next(current));
}

void CharacterKel::EquipWeapon() { StartDetachedTask(EquipWeaponAsync()); }

void CharacterKel::UnequipWeapon() { StartDetachedTask(UnequipWeaponAsync()); }

Task<> CharacterKel::EquipWeaponAsync() {
  if (_isEquipped || _equipBusy || !IsAlive()) co_return;
  if (!weapon || !weapon->frameworkWeapon || !weapon->modelPrefab) co_return;
  _equipBusy = true;
  // Clears the flag however the task ends, or no later draw or holster could begin.
  const ScopeExit done([this] { _equipBusy = false; });

  _equippedModel = _figure->AttachProp(weapon->modelPrefab, weapon->attachBone,
                                       {weapon->attachLocalPosition, Quat::Euler(weapon->attachLocalEuler)});
  if (weapon->UsesFrameworkStance()) {
    AttachMuzzleToWeapon();
    co_await _shooter->Equip(weapon->frameworkWeapon);
    _shooter->munition = {.total = weapon->reserveAmmo, .inMagazine = weapon->frameworkWeapon->magazineSize};
    // Marks the shooter's last shot as seen, so that one from an earlier weapon is not fired again
    // by this one.
    _lastShotFrame = _shooter->LastShotFrame();
    _needRepull = _firing;  // the trigger may have been pulled on the weapon before this one
    if (_aiming) _shooter->EnterSight(weapon->sightId);
  }
  weapon->OnEquip(*this);
  // Set last, because firing relies on it to mean that the model, the muzzle and the munition are
  // in place.
  _isEquipped = true;
}

Task<> CharacterKel::UnequipWeaponAsync() {
  if (!_isEquipped || _equipBusy) co_return;
  _equipBusy = true;
  const ScopeExit done([this] { _equipBusy = false; });

  // Comes first, while the weapon is still selected and the shooter can leave its sight.
  LowerWeapon();
  if (weapon->UsesFrameworkStance()) {
    RestoreMuzzleHome();
    co_await _shooter->Unequip();
  }
  _figure->RemoveProp(weapon->modelPrefab);
  weapon->OnUnequip(*this);
  _isEquipped = false;
  _equippedModel = {};
}

void CharacterKel::AttachMuzzleToWeapon() {
  const auto muzzle = fireTurret ? fireTurret->muzzle : nullptr;
  // A stored parent means the muzzle is already away. Saving again would overwrite its home with
  // the pose in his hand.
  if (!muzzle || _muzzleHomeParent) return;
  _muzzleHomeParent = muzzle->Parent();
  _muzzleHome = {muzzle->LocalPosition(), muzzle->LocalRotation()};
  muzzle->SetParent(_equippedModel, Keep::LocalPose);
  muzzle->SetLocalPosition(weapon->frameworkWeapon->muzzlePosition);
  muzzle->SetLocalRotation({});
}

void CharacterKel::RestoreMuzzleHome() {
  if (!_muzzleHomeParent) return;
  SceneObject& muzzle = *fireTurret->muzzle;
  muzzle.SetParent(std::exchange(_muzzleHomeParent, {}), Keep::LocalPose);
  muzzle.SetLocalPosition(_muzzleHome.position);
  muzzle.SetLocalRotation(_muzzleHome.rotation);
}

void CharacterKel::DropWeaponModel() {
  // Does nothing with empty hands, with a model already on the ground, or for a weapon that has
  // none to drop.
  if (!_equippedModel || _droppedWeaponModel || !weapon->dropModelPrefab) return;
  RestoreMuzzleHome();
  const auto dropped = Instantiate(weapon->dropModelPrefab, _equippedModel->Position(), _equippedModel->Rotation());
  _droppedWeaponModel = dropped->Node();
  // The dropped model starts inside his own colliders and would be thrown out of them.
  IgnoreEachOther(dropped->colliders, bodyColliders);
  IgnoreEachOther(dropped->colliders, _ragdoll->Colliders());
  if (dropped->body) {
    dropped->body->SetVelocity(Random().InsideUnitSphere() * DROP_SPEED);
    dropped->body->SetAngularVelocity(Random().InsideUnitSphere() * DROP_SPIN);
  }
  // Hidden rather than removed, so that ReattachWeaponModel can show it again for a replay.
  _equippedModel->SetActive(false);
}

void CharacterKel::ReattachWeaponModel() {
  if (!_droppedWeaponModel) return;
  Destroy(std::exchange(_droppedWeaponModel, {}));
  if (!_equippedModel) return;
  _equippedModel->SetActive(true);
  // The drop sent the muzzle home, so it has to be brought back to the hand.
  if (weapon->UsesFrameworkStance()) AttachMuzzleToWeapon();
}

}  // namespace velkor
