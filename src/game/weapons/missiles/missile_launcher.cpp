/*
 * Runs the queue of one launcher: missiles wait in order, the front one is normally current, and
 * launching takes it out and moves the next one up. Update notices a changed current missile,
 * wakes it, and then feeds it a beam point or a search for a target, depending on its mode. A beam
 * rider stays current after launch, and _isWaiting blocks firing and cycling until its wait ends.
 * Spent or surplus missiles sit in the pool, from which the reload methods call them back.
 */
#include "game/weapons/missiles/missile_launcher.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/munition_events.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

const RegisterTypes<MissileLauncher> registered;

void Enqueue(std::deque<Ref<MissileORVA>>& queue, Ref<MissileORVA> missile) {
  // A missile listed twice would be reloaded twice.
  if (!std::ranges::count(queue, missile)) queue.push_back(missile);
}

}  // namespace

void MissileLauncher::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, parent, isActive, targetDesignator, targetLayerMask, scanRange, scanRadius, scanMaxTime,
                reloadUnits, disablePooledMissiles, launchAfterLock);
}

Ref<IUnit> MissileLauncher::Unit() const { return OwningUnit(parent); }

void MissileLauncher::OnEnable() {
  _scanStep = 0;
  WakeCurrentMissile();
}

void MissileLauncher::OnDisable() {
  // The front missile becomes current first, so the next lines switch off the one on the rail and
  // not the one in flight.
  if (std::exchange(_isWaiting, false)) MakeFrontCurrent();
  if (currentMissile) currentMissile->SetEnabled(false);
  SetRailSeekerActive(false);
}

void MissileLauncher::WakeCurrentMissile() {
  _lastMissile = currentMissile;
  _seekerStartTime = Time::Now();
  if (!currentMissile) return;
  if (const auto unit = Unit()) currentMissile->guidedMissileForIUnit->team = unit->team;
  currentMissile->guidedMissileForIUnit->SetParentUnit(parent);
  currentMissile->SetEnabled(true);
  SetRailSeekerActive(true);
  RefreshScanSensor();
}

void MissileLauncher::Update() {
  if (!isActive) return;
  // Launching, cycling and reloading only change currentMissile; the comparison here is what gets
  // the new one enabled and given its team.
  if (currentMissile != _lastMissile) WakeCurrentMissile();
  if (!currentMissile) return;
  MissileORVA& missile = *currentMissile;

  // A unit gets its stores, its sensors and its team in any order, and after its launchers have woken.
  if (const auto unit = Unit()) missile.guidedMissileForIUnit->team = unit->team;
  RefreshScanSensor();

  if (missile.mode == MissileMode::Laser) {
    const auto hit = DesignatorHit();
    // With nothing in the beam, the point lies far along the missile's own nose, so it keeps
    // straight on.
    missile.targetPos = hit ? hit->point : missile.Position() + missile.Forward() * MissileORVA::STRAIGHT_AHEAD;
  } else if (missile.mode == MissileMode::Homing) {
    missile.isTracking = true;
    UpdateTarget(missile);
  }
}

void MissileLauncher::RefreshScanSensor() {
  if (currentMissile && currentMissile->seekerSensor && !IsRadarBand(currentMissile->seekerBand)) {
    sensor = currentMissile->seekerSensor;
    return;
  }
  const auto unit = Unit();
  sensor = unit && unit->sensor ? unit->sensor->missileTrackingSensor : Ref<SensorKel>();
}

void MissileLauncher::SetRailSeekerActive(bool active) const {
  // Once the motor is on, the seeker is no longer the launcher's to switch. On the rail a radar
  // seeker stays off even when active is true.
  if (!currentMissile || currentMissile->rocketIsOn || !currentMissile->seekerSensor) return;
  currentMissile->seekerSensor->Node().SetActive(active && !IsRadarBand(currentMissile->seekerBand));
}

bool MissileLauncher::Launch(Ref<ArgumentedWeaponSystem> manager) {
  if (currentMissile) currentMissile->parent = manager;
  return Launch();
}

bool MissileLauncher::Launch() {
  if (_isWaiting) return false;
  // An empty rail only moves the front missile up; it takes another call to fire it.
  if (!currentMissile) {
    MakeFrontCurrent();
    return false;
  }
  WarnDetectedEnemies();
  // A homing missile without a target stays on the rail, and an event reports that it was held.
  if (launchAfterLock && currentMissile->mode == MissileMode::Homing && !currentMissile->actualTarget) {
    MunitionEvents::Get().missileHeld(*currentMissile);
    return false;
  }

  currentMissile->SetEnabled(true);
  const auto missile = TakeCurrentMissile();
  MunitionEvents::Get().missileLaunched(*missile);
  missile->Launch();
  if (const auto unit = Unit()) unit->CountShots(1);
  if (missile->mode == MissileMode::Laser) {
    // The missile has left the queue but is made current again, so that Update keeps guiding it.
    // This must come before the task starts, which captures currentMissile.
    currentMissile = missile;
    _isWaiting = true;
    StartTask(WaitDetonation());
  }
  return true;
}

Ref<MissileORVA> MissileLauncher::TakeCurrentMissile() {
  const auto missile = currentMissile;
  std::erase(missiles, missile);
  MakeFrontCurrent();
  return missile;
}

/// Nobody in the beam can tell whom the missile is for.
void MissileLauncher::WarnDetectedEnemies() const {
  const auto shooter = Unit();
  if (!sensor || !shooter) return;
  for (const auto unit : sensor->detectedUnits) {
    if (unit && unit->team != shooter->team) currentMissile->Warn(*unit);
  }
}

Task<> MissileLauncher::WaitDetonation() {
  // The capture holds on to this missile by value, so the wait does not switch to another if
  // currentMissile changes.
  co_await Until([missile = currentMissile] {
    return !missile || !missile->IsLaunched() || !missile->Node().IsActive() || missile->mode != MissileMode::Laser;
  });
  co_await NextFrame();
  _isWaiting = false;
  MakeFrontCurrent();
}

void MissileLauncher::MakeFrontCurrent() { currentMissile = missiles.empty() ? Ref<MissileORVA>() : missiles.front(); }

// With reloadUnits at zero or below, the launcher never counts as full.
bool MissileLauncher::IsFull() const { return reloadUnits > 0 && std::ssize(missiles) >= reloadUnits; }

void MissileLauncher::AddMissile(Ref<MissileORVA> missile) {
  if (std::ranges::count(missiles, missile)) return;
  if (IsFull() && disablePooledMissiles) return AddMissilePool(missile);
  missiles.push_back(missile);
  if (currentMissile) return;
  MakeFrontCurrent();
  currentMissile->isReady = true;
  // The first missile to become current here is silent, since it comes with the launcher; later
  // ones play the sound.
  if (!std::exchange(_firstTime, false)) currentMissile->ReloadSound();
}

void MissileLauncher::AddMissilePool(Ref<MissileORVA> missile) {
  if (disablePooledMissiles) missile->Node().SetActive(false);
  Enqueue(missilesPool, missile);
}

void MissileLauncher::Cycle() {
  if (missiles.empty() || _isWaiting) return;
  // The outgoing missile loses its target and its ready state before the queue turns: A, B, C
  // becomes B, C, A.
  if (currentMissile) currentMissile->actualTarget = {};
  missiles.front()->isTracking = missiles.front()->isReady = false;
  std::ranges::rotate(missiles, missiles.begin() + 1);
  MakeFrontCurrent();
  currentMissile->isReady = true;
}

void MissileLauncher::Reload() {
  // Reloading during guidance stops the wait and drops the missile in flight; otherwise
  // ReloadSingle would find a current missile and do nothing.
  if (std::exchange(_isWaiting, false)) {
    StopTasks();
    currentMissile = {};
  }
  if (reloadUnits == 1) ReloadSingle();
  if (reloadUnits > 1) ReloadCustom(reloadUnits);
  if (reloadUnits < 0) ReloadAll();
}

void MissileLauncher::ReloadSingle() {
  if (currentMissile) return;
  missiles.empty() ? ReloadFromPool() : Cycle();
}

void MissileLauncher::ReloadCustom(int units) {
  // The count of tries ends the loop even when the pool is empty or holds null entries and the
  // queue does not grow.
  for (int taken = 0; taken < units && std::ssize(missiles) < units; ++taken) ReloadFromPool();
}

void MissileLauncher::ReloadAll() {
  // The size is taken once, so a missile that returns to the pool during the loop does not prolong
  // it.
  for (auto left = missilesPool.size(); left > 0; --left) ReloadFromPool();
}

void MissileLauncher::ReloadFromPool() {
  if (missilesPool.empty()) return;
  const auto missile = missilesPool.front();
  missilesPool.pop_front();
  if (missile) missile->Reload();
}

void MissileLauncher::ResetLauncher() {
  if (currentMissile) currentMissile->actualTarget = {};
  // Clearing _lastMissile too lets the same missile, added again before the next Update, count as
  // new and be woken.
  currentMissile = _lastMissile = {};
  missiles.clear();
  missilesPool.clear();
}

}  // namespace velkor
