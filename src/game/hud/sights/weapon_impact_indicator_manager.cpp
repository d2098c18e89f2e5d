#include "game/hud/sights/weapon_impact_indicator_manager.h"

#include "engine/render/camera.h"
#include "engine/scene/register.h"
#include "game/core/runtime/seat_system.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/instruments/hud_ink.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/missiles/rocket_pod.h"

namespace velkor {
namespace {

const RegisterTypes<WeaponImpactIndicatorManager> registered;

constexpr float CROSSHAIR_RANGE = 2000;  // metres
constexpr float LARGEST_DISC = 3000;     // units; a larger one is off the screen

Ref<IUnit> ShownUnit() { return CameraManager::Instance ? CameraManager::Instance->selectedUnit : nullptr; }

Ref<ArgumentedWeaponSystem> PlayerWeaponsOf(Ref<IUnit> unit) {
  const Ref<VehicleSeat> seat = unit && unit->seatSystem ? unit->seatSystem->GetPlayerSeat() : nullptr;
  return seat ? seat->argumentedWeaponSystem : nullptr;
}

void PaintReach(const HudInk& ink, Vec2 at, const WeaponImpactIndicatorManager::Mark& mark) {
  const auto rim = ink.Project(mark.position + Camera::Main()->Right() * mark.reach);
  if (rim && Distance(*rim, at) < LARGEST_DISC) ink.Ring(at, Distance(*rim, at), /*dashed=*/!mark.targetInReach);
}

}  // namespace

void WeaponImpactIndicatorManager::Describe(Fields& fields) {
  Graphic::Describe(fields);
  VELKOR_FIELDS(fields, rocketImpactIndicators);
}

void WeaponImpactIndicatorManager::Awake() { Instance = this; }

auto WeaponImpactIndicatorManager::CollectMarks() -> const std::vector<Mark>& {
  _marks.clear();
  const auto weapons = PlayerWeaponsOf(ShownUnit());
  if (!weapons) return _marks;
  for (const auto weapon : weapons->CurrentWeaponSet()) {
    const auto pod = weapon.As<RocketPod>();
    if (pod && pod->freefallEstimatedHitPosition && pod->GetAmmoCount() > 0 &&
        std::ssize(_marks) < rocketImpactIndicators) {
      _marks.push_back({Kind::Rocket, pod->freefallEstimatedHitPosition->Position()});
    }
  }
  const auto current = weapons->CurrentWeapon();
  if (!current || current->GetAmmoCount() <= 0) return _marks;
  if (const auto holder = current.As<GuidedMissileHolder>()) MarkMissile(*holder);
  if (const auto holder = current.As<BombHolder>()) MarkBomb(*holder, *ShownUnit());
  return _marks;
}

void WeaponImpactIndicatorManager::MarkMissile(const GuidedMissileHolder& holder) {
  const Ref<MissileORVA> missile = holder.missileLauncher ? holder.missileLauncher->currentMissile : nullptr;
  if (!missile || missile->mode == MissileMode::Laser) return;
  if (missile->mode != MissileMode::Homing) {
    _marks.push_back({Kind::Crosshair, holder.Position() + holder.Forward() * CROSSHAIR_RANGE});
  } else if (missile->actualTarget && missile->target) {
    _marks.push_back({Kind::Homing, missile->target->Position()});
  }
}

void WeaponImpactIndicatorManager::MarkBomb(const BombHolder& holder, const IUnit& unit) {
  if (!holder.freefallEstimatedHitPosition) return;
  const Vec3 impact = holder.freefallEstimatedHitPosition->Position();
  if (!holder.dropBombPrefab || !holder.dropBombPrefab->IsGuided()) return _marks.push_back({Kind::Bomb, impact});
  const Ref<IUnit> target = holder.HasLockedTarget() ? unit.LockedTarget() : nullptr;
  const bool inReach = target && Distance(target->Position().XZ(), impact.XZ()) <= holder.currentAllowedRange;
  _marks.push_back({Kind::GuidedBomb, impact, holder.currentAllowedRange, inReach});
}

void WeaponImpactIndicatorManager::Paint(Painter& painter) {
  const HudInk ink(painter, *this);
  for (const Mark& mark : CollectMarks()) {
    const auto at = ink.Project(mark.position);
    if (!at) continue;
    switch (mark.kind) {
      case Kind::Rocket: ink.Ring(*at, 12); break;
      case Kind::Homing: ink.Ring(*at, 40); break;
      case Kind::Crosshair: ink.Cross(*at, 6, 26); break;
      case Kind::Bomb:
        ink.Ring(*at, 22);
        ink.Cross(*at, 12, 34, ShownUnit()->Rotation().EulerAngles().z);
        break;
      case Kind::GuidedBomb:
        ink.Cross(*at, 4, 18, 45);
        PaintReach(ink, *at, mark);
        break;
    }
  }
}

}  // namespace velkor
