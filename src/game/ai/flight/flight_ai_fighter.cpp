/*
 * Decides, frame by frame, what an aircraft under AI control does, and hands the result to
 * FlightAIController, which works the stick. LateUpdate picks the target, fits the combat mode to
 * it, climbs away from terrain if it must, and otherwise runs the code of the current state. That
 * code either names a steering source in _activeSteering or sets a chase point through Chase, and
 * ApplySteering passes on whichever it was. While the controller is in its emergency pull-up, both
 * update methods stand back.
 */
#include "game/ai/flight/flight_ai_fighter.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/stage.h"
#include "game/units/air/aircraft.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/sensors/sensor_hit.h"

namespace velkor {
namespace {

const RegisterTypes<FlightAIFighter> registered;

constexpr Vec3 FIRST_RUN_TARGET{0, 1000, 0};  // absolute

constexpr float COLLISION_CLIMB_TIME = 0.5f;  // seconds
constexpr float COLLISION_CLIMB_AHEAD = 200;  // metres
constexpr float COLLISION_CLIMB_RISE = 300;
constexpr float COLLISION_CLIMB_THROTTLE = 0.8f;

constexpr float TRAFFIC_CHECK_INTERVAL = 0.25f;  // seconds

constexpr float KAMIKAZE_COMMIT_DISTANCE = 300;  // metres from the target: no more pulling up
constexpr float KAMIKAZE_COMMIT_TIME = 5;        // or seconds from it, as a fast one would be pulled up before then
constexpr float KAMIKAZE_IMPACT_RADIUS = 10;     // metres: ground this near to it is no obstacle

/// The states in which it flies its own way, and so must keep clear of others on theirs.
bool KeepsClearOfTraffic(FighterState state) {
  return state == FighterState::Waypoint || state == FighterState::Reposition;
}

bool FliesAPass(FighterState state) {
  using enum FighterState;
  return state == Attatk || state == ShootingRocket || state == ShootingMissile || state == Bombing;
}

// In these states FixedUpdate keeps the air brake shut, however fast the aircraft goes.
bool FliesAtSpeed(FighterState state) {
  using enum FighterState;
  return state == Waypoint || state == Reposition || state == DogfightEngage || state == DogfightDefensive ||
         state == DogfightExtend;
}

}  // namespace

void FlightAIFighter::Describe(Fields& fields) {
  FlightAIInterface::Describe(fields);
  VELKOR_FIELDS(fields, combatMode, turret, aiDiveMaxSpeed, groundLayer, doNotShoot, suppressTargetAcquisition);
  VELKOR_FIELDS(fields, gunFireStartDegree, rocketFireStartDegree, missileFireStartDegree, bombTargetHeight, runHeight,
                runDistance);
}

void FlightAIFighter::Awake() {
  FlightAIInterface::Awake();
  parent = GetComponent<AircraftKel>();
  flightAIController = GetComponent<FlightAIController>();
  smartNav.groundLayer = groundLayer;
  // Converted from absolute coordinates once; from then on OnOriginShift keeps it in step with the
  // scene.
  _run.goal.position = FloatingOrigin::ToScene(FIRST_RUN_TARGET);
}

void FlightAIFighter::Start() {
  if (!turret) turret = Node().GetComponentInChildren<Turret>();
  // Orders may arrive before the first frame, and choosing an attack here would overwrite them.
  const bool hasOrders = state == FighterState::Formation || _cobraActive;
  if (!hasOrders && !ResumeModeState()) ChooseAttackMethod();
}

// Whoever takes the seat gets an aircraft in its ordinary trim.
void FlightAIFighter::OnDisable() {
  if (std::exchange(_cobraActive, false)) {
    parent->SetCobraMode(false);
    state = FighterState::DogfightEngage;
  }
  EndAggressivePursuit();
}

// Stored scene positions must move with the origin, or they would mark places off by delta. The
// controller shifts its own chase point, so it is left out here.
void FlightAIFighter::OnOriginShift(Vec3 delta) {
  _run.goal.position += delta;
  if (_orbitCenter) *_orbitCenter += delta;
  _cobra.OnOriginShift(delta);
  smartNav.OnOriginShift(delta);
  pathFollow.OnOriginShift(delta);
}

void FlightAIFighter::FixedUpdate() {
  const bool pullingUp = flightAIController->state == LowLevelState::EmergencyPullUp;
  // The pull-up works the brake itself and an attitude command carries its own brake setting, so a
  // second hand on it here would undo theirs.
  if (!parent->IsAlive() || pullingUp || _activeSteering || _cobraActive) return;
  flightAIController->SetAirBrake(!FliesAtSpeed(state) && parent->Velocity().Length() > aiDiveMaxSpeed);
}

void FlightAIFighter::LateUpdate() {
  if (parent->team == Team::None || !parent->IsAlive()) return;
  // Counted before the check for a pull-up, so the cooldown runs on through one.
  _missileCooldown -= Time::Delta();
  // Chase and attitude commands set the throttle, which the pull-up needs for itself.
  if (flightAIController->state == LowLevelState::EmergencyPullUp) return;

  if (!suppressTargetAcquisition) target = debugTarget ? debugTarget : closestAliveTarget;
  UpdateRadarTrack();
  if (state != FighterState::DogfightDefensive) EndCobra();  // it has been given other orders
  // This mode leaves early: the steps below, from matching the mode to the target onwards, are not
  // reached.
  if (!_cobraActive && combatMode == CombatMode::OrbitGunship) {
    FlyOrbit();
    return ApplySteering();
  }
  if (!_cobraActive) MatchModeToTarget();
  if (state != FighterState::Attatk && test.openFireTime <= 0) _pass.gunFireStarted = false;

  if (MustClimbAway()) {
    // Restarted in each frame that still calls for a climb, so the climb goes on for half a second
    // after the last such frame.
    _collisionClimbTimer = COLLISION_CLIMB_TIME;
    state = FighterState::Reposition;
  }
  if (_collisionClimbTimer > 0) return ClimbAway();
  // A pass flown on after a dive for speed would begin from wherever the dive left it, often steep above the target.
  if (flightAIController->IsRecovering() && FliesAPass(state)) SetStateToRun();

  // Cleared every frame so that a state has to name its steering anew; left null, it means that
  // the chase point is flown.
  _activeSteering = nullptr;
  parent->throttleDelta = 0;
  RunState();
  // Comes after RunState so that a running manoeuvre overrides the steering the state chose.
  if (maneuver.IsActive()) _activeSteering = &maneuver;
  ApplySteering();
  FireGunBurst();
}

void FlightAIFighter::MatchModeToTarget() {
  if (!target) {
    if (state == FighterState::Waypoint || state == FighterState::Reposition || state == FighterState::Formation)
      return;
    SetSecondClosestWaypoint();
    state = FighterState::Waypoint;
    return;
  }
  const bool flies = target->GetUnitType() == UnitType::Air || target->GetUnitType() == UnitType::Heli;
  // The mode already fits when a flying target meets Dogfight, or a ground target any other mode.
  // Dogfight with a ground target compares false with true and so changes to SmartCAS, while a ram
  // is kept against either.
  if (combatMode == CombatMode::Kamikaze || flies == (combatMode == CombatMode::Dogfight)) return;
  combatMode = flies ? CombatMode::Dogfight : CombatMode::SmartCAS;
  EndAggressivePursuit();
  if (!ResumeModeState()) ChooseAttackMethod();
}

// False for the modes that fly passes, which have no one state of their own.
bool FlightAIFighter::ResumeModeState() {
  switch (combatMode) {
    case CombatMode::Kamikaze: state = FighterState::Kamikaze; return true;
    case CombatMode::OrbitGunship: state = FighterState::OrbitEngage; return true;
    case CombatMode::Dogfight:
      state = FighterState::DogfightEngage;
      flightAIController->useVelocityBasis = false;  // a bomb pass may have been broken off
      return true;
    default: return false;
  }
}

// The controller's probe reaches three seconds of flight ahead along the velocity, so that is how
// near a hit has to be.
bool FlightAIFighter::IsCollisionImminent() const { return flightAIController->terrainHit.has_value(); }

bool FlightAIFighter::MissileInbound() const {
  return parent->sensorHit && parent->sensorHit->hasAnyMissleApproachingTowardsThis;
}

bool FlightAIFighter::MustClimbAway() const {
  const auto& hit = flightAIController->terrainHit;
  if (!hit || maneuver.IsActive() || test.maxDistanceToAttack > 0) return false;
  if (combatMode != CombatMode::Kamikaze || !target) return true;
  // The ground around a target on the ground lies in the way too, so a hit within 10 m of the
  // target does not break off the ram. Nor does any hit once it is committed.
  return !IsCommittedToRam() && Distance(hit->point, target->Position()) > KAMIKAZE_IMPACT_RADIUS;
}

void FlightAIFighter::ClimbAway() {
  // From level flight, 200 m ahead and 300 m up is a climb of about 56 degrees. The point is taken
  // from the nose anew each frame, so it keeps moving ahead.
  Chase(Position() + Forward() * COLLISION_CLIMB_AHEAD + Vec3::UP * COLLISION_CLIMB_RISE, COLLISION_CLIMB_THROTTLE);
  _activeSteering = nullptr;
  ApplySteering();
  _collisionClimbTimer -= Time::Delta();
  if (_collisionClimbTimer > 0) return;
  smartNav.Invalidate();
  // Modes that fly passes have no state to go back to and stay in Reposition, which LateUpdate
  // set.
  ResumeModeState();
}

void FlightAIFighter::RunState() {
  using enum FighterState;
  if (combatMode == CombatMode::Kamikaze && target) state = Kamikaze;
  // A notch already being flown is left to run, or the same missile would start a new evasion
  // every frame.
  const bool notching = state == DogfightDefensive && _defense.type == DogfightDefenseType::Notch;
  if (combatMode == CombatMode::Dogfight && !_cobraActive && !notching && MissileInbound()) EnterMissileEvade();
  if (combatMode == CombatMode::Dogfight) WatchForStalemate();

  switch (state) {
    case Waypoint: return FlyRoute();
    case Formation: return FlyFormation();
    case Attatk:
    case ShootingRocket:
    case ShootingMissile: return FlyAimedPass();
    case Bombing: return FlyBombPass();
    case Reposition: return FlyRun();
    case Kamikaze: return FlyKamikaze();
    // When EnforceCombatCeiling returns true, the state's own code is not run in this frame.
    case DogfightEngage: return EnforceCombatCeiling() ? void() : Engage();
    case DogfightDefensive: return EnforceCombatCeiling() ? void() : Defend();
    case DogfightExtend: return EnforceCombatCeiling() ? void() : Extend();
    default: return;
  }
}

void FlightAIFighter::FlyRoute() {
  if (target) {
    pathFollow.Deactivate();
    // The modes without a state of their own go from the route straight into an attack.
    if (!ResumeModeState()) ApplyAttackMode(FighterState::Attatk);
    return;
  }
  if (!pathFollow.IsActive() && wayRoad) pathFollow.SetWaypointsFromClosest(WaypointPositions(), true, Position());
  if (!pathFollow.IsActive()) return;
  _activeSteering = &pathFollow;
  waypointIndex = pathFollow.CurrentWaypointIndex();
}

void FlightAIFighter::FlyFormation() {
  if (formation.IsActive()) {
    _activeSteering = &formation;
  } else {
    SetSecondClosestWaypoint();
    state = FighterState::Waypoint;
  }
}

bool FlightAIFighter::IsCommittedToRam() const {
  // At 40 m/s the fixed 300 m decides, as five seconds cover just 200; at 250 m/s the time does,
  // with 1250 m.
  return ToTarget().Length() < Max(KAMIKAZE_COMMIT_DISTANCE, KAMIKAZE_COMMIT_TIME * parent->Velocity().Length());
}

void FlightAIFighter::FlyKamikaze() {
  if (!target) return;
  flightAIController->useVelocityBasis = true;
  // Set anew each frame, so the pull-up is allowed again if the target gets out of commit range.
  flightAIController->skipEmergencyPullUp = IsCommittedToRam();
  // While the controller steers in its Stable state, pitch gets twice its gain and yaw four times,
  // as both factors apply to yaw. An attack gain above 1 also turns on its rate damping.
  SetGains(2, 2);
  Chase(target->Position(), 1);
}

void FlightAIFighter::EnterFormation(Ref<SceneObject> leader, Vec3 offset) {
  state = FighterState::Formation;
  pathFollow.Deactivate();
  smartNav.Invalidate();
  formation.SetLeader(leader, offset);
}

void FlightAIFighter::DoManeuver(float rollTarget, float pitchInput, Vec3 direction) {
  smartNav.Invalidate();
  pathFollow.Invalidate();
  // The manoeuvre takes over once LateUpdate finds it active, after the state's code has run.
  maneuver.Execute(rollTarget, pitchInput, direction);
}

void FlightAIFighter::ApplySteering() {
  if (!_activeSteering) {
    // Getting clear after a merge, it breaks away from its own enemy by the head-on rule, often across another's
    // break: it gives way to the others. Its enemy it leaves out, or two alone would climb and sink away from each
    // other after every merge and never come round to a shot. Above the ceiling it dives back in whatever the traffic.
    if (state == FighterState::DogfightExtend && !AboveCombatCeiling()) KeepChasePointClear(target);
    return flightAIController->SetChasePointMode();
  }
  // Refreshed before the command is asked for, so that the steering plans with what the aircraft
  // can do now.
  capabilities.UpdateDynamic(*parent->aircraft);
  const AttitudeCommand command = _activeSteering->GetAttitudeCommand(Node().GetPose(), capabilities);
  if (!KeepsClearOfTraffic(state)) return flightAIController->SetAttitudeCommand(command);
  flightAIController->SetAttitudeCommand(Separated(command, SeparationFromTraffic(), HeightAboveGround()));
}

float FlightAIFighter::HeightAboveGround() const {
  const auto ground = flightAIController->groundBelowY;
  // With no ground found within the probe's 2000 m, the height counts as endless.
  return ground ? Position().y - *ground : INF;
}

void FlightAIFighter::KeepChasePointClear(Ref<IUnit> leftOut, float lookTime) {
  // A reference, so the controller's own chase point is moved. It has to run after the state has
  // called Chase, which would overwrite the change.
  auto& point = flightAIController->controllerTarget;
  point = Separated(point, Position(), SeparationFromTraffic(leftOut, lookTime), HeightAboveGround());
}

Separation FlightAIFighter::SeparationFromTraffic(Ref<IUnit> leftOut, float lookTime) {
  // The result is kept for a quarter of a second, about 15 frames at 60 a second, but serves only
  // a caller with the same unit left out and the same look time. Another question is worked out at
  // once and replaces it.
  const bool sameLook = leftOut == _trafficLeftOut && lookTime == _trafficLookTime;
  if (Time::Now() < _nextTrafficCheck && sameLook) return _separation;
  _nextTrafficCheck = Time::Now() + TRAFFIC_CHECK_INTERVAL;
  _trafficLeftOut = leftOut;
  _trafficLookTime = lookTime;
  const Track own{Position(), parent->Velocity(), parent->AngularVelocity().y};
  std::vector<Track> traffic;
  if (Stage::Instance) {
    for (const auto other : Stage::Instance->airUnits) {
      if (!other || other == parent || other == leftOut || !other->IsAlive() || !IsAircraft(other->GetUnitType()))
        continue;
      const Track track{other->Position(), other->Velocity(), other->AngularVelocity().y};
      // The far ones, most of them, are left out before their pilot is looked for.
      if (!MayComeNear(own, track, lookTime)) continue;
      // A wingman of ours keeps to its slot, and clear of us, by itself.
      const auto pilot = other->GetComponent<FlightAIFighter>();
      // Aircraft without this component have no pilot here and stay in the traffic.
      if (pilot && pilot->state == FighterState::Formation && pilot->formation.Leader() == &Node()) continue;
      traffic.push_back(track);
    }
  }
  return _separation = SeparationFrom(own, traffic, lookTime);
}

// Flown only while _activeSteering is null. Otherwise ApplySteering sends an attitude command,
// which changes the steering mode and sets its own throttle.
void FlightAIFighter::Chase(Vec3 point, float throttle) {
  flightAIController->controllerTarget = point;
  parent->SetThrottle(throttle);
}

// The gains stay in the controller until they are set again.
void FlightAIFighter::SetGains(float attack, float yaw) {
  flightAIController->attackPIDMultiplier = attack;
  flightAIController->yawMultiplier = yaw;
}

bool FlightAIFighter::HasLiveTarget() const { return target && target->IsAlive(); }
// Needs a target and does not check for one: MustClimbAway and FlyKamikaze do so before they come
// here by way of IsCommittedToRam.
Vec3 FlightAIFighter::ToTarget() const { return target->Position() - Position(); }

}  // namespace velkor
