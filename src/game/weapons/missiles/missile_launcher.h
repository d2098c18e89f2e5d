#pragma once

#include <deque>
#include <optional>

#include "engine/scene/component.h"

namespace velkor {

class ArgumentedWeaponSystem;
class IUnit;
class MissileORVA;
class SensorKel;
struct RayHit;

/// Holds the missiles of one weapon, ready and spent, and finds the next one its target: the unit's lock if that
/// missile can use it, or else the best of what a scan shows. It guides a beam rider until that is gone.
class MissileLauncher final : public Component {
 public:
  static constexpr float LEAST_RANGE = 10;  ///< metres; a nearer target is never taken

  Ref<ArgumentedWeaponSystem> parent;  ///< its holder fills it in
  bool isActive = true;
  Ref<SceneObject> targetDesignator;  ///< scans and beams run along its z axis; unless set, the main camera
  LayerMask targetLayerMask = ~LayerMask::Of(IGNORE_RAYS_LAYER);
  float scanRange = 1000;     ///< metres
  float scanRadius = 0.25f;   ///< metres
  float scanMaxTime = 0.25f;  ///< seconds between scans
  int reloadUnits = 1;        ///< how many are ready at once; below 0 all, and with 0 nothing is reloaded
  bool disablePooledMissiles = true;
  bool launchAfterLock = true;  ///< a homing missile leaves only with a target

  void Describe(Fields& fields);

  std::deque<Ref<MissileORVA>> missiles;      ///< ready, in firing order
  std::deque<Ref<MissileORVA>> missilesPool;  ///< spent or surplus
  Ref<MissileORVA> currentMissile;            ///< fires next, or is being guided
  Ref<SensorKel> sensor;                      ///< an optical missile's own seeker, or else the unit's tracking sensor

  // Whether a missile may be fired at a target.
  static bool TargetClassAllows(const MissileORVA& missile, Ref<IUnit> target);
  static bool LaserDesignationHolds(Ref<IUnit> unit, Ref<IUnit> target, const MissileORVA& missile);
  static bool RadarTrackHolds(Ref<IUnit> unit, Ref<IUnit> target, const MissileORVA& missile);
  bool SeekerSettled(Ref<IUnit> unit, const MissileORVA& missile) const;
  bool LockUsableByMissile(Ref<IUnit> unit, const MissileORVA& missile) const;

  /// True when a missile left.
  bool Launch(Ref<ArgumentedWeaponSystem> manager);
  bool Launch();
  bool IsWaitingDetonation() const { return _isWaiting; }

  void Reload();
  void ReloadSingle();
  void ReloadCustom(int units);
  void ReloadAll();
  void Cycle();
  void ResetLauncher();
  void AddMissile(Ref<MissileORVA> missile);
  void AddMissilePool(Ref<MissileORVA> missile);

  /// Takes the current missile out of the queue unfired.
  Ref<MissileORVA> TakeCurrentMissile();

  const SceneObject& Designator() const;
  std::optional<RayHit> DesignatorHit() const;
  void RefreshScanSensor();
  void SetRailSeekerActive(bool active) const;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  Ref<IUnit> Unit() const;
  bool IsFull() const;
  void MakeFrontCurrent();
  void ReloadFromPool();
  void WakeCurrentMissile();
  void WarnDetectedEnemies() const;
  Task<> WaitDetonation();

  // Finding a target.
  bool ScansBySensor() const;
  bool InRange(Vec3 point) const;
  std::optional<RayHit> FirstHit(Vec3 direction, float distance) const;
  bool Sees(const SceneObject& object) const;
  void UpdateTarget(MissileORVA& missile);
  Ref<IUnit> UsableLock(const MissileORVA& missile) const;
  Ref<SceneObject> AimObjectOf(const IUnit& target) const;
  bool StillSees(const MissileORVA& missile) const;
  Ref<SceneObject> Scan(const MissileORVA& missile) const;
  Ref<SceneObject> ScanSensorPicture(const MissileORVA& missile) const;
  Ref<SceneObject> ScanAlongDesignator(const MissileORVA& missile) const;
  bool MayAttack(const MissileORVA& missile, Ref<IUnit> target) const;

  Ref<MissileORVA> _lastMissile;
  float _seekerStartTime = 0;
  float _scanStep = 0;
  bool _firstTime = true;
  bool _isWaiting = false;
};

}  // namespace velkor
