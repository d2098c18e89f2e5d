// What is seen of a gun: its barrels, its flame, and the mark where its rounds would land.

#include "engine/render/graphics.h"
#include "engine/scene/clock.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage_environment.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/munition_events.h"

namespace velkor {
namespace {

constexpr float BARREL_ROTATION_SPEED = 2000;     // degrees a second
constexpr float BARREL_ACCELERATION_FACTOR = 10;  // a second
constexpr float BARREL_STILL_SPEED = 0.01f;
constexpr float FLAME_FLASH_SECONDS = 0.2f;

/// How the camera looks at that unit; `NOTHING` if it follows another.
GameCameraType ViewOf(Ref<IUnit> unit) {
  const auto cameras = CameraRig::Instance;
  // A null unit also gives `NOTHING`, so a gun without a unit needs no check by the callers.
  return cameras && unit && cameras->selectedUnit == unit ? cameras->currentGameCameraType : GameCameraType::NOTHING;
}

float ReferenceGroundHeight() {
  const auto environment = StageEnvironment::Instance;
  if (environment && environment->playerGroundStartPosition)
    return environment->playerGroundStartPosition->Position().y;
  return FloatingOrigin::SceneY(0);
}

}  // namespace

void Turret::SpinBarrel() {
  if (!rotatingBarrel) return;
  // Closes a share of the gap each frame, fast at first and then ever slower: from rest, with
  // frames of 0.02 seconds, the share is a fifth and the speed goes 0, 400, 720. Spinning down
  // works the same way toward 0.
  _barrelSpeed = Lerp(_barrelSpeed, _firing ? BARREL_ROTATION_SPEED : 0, BARREL_ACCELERATION_FACTOR * Time::Delta());
  // Easing toward 0 only creeps up on it, so below this speed the barrel counts as still and is
  // not turned.
  if (_barrelSpeed > BARREL_STILL_SPEED) rotatingBarrel->RotateLocal(Quat::Euler(0, 0, _barrelSpeed * Time::Delta()));
}

void Turret::UpdateFlameLoop() {
  if (!isFireFlameLoop || !fireFlame) return;
  fireFlame->SetActive(_firing && Graphics::Quality().level > 0 && !IsFlameInTheWay());
}

void Turret::FireFlameOneShot() {
  if (fireFlame && !IsFlameInTheWay()) StartDetachedTask(FlashFlame());
}

// Needs a flame to be set, which FireFlameOneShot checks before it starts this. The reference is
// tested again after the wait, as it may have become empty meanwhile.
Task<> Turret::FlashFlame() {
  fireFlame->SetActive(true);
  co_await Seconds(FLAME_FLASH_SECONDS);
  if (fireFlame) fireFlame->SetActive(false);
}

// The first-person view always hides the flame, the stabilized one only if the gun asks for it. A
// camera that follows another unit never does.
bool Turret::IsFlameInTheWay() const {
  const GameCameraType view = ViewOf(Unit());
  return view == GameCameraType::CIWS_FPS ||
         (view == GameCameraType::CIWS_ATTATCHED_BUT_STABILIZED && hideFlameOnActionCamera);
}

// Launch calls this for each round, so several rounds in one frame spawn as many effects, all at
// the muzzle, even where offset fire starts the rounds behind it.
void Turret::SpawnShootEffect() const {
  if (!shootEffect || ViewOf(Unit()) == GameCameraType::CIWS_FPS) return;
  MyPoolManager::Spawn(shootEffect, Muzzle().Position(), Muzzle().Rotation());
}

std::optional<Vec3> Turret::CalculateProjectileImpact(float groundHeight, float projectileSpeed,
                                                      float gravityMultiplier) const {
  return BallisticGroundPoint(Muzzle().Position(), Muzzle().Forward() * projectileSpeed, groundHeight,
                              ROUND_GRAVITY * gravityMultiplier);
}

void Turret::UpdateGroundImpactIndicator() {
  // A null unit stands for every reason to show no mark, including a gun without ammo, whose
  // LaunchSpeed could not be read below.
  const auto unit = useGroundImpactIndicator && !noGravity && ammoConfig ? Unit() : nullptr;
  const bool wanted = unit && unit->IsPlayerUnit();
  ShowGroundImpact(wanted ? CalculateProjectileImpact(ReferenceGroundHeight(), LaunchSpeed()) : std::nullopt);
}

void Turret::ShowGroundImpact(std::optional<Vec3> point) {
  // Points are passed on every time, but their absence only once, to clear the mark: a point, none
  // and none again send the point, then one clearing, then nothing. The exchange has to come first
  // in the condition, so that the flag is updated on each call.
  if (!std::exchange(_showsGroundImpact, point.has_value()) && !point) return;
  if (parent && parent->parent) MunitionEvents::Get().groundImpactPredicted(*parent->parent, point);
}

}  // namespace velkor
