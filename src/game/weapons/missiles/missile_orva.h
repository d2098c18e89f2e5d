#pragma once

#include <string>
#include <vector>

#include "engine/scene/asset.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/missiles/missile_rules.h"
#include "game/weapons/missiles/missile_whiz.h"
#include "game/weapons/sensors/sensor_rules.h"

namespace velkor {

class AudioClip;
class AudioSource;
class ColdLauncher;
class EnableColliderLater;
class Explosive;
class GuidedMissile;
class LaserDesignator;
class MissileLauncher;
class MissileRid;
class MissileTrailEffectFollower;
class Renderer;
class Rigidbody;
class SensorKel;
struct ActiveDecoy;

/// What a missile sounds like in the cockpit.
class MissileSoundConfig final : public Asset {
 public:
  Ref<AudioClip> readySound;
  Ref<AudioClip> foundButNotLockedSound;
  Ref<AudioClip> lockedOnSound;
  Ref<AudioClip> reloadSound;

  void Describe(Fields& fields);
};

/// Every missile that a launcher fires, however it is guided. It waits on its rail, flies once under its own body, and
/// explodes; then it is destroyed, parked or reloaded. Its companion, a `GuidedMissile`, makes it a unit of the match
/// and finds what it strikes.
class MissileORVA final : public Projectile {
 public:
  /// What becomes of it after the explosion: destroyed, parked in the launcher's pool, or back after `reloadTime`.
  enum class ReloadMode { Destroy, Manual, Auto };

  static constexpr float SELF_DESTRUCT_AFTER_MISS = 2;  ///< seconds without a target
  static constexpr float NEVER_RELOAD_SECONDS = 1e6f;
  static constexpr float STRAIGHT_AHEAD = 1000;  ///< metres to the point that it steers at when it has no other

  std::string missileName = "Missile";
  MissileMode mode = MissileMode::Unguided;

  // Its parts.
  Ref<MissileLauncher> missileLauncher;  ///< unless set, the nearest above its object
  Ref<SceneObject> laucherSlot;          ///< its rail; unless set, the object that it first hangs under
  Ref<SceneObject> target;               ///< kept on the point that the seeker believes in
  Ref<SceneObject> tracker;              ///< the seeker's head, whose turn from the nose is the steering error
  Ref<SceneObject> nozzle;               ///< the motor's flame
  Ref<SceneObject> smokeTarget;          ///< what the trail follows
  Ref<Rigidbody> rigidBody;
  Ref<Collider> coll;
  Ref<Explosive> explosive;
  Ref<ColdLauncher> coldLauncher;
  Ref<EnableColliderLater> enableColliderLater;
  Ref<GuidedMissile> guidedMissileForIUnit;
  Ref<SensorKel> seekerSensor;
  std::vector<Ref<Renderer>> preLaunchHiddenRenderers;
  Ref<MissileRid> missileRid;                     ///< falls off at the order to launch
  std::vector<Ref<MissileRid>> missileParticles;  ///< these at the release
  Ref<SceneObject> fx;
  std::vector<Ref<SceneObject>> fxPool;  ///< used in turn, so that the last one can burn out where it is

  // Launch.
  bool keepParent = false;
  bool pushDownward = false;  ///< it drops off the rail
  bool launchOnAwake = false;
  bool inheritLauncherSpeed = false;
  float preDelay = 1;     ///< seconds from the order to the release
  float preDelay2 = 0;    ///< seconds from the release to ignition
  float launchSpeed = 0;  ///< m/s added at ignition

  // Flight.
  float activationDistance = 0.1f;  ///< metres flown before thrust and guidance start
  float thrust = 10;                ///< g
  float motorBurnSeconds = 0;       ///< 0: the whole flight
  float maxSpeed = 0;               ///< m/s; 0: no limit
  float maneuverability = 1;        ///< rad/s
  bool rotates = false;
  int rotation = 1;                   ///< 0, 1 and 2 choose a `rotationAngular` of 24, 30 and 36
  float rotationAngular = 24;         ///< rad/s about its nose
  float lifeSpan = 5;                 ///< seconds; twice that when it is steered by hand
  float maxRange = 500;               ///< metres
  float minimalTimeToExplode = 0.5f;  ///< seconds
  float proximityFuze = 1;            ///< metres; 0: none
  ReloadMode reloadMode = ReloadMode::Auto;
  float reloadTime = 2;  ///< seconds

  // Seeker.
  SensorBand seekerBand = SensorBand::X;
  MissileTargetClass targetClass = MissileTargetClass::Any;
  int gimbalAngle = 30;        ///< degrees off the nose
  float targetLead = 1;        ///< 0 is pure pursuit
  float dispersion = 5;        ///< metres of scatter; unguided, a side push in g
  float seekerSettleTime = 4;  ///< seconds for which it must look before it takes a target
  bool commandGuided = false;
  bool semiActive = false;
  float notchRadialSpeed = 20;      ///< m/s; the higher, the more easily it is notched, jammed or lost in chaff
  float decoyResistance = 0;        ///< 0..1
  float irccmRejectSeconds = 1.5f;  ///< the longest that a flare holds it

  // Sound.
  Ref<MissileSoundConfig> missileSoundConfig;
  Ref<SoundSet> launchSoundSet;
  std::vector<Ref<AudioClip>> missileRidSnds;
  Ref<AudioSource> flightLoopSource;

  void Describe(Fields& fields);
  void Validate() const override;

  // This flight.
  bool isReady = true;
  bool isTracking = false;  ///< it is its launcher's next homing missile
  bool rocketIsOn = false;  ///< from ignition to the explosion, coasting too
  bool motorBurnedOut = false;
  bool isExploded = false;
  float flightTime = 0;
  float flightDistance = 0;
  Ref<SceneObject> actualTarget;  ///< a unit's `SensorHit` or `DetectExplosion` object
  Vec3 targetPos;                 ///< the steering point
  float targetDistance = 0;
  float currentGimbalAngle = 0;
  Ref<MissileTrailEffectFollower> smokeKelInstance;
  MissileWhiz whiz;

  // What has fooled it.
  bool notchBlind = false;
  bool guidanceLinkLost = false;  ///< only together with `notchBlind`
  bool drfmSeduced = false;
  bool playerNearMiss = false;

  void Launch();
  void Detonate();
  void Reload();

  /// Puts it back on its rail and hands it to its launcher.
  void Reset();
  void ResetOrReload();

  /// Ordered off its rail and not back on it: also in the moments before ignition.
  bool IsLaunched() const { return _launched; }
  Ref<IUnit> LaunchingUnit() const;

  /// Tells a unit that this missile is after it, until the flight ends.
  void Warn(IUnit& unit);

  Ref<IUnit> ResolveTargetUnit() const;
  /// Flying blind, it destroys itself a while after it lost its target: this starts that while anew.
  void ForgetLockLoss() { _seeker.lockLostTime.reset(); }
  Ref<SceneObject> CapturedDecoy() const { return _seeker.capturedDecoy; }
  Vec3 DrfmPhantomPosition() const;

  void ReloadSound() const;
  void SetMotorOn(bool on);
  void TickWhiz(float simulatedTime, float realTime);

  // For a replay or a network ghost, which move the object themselves.
  void TickNetworkGhost(float mirrorAge);
  void LaunchEffectsForReplay(Ref<IUnit> soundAnchor);
  void ActivateControlRocketsForReplay(bool active) const;
  void LaunchRidForReplay() const;
  void LaunchParticlesForReplay() const;
  void ResetRidForReplay() const;
  void ResetEffectsForReplay();
  void SetSeekerLaunchedForReplay(bool launched) const;

 private:
  /// What the seeker remembers during one flight.
  struct Seeker {
    Ref<SceneObject> capturedDecoy;
    float decoyRejectTime = 0;
    std::vector<Ref<SceneObject>> rejectedDecoys;
    float closestTargetDist = INF;
    float nextNotchCheckTime = 0;
    float drfmDragUntil = 0;
    float drfmNextDragTime = 0;
    float drfmSignedDistance = 0;  ///< metres ahead of the target
    Vec3 drfmOffset;
    Ref<LaserDesignator> laserSpotSource;
    std::optional<float> lockLostTime;
  };

  /// How the aim point moves.
  struct TargetMotion {
    std::optional<Vec3> position;  ///< none: the estimate starts anew
    Vec3 velocity;
    Vec3 acceleration;

    void Observe(Vec3 newPosition, float dt);
  };

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnContactEnter(const Collision& collision) override;
  void OnOriginShift(Vec3 delta);

  // Life cycle.
  void ResetCompanion() const;
  void ShowOnSensors(bool shown) const;
  void ResetFlightState();
  void ReturnToRail();
  Task<> RunLaunch();
  void LeaveRail();
  void HandControlsToPlayer(IUnit& shooter) const;
  void StartColdLaunch() const;
  void ReadyCompanionForFlight() const;
  void Ignite();
  void StartSmokeTrail();
  void Detach() const;
  void EnableRigidbody() const;
  void LiftWarnings();
  Task<> RunReload();
  Task<> WaitUntilGuidedMissileExplode();

  // Flight. The guiding steps return false when the physics step ends with them.
  void Fly(float stepDistance);
  bool IsSpent() const;
  bool Guide();
  bool RideBeam();
  bool Home();
  bool FlyBlind();
  void TurnTracker() const;
  void ApplyThrust();
  void Steer() const;
  bool IsActivated() const { return flightDistance >= activationDistance; }
  Vec3 PointAhead() const { return Position() + Forward() * STRAIGHT_AHEAD; }
  bool FuzeReaches(Vec3 point) const;
  bool GimbalHolds(Vec3 point);

  // Seeker.
  bool IsHoming() const { return rocketIsOn && mode == MissileMode::Homing; }
  bool InGimbalCone(Vec3 point) const;
  Vec3 TrackPoint() const;
  bool TargetIsDrone() const;
  void LoseTarget();
  void UpdateSeeker();
  void FollowLaserSpot();
  void DetectPass();
  bool IsGrazingPlayer() const;
  void PlaceAim();
  void UpdateSeekerNotch();
  bool IsLinkLost(Ref<IUnit> unit) const;
  void UpdateDecoyCapture();
  void LookAtChaff();
  void LookAtDecoys(const std::vector<ActiveDecoy>& decoys, float chance, float holdSeconds);
  void UpdateDrfm();
  void UpdateRailSeekerSlave() const;

  // Effects and sound.
  void ShowMotorEffects();
  void HideMotorEffects() const;
  void StartFlightLoop();
  void StopFlightLoop() const;
  void UpdateFlightLoopPitch() const;
  bool CameraRidesThis() const;

  bool _launched = false;
  float _scatter = 0;  ///< this flight's share of `dispersion`
  std::optional<float> _ignitionSpeed;
  Vec3 _lastPosition;
  Seeker _seeker;
  /// The target that `ResolveTargetUnit` last looked at, and the marker there that names its unit.
  mutable ObjectId _markedTarget;
  mutable Ref<Component> _targetMarker;
  TargetMotion _targetMotion;
  std::vector<Ref<IUnit>> _warnedUnits;
  Ref<SceneObject> _lastUsedFX;
  float _flightLoopBasePitch = 1;
};

}  // namespace velkor
