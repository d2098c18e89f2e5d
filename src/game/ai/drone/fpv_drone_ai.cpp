/*
 * Flies a drone through a small state machine: an optional path, a waiting point near the target,
 * then a dive that ends in an explosion. Each physics step first settles the target, then the
 * state, and then lets that state steer through the autopilot. Travel goes through the terrain
 * floor, while the dive steers by velocity and bypasses it. Drones share one list of pilots,
 * through which each sees which targets the others have claimed. With a human pilot, aim errors
 * and random breaks send the drone back to the approach.
 */
#include "game/ai/drone/fpv_drone_ai.h"

#include <array>

#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/stage.h"
#include "game/units/parts/spinning.h"
#include "game/units/rotor/drone_kel.h"
#include "game/units/rotor/drone_main_script.h"
#include "game/units/rotor/flight_controller.h"

namespace velkor {
namespace {

const RegisterTypes<FPVDroneAI> registered;
WorldLocal<std::vector<Ref<FPVDroneAI>>> pilots;

// Metres, seconds and degrees.
constexpr float REPICK_INTERVAL = 2;
constexpr float APPROACH_SPEED = 16;
constexpr float WAYPOINT_ADVANCE_RADIUS = 15;
constexpr float PATH_ENGAGE_RANGE = 120;
constexpr float WAIT_MIN = 1.5f, WAIT_MAX = 3.5f;

constexpr float ATTACK_SPEED = 32;
constexpr float DIVE_ACCELERATION = 10;
constexpr float LINED_UP_SPEED = 8, LINED_UP_ANGLE = 10;
constexpr float CROSS_TRACK_GAIN = 2.5f, MAX_CROSS_TRACK_CORRECTION = 10;
constexpr float DIVE_PATH_MARGIN = 8;
constexpr float AIM_HEIGHT = 0.5f;
constexpr float EXPLOSION_DISTANCE = 1.5f;

constexpr float REACTION_LAG = 0.3f;
// The error radius grows with distance between two limits: 1.4 m at 40 m, never under 0.3 m
// (closer than about 9 m) and never over 2.5 m (beyond about 71 m).
constexpr float AIM_ERROR_PER_METER = 0.035f, AIM_ERROR_MIN = 0.3f, AIM_ERROR_MAX = 2.5f;
constexpr float AIM_INTERVAL_MIN = 0.4f, AIM_INTERVAL_MAX = 0.8f;
constexpr float FLUB_HOVER_MIN = 0.9f, FLUB_HOVER_MAX = 2.2f;
constexpr float OVER_TILT = 55, OVER_TILT_BAIL_CHANCE = 0.3f, OVER_TILT_CHECK_INTERVAL = 0.5f;
constexpr float HESITATION_INTERVAL = 3.5f, HESITATION_CHANCE = 0.18f;
// A pass that came within 5 m counts as missed once the drone is more than 11 m away again. A
// closest approach of 14 m or more does not count as a pass.
constexpr float OVERSHOOT_PASS_MARGIN = 6, OVERSHOOT_MAX_MISS_DISTANCE = 14;

constexpr float PROPELLER_SPIN_FACTOR = 1.5f;
constexpr float HOVER_PITCH = 0.9f, FULL_PITCH = 1.5f, FULL_PITCH_SPEED = 30;

}  // namespace

// A bad entry costs only itself: "1,2,3;4,5;6,7,8" gives two points. The conversion uses the
// origin of this moment, so a stored result must follow later origin shifts.
std::deque<Vec3> ParseDronePath(std::string_view text) {
  std::deque<Vec3> points;
  for (const std::string_view part : Split(text, ';')) {
    const auto figures = Split(part, ',');
    if (figures.size() != 3) continue;
    const auto x = ParseDouble(figures[0]), y = ParseDouble(figures[1]), z = ParseDouble(figures[2]);
    if (!x || !y || !z) continue;
    if (const Vec3 point = FloatingOrigin::ToScene(Vec3d{*x, *y, *z}); point.IsFinite()) points.push_back(point);
  }
  return points;
}

void FPVDroneAI::Describe(Fields& fields) {
  FlightAIInterface::Describe(fields);
  VELKOR_FIELDS(fields, humanPilot);
}

// The text is parsed before anything is changed, so a refused call leaves the old path and state
// as they were.
bool FPVDroneAI::TrySetPath(Ref<IUnit> unit, std::string_view pathText) {
  const auto pilot = unit ? unit->GetComponent<FPVDroneAI>() : nullptr;
  std::deque<Vec3> points = ParseDronePath(pathText);
  if (!pilot || points.empty()) return false;
  pilot->SetPath(std::move(points));
  return true;
}

// An empty list drops the old path but leaves the state alone; `DoPath` then falls back to `None`
// by itself.
void FPVDroneAI::SetPath(std::deque<Vec3> points) {
  _path = std::move(points);
  if (!_path.empty()) state = FighterState::Waypoint;
}

// Without a target this changes nothing, so a caller may find the state as it was. The wait is
// drawn here but counts down only after arrival.
void FPVDroneAI::SetStateToApproach() {
  if (!target) return;
  state = FighterState::Approach;
  _approachWaitTime = Random().Range(WAIT_MIN, WAIT_MAX);
  _waiting = false;
  _approachPosition = PickWaitingPoint(Position(), target->Position());
}

// A fresh dive forgets the old line, velocity command and closest approach; a stale closest
// approach could make the new run look like an overshoot.
void FPVDroneAI::SetStateToAttack() {
  state = FighterState::Attatk;
  _dive = {};
}

void FPVDroneAI::Start() {
  _drone = GetComponent<DroneKel>();
  _flightModel = GetComponent<DroneMainScript>();
  _autopilot = {.body = GetComponent<Rigidbody>(), .inputs = GetComponent<FlightController>()};
  if (humanPilot) _autopilot.noiseSeed = Random().Range(0, 1000);
  _clearance.Stagger();
  for (const auto propeller : _flightModel->propellers) propeller->factor = PROPELLER_SPIN_FACTOR;
  // Pilots that no longer exist are swept out only when another starts, so readers of the list
  // still have to check for null.
  std::erase_if(*pilots, [](Ref<FPVDroneAI> pilot) { return !pilot; });
  pilots->push_back(this);
}

// Whatever is stored as a scene position must move here. The aim error and the velocity command
// are differences, so they stay.
void FPVDroneAI::OnOriginShift(Vec3 delta) {
  _approachPosition += delta;
  _trackedTargetPos += delta;
  if (_dive.start) *_dive.start += delta;
  for (Vec3& point : _path) point += delta;
  _clearance.Shift(delta);
}

void FPVDroneAI::FixedUpdate() {
  if (!_drone->IsAlive()) return;
  KeepTarget();
  // A path takes precedence over an approach. If there is no target either, the state stays `None`
  // and the drone holds its place.
  if (state == FighterState::None && !_path.empty()) state = FighterState::Waypoint;
  if (state == FighterState::None) SetStateToApproach();
  // While recomposing, the drone hovers where it is and the state does not advance, so the
  // approach wait does not run down.
  if (Time::Now() < _recomposeUntil) return Cruise(Position(), 0);
  if (humanPilot && target) RollForMistakes();

  switch (state) {
    case FighterState::Waypoint: DoPath(); break;
    case FighterState::Approach: DoApproach(); break;
    case FighterState::Attatk: DoAttack(); break;
    default: _autopilot.FlyTowards(Position(), 0);
  }
  PaceMotors();
}

void FPVDroneAI::PaceMotors() const {
  if (!_drone->audioSource) return;
  // At 15 m/s the pitch is halfway, 1.2.
  _drone->audioSource->pitch = Lerp(HOVER_PITCH, FULL_PITCH, _drone->Velocity().Length() / FULL_PITCH_SPEED);
}

void FPVDroneAI::KeepTarget() {
  if (debugTarget) {
    target = debugTarget;
    return;
  }
  // A lost target is replaced at once. Having none, or only a player unit outside an attack, is a
  // makeshift that is reconsidered every two seconds. Any other target is kept while it stays
  // targetable.
  const bool lost = target && !target->IsTargetable();
  const bool makeshift = !target || (target->IsPlayerUnit() && state != FighterState::Attatk);
  if (!lost && !(makeshift && Time::Now() >= _nextRepickTime)) return;

  _nextRepickTime = Time::Now() + REPICK_INTERVAL;
  const Ref<IUnit> previous = std::exchange(target, PickTarget());
  // A drone that joins a target already claimed holds no claim itself, so the claim stays with the
  // first.
  _holdsClaim = target && !IsClaimedByOther(target);
  if (!target || target == previous) return;
  // The waiting point belongs to the old target, so the approach starts over. A drone on its path
  // flies on.
  if (state == FighterState::Approach || state == FighterState::Attatk) SetStateToApproach();
  // The cached answer was for another target; setting the time to now forces a new ray at the next
  // question.
  _diveLineClear = false;
  _nextDiveLineTime = Time::Now();
}

/// The nearest that is free, else the nearest that is taken, and the player only when nobody else is left.
Ref<IUnit> FPVDroneAI::PickTarget() const {
  if (!Stage::Instance) return {};
  Ref<IUnit> best;
  // Tuples compare from left to right, so distance decides only between equals: a free unit at 500
  // m beats a taken one at 50 m. The start value ranks below any candidate at a finite distance.
  std::tuple bestRank{true, true, INF};
  for (const auto candidate : Stage::Instance->AllUnits()) {
    if (!candidate || !candidate->IsTargetable() || candidate->team == _drone->team) continue;
    const std::tuple rank{candidate->IsPlayerUnit(), IsClaimedByOther(candidate),
                          Distance(Position(), candidate->Position())};
    if (rank >= bestRank) continue;
    best = candidate;
    bestRank = rank;
  }
  return best;
}

bool FPVDroneAI::IsClaimedByOther(Ref<IUnit> candidate) const {
  return std::ranges::any_of(*pilots, [&](Ref<FPVDroneAI> other) {
    return other && other != this && other->_holdsClaim && other->target == candidate && other->_drone->IsAlive();
  });
}

void FPVDroneAI::Cruise(Vec3 goal, float speed) {
  _autopilot.FlyTowards(_clearance.ClampAboveTerrain(*_drone, goal), speed);
}

// Height is left out because `Cruise` may hold the drone far above a low point, which would then
// never count as reached.
bool FPVDroneAI::HasReached(Vec3 point) const {
  return Distance(point.XZ(), Position().XZ()) < WAYPOINT_ADVANCE_RADIUS;
}

void FPVDroneAI::DoPath() {
  if (_path.empty()) {
    state = FighterState::None;
  } else if (target && target->IsAlive() && Distance(Position(), target->Position()) < PATH_ENGAGE_RANGE) {
    // The rest of the path is given up for good, since otherwise the drone would return to it when
    // its state next became `None`.
    _path.clear();
    SetStateToApproach();
  } else {
    Cruise(_path.front(), APPROACH_SPEED);
    if (HasReached(_path.front())) _path.pop_front();
  }
}

void FPVDroneAI::DoApproach() {
  Cruise(_approachPosition, APPROACH_SPEED);
  // Once set, `_waiting` stays set, so drifting out of the radius does not stop the countdown.
  if (!_waiting) {
    _waiting = HasReached(_approachPosition);
  } else if ((_approachWaitTime -= Time::FIXED_DELTA) < 0) {
    SetStateToAttack();
  }
}

void FPVDroneAI::DoAttack() {
  if (!target || !target->IsTargetable()) {
    state = FighterState::None;
    return;
  }
  const Vec3 aimPoint = (humanPilot ? HumanAimPoint() : target->Position()) + Vec3::UP * AIM_HEIGHT;
  if (!_dive.start) LineUp(aimPoint);
  // Tested again rather than joined with an else, because `LineUp` may have just fixed the start,
  // and the dive then steers in the same step.
  if (_dive.start) {
    const Vec3 line = (aimPoint - *_dive.start).Normalized();
    // The line runs from the fixed start to the current aim point, so it swings with a moving
    // target. Being 2 m off it adds 5 m/s back toward it; from 4 m on the correction stays at 10
    // m/s.
    const Vec3 offLine = ProjectOnPlane(Position() - *_dive.start, line);
    SteerDive(line * ATTACK_SPEED - ClampLength(offLine * CROSS_TRACK_GAIN, MAX_CROSS_TRACK_CORRECTION), aimPoint);
  }

  // Measured to the real target, not to the aim point, so aim errors can cause a miss.
  const float distance = Distance(Position(), target->Position());
  if (distance < EXPLOSION_DISTANCE) return _drone->SelfExplode();
  if (!humanPilot || !_dive.start) return;
  const float closest = _dive.closestApproach = Min(_dive.closestApproach, distance);
  if (closest < OVERSHOOT_MAX_MISS_DISTANCE && distance > closest + OVERSHOOT_PASS_MARGIN) StartRecompose();
}

void FPVDroneAI::LineUp(Vec3 aimPoint) {
  const Vec3 toAim = aimPoint - Position(), velocity = _drone->Velocity();
  if (toAim.Horizontal().Length() > DRONE_DIVE_RADIUS && !DiveLineClearCached(aimPoint)) {
    // Cruising changes the velocity by other means, so the next line-up must begin from the
    // velocity of that time.
    _dive.velocityCommand.reset();
    return Cruise(aimPoint, ATTACK_SPEED);
  }
  if (!_dive.velocityCommand) _dive.velocityCommand = velocity;
  // The speed test comes with the angle because the direction of a very slow drone says little
  // about its course.
  if (velocity.Length() > LINED_UP_SPEED && Angle(velocity, toAim) < LINED_UP_ANGLE) {
    _dive.start = Position();
  } else {
    SteerDive(toAim.Normalized() * ATTACK_SPEED, aimPoint);
  }
}

// Needs a velocity command, which `LineUp` sets before it steers or fixes the start. The command
// moves by at most 10 m/s each second, so going from 16 to 32 m/s straight ahead takes 1.6 s.
void FPVDroneAI::SteerDive(Vec3 velocity, Vec3 aimPoint) {
  _dive.velocityCommand = MoveTowards(*_dive.velocityCommand, velocity, DIVE_ACCELERATION * Time::FIXED_DELTA);
  _autopilot.PursueVelocity(*_dive.velocityCommand, aimPoint - Position());
}

bool FPVDroneAI::DiveLineClearCached(Vec3 aimPoint) {
  if (Time::Now() >= _nextDiveLineTime) {
    _nextDiveLineTime = Time::Now() + TerrainClearance::INTERVAL;
    _diveLineClear = IsDiveLineClear(aimPoint);
  }
  return _diveLineClear;
}

bool FPVDroneAI::IsDiveLineClear(Vec3 aimPoint) const {
  const Vec3 line = aimPoint - Position();
  // The ray stops this far short of the aim point, so that ground right at the target does not
  // block it; within the margin nothing is left to test.
  if (line.Length() <= DIVE_PATH_MARGIN) return true;
  std::array<RayHit, 16> buffer;
  const auto hits =
      Physics::RaycastAll({Position(), line}, line.Length() - DIVE_PATH_MARGIN, buffer, {.triggers = Triggers::Ignore});
  return std::ranges::all_of(hits, [this](const RayHit& hit) {
    // The drone and its target do not block the line. A collider without a body blocks it unless
    // it hangs under the target's node.
    return hit.body ? hit.body == _drone->rigidbody || hit.body == target->rigidbody
                    : hit.collider->Node().IsUnder(target->Node());
  });
}

/// Where the pilot thinks that the target is.
Vec3 FPVDroneAI::HumanAimPoint() {
  const Vec3 actual = target->Position();
  // A new target is seen at its true place at first; otherwise the lagging point would slide over
  // from the old one.
  if (std::exchange(_trackedTarget, target) != target) {
    _trackedTargetPos = actual;
    _nextAimErrorRoll = 0;
  }
  // Closes a fraction of the gap each step, so a target at a steady 20 m/s is seen about 6 m
  // behind.
  _trackedTargetPos = Lerp(_trackedTargetPos, actual, Time::FIXED_DELTA / REACTION_LAG);
  if (Time::Now() >= _nextAimErrorRoll) {
    _nextAimErrorRoll = Time::Now() + Random().Range(AIM_INTERVAL_MIN, AIM_INTERVAL_MAX);
    const float radius = Clamp(AIM_ERROR_PER_METER * Distance(Position(), actual), AIM_ERROR_MIN, AIM_ERROR_MAX);
    _aimError = Random().InsideUnitSphere() * radius;
  }
  return _trackedTargetPos + _aimError;
}

void FPVDroneAI::RollForMistakes() {
  if (Time::Now() >= _nextOverTiltCheck) {
    _nextOverTiltCheck = Time::Now() + OVER_TILT_CHECK_INTERVAL;
    if (Angle(Up(), Vec3::UP) > OVER_TILT && Random().Chance(OVER_TILT_BAIL_CHANCE)) StartRecompose();
  }
  // Once the dive line is fixed the pilot no longer hesitates, though excessive tilt or an
  // overshoot can still end the run.
  const bool uncommitted = state == FighterState::Approach || (state == FighterState::Attatk && !_dive.start);
  if (uncommitted && Time::Now() >= _nextHesitationRoll) {
    _nextHesitationRoll = Time::Now() + HESITATION_INTERVAL * Random().Range(0.6f, 1.4f);
    if (Random().Chance(HESITATION_CHANCE)) StartRecompose();
  }
}

// The hover is timed even without a target; with one, a new waiting point is chosen and flown to
// after the hover.
void FPVDroneAI::StartRecompose() {
  _recomposeUntil = Time::Now() + Random().Range(FLUB_HOVER_MIN, FLUB_HOVER_MAX);
  SetStateToApproach();
}

}  // namespace velkor
