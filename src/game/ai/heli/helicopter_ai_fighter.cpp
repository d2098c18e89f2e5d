/*
 * Runs an attack helicopter's fight as a state machine, stepped once per frame. Each frame first
 * settles the target, then lets the current state write a goal point and mode flags to the
 * autopilot, and then works the weapons, except while breaking away or without a target. An
 * engagement goes through a hover, repeated runs and pull-outs, or an approach and orbit. When its
 * time is spent, the helicopter flies off to an escape point, draws a new pattern and engages
 * again.
 */
#include "game/ai/heli/helicopter_ai_fighter.h"

#include <fmt/format.h>

#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/heli/helicopter_ai_controller.h"
#include "game/core/runtime/unit.h"

namespace velkor {
namespace {
const RegisterTypes<HelicopterAIFighter> registered;

constexpr float ENGAGE_TIME_MIN = 10, ENGAGE_TIME_MAX = 15;  // seconds
constexpr float HOVER_ARRIVAL_DISTANCE = 50;
constexpr float RUN_MAX_DEPRESSION = 45;
constexpr float PULL_OUT_ARRIVAL_DISTANCE = 100;
constexpr float LEAST_CLIMB_OUT = 30;            // metres
constexpr float ORBIT_LEAD = 0.3f * RAD_TO_DEG;  // by which the orbit point runs ahead

constexpr float DISENGAGE_DISTANCE = 300;
constexpr float DISENGAGE_HEIGHT = 80;
constexpr float DISENGAGE_ARRIVAL_DISTANCE = 150;
constexpr float DISENGAGE_TIMEOUT = 20;  // seconds
}  // namespace

void HelicopterAIFighter::Describe(Fields& fields) {
  FlightAIInterface::Describe(fields);
  VELKOR_FIELDS(fields, attackPattern, attackHoverDistance, attackHoverRelativeHeight, attackRunHeight,
                attackRunPassDistance, attackRunDisengageDistance, orbitRadius, orbitHeight, orbitApproachMin,
                orbitApproachMax, missileCooldown);
}

float HelicopterAIFighter::DistanceBetweenTarget() const { return Distance(Position(), target->Position()); }

float HelicopterAIFighter::DegreeBetweenTarget() const { return Angle(Forward(), target->Position() - Position()); }

void HelicopterAIFighter::Awake() {
  FlightAIInterface::Awake();
  helicopterAIController = GetComponent<HelicopterAIController>();
}

void HelicopterAIFighter::Start() {
  if (!HasRotatingTurret()) attackPattern = HeliAttackPattern::AttackRun;
}

// The other goal points are worked out anew each frame from the target; this one is kept, so it
// must move with the origin.
void HelicopterAIFighter::OnOriginShift(Vec3 delta) { _escapePoint += delta; }

void HelicopterAIFighter::LateUpdate() {
  _missileCooldownLeft -= Time::Delta();
  if (!unit || !unit->IsAlive() || unit->team == Team::None || !helicopterAIController) return;
  // This must come before the switch. After it, either a target is set or the state is Waypoint,
  // which falls to the default, so the states below can use the target unchecked.
  FollowPickedTarget();

  switch (state) {
    case FighterState::Searching: return UpdateDisengage();
    case FighterState::Attatk: attackPattern == HeliAttackPattern::HoverAttack ? UpdateHover() : UpdateRun(); break;
    case FighterState::Reposition: UpdatePullOut(); break;
    case FighterState::Approach: UpdateOrbitApproach(); break;
    case FighterState::OrbitEngage: UpdateOrbit(); break;
    default: return;
  }
  UpdateWeapons();
}

void HelicopterAIFighter::FollowPickedTarget() {
  const Ref<IUnit> picked = debugTarget ? debugTarget : closestAliveTarget;
  if (picked && (picked != target || state == FighterState::Waypoint)) {
    // The reason is worked out before the target is overwritten, since it compares the old one
    // with the new.
    lastStateChangeReason = picked != target ? "Target changed" : "Found target";
    target = picked;
    BeginEngagement();
  } else if (!picked && state != FighterState::Waypoint) {
    lastStateChangeReason = state == FighterState::Searching ? "Target lost (disengage)" : "Target lost";
    target = {};
    SetSecondClosestWaypoint();
    state = FighterState::Waypoint;
    helicopterAIController->hardLookAt = false;
  }
}

void HelicopterAIFighter::BeginEngagement() {
  RandomizeWeapon();
  engageTime = Random().Range(ENGAGE_TIME_MIN, ENGAGE_TIME_MAX);
  engageTimer = 0;
  // Side and angle are fixed once, from where it is now, so it takes up its place on the near side
  // of the target.
  _hoverOffsetDir = AwayFromTarget();
  _orbitApproachAngle = AngleAboutTarget();
  // Runs are flown with the gun, so this must follow RandomizeWeapon, which may have chosen
  // missiles.
  if (attackPattern == HeliAttackPattern::AttackRun) useGun = true;
  Enter(attackPattern == HeliAttackPattern::OrbitAttack ? FighterState::Approach : FighterState::Attatk);
}

void HelicopterAIFighter::RandomizePattern() {
  const float draw = Random().Value();
  attackPattern = !HasRotatingTurret() ? HeliAttackPattern::AttackRun
                  : draw < 0.4f        ? HeliAttackPattern::HoverAttack
                  : draw < 0.8f        ? HeliAttackPattern::AttackRun
                                       : HeliAttackPattern::OrbitAttack;
}

/// With the autopilot back at plain navigation.
void HelicopterAIFighter::Enter(FighterState next) {
  state = next;
  HelicopterAIController& autopilot = *helicopterAIController;
  // Every mode flag is cleared here, so a caller that wants one must set it after Enter, as the
  // hover and the orbit do.
  autopilot.attackTarget = {};
  autopilot.hardLookAt = autopilot.orbitMode = autopilot.hoverMode = autopilot.forcedStableOnly = false;
  autopilot.stopAtTarget = false;
}

void HelicopterAIFighter::FlyTo(Vec3 point) const { helicopterAIController->controllerTarget = point; }

void HelicopterAIFighter::FaceTarget() const {
  helicopterAIController->attackTarget = target->Node();
  helicopterAIController->forcedStableOnly = true;
}

Vec3 HelicopterAIFighter::AwayFromTarget() const { return (Position() - target->Position()).Horizontal().Normalized(); }

Vec3 HelicopterAIFighter::OverTarget(float height) const {
  return target->Position() + Vec3::UP * (IsAirborne(target->GetUnitType()) ? 0 : height);
}

Vec3 HelicopterAIFighter::ClimbOutPoint(Vec3 offset, float heightOverTarget) const {
  // At least 30 m of climb. From 100 m, with a ground target at 20 m and a height of 70, it picks
  // 130 rather than 90.
  return (Position() + offset).WithY(Max(Position().y + LEAST_CLIMB_OUT, OverTarget(heightOverTarget).y));
}

void HelicopterAIFighter::UpdateHover() {
  const Vec3 point = OverTarget(attackHoverRelativeHeight) + _hoverOffsetDir * attackHoverDistance;
  FlyTo(point);
  // Only level distance counts. If the target moves and the point slips 50 m away, hover mode is
  // dropped again, which stops the engagement clock and the weapons until it has caught up.
  if (Distance(point.XZ(), Position().XZ()) >= HOVER_ARRIVAL_DISTANCE) {
    Enter(FighterState::Attatk);
    helicopterAIController->stopAtTarget = true;  // it is to hover there
    return;
  }

  FaceTarget();
  helicopterAIController->hoverMode = true;
  engageTimer += Time::Delta();
  if (EngageTimeSpent()) StartDisengage("Hover engage done");
}

void HelicopterAIFighter::UpdateRun() {
  FlyTo(OverTarget(attackRunHeight));
  // The clock runs on the way in, not during the pull-out, and is read only once the pull-out is
  // over, so a run is not broken off halfway.
  engageTimer += Time::Delta();

  const Vec3 toTarget = target->Position() - Position();
  // Which limit comes first depends on height. At 70 m above the target, the 100 m pass distance
  // is met first; at 150 m, the 45 degrees are, some 212 m away.
  if (const float depression = Atan2Deg(-toTarget.y, toTarget.XZ().Length()); depression > RUN_MAX_DEPRESSION) {
    lastStateChangeReason = fmt::format("AtkRun 45° limit ({:.0f}°)", depression);
  } else if (toTarget.Length() < attackRunPassDistance) {
    lastStateChangeReason = fmt::format("AtkRun pass ({:.0f}m)", toTarget.Length());
  } else {
    return;
  }
  _escapePoint = ClimbOutPoint(Forward().Horizontal().Normalized() * attackRunDisengageDistance, attackRunHeight);
  Enter(FighterState::Reposition);
}

void HelicopterAIFighter::UpdatePullOut() {
  FlyTo(_escapePoint);
  const bool clear = Distance(Position(), _escapePoint) < PULL_OUT_ARRIVAL_DISTANCE ||
                     DistanceBetweenTarget() > attackRunDisengageDistance;
  if (!clear) return;
  if (EngageTimeSpent()) return StartDisengage("AtkRun engage done");
  lastStateChangeReason = "AtkRun re-approach";
  Enter(FighterState::Attatk);
}

/// From +x toward +z.
float HelicopterAIFighter::AngleAboutTarget() const {
  const Vec3 offset = Position() - target->Position();
  return Atan2Deg(offset.z, offset.x);
}

Vec3 HelicopterAIFighter::OrbitPoint(float angle) const {
  // Cosine on x and sine on z match AngleAboutTarget, so its angle gives the point on the
  // helicopter's own side.
  return OverTarget(orbitHeight) + Vec3{orbitRadius * CosDeg(angle), 0, orbitRadius * SinDeg(angle)};
}

void HelicopterAIFighter::UpdateOrbitApproach() {
  FlyTo(OrbitPoint(_orbitApproachAngle));
  const float distance = Distance(Position().XZ(), target->Position().XZ());
  if (distance <= orbitApproachMin || distance >= orbitApproachMax) return;
  Enter(FighterState::OrbitEngage);
  FaceTarget();
  helicopterAIController->orbitMode = true;
}

void HelicopterAIFighter::UpdateOrbit() {
  // The point stays about 17 degrees ahead, some 120 m along a 400 m circle, so it is not caught
  // up and the helicopter keeps circling the same way.
  FlyTo(OrbitPoint(AngleAboutTarget() + ORBIT_LEAD));
  engageTimer += Time::Delta();
  if (EngageTimeSpent()) StartDisengage("Orbit engage done");
}

void HelicopterAIFighter::StartDisengage(std::string_view reason) {
  lastStateChangeReason = reason;
  const float side = Random().Chance(0.5f) ? -1 : 1;
  // Between 10 and 90 degrees to either side of straight away, so the break does not head back
  // toward the target.
  const Vec3 direction = Quat::Euler(0, side * Random().Range(10, 90), 0) * AwayFromTarget();
  _escapePoint = ClimbOutPoint(direction * DISENGAGE_DISTANCE, DISENGAGE_HEIGHT);
  _disengageTimer = 0;
  Enter(FighterState::Searching);
}

void HelicopterAIFighter::UpdateDisengage() {
  FlyTo(_escapePoint);
  _disengageTimer += Time::Delta();
  const bool arrived = Distance(Position(), _escapePoint) < DISENGAGE_ARRIVAL_DISTANCE;
  if (!arrived && _disengageTimer < DISENGAGE_TIMEOUT) return;
  lastStateChangeReason = arrived ? "Disengage arrived" : "Disengage timeout";
  // The pattern must be drawn first, since BeginEngagement reads it to choose the weapon and the
  // opening state.
  RandomizePattern();
  BeginEngagement();
}

}  // namespace velkor
