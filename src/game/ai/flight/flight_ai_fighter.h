#pragma once

#include <string>

#include "game/ai/fighter_state.h"
#include "game/ai/flight/cobra_maneuver.h"
#include "game/ai/flight/formation_steering.h"
#include "game/ai/flight/maneuver_steering.h"
#include "game/ai/flight/path_follow_steering.h"
#include "game/ai/flight/smart_nav_steering.h"
#include "game/ai/flight/traffic_separation.h"
#include "game/ai/flight_ai_interface.h"
#include "game/ai/line_of_fire.h"
#include "game/ai/missile_course.h"
#include "game/core/game_types.h"

namespace velkor {

class BombHolder;
class MissileORVA;
class RocketPod;
class Turret;
enum class WeaponSystemTypeCategory;

enum class CombatMode {
  SmartCAS,       ///< passes at ground targets, with planned runs between them
  AggressiveCAS,  ///< the same with direct, tighter runs
  Kamikaze,
  Dogfight,
  OrbitGunship,
};

enum class DogfightDefenseType { Jinking, Spiral, Cobra, Notch };

/// The tactics of an AI aeroplane. After every frame it decides what to do, and tells the autopilot either by moving
/// its chase point or through one of the steering classes. Against the ground it flies a pass, a run out and round,
/// and the next pass. An enemy in the air turns that into a dogfight.
class FlightAIFighter final : public FlightAIInterface {
 public:
  CombatMode combatMode = CombatMode::SmartCAS;
  Ref<Turret> turret;         ///< unless set, the first on the aircraft
  float aiDiveMaxSpeed = 90;  ///< m/s above which a pass is flown with the air brake out
  LayerMask groundLayer = LayerMask::Of(GROUND_LAYER, FAR_TERRAIN_LAYER);
  bool doNotShoot = false;                 ///< it flies its passes, and fires and drops nothing
  bool suppressTargetAcquisition = false;  ///< `target` stays as it is

  // How near to the nose the target must be for each weapon.
  float gunFireStartDegree = 1;
  float rocketFireStartDegree = 0.5f;
  float missileFireStartDegree = 8;

  float bombTargetHeight = 200;  ///< metres above the target
  float runHeight = 250;         ///< with `runDistance`, the slope from the target up to the end of a run
  float runDistance = 1000;

  void Describe(Fields& fields);

  FighterState state = FighterState::Attatk;
  Ref<AircraftKel> parent;
  Ref<IUnit> target;
  std::string dogfightIntent;  ///< free text for overlays

  AircraftCapabilities capabilities;
  SmartNavSteering smartNav;
  PathFollowSteering pathFollow{smartNav};
  FormationSteering formation;
  ManeuverSteering maneuver;

  /// What the developer scenes set and read.
  struct TestHooks {
    bool forceBombing = false;  ///< from the second pass on
    bool velocityBombing = false;
    bool forceRocket = false;
    float openFireTime = -1;         ///< seconds, if above 0
    float maxDistanceToAttack = -1;  ///< metres, if above 0; also turns the collision climb off

    bool attackSuccessFlag = false;
    int bombAttempts = 0, bombSuccesses = 0;
    int rocketAttempts = 0, rocketSuccesses = 0;
  } test;

  // Orders.
  void EnterFormation(Ref<SceneObject> leader, Vec3 offset);
  void DoManeuver(float rollTarget, float pitchInput, Vec3 direction);
  void ClearCombatTarget() { target = {}; }
  /// Seconds left of the climb away from the ground ahead.
  float CollisionClimbTimer() const { return _collisionClimbTimer; }
  void ChooseAttackMethod() { ApplyAttackMode(PickNextAttackMode()); }
  FighterState PickNextAttackMode();

  /// Begins a pass with rockets, bombs or a missile, or for any other state with the gun.
  void ApplyAttackMode(FighterState pass);
  void SetStateToRun();
  bool TryFireGuidedMissile(Ref<IUnit> enemy);

  void EnterDefensive(bool allowCobra = true);
  void ExitDefensive();
  void EnterExtend(bool breakSideways = false, Vec3 toEnemy = {});
  void EnterMissileEvade();

  /// As a defence, whether or not there is a threat.
  void StartCobra();
  void EndCobra();

  // How it stands.
  const ISteeringProvider* ActiveSteering() const { return _activeSteering; }  ///< none while it chases a point
  bool IsCollisionImminent() const;
  bool MissileInbound() const;
  Ref<MissileORVA> ClosestInboundMissile() const;
  bool IsWithinApproachDistance(const IUnit& enemy) const;
  bool ShouldUseSmartNavApproach() const;
  /// `aim` moved to pass the enemy clear above or below as the two close nose to nose.
  Vec3 PassingClear(Vec3 aim, float closing) const;
  bool ShouldGoDefensive() const;
  bool GunFireStarted() const { return _pass.gunFireStarted; }
  /// Seconds that the gun has fired in this pass.
  float GunFireTime() const { return _pass.gunFireStarted ? _pass.fireTime - _pass.fireTimeLeft : 0; }
  /// Fires a fresh burst of the pass's length at once, in a developer scene.
  void RestartGunBurst();
  Vec3 RunTarget() const { return _run.goal.position; }
  FighterState PendingAttackMode() const { return _run.nextPass; }
  DogfightDefenseType CurrentDefense() const { return _defense.type; }
  bool YoYoActive() const { return _pursuit.yoYoStartTime.has_value(); }
  bool LagPursuitActive() const { return _pursuit.lagging; }
  bool AggressivePursuitActive() const { return _aggression.active; }
  /// Degrees a second that the enemy it chases last turned by.
  float EnemyTurnRate() const { return _pursuit.enemyTurnRate; }
  /// Seconds until it may fire its next missile.
  float MissileCooldown() const { return _missileCooldown; }
  /// Whether it has gone so long without hurting its enemy that it fights it at its corner speed.
  bool Stalemated() const;
  bool CobraActive() const { return _cobraActive; }
  const CobraManeuver& Cobra() const { return _cobra; }

  /// Where a spiral, a jink or a break to the side would take it from here, drawn from its present speed and turn
  /// radius; empty in any other state. The defence itself chases a point that moves with the aircraft.
  std::vector<Vec3> PlannedEvasion() const;

 private:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnOriginShift(Vec3 delta) override;

  // The state machine.
  void MatchModeToTarget();
  bool ResumeModeState();
  bool MustClimbAway() const;
  void ClimbAway();
  void RunState();
  void FlyRoute();
  void FlyFormation();
  void ApplySteering();
  /// From every aircraft but `leftOut` that would pass too near within `lookTime` seconds.
  Separation SeparationFromTraffic(Ref<IUnit> leftOut = {}, float lookTime = TRAFFIC_LOOK_TIME);
  /// The chase point raised or lowered to keep clear of that traffic.
  void KeepChasePointClear(Ref<IUnit> leftOut = {}, float lookTime = TRAFFIC_LOOK_TIME);
  /// Metres above the ground last seen below; endless over none.
  float HeightAboveGround() const;
  void Chase(Vec3 point, float throttle);
  void SetGains(float attack, float yaw);
  bool HasLiveTarget() const;
  Vec3 ToTarget() const;

  // Passes and runs.
  bool IsLoaded(WeaponSystemTypeCategory category) const;
  /// Whether a missile on a rail may be fired at `enemy`: a pass with missiles that only air targets allow, flown at a
  /// vehicle on the ground, would never fire.
  bool HasMissileFor(Ref<IUnit> enemy) const;
  void FlyAimedPass();
  void AimGun(float offNose, float distance);
  void FireGunBurst();
  /// Takes note, as a burst of that many seconds begins, of the friends that its rounds could reach while it lasts.
  void GatherFriendsInReach(float seconds);
  /// Whether a friend stands where the guns' rounds would strike it, on the way to the target or beyond it.
  bool FriendInLineOfFire() const;
  Ref<RocketPod> LoadedRocketPod() const;
  Vec3 RocketAimPoint(const RocketPod& pod) const;
  /// Whether a rocket fired now comes down on the target. `settled`: the nose is on the aim point.
  bool RocketsOnTarget(const RocketPod& pod, bool settled);
  void FireRocket();
  void FlyBombPass();
  void ReleaseBomb();
  bool IsInStandoffRange(const BombHolder& holder);
  void LogBombPass(std::string_view text) const;
  void MarkAttackSuccess();
  bool IsPassOver() const;
  void SetRepositionTarget();
  void FlyRun();
  bool IsCommittedToRam() const;
  void FlyKamikaze();
  void FlyOrbit();

  void UpdateRadarTrack();
  bool RadarTrackStable(Ref<IUnit> enemy, const MissileORVA& missile) const;
  void EnsureLoadedGuidedMissileSelected() const;

  // The dogfight.
  /// Too high to fight, and so diving back below the ceiling, whatever its state would have it do.
  bool AboveCombatCeiling() const;
  bool EnforceCombatCeiling();
  /// Notes when it last hurt its enemy, or took up a new one.
  void WatchForStalemate();
  void Engage();
  /// Full power, or in a stalemate what holds its corner speed.
  float PursuitThrottle() const;
  bool DefendIfThreatened();
  bool ExtendIfTooClose(float closing);
  bool FlyYoYo(float closing);
  Vec3 PursuitPoint();
  Vec3 GunLeadPoint() const;
  void ShootAt(Vec3 aim);
  void TickAggressivePursuit();
  void BeginAggressivePursuit();
  void EndAggressivePursuit();
  void BeginDefense(DogfightDefenseType type);
  void Defend();
  void Jink();
  void FlyNotch();
  void Extend();
  Vec3 KeptAboveGround(Vec3 point) const;

  ISteeringProvider* _activeSteering = nullptr;
  float _collisionClimbTimer = 0;
  Separation _separation = Separation::None;
  float _nextTrafficCheck = 0;
  Ref<IUnit> _trafficLeftOut;  ///< of the last look at the traffic
  float _trafficLookTime = TRAFFIC_LOOK_TIME;
  bool _firstAttackDone = false;

  struct Pass {
    bool gunFireStarted = false;
    float fireTime = 2;            ///< seconds, the length of the burst
    float fireTimeLeft = 2;        ///< seconds
    std::optional<float> endTime;  ///< once the weapon has been used
    std::optional<Vec3> lastMiss;  ///< of the bomb's or rockets' estimate, in the frame before
    Vec3 aimTrim;                  ///< added to the rockets' aim point for the miss that the nose leaves
    float nextLogTime = 0;
  } _pass;

  struct Run {
    NavTarget goal;
    FighterState nextPass = FighterState::Attatk;
    int retries = 0;
  } _run;

  FriendsInReach _friendsInReach;  ///< of the burst
  MissileCourse _missileCourse;

  std::optional<Vec3> _orbitCenter;
  float _nextOrbitPlanTime = 0;

  float _missileCooldown = 0;
  Ref<IUnit> _radarTrackTarget;  ///< held by the radar without a break
  float _radarTrackStart = 0;

  struct Pursuit {
    std::optional<float> yoYoStartTime;
    Vec3 lastEnemyForward;
    float enemyTurnRate = 0;  ///< degrees a second
    bool lagging = false;
    float burstUntil = 0;
    float nextBurstTime = 0;
  } _pursuit;

  /// A spell in cobra mode and afterburner, which lasts until it has had a shot.
  struct Aggression {
    bool active = false;
    bool fired = false;
    float until = 0;
    float nextDrawTime = 0;
  } _aggression;

  struct Defense {
    DogfightDefenseType type = DogfightDefenseType::Jinking;
    float startTime = 0;
    int inARow = 0;
    float forcedEngageUntil = -INF;
    float lastLooseTime = -INF;
    float side = 1;  ///< of a jink or a notch
    float jinkTimer = 0;
  } _defense;

  /// The enemy that it fights, and since when it has not hurt that enemy.
  struct Stalemate {
    Ref<IUnit> enemy;
    float since = 0;
    float enemyHp = 0;
  } _stalemate;

  float _extendStartTime = 0;
  std::optional<Vec3> _extendBreakDirection;

  CobraManeuver _cobra;
  bool _cobraActive = false;
};

}  // namespace velkor
