// How a launcher finds its next missile a target.

#include <algorithm>
#include <array>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/weapons/missiles/detect_explosion.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/laser_designator.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

bool RadarSystemOn() { return GameSettings::Instance().optionEnableRadarSystem; }

Ref<DetectExplosion> ActiveMarkerOn(const SceneObject& object) {
  const auto marker = object.GetComponent<DetectExplosion>();
  return marker && marker->isActive ? marker : Ref<DetectExplosion>();
}

}  // namespace

// A missing target passes here, so callers must test for null themselves. A class that is neither
// Any nor AirOnly admits only units that are not airborne.
bool MissileLauncher::TargetClassAllows(const MissileORVA& missile, Ref<IUnit> target) {
  if (!target || missile.targetClass == MissileTargetClass::Any) return true;
  return IsAirborne(target->GetUnitType()) == (missile.targetClass == MissileTargetClass::AirOnly);
}

// Only the launching unit's own designator counts: it must be lasing, with its spot on this very
// target. Seekers of other bands pass without the test.
bool MissileLauncher::LaserDesignationHolds(Ref<IUnit> unit, Ref<IUnit> target, const MissileORVA& missile) {
  return missile.seekerBand != SensorBand::Laser ||
         std::ranges::any_of(LaserDesignator::Active(), [&](Ref<LaserDesignator> laser) {
           return laser && laser->unit == unit && laser->isLasing && laser->spotTarget == target;
         });
}

// The track is demanded only of a radar-band missile, with the radar option on, from a unit whose
// sensor has at least one kel. The order matters: a null unit makes hasSensors false, so the last
// term is never reached with it.
bool MissileLauncher::RadarTrackHolds(Ref<IUnit> unit, Ref<IUnit> target, const MissileORVA& missile) {
  const bool hasSensors = unit && unit->sensor && !unit->sensor->sensorKels.empty();
  return !IsRadarBand(missile.seekerBand) || !RadarSystemOn() || !hasSensors || unit->IsRadarTracking(target);
}

bool MissileLauncher::SeekerSettled(Ref<IUnit> unit, const MissileORVA& missile) const {
  // The wait runs from the later of the two starts. With the seeker started at 10 s, the lock
  // acquired at 12 s and a settle time of 4 s, this turns true at 16 s. Without a unit, -INF
  // leaves the seeker's start to decide.
  return Time::Now() - Max(_seekerStartTime, unit ? unit->LockAcquiredTime() : -INF) >= missile.seekerSettleTime;
}

bool MissileLauncher::LockUsableByMissile(Ref<IUnit> unit, const MissileORVA& missile) const {
  const auto target = unit ? unit->LockedTarget() : Ref<IUnit>();
  if (!target || !TargetClassAllows(missile, target)) return false;
  // An FPV drone can be locked only by a missile of a radar band.
  if (target->GetUnitType() == UnitType::FPVDrone && !IsRadarBand(missile.seekerBand)) return false;
  return SeekerSettled(unit, missile) && LaserDesignationHolds(unit, target, missile) &&
         RadarTrackHolds(unit, target, missile);
}

const SceneObject& MissileLauncher::Designator() const {
  if (targetDesignator) return *targetDesignator;
  const auto camera = Camera::Main();
  return camera ? camera->Node() : Node();
}

std::optional<RayHit> MissileLauncher::DesignatorHit() const { return FirstHit(Designator().Forward(), scanRange); }

/// From the designator, past its own vehicle and the missile that it guides.
std::optional<RayHit> MissileLauncher::FirstHit(Vec3 direction, float distance) const {
  const auto unit = Unit();
  // At most 16 hits are examined, and the first that belongs to neither the launcher's unit nor
  // the current missile is returned.
  std::array<RayHit, 16> buffer;
  for (const RayHit& hit : Physics::RaycastAll({Designator().Position(), direction}, distance, buffer,
                                               {targetLayerMask, Triggers::Ignore})) {
    const SceneObject& object = hit.collider->Node();
    if (!(unit && object.IsUnder(unit->Node())) && !(currentMissile && object.IsUnder(currentMissile->Node())))
      return hit;
  }
  return {};
}

bool MissileLauncher::Sees(const SceneObject& object) const {
  const Vec3 line = object.Position() - Designator().Position();
  const auto hit = FirstHit(line, line.Length());
  // A ray that strikes nothing counts as a clear view. Otherwise the hit must be on the object or
  // its children, or on a body of which the object is a part.
  return !hit || hit->collider->Node().IsUnder(object) || (hit->body && object.IsUnder(hit->body->Node()));
}

// This one answer picks the branch in AimObjectOf, StillSees and Scan, so the three judge a target
// by the same means.
bool MissileLauncher::ScansBySensor() const { return sensor && RadarSystemOn(); }

bool MissileLauncher::InRange(Vec3 point) const {
  const float distance = Distance(point, Designator().Position());
  return distance >= LEAST_RANGE && distance <= scanRange;
}

void MissileLauncher::UpdateTarget(MissileORVA& missile) {
  // A missile without a target is served only once scanMaxTime has built up; one that has a target
  // is checked on every call.
  if (!missile.actualTarget) {
    _scanStep += Time::Delta();
    if (_scanStep < scanMaxTime) return;
    _scanStep = 0;
  }
  // A usable lock replaces even a target that the missile already has. If the lock yields no aim
  // object, the code falls through to a scan, or to the check of the old target.
  const auto locked = UsableLock(missile);
  if (const auto aim = locked ? AimObjectOf(*locked) : Ref<SceneObject>()) {
    missile.actualTarget = aim;
  } else if (!missile.actualTarget) {
    missile.actualTarget = Scan(missile);
  } else if (!StillSees(missile)) {
    missile.actualTarget = {};
  }
}

Ref<IUnit> MissileLauncher::UsableLock(const MissileORVA& missile) const {
  const auto unit = Unit();
  // This also rejects a null unit, which the next line dereferences.
  if (!LockUsableByMissile(unit, missile)) return {};
  return unit->HasLockedTarget() && InRange(unit->LockedTarget()->Position()) ? unit->LockedTarget() : Ref<IUnit>();
}

Ref<SceneObject> MissileLauncher::AimObjectOf(const IUnit& target) const {
  // With the sensor in use, the aim is the unit's SensorHit object. Otherwise it is the unit's own
  // object, which needs an active marker and a clear view.
  if (ScansBySensor()) return target.sensorHit ? Ref(target.sensorHit->Node()) : Ref<SceneObject>();
  return ActiveMarkerOn(target.Node()) && Sees(target.Node()) ? Ref(target.Node()) : Ref<SceneObject>();
}

bool MissileLauncher::StillSees(const MissileORVA& missile) const {
  // Without the sensor, actualTarget is dereferenced, so it must be set; UpdateTarget calls this
  // only when it is.
  return ScansBySensor() ? sensor->Detects(missile.ResolveTargetUnit()) : Sees(*missile.actualTarget);
}

Ref<SceneObject> MissileLauncher::Scan(const MissileORVA& missile) const {
  if (!SeekerSettled(Unit(), missile)) return {};
  return ScansBySensor() ? ScanSensorPicture(missile) : ScanAlongDesignator(missile);
}

bool MissileLauncher::MayAttack(const MissileORVA& missile, Ref<IUnit> target) const {
  // The target must not be null. A launcher without a unit has no team to compare, so it may
  // attack units of every team.
  const auto unit = Unit();
  return target->IsAlive() && (!unit || target->team != unit->team) && TargetClassAllows(missile, target);
}

Ref<SceneObject> MissileLauncher::ScanSensorPicture(const MissileORVA& missile) const {
  const SceneObject& designator = Designator();
  Ref<SceneObject> best;
  // The unit nearest to the designator's axis wins. For angles of 12, 5 and 5 degrees the second
  // is kept, because an equal angle does not replace the best.
  float bestAngle = 180;
  for (const auto unit : sensor->detectedUnits) {
    if (!unit || !unit->IsEnabled() || !unit->sensorHit || !MayAttack(missile, unit) || !InRange(unit->Position()))
      continue;
    const float angle = Angle(designator.Forward(), unit->Position() - designator.Position());
    if (angle >= bestAngle) continue;
    bestAngle = angle;
    best = unit->sensorHit->Node();
  }
  return best;
}

Ref<SceneObject> MissileLauncher::ScanAlongDesignator(const MissileORVA& missile) const {
  const Ray sight{Designator().Position(), Designator().Forward()};
  Ref<SceneObject> found;
  std::array<RayHit, 32> buffer;
  for (const RayHit& hit : Physics::SphereCastAll(sight, scanRadius, scanRange, buffer, {targetLayerMask})) {
    auto marker = ActiveMarkerOn(hit.collider->Node());
    // The collider's own object is asked first, then its body, since the marker may sit on the
    // root of a vehicle with several colliders.
    if (!marker && hit.body) marker = ActiveMarkerOn(hit.body->Node());
    // A marker without a parent unit skips the team, life and class tests, but must still be in
    // clear view.
    if (marker && (!marker->parent || MayAttack(missile, marker->parent)) && Sees(marker->Node()))
      found = marker->Node();
  }
  return found;
}

}  // namespace velkor
