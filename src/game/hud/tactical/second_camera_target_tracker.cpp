/*
 * Points a second camera at the locked target and shows its texture in a display slot. LateUpdate
 * chooses the target, switches the camera to match and then aims it, while Paint goes by the
 * camera's enabled state to show either the picture or a no-target label.
 */
#include "game/hud/tactical/second_camera_target_tracker.h"

#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<SecondCameraTargetTracker> registered;

constexpr float CLEAR_OF_OWN_UNIT = 15;  ///< metres that the lens stands toward the target
constexpr float MAST_HEIGHT = 3;         ///< metres above a vehicle's or a ship's seat

}  // namespace

void SecondCameraTargetTracker::Describe(Fields& fields) {
  Graphic::Describe(fields);
  VELKOR_FIELDS(fields, secondCamera, targetSize, minimumFOV, maximumFOV, keepWatchTimeAfterLockOff);
}

void SecondCameraTargetTracker::LateUpdate() {
  const auto own = Player::CurrentUnit();
  if (own) ChooseTarget(own->LockedTarget());
  secondCamera->SetEnabled(own && _lastTarget);
  if (own && _lastTarget) Watch(*own, *_lastTarget);
}

void SecondCameraTargetTracker::OnDisable() {
  Graphic::OnDisable();
  // LateUpdate does not run while this is disabled, so the camera would otherwise stay on and keep
  // drawing for a hidden picture.
  if (secondCamera) secondCamera->SetEnabled(false);
}

void SecondCameraTargetTracker::ChooseTarget(Ref<IUnit> locked) {
  _keepWatchTimer -= Time::Delta();
  if (locked && locked->IsAlive()) {
    _lastTarget = locked;
    // With no time left over, a living target is dropped as soon as its lock is lost.
    _keepWatchTimer = 0;
  } else if (_lastTarget && !_lastTarget->IsAlive() && _lastTarget != _lastKilled) {
    // Remembering the dead unit makes this branch run once for it. Otherwise the timer would be
    // refilled in every frame and the picture would never end.
    _lastKilled = _lastTarget;
    _keepWatchTimer = keepWatchTimeAfterLockOff;
  } else if (_keepWatchTimer <= 0) {
    _lastTarget = {};
  }
}

void SecondCameraTargetTracker::Watch(const IUnit& own, const IUnit& target) const {
  const Vec3 aim = target.AimPoint();
  const Vec3 mount = own.AimPoint() + Vec3::UP * (IsSurface(own.GetUnitType()) ? MAST_HEIGHT : 0);
  // The lens stops halfway to a near target, so that it cannot pass it: at 20 m it moves 10 m, not
  // 15.
  const Vec3 lens = MoveTowards(mount, aim, Min(CLEAR_OF_OWN_UNIT, Distance(mount, aim) / 2));
  secondCamera->Node().SetPose(lens, Quat::LookRotation(aim - lens, Vec3::UP));
  // The angle that targetSize fills at this distance: 40 m seen from 1000 m takes about 2.3
  // degrees.
  secondCamera->fieldOfView = Clamp(2 * Atan2Deg(targetSize, 2 * Distance(lens, aim)), minimumFOV, maximumFOV);
}

void SecondCameraTargetTracker::Paint(Painter& painter) {
  const Rect square = GetRect().LocalRect();
  const Vec2 middle = square.Center();
  PaintBackdrop(painter);
  if (!secondCamera->IsEnabled())
    return painter.Label(Localization::Get("Hud-NoTarget"), middle, HudPaint::Lettering(22), Theme::MUTED);

  painter.Picture(secondCamera->targetTexture, Insets{6, 6, 6, 6}.Shrink(square));
  for (const Vec2 way : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}})
    HudPaint::Line(painter, middle + way * 96, middle + way * 128, {HudPaint::INSTRUMENT, 2});
}

}  // namespace velkor
