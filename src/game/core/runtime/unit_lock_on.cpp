/*
 * Chooses the target that a unit is locked on to. UpdateLockOnSystem refreshes the list of
 * available targets from the sensor at intervals and locks the nearest when nothing is locked,
 * while SwitchLockOnTarget steps through the same list by bearing. Changes of target go through
 * SetLockedTarget, which keeps the time of the lock.
 */
#include "engine/base/lists.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

/// The living ones, as they lie from left to right before an eye.
std::vector<Ref<IUnit>> LeftToRight(std::vector<Ref<IUnit>> units, const SceneObject& eye) {
  // The list may be as old as the last refresh, so units can have died or gone since.
  std::erase_if(units, [](Ref<IUnit> unit) { return !unit || !unit->IsAlive(); });
  // Sorts by bearing around the eye's up axis, with height projected away: bearings of 45, -30 and
  // 10 degrees become -30, 10, 45. Units behind the eye end up at the two ends.
  std::ranges::stable_sort(units, {}, [&](Ref<IUnit> unit) {
    return SignedAngle(eye.Forward(), ProjectOnPlane(unit->Position() - eye.Position(), eye.Up()), eye.Up());
  });
  return units;
}

}  // namespace

// Setting the same target again keeps the old acquisition time, so repeated calls do not restart
// the lock.
void IUnit::SetLockedTarget(Ref<IUnit> target) {
  if (target.Get() == _lockedTarget.Get()) return;
  _lockedTarget = target;
  _lockAcquiredTime = Time::Now();
}

// Only sensors whose band is at or below W count, so the order of the SensorBand values matters
// here.
bool IUnit::IsRadarTracking(Ref<IUnit> target) const {
  return sensor && std::ranges::any_of(sensor->sensorKels, [&](Ref<SensorKel> radar) {
           return radar && radar->band <= SensorBand::W && radar->detectedUnits.Contains(target);
         });
}

void IUnit::UpdateLockOnSystem() {
  if (!autoLockOnEnabled || !IsAlive()) return;
  if (Time::Now() - _lastLockOnUpdateTime > LOCK_ON_UPDATE_INTERVAL) {
    UpdateAvailableTargets();
    _lastLockOnUpdateTime = Time::Now();
  }
  // Checked on each call, not just after a refresh, so a lost lock is replaced from the stored
  // list at once.
  if (!HasLockedTarget()) AutoLockClosestTarget();
}

void IUnit::UpdateAvailableTargets() {
  _availableTargets.clear();
  if (!sensor) return;
  for (const auto unit : sensor->allDetectedEnemyUnits) {
    if (unit) _availableTargets.push_back(unit);
  }
  // Squared distance gives the same order as distance without a root. AutoLockClosestTarget relies
  // on the nearest being in front.
  std::ranges::stable_sort(_availableTargets, {},
                           [&](Ref<IUnit> unit) { return DistanceSquared(unit->Position(), Position()); });
}

void IUnit::AutoLockClosestTarget() {
  if (!_availableTargets.empty()) SetLockedTarget(_availableTargets.front());
}

void IUnit::SwitchLockOnTarget(bool toRight, Ref<SceneObject> camera) {
  if (!autoLockOnEnabled || _availableTargets.size() <= 1) return;
  if (!camera) camera = Camera::Main() ? Camera::Main()->Node() : Node();
  const auto targets = LeftToRight(_availableTargets, *camera);
  const auto locked = std::ranges::find(targets, _lockedTarget);
  if (locked == targets.end()) return AutoLockClosestTarget();
  const int next = static_cast<int>(locked - targets.begin()) + (toRight ? 1 : -1);
  // Wraps at both ends: with three targets, right from index 2 gives 3 and so 0, and left from 0
  // gives -1 and so 2.
  SetLockedTarget(targets[Modulo(next, static_cast<int>(targets.size()))]);
}

void IUnit::ToggleLockOn() {
  if (_lockedTarget) return ClearLockOn();
  UpdateAvailableTargets();
  AutoLockClosestTarget();
}

void IUnit::ClearLockOn() {
  SetLockedTarget({});
  _availableTargets.clear();
}

void IUnit::LockOnToTarget(Ref<IUnit> target) {
  if (!target || !target->IsAlive() || target->team == team) return;
  SetLockedTarget(target);
  // Added so that SwitchLockOnTarget can find the locked unit and step on from it. It goes to the
  // end, out of distance order, until the next refresh rebuilds the list.
  if (!Holds(_availableTargets, target)) _availableTargets.push_back(target);
}

}  // namespace velkor
