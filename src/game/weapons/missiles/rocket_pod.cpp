/*
 * Launches rockets from a carrier's pod and moves the impact marker. TryFire notes that the
 * trigger is pulled; in Single mode it launches at once, while in Burst mode Update does so at its
 * own pace. Both go through Launch, which spends the round, spawns and sets up the rocket, and
 * then announces it. Launch and the impact estimate share RocketFinalSpeed, so the two agree on
 * the speed.
 */
#include "game/weapons/missiles/rocket_pod.h"

#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/effects/sound_set.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/munition_events.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<RocketPod> registered;

constexpr float TUBE_SPREAD = 0.15f;  // metres
constexpr float ROLL_SPREAD = 0.2f;   // degrees
constexpr float INHERITED_SPEED_SHARE = 0.5f;

}  // namespace

void RocketPod::Describe(Fields& fields) {
  WeaponSystem::Describe(fields);
  VELKOR_FIELDS(fields, rocketPrefab, numberOfRockets, mode, playSound, fireSoundSet, freefallEstimatedHitPosition,
                target);
}

void RocketPod::Validate() const {
  // Launch uses the rocket's DropBomb without a check, so a prefab lacking one is rejected here. A
  // missing MoveForward is tolerated.
  if (!rocketPrefab || !rocketPrefab->GetComponent<DropBomb>())
    throw FieldError("rocketPrefab", "must carry a DropBomb");
}

void RocketPod::Awake() {
  Reload();
  if (const auto motion = rocketPrefab->GetComponent<MoveForward>()) {
    _rocketOriginalSpeed = motion->speed;
    _gravityMultiplier = motion->gravityMultiplier;
  }
}

void RocketPod::Reload() {
  _rocketsFired = 0;
  ready = numberOfRockets > 0;
}

int RocketPod::TryFire(Vec3, bool) {
  _pulledSinceUpdate = true;
  // No call reports a release. A pull is new if _isFiring was false, and Update makes it so after
  // a frame without TryFire; calls in every frame therefore count as one held pull.
  const bool newPull = !std::exchange(_isFiring, true);
  if (mode == RocketPodMode::Burst) return GetAmmoCount() > 0 ? 1 : 0;
  return newPull && Launch() ? 1 : 0;
}

void RocketPod::Update() {
  if (!parent) return;
  _isFiring = std::exchange(_pulledSinceUpdate, false);
  // The cooldown runs on below zero while idle, so the first rocket after a pause leaves at once.
  // Launch stands last in the condition below because evaluating it fires a rocket.
  _burstFireCooldown -= Time::Delta();
  if (mode == RocketPodMode::Burst && _isFiring && _burstFireCooldown <= 0 && Launch())
    _burstFireCooldown = BURST_FIRE_RATE;
  if (!freefallEstimatedHitPosition) return;
  freefallEstimatedHitPosition->SetPosition(
      CalculateRocketImpact(GroundHeight(), RocketFinalSpeed(), _gravityMultiplier).value_or(Vec3()));
}

bool RocketPod::Launch() {
  if (GetAmmoCount() <= 0) return false;
  ++_rocketsFired;
  ready = GetAmmoCount() > 0;
  const auto carrier = Unit();
  if (playSound) PlaySoundSet(fireSoundSet, Position(), carrier);

  const Vec2 tube = Random().InsideUnitCircle() * TUBE_SPREAD;
  const Quat attitude = Rotation() * Quat::Euler(0, 0, Random().Range(-ROLL_SPREAD, ROLL_SPREAD));
  const auto stage = Stage::Instance ? Ref(Stage::Instance->Node()) : Ref<SceneObject>();
  const auto rocket =
      Instantiate(rocketPrefab, Node().GetPose() * Vec3{tube.x, 0, tube.y}, attitude, stage)->GetComponent<DropBomb>();
  rocket->SetParentUnit(parent);
  if (rocket->moveForward) rocket->moveForward->speed = RocketFinalSpeed();
  if (carrier) {
    carrier->CountShots(1);
    rocket->team = carrier->team;
    rocket->rigidbody->SetVelocity(carrier->Velocity());
    if (CameraRig::Instance && carrier == Player::CurrentUnit())
      CameraRig::Instance->RegisterPlayerLaunchedBomb(rocket, false);
  }
  // Raised last, so that listeners find the team, speed and velocity already set.
  MunitionEvents::Get().bombSpawned(*rocket, rocketPrefab);
  return true;
}

float RocketPod::RocketFinalSpeed() const {
  const auto carrier = Unit();
  // Only motion along the parent's forward axis counts: 200 m/s straight ahead adds 100 m/s, and
  // pure sideways motion adds nothing.
  return _rocketOriginalSpeed + (carrier ? INHERITED_SPEED_SHARE * Dot(carrier->Velocity(), parent->Forward()) : 0);
}

float RocketPod::GroundHeight() const {
  // The first level available is taken: the target's height, then that of the player's ground
  // start, then absolute zero as a scene height.
  if (target) return target->Position().y;
  const auto start =
      StageEnvironment::Instance ? StageEnvironment::Instance->playerGroundStartPosition : Ref<SceneObject>();
  return start ? start->Position().y : FloatingOrigin::SceneY(0);
}

std::optional<Vec3> RocketPod::CalculateRocketImpact(float groundHeight, float rocketFinalSpeed,
                                                     float gravityMultiplier) const {
  return BallisticGroundPoint(Position(), Forward() * rocketFinalSpeed, groundHeight,
                              -Physics::Gravity().y * gravityMultiplier);
}

}  // namespace velkor
