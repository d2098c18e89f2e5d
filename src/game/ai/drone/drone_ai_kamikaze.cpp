/*
 * Steers a drone through two states by writing goals to its follow controller: it flies to a
 * waiting point, pauses there, then heads for the target and explodes near it. `LateUpdate` tests
 * the states in order with separate conditions, so a change made by one step is acted on in the
 * same frame.
 */
#include "game/ai/drone/drone_ai_kamikaze.h"

#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/drone/drone_follow_controller.h"
#include "game/units/rotor/drone_kel.h"

namespace velkor {
namespace {

const RegisterTypes<DroneAIKamikaze> registered;

constexpr float APPROACH_POWER = 0.6f;
constexpr float ARRIVAL_RADIUS = 5;        // metres
constexpr float EXPLOSION_DISTANCE = 7;    // metres
constexpr int WAIT_MIN = 3, WAIT_END = 5;  // seconds

}  // namespace

void DroneAIKamikaze::Describe(Fields& fields) {
  FlightAIInterface::Describe(fields);
  VELKOR_FIELDS(fields, attackOffset);
}

void DroneAIKamikaze::Start() {
  _drone = GetComponent<DroneKel>();
  _controller = GetComponent<DroneFollowController>();
  _clearance.Stagger();
}

// The stored point is in world coordinates and must move with the origin, or the drone would fly
// to the wrong place.
void DroneAIKamikaze::OnOriginShift(Vec3 delta) {
  _approachPosition += delta;
  _clearance.Shift(delta);
}

void DroneAIKamikaze::SetStateToApproach() {
  // With no target the state stays `None`, so `LateUpdate` tries again each frame.
  if (!Target()) return;
  state = FighterState::Approach;
  _controller->powerMultiplier = APPROACH_POWER;
  _waiting = false;
  _approachWaitTime = static_cast<float>(Random().RangeInt(WAIT_MIN, WAIT_END));
  _approachPosition = PickWaitingPoint(Position(), Target()->Position());
}

void DroneAIKamikaze::SetStateToAttack() {
  state = FighterState::Attatk;
  _controller->powerMultiplier = 1;
  _controller->SetEnabled(true);
}

void DroneAIKamikaze::LateUpdate() {
  if (!_drone->IsAlive()) return;
  if (state == FighterState::None) SetStateToApproach();
  if (state == FighterState::Approach) DoApproach();
  if (state == FighterState::Attatk) DoAttack();
}

void DroneAIKamikaze::DoApproach() {
  const Vec3 goal = _clearance.ClampAboveTerrain(*_drone, _approachPosition);
  _controller->goal = {goal, Quat::LookRotation((Target() ? Target()->Position() : goal) - Position())};
  if (_waiting) _approachWaitTime -= Time::Delta();
  if (Distance(Position(), goal) < ARRIVAL_RADIUS) {
    // Never cleared during the approach, so the wait goes on even if the drone drifts out of the
    // radius. The disabled controller is enabled again by `SetStateToAttack`.
    _waiting = true;
    _controller->SetEnabled(false);
  }
  if (_approachWaitTime < 0) SetStateToAttack();
}

void DroneAIKamikaze::DoAttack() {
  const Ref<IUnit> target = Target();
  if (!target || !target->IsAlive()) return;
  const Vec3 toTarget = target->Position() - Position();
  Vec3 goal = target->Position() + attackOffset;
  // Within the dive radius the goal is no longer raised above the terrain, so the drone can come
  // down to a low target.
  if (toTarget.Horizontal().Length() > DRONE_DIVE_RADIUS) goal = _clearance.ClampAboveTerrain(*_drone, goal);
  _controller->goal = {goal, Quat::LookRotation(toTarget)};
  if (toTarget.Length() < EXPLOSION_DISTANCE) _drone->SelfExplode();
}

}  // namespace velkor
