#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/core/game_types.h"
#include "game/core/runtime/physics_object.h"

namespace velkor {

class AC130;
class ChaffEmitter;
class FlareEmitter;
class JammerSystem;
class Projectile;
class SeatSystem;
class SensorHit;
class UnitSensor;

/// A flare or a cloud of chaff that draws seekers until `endTime`. Readers check the time themselves.
struct ActiveDecoy {
  Ref<SceneObject> transform;
  float endTime = 0;
};

/// Everything that fights, flies, drives, walks or is dropped in a match: its side and hit points, its seats and
/// senses, its lock on a target, and its death. A dead unit stays in the scene as a wreck. With the component disabled
/// it is still a valid target, as a replayed unit or a network ghost must be.
class IUnit : public PhysicsObject {
 public:
  static constexpr float FLARE_SEDUCE_SECONDS = 3.5f;
  static constexpr float CHAFF_SEDUCE_SECONDS = 4;
  static constexpr float LOCK_ON_UPDATE_INTERVAL = 0.2f;  ///< seconds

  std::string unitName;  ///< as the kill feed shows it
  Team team = Team::Ground;
  bool isBoss = false;
  float maxHp = 1;
  float playerMaxHp = 1;               ///< in place of `maxHp` when the player starts in it
  float groundOffset = 0;              ///< metres above the surface at which it is placed
  float cameraDistanceMultiplier = 1;  ///< of the follow cameras
  float chaseViewPitch = 0;            ///< degrees down that the chase view looks at rest: past a broad bomber's body
  float chaseViewSide = 0;             ///< metres right that it stands: past a load at a gun that stands to one side
  bool flareSalvo = false;             ///< all dispensers fire at once, not in turn
  bool autoLockOnEnabled = true;
  bool noOnDeadEffect = false;
  bool notSpawnedBySpawnerAndStartWithAI = false;  ///< placed in a scene by hand: it seats an AI driver itself

  Ref<SceneObject> graphics;
  Ref<SeatSystem> seatSystem;  ///< the seat system fills it in
  Ref<UnitSensor> sensor;
  Ref<SensorHit> sensorHit;
  Ref<SceneObject> missileTarget;  ///< what explosions find; deactivated at death
  std::vector<Ref<FlareEmitter>> flareEmitters;
  std::vector<Ref<ChaffEmitter>> chaffEmitters;
  std::vector<Ref<JammerSystem>> jammers;
  std::vector<Ref<SceneObject>> tacticalDisplayUIPrefabs;
  std::vector<Ref<SceneObject>> cameraTargetOnlyObjects;     ///< shown only while the camera follows this unit
  std::vector<Ref<SceneObject>> cameraNonTargetOnlyObjects;  ///< hidden meanwhile

  void Describe(Fields& fields);

  // How it fares.
  float currentHp = 0;
  bool initialized = false;
  bool deadAndHitGround = false;
  Ref<IUnit> killedBy;
  Ref<SceneObject> sourcePrefab;
  std::function<void()> onDeadOnce;
  Signal<> onCountermeasureEmitted;

  // Whose it is, in a match over the network.
  std::string mpPlayerName;
  bool isNetworkGhost = false;
  float ghostHpReference = 0;    ///< the hit points that a ghost's share of health refers to
  Ref<IUnit> lastGhostAttacker;  ///< on a ghost: whose weapon last took hit points from it here

  // What it has done.
  int shootCount = 0;
  int hitCount = 0;
  int killCount = 0;
  int airKillCount = 0;
  int groundKillCount = 0;
  int killCountUsingBombOrMissile = 0;
  int missileOrBombKillCount = 0;  ///< munitions that it shot down
  int closeInterceptCount = 0;     ///< those of them at close range
  int tankGunHeliKillCount = 0;
  float longestKillRange = 0;
  float longestGunKillRange = 0;

  /// The unit that a collider is part of: that of its body, or else that of its own object.
  static Ref<IUnit> Of(const Collider& collider);

  /// Who is credited with a killer's kills: a drone's operator, otherwise the killer itself.
  static Ref<IUnit> KillCreditUnit(Ref<IUnit> killer);
  /// Its shots and hits count where its kills do, so that a drone's operator has a hit rate for the kills it made.
  void CountShots(int rounds);
  void CountHit();

  static std::vector<ActiveDecoy>& ActiveFlares();  ///< what infrared seekers see
  static std::vector<ActiveDecoy>& ActiveChaff();   ///< what radar seekers see

  virtual UnitType GetUnitType() const { return UnitType::Undefined; }
  virtual Vec3 AimPoint() const { return Position(); }

  /// The soldier who flies this drone.
  virtual Ref<IUnit> OperatorUnit() const { return {}; }

  /// A missile that the player can steer, and the unit that launched it.
  virtual bool IsGuidedMissile() const { return false; }
  virtual Ref<IUnit> LaunchingUnit() const { return {}; }

  bool IsAlive() const { return _isAlive; }
  void SetAlive(bool alive);
  bool IsTargetable() const { return _isAlive && Node().IsActive(); }
  bool IsVisible() const;  ///< to the main camera, roughly
  bool IsPlayerUnit() const;
  float HitRate() const;
  float AliveTime() const;
  Ref<AC130> GetAC130() const;
  void Refresh() { initialized = true; }
  void SetCameraTargetActive(bool active);

  /// Puts the object and its body there at once.
  virtual void PlaceAt(Vec3 position, Quat rotation);

  /// The driver's seat has a new user: switch the flight model, or whatever else tells a player from an AI.
  virtual void OnDriverChanged(SeatUser) {}

  /// A direct hit or a splash. A unit that nothing can hurt leaves it empty.
  virtual void ApplyProjectileHit(Projectile&, Vec3 /*hitPosition*/, Ref<Collider>) {}

  /// It does not ask whether the unit is dead already. A zero `firePosition` lights the fire at the unit's own place.
  virtual void Dead(Ref<IUnit> killer, bool doNotDestroyAndNoKillFeed = false, Vec3 firePosition = {});
  void DeadByProjectile(Ref<Projectile> projectile, Ref<IUnit> killer, Vec3 firePosition);

  void TryFlare();
  void TryChaff();

  Ref<IUnit> LockedTarget() const { return _lockedTarget; }
  void SetLockedTarget(Ref<IUnit> target);
  float LockAcquiredTime() const { return _lockAcquiredTime; }
  const std::vector<Ref<IUnit>>& AvailableTargets() const { return _availableTargets; }
  std::vector<Ref<IUnit>>& AvailableTargets() { return _availableTargets; }
  bool HasLockedTarget() const { return _lockedTarget && _lockedTarget->IsAlive(); }
  bool HasRadarLock() const { return HasLockedTarget() && IsRadarTracking(_lockedTarget); }
  bool IsRadarTracking(Ref<IUnit> target) const;
  void UpdateLockOnSystem();
  void UpdateAvailableTargets();
  void AutoLockClosestTarget();

  /// Moves the lock to the next target to one side as seen from `camera`, or from the main camera.
  void SwitchLockOnTarget(bool toRight, Ref<SceneObject> camera = {});
  void ToggleLockOn();
  void ClearLockOn();
  void LockOnToTarget(Ref<IUnit> target);

  struct DeathLook {
    bool burning = true;
    bool blast = true;
  };
  virtual DeathLook DeathEffects() const { return {}; }

 protected:
  // A subclass that overrides these calls them.
  void Start() override;
  void OnDestroy() override;

  /// Counts the blast that killed it as an explosive kill of whoever has the killer's kills; a friend's counts for
  /// nobody.
  void CreditBlastKill(Ref<IUnit> killer) const;

 private:
  void FollowCameraSelection();

  bool EmitFlare(FlareEmitter& emitter);
  bool EmitNextFlare();
  void OnDecoysReleased();
  void BreakNotchedRadarTracks();

  void SilenceSensors();
  void CreditKill(Ref<IUnit> killer) const;
  void RecordPlayerKill(IUnit& credited, float distance) const;
  void AnnounceDeath(Ref<IUnit> killer) const;
  void SpawnDeathEffects(Vec3 firePosition);

  bool _isAlive = true;
  std::optional<float> _initTime;
  Ref<Projectile> _killingProjectile;

  int _nextFlareEmitter = 0;
  float _lastAlternateFlareTime = -INF;

  Ref<IUnit> _lockedTarget;
  std::vector<Ref<IUnit>> _availableTargets;  ///< closest first, as of the last refresh
  float _lockAcquiredTime = 0;
  float _lastLockOnUpdateTime = 0;
};

}  // namespace velkor
