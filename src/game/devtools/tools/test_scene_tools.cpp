/*
 * Drives two scene tests and holds the settings of a third. The sound scenario places two inactive
 * units, arms the opponent's pilot, wakes both and then repeats gun bursts through `Update` and a
 * delayed task until `attackCount` runs out. The zoom camera works in `LateUpdate`: `Decide` picks
 * a goal, a speed and the time of the next decision, and the frames after it move the lens towards
 * that goal. The third component looks up its two objects by name.
 */
#include "game/devtools/tools/test_scene_tools.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"

namespace velkor {
namespace {

const RegisterTypes<SoundTestScenario, RealisticAutomaticZoomCamera, ManeuverPathTestVisualizer> registered;

constexpr float PLAYER_LIFT = 0.5f;         // metres above the scenario's object
constexpr float MIN_FOV = 0.01f;            // degrees
constexpr float ZOOM_DEAD_BAND = 2;         // degrees of difference that are left alone
constexpr float EMERGENCY_WIDENING = 1.1f;  // of the present view, at the least
// A factor on the cool-down of the first normal zoom after an emergency: 2 seconds become 3.
constexpr float COOLDOWN_AFTER_EMERGENCY = 1.5f;

}  // namespace

void SoundTestScenario::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, playerPrefab, opponentPrefab, opponentDistance, opponentHeight, opponentStartAttackDistance,
                opponentAttackDuration, attackCount, attackInterval);
}

void SoundTestScenario::Start() {
  if (!playerPrefab || !opponentPrefab) return Log::Warning("[SoundTest] {} lacks a template", Name());
  // Both units stay inactive until the target and the limits of the test are set, so the pilot
  // does not run without them.
  const auto player = InstantiateInactive(playerPrefab, &Node());
  player->SetPose(Position() + Vec3{0, PLAYER_LIFT, 0}, Quat::Euler(0, 90, 0));
  const auto opponent = InstantiateInactive(opponentPrefab, &Node());
  opponent->SetPose(Position() + Vec3{opponentDistance, opponentHeight, 0}, Quat::Euler(0, -90, 0));

  aiJet = opponent->GetComponentInChildren<FlightAIFighter>(Search::IncludeInactive);
  if (aiJet) {
    Log::Info("shoot!");
    aiJet->debugTarget = player->GetComponent<IUnit>();
    // The first attack is counted here. An `attackCount` of 3 leaves two repeats for `Update`, and
    // the default of 1 leaves none.
    --attackCount;
    aiJet->test.openFireTime = opponentAttackDuration;
    aiJet->test.maxDistanceToAttack = opponentStartAttackDistance;
  }
  player->SetActive(true);
  opponent->SetActive(true);
  // A template's AI is off until a seat is taken by it.
  if (const auto seats = opponent->GetComponent<SeatSystem>()) seats->EnterFirstDriVehicleSeat(SeatUser::AI);
  if (aiJet) StartTask(BeginGunPass());
}

Task<> SoundTestScenario::BeginGunPass() {
  co_await NextFrame();  // after the pilot has chosen a pass of its own
  if (aiJet) aiJet->ApplyAttackMode(FighterState::Attatk);
}

void SoundTestScenario::Update() {
  // `waiting` covers the pause before a repeat. Without it, each frame in which the finished
  // burst's fire time still stood would use up another attack and start another task.
  if (!aiJet || aiJet->GunFireTime() < opponentAttackDuration || attackCount <= 0 || waiting) return;
  Log::Info("attack done!");
  lastAttackDoneTime = Time::Now();
  waiting = true;
  --attackCount;
  StartTask(AttackAgain());
}

Task<> SoundTestScenario::AttackAgain() {
  co_await Seconds(attackInterval);
  // The jet is tested again because it may have gone during the wait.
  if (aiJet) {
    Log::Info("shoot!");
    aiJet->RestartGunBurst();
  }
  waiting = false;
}

void RealisticAutomaticZoomCamera::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, targetSize, maxFOV, normalZoomSpeed, emergencyZoomSpeed, minZoomCooldown, maxZoomCooldown,
                emergencyMinCooldown, emergencyMaxCooldown, screenBorderMargin);
}

float RealisticAutomaticZoomCamera::DesiredFieldOfView(float distance) const {
  // The angle that a length of `targetSize` fills when seen face on. A size of 10 at 100 metres
  // gives 2 * atan(0.05), about 5.7 degrees; at 5 metres it gives 90, which is cut to `maxFOV`.
  const float degrees = 2 * std::atan(targetSize / (2 * distance)) * RAD_TO_DEG;
  return Clamp(degrees, MIN_FOV, maxFOV);
}

bool RealisticAutomaticZoomCamera::IsTargetOffScreen(Vec3 vp) const {
  // The margin makes a target count as lost before it reaches the edge: at 0.1, an x of 0.95 is
  // already off. A negative z means that it is behind the camera.
  const float m = screenBorderMargin;
  return vp.x < m || vp.x > 1 - m || vp.y < m || vp.y > 1 - m || vp.z < 0;
}

bool RealisticAutomaticZoomCamera::IsTargetWellWithinBounds(Vec3 vp) const {
  // Twice the margin leaves a ring that belongs to neither test: at 0.1, an x of 0.15 is not off
  // the screen and not well within it.
  const float m = 2 * screenBorderMargin;
  return vp.x > m && vp.x < 1 - m && vp.y > m && vp.y < 1 - m && vp.z > 0;
}

void RealisticAutomaticZoomCamera::Start() {
  virtualCamera = GetComponent<VirtualCamera>();
  if (!virtualCamera) {
    Log::Error("[{}] RealisticAutomaticZoomCamera requires a VirtualCamera component", Name());
    return;
  }
  // The rig is static, so one search serves all the zoom cameras.
  if (!cachedRig) cachedRig = FindComponent<CameraBrain>();
  if (cachedRig) activeCamera = cachedRig->GetComponent<Camera>();
}

void RealisticAutomaticZoomCamera::LateUpdate() {
  if (!virtualCamera || virtualCamera->priority < 1 || !virtualCamera->lookAt) return;
  if (!activeCamera && cachedRig) activeCamera = cachedRig->GetComponent<Camera>();
  if (!activeCamera) return;

  const Vec3 targetPosition = virtualCamera->lookAt->Position();
  const float fov = virtualCamera->lens.fieldOfView;
  if (Time::Now() >= nextZoomTime) {
    Decide(fov, activeCamera->WorldToViewportPoint(targetPosition),
           DesiredFieldOfView(Distance(Position(), targetPosition)));
  }
  if (!_goal) return;
  const float step = _speed * Time::Delta();
  virtualCamera->lens.fieldOfView = MoveTowards(fov, *_goal, step);
  // An exact comparison: the goal is dropped once the lens holds that very value, and until then
  // it outlives the cool-down.
  if (virtualCamera->lens.fieldOfView == *_goal) _goal.reset();
}

void RealisticAutomaticZoomCamera::Decide(float fov, Vec3 vp, float desired) {
  float cooldown = 0;
  if (IsTargetOffScreen(vp)) {
    _speed = emergencyZoomSpeed;
    isEmergencyMode = true;
    cooldown = Random().Range(emergencyMinCooldown, emergencyMaxCooldown);
    // An emergency must widen the view even when the target's size asks for a narrower one. From
    // 20 degrees with 5.7 desired, the goal is 22; from 75 it would be 82.5 and stops at a
    // `maxFOV` of 80.
    desired = Min(Max(desired, fov * EMERGENCY_WIDENING), maxFOV);
  } else {
    // Leaving here sets no cool-down, so the next frame decides again. An earlier goal and the
    // emergency flag stay as they were.
    if (std::abs(desired - fov) <= ZOOM_DEAD_BAND) return;
    _speed = normalZoomSpeed;
    cooldown = Random().Range(minZoomCooldown, maxZoomCooldown);
    if (isEmergencyMode) cooldown *= COOLDOWN_AFTER_EMERGENCY;
    isEmergencyMode = false;
  }
  nextZoomTime = Time::Now() + cooldown;
  _goal = desired;
}

void ManeuverPathTestVisualizer::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, aircraft, target, maneuverType, speed, spiralClimb, spiralClockwise, breakGoRight, turnRadius,
                waypointCount);
}

void ManeuverPathTestVisualizer::Awake() {
  // One object set by hand is enough to prevent the search.
  if (!aircraft && !target) Reset();
}

void ManeuverPathTestVisualizer::Reset() {
  // A name that is not found leaves its field unchanged.
  if (const auto found = SceneObject::Find("Aircraft2")) aircraft = found;
  if (const auto found = SceneObject::Find("Target2")) target = found;
}

}  // namespace velkor
