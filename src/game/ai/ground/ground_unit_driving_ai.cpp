#include "game/ai/ground/ground_unit_driving_ai.h"

#include <algorithm>
#include <array>

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/ground/ai_ground_unit.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/terrain/forest/forest_colliders.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/core/velkor.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/argumented_weapon_system.h"

namespace velkor {
namespace {
const RegisterTypes<GroundUnitDrivingAI> registered;

constexpr float DECISION_INTERVAL = 0.5f;  // seconds

// Toward a target: metres and seconds.
constexpr float GOAL_SPREAD = 60;
constexpr float STOP_DISTANCE = 300;
constexpr float RESUME_DISTANCE = 380;
constexpr float HALT_FIRE_DISTANCE = 2000;
constexpr float LOS_PUSH_DURATION = 3;
constexpr float LOS_PUSH_PAUSE = 1.5f;
constexpr int SHORE_BISECTIONS = 8;

// Toward an objective.
constexpr float OBJECTIVE_STOP_DISTANCE = 12;
constexpr float OBJECTIVE_RESUME_DISTANCE = 40;
constexpr float OBJECTIVE_HALT_TIME = 6;
constexpr float OBJECTIVE_ADVANCE_TIME = 10;

constexpr float FULL_LOCK_ANGLE = 45;  // degrees off the goal
constexpr float CRAWL_ANGLE = 120;     // the throttle is least from here on
constexpr float CRAWL_THROTTLE = 0.3f;
constexpr float APPROACH_SLOWDOWN_RANGE = 120;  // metres before the stop in which it lifts off
constexpr float APPROACH_SPEED = 8;             // m/s

constexpr float STUCK_SPEED = 0.4f;  // m/s
constexpr float STUCK_TIME = 2.5f;
constexpr float UNSTICK_DURATION = 2.5f;

constexpr float AVOID_PROBE_HEIGHT = 2;
constexpr float AVOID_PROBE_MIN = 25;          // metres
constexpr float AVOID_PROBE_PER_SPEED = 2.5f;  // seconds of travel on top
constexpr float AVOID_WHISKER_ANGLE = 28;
constexpr float AVOID_THROTTLE = 0.5f;
constexpr float WALL_NORMAL_Y = 0.5f;  // steeper than 60 degrees

// Through a wood.
constexpr float GAP_HALF_WIDTH = 2.4f;  // metres: a hull's, and a little to spare
constexpr float GAP_STEP = 8;           // degrees between the headings that are tried
constexpr int GAP_STEPS_A_SIDE = 9;
constexpr float GAP_TURN_COST = 0.15f;  // metres of clear way that a degree of turn must buy
constexpr float GAP_LENGTH = 35;        // metres of clear way that are enough
constexpr float GAP_FULL_LOCK_ANGLE = 12;
constexpr float GAP_HEADWAY = 3;      // seconds of clear way that it keeps before its bow
constexpr float GAP_LEAST_SPEED = 1;  // m/s

/// Metres for which a hull can go that way without meeting a trunk.
float ClearWay(Vec3 origin, Vec3 direction) {
  const auto forest = ForestColliders::Active;
  const Vec3 bow = origin + direction * GAP_HALF_WIDTH;  // so that a trunk alongside does not block every heading
  const auto trunk = forest ? forest->SweepTrunks(bow, direction, GAP_LENGTH, GAP_HALF_WIDTH) : std::nullopt;
  return trunk ? trunk->distance : GAP_LENGTH;
}

/// The heading that makes the most way toward the goal between the trunks. None if they are in nobody's way.
std::optional<Vec3> FindGap(Vec3 origin, Vec3 ahead, Vec3 toGoal) {
  if (ClearWay(origin, ahead) >= GAP_LENGTH && ClearWay(origin, toGoal) >= GAP_LENGTH) return {};
  Vec3 best = toGoal;
  float bestScore = -INF;
  for (int step = -GAP_STEPS_A_SIDE; step <= GAP_STEPS_A_SIDE; ++step) {
    const Vec3 heading = Quat::Euler(0, GAP_STEP * static_cast<float>(step), 0) * toGoal;
    const float score = ClearWay(origin, heading) * Dot(heading, toGoal) - GAP_TURN_COST * Angle(heading, ahead);
    if (score <= bestScore) continue;
    bestScore = score;
    best = heading;
  }
  return best;
}

/// A cliff or a building. Vehicles and trunks do not count.
bool WallAhead(Vec3 origin, Vec3 direction, float distance) {
  std::array<RayHit, 8> buffer;
  const auto hits = Physics::RaycastAll({origin, direction}, distance, buffer, {.triggers = Triggers::Ignore});
  const auto fixed =
      std::ranges::find_if(hits, [](const RayHit& hit) { return !hit.body && !hit.collider.Is<CapsuleCollider>(); });
  return fixed != hits.end() && fixed->normal.y < WALL_NORMAL_Y;
}

std::optional<float> SeaLevel() {
  const Ref<MapSceneConfig> map = MapLoader::Get().CurrentMapConfig();
  const auto environment = StageEnvironment::Instance;
  if (!map || !map->hasSea || !environment || !environment->playerNavalStartPosition) return {};
  return environment->playerNavalStartPosition->Position().y;
}

}  // namespace

bool GroundUnitDrivingAI::TrySetHoldPosition(Ref<IUnit> unit, bool hold) {
  const auto vehicle = unit.As<GroundUnit>();
  if (vehicle) vehicle->holdPosition = hold;
  return static_cast<bool>(vehicle);
}

bool GroundUnitDrivingAI::TrySetObjective(Ref<IUnit> unit, Vec3 point, float speed) {
  const auto vehicle = unit.As<GroundUnit>();
  const auto driver = vehicle ? vehicle->GetComponent<GroundUnitDrivingAI>() : nullptr;
  if (driver) driver->SendTo(point, speed);
  return static_cast<bool>(driver);
}

void GroundUnitDrivingAI::SendTo(Vec3 point, float speed) {
  if (!_unit) return;
  if (!_marker) _marker = SceneObject::Create("Objective", Stage::Root());
  _marker->SetPosition(point);
  _unit->objective = _marker;
  _unit->objectiveOffset = {};
  _unit->objectiveSpeed = speed > 0 ? speed : INF;
}

void GroundUnitDrivingAI::Awake() {
  _unit = GetComponent<GroundUnit>();
  const Vec2 offset = Random().InsideUnitCircle() * GOAL_SPREAD;
  _lateralOffset = {offset.x, 0, offset.y};
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) { _goalPosition += delta; });
}

void GroundUnitDrivingAI::OnEnable() {
  ScheduleManager::Register(ScheduleGroup::GroundAI, *this, DECISION_INTERVAL, 2);
}

void GroundUnitDrivingAI::OnDisable() {
  ScheduleManager::Unregister(ScheduleGroup::GroundAI, *this);
  _hasGoal = false;
  StopDriving();
}

void GroundUnitDrivingAI::OnDestroy() {
  if (_marker) Destroy(_marker);
}

void GroundUnitDrivingAI::OnScheduledUpdate(ScheduleGroup) {
  _hasGoal = false;
  if (!CanDrive() || _unit->holdPosition || (_unit->IsPlayerUnit() && !Velkor::IsOnAutopilot())) return;

  FindGunner();
  const auto target = SurfaceTarget();
  _targetInRange = target && Distance(target->Position().XZ(), Position().XZ()) < HALT_FIRE_DISTANCE;
  _targetInReach = target && Distance(target->Position(), _gunner->Position()) <= _gunner->EffectiveAttackDistance();
  _goalIsObjective = static_cast<bool>(_unit->objective);
  if (!_goalIsObjective && !target) return;

  _goalPosition = _goalIsObjective ? _unit->objective->Position() + _unit->objectiveOffset
                                   : ClampGoalToShore(target->Position() + _lateralOffset);
  _hasGoal = true;
  UpdateObstacleAvoidance();
  if (_goalIsObjective) _speedLimit = Min(_speedLimit, _unit->objectiveSpeed);
}

bool GroundUnitDrivingAI::CanDrive() const { return _unit && _unit->IsAlive() && _unit->gearedVehicle; }

bool GroundUnitDrivingAI::GoesRoundForALine() const {
  return _hasGoal && _goalIsObjective && _holding && CanDrive() && _unit->gearedVehicle->driveMultiplier > 0;
}

void GroundUnitDrivingAI::FindGunner() {
  const Ref<VehicleSeatGunner> seat = _unit->seatSystem ? _unit->seatSystem->GetFirstGunnerSeat() : nullptr;
  if (!seat) return;
  _gunner = seat->ai.As<AiGroundUnit>();
  _hasGuns = seat->argumentedWeaponSystem && !seat->argumentedWeaponSystem->alwaysReadyTurrets.empty();
}

Ref<IUnit> GroundUnitDrivingAI::SurfaceTarget() const {
  const Ref<IUnit> target = _gunner ? _gunner->attackTarget : nullptr;
  return target && target->IsAlive() && IsSurface(target->GetUnitType()) ? target : nullptr;
}

Vec3 GroundUnitDrivingAI::ClampGoalToShore(Vec3 goal) const {
  const auto seaLevel = SeaLevel();
  const auto isLand = [&](Vec3 point) { return TerrainSurface::HeightAt(point.x, point.z) > *seaLevel; };
  if (!seaLevel || isLand(goal)) return goal;

  Vec3 land = Position();
  Vec3 water = goal;
  for (int i = 0; i < SHORE_BISECTIONS; ++i) {
    const Vec3 middle = (land + water) / 2;
    (isLand(middle) ? land : water) = middle;
  }
  return land;
}

void GroundUnitDrivingAI::UpdateObstacleAvoidance() {
  const Vec3 origin = Position() + Vec3::UP * AVOID_PROBE_HEIGHT;
  const Vec3 ahead = Forward().Horizontal().Normalized();
  const float length = AVOID_PROBE_MIN + AVOID_PROBE_PER_SPEED * std::abs(_unit->gearedVehicle->ForwardSpeed());
  const auto touches = [&](float bearing) { return WallAhead(origin, Quat::Euler(0, bearing, 0) * ahead, length); };
  _avoidBias = touches(-AVOID_WHISKER_ANGLE) ? 1 : touches(AVOID_WHISKER_ANGLE) ? -1 : touches(0) ? 1 : 0;
  _gapHeading = FindGap(origin, ahead, (_goalPosition - Position()).Horizontal().Normalized());
  _speedLimit = _gapHeading ? Max(ClearWay(origin, ahead) / GAP_HEADWAY, GAP_LEAST_SPEED) : INF;
}

void GroundUnitDrivingAI::Update() {
  if (!CanDrive() || !_hasGoal || IsReplaying()) return StopDriving();
  const Vec3 toGoal = (_goalPosition - Position()).Horizontal();
  if (_goalIsObjective ? AdvancesOnObjective(toGoal.Length()) : AdvancesOnTarget(toGoal.Length())) {
    Drive(_pushesAround ? AroundTarget(toGoal) : toGoal, _goalIsObjective ? OBJECTIVE_STOP_DISTANCE : STOP_DISTANCE);
  } else {
    StopDriving();
  }
}

// At its objective, a push toward it would only take the vehicle back to the spot where it had no line. It goes round
// its target instead, always the same way, so that one push after another carries it on round rather than back.
Vec3 GroundUnitDrivingAI::AroundTarget(Vec3 toGoal) const {
  const auto target = SurfaceTarget();
  const Vec3 toTarget = target ? (target->Position() - Position()).Horizontal() : toGoal;
  const Vec3 across = Cross(Vec3::UP, toTarget);
  return _lateralOffset.x < 0 ? -across : across;
}

bool GroundUnitDrivingAI::AdvancesOnTarget(float distance) {
  const bool clear = HasClearView();
  _losPushCooldown -= Time::Delta();
  if (_losPushTimer > 0) {
    if (PushGoesOn(clear, distance >= LOS_PUSH_MIN_DISTANCE)) return true;
    _holding = true;
  } else if (!clear && distance > LOS_PUSH_MIN_DISTANCE && distance < RESUME_DISTANCE && _losPushCooldown <= 0) {
    _losPushTimer = LOS_PUSH_DURATION;
    _holding = false;
    return true;
  }

  const bool haltsToFire = clear && _hasGuns && _targetInReach && distance < HALT_FIRE_DISTANCE;
  _holding = haltsToFire || distance < (_holding ? RESUME_DISTANCE : STOP_DISTANCE);
  return !_holding;
}

bool GroundUnitDrivingAI::AdvancesOnObjective(float distance) {
  _holding = distance < (_holding ? OBJECTIVE_RESUME_DISTANCE : OBJECTIVE_STOP_DISTANCE);
  if (_holding) return PushesRoundTarget();
  _losPushTimer = 0;  // it left the point on the push, and makes for it again
  _pushesAround = false;

  if (_objectiveHaltTimer > 0) {
    _objectiveHaltTimer -= Time::Delta();
    if (_objectiveHaltTimer <= 0) _objectiveAdvanceTimer = OBJECTIVE_ADVANCE_TIME;
    return false;
  }
  if (_objectiveAdvanceTimer > 0) {
    _objectiveAdvanceTimer -= Time::Delta();
    return true;
  }
  if (_hasGuns && _targetInRange && HasClearView()) _objectiveHaltTimer = OBJECTIVE_HALT_TIME;
  return _objectiveHaltTimer <= 0;
}

// Both sides make for the same point, and their lines end in one knot there, where every gun has a friend on the line
// to its target, or a wreck. One that has arrived and cannot fire from where it stands moves round its target for a
// clear line, as one short of a target's goal pushes on for it, and stays within reach of the point. A gunner makes no
// attempt at a burst at a target out of its reach, and its line stays as the last attempt found it: it is no reason
// to move.
bool GroundUnitDrivingAI::PushesRoundTarget() {
  const bool clear = HasClearView() || !_targetInReach;
  _losPushCooldown -= Time::Delta();
  if (_losPushTimer > 0) {
    _pushesAround = PushGoesOn(clear, /*roomLeft=*/true);
    return _pushesAround;
  }
  if (clear || !_hasGuns || !SurfaceTarget() || _losPushCooldown > 0) return false;
  _losPushTimer = LOS_PUSH_DURATION;
  _pushesAround = true;
  return true;
}

/// Counts down a push for a line that is under way, and says whether it goes on. One that ends with the line still
/// blocked is followed by a pause before the next.
bool GroundUnitDrivingAI::PushGoesOn(bool clear, bool roomLeft) {
  _losPushTimer -= Time::Delta();
  if (!clear && roomLeft && _losPushTimer > 0) return true;
  _losPushTimer = 0;
  if (!clear) _losPushCooldown = LOS_PUSH_PAUSE;
  return false;
}

bool GroundUnitDrivingAI::HasClearView() const { return !_gunner || !_gunner->LosBlocked(); }

void GroundUnitDrivingAI::Drive(Vec3 toGoal, float stopDistance) {
  _isDriving = true;
  _unit->gearedVehicle->handbrakeInput = 0;
  if (_unstickTimer > 0) {
    _unstickTimer -= Time::Delta();
    return SetInputs(0, 1, _unstickSteer);  // held at rest, the brake reverses
  }

  const float bearing = SignedAngle(Forward().Horizontal(), _gapHeading.value_or(toGoal), Vec3::UP);
  const float steer = Clamp(bearing / (_gapHeading ? GAP_FULL_LOCK_ANGLE : FULL_LOCK_ANGLE) + _avoidBias, -1, 1);
  const float throttle =
      Max(Lerp(1, CRAWL_THROTTLE, std::abs(bearing) / CRAWL_ANGLE), _avoidBias != 0 ? AVOID_THROTTLE : 0);
  const float speed = _unit->gearedVehicle->ForwardSpeed();
  const bool coasting = toGoal.Length() - stopDistance < APPROACH_SLOWDOWN_RANGE && speed > APPROACH_SPEED;
  SetInputs(coasting || speed > _speedLimit ? 0 : throttle, 0, steer);

  _stuckTimer = std::abs(speed) < STUCK_SPEED ? _stuckTimer + Time::Delta() : 0;
  if (_stuckTimer <= STUCK_TIME) return;
  _stuckTimer = 0;
  _unstickTimer = UNSTICK_DURATION;
  _unstickSteer = -steer;
}

void GroundUnitDrivingAI::SetInputs(float throttle, float brake, float steer) const {
  if (!_unit || !_unit->gearedVehicle) return;
  GearedVehiclePhysics& vehicle = *_unit->gearedVehicle;
  vehicle.throttleInput = throttle;
  vehicle.brakeInput = brake;
  vehicle.steerInput = steer;
}

void GroundUnitDrivingAI::StopDriving() {
  _stuckTimer = _unstickTimer = _losPushTimer = _avoidBias = 0;
  _pushesAround = false;
  _isDriving = false;
  SetInputs(0, 0, 0);
}

}  // namespace velkor
