#include "game/hud/sights/weapon_impact_indicator_manager.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/register.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/damage/tank_damage_model.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/common/hud_paint.h"
#include "game/hud/instruments/hud_ink.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/missiles/rocket_pod.h"

namespace velkor {
namespace {

const RegisterTypes<WeaponImpactIndicatorManager> registered;

constexpr float CROSSHAIR_RANGE = 2000;  // metres
constexpr float LARGEST_DISC = 3000;     // units; a larger one is off the screen

// Units from a mark's middle to the end of what is aimed with: the radius of its ring, or the reach of its cross.
constexpr float ROCKET_RING = 12;
constexpr float HOMING_RING = 40;
constexpr float CROSSHAIR_REACH = 26;
constexpr float BOMB_CROSS_REACH = 34;
constexpr float GUIDED_BOMB_CROSS_REACH = 18;

// The release corridor over a bomb's ring. Seen from kilometres off, a miss of a few metres is a pixel or two, and the
// blast's reach along the track, foreshortened, less: so the corridor is drawn to a scale of its own, the blast's reach
// either side of the track as wide as the ring, and the cue falls down it at a steady rate to meet the ring at the
// moment of release.
constexpr float BOMB_RING = 22;                       // units
constexpr float CORRIDOR_HALF = 22;                   // units for the blast's reach to either side
constexpr float CUE_FALL = 60;                        // units a second
constexpr float CUE_SECONDS = 4;                      // before the release, when the cue leaves the top
constexpr float CUE_FARTHEST = 3;                     // reaches aside, where the cue of a wider miss stops
constexpr float CUE_SIZE = 9;                         // units from the diamond's middle to a point
constexpr float AFTER_CUE_SIZE = 5;                   // units, the radius of the next target but one's ring
constexpr float LEAST_TRACK_SPEED = 10;               // m/s; slower than that, the track has no direction
constexpr float NEXT_TARGET_CONE = 0.25f;             // of the distance along the track, aside from it
constexpr float NEXT_TARGET_NEAR = 2 * CUE_FARTHEST;  // reaches aside, however near, so that a near miss stays shown

/// Where a run's cue stands over the ring.
Vec2 CueOf(Vec2 ring, const WeaponImpactIndicatorManager::BombRun& run) {
  const float across = Clamp(run.miss / run.blast, -CUE_FARTHEST, CUE_FARTHEST) * CORRIDOR_HALF;
  return ring + Vec2{across, BOMB_RING + Clamp(run.secondsToGo, 0, CUE_SECONDS) * CUE_FALL};
}

/// The corridor and the next target's diamond, with a small ring where the target after it will come in, so that the
/// pilot can turn toward it as soon as his bomb is away.
void PaintRun(const HudInk& ink, Vec2 ring, const WeaponImpactIndicatorManager::Mark& mark) {
  const auto& run = *mark.run;
  const float floor = BOMB_RING, top = BOMB_RING + CUE_SECONDS * CUE_FALL;
  for (const float side : {-CORRIDOR_HALF, CORRIDOR_HALF}) ink.Line(ring + Vec2{side, floor}, ring + Vec2{side, top});
  const Vec2 cue = CueOf(ring, run);
  ink.Outline({cue + Vec2{0, CUE_SIZE}, cue + Vec2{CUE_SIZE, 0}, cue + Vec2{0, -CUE_SIZE}, cue + Vec2{-CUE_SIZE, 0}},
              /*closed=*/true);
  if (mark.after) ink.Ring(CueOf(ring, *mark.after), AFTER_CUE_SIZE);
  if (run.InReachNow()) ink.Ring(ring, BOMB_RING + 6);
}

float ReachOf(WeaponImpactIndicatorManager::Kind kind) {
  using enum WeaponImpactIndicatorManager::Kind;
  switch (kind) {
    case Rocket: return ROCKET_RING;
    case Homing: return HOMING_RING;
    case Crosshair: return CROSSHAIR_REACH;
    case Bomb: return BOMB_CROSS_REACH;
    case GuidedBomb: return GUIDED_BOMB_CROSS_REACH;
  }
  return 0;
}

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

std::vector<Rect> WeaponImpactIndicatorManager::AimingAreas() {
  std::vector<Rect> areas;
  if (!IsActiveAndEnabled()) return areas;
  UiRect& own = UiRect::Of(Node());
  for (const Mark& mark : CollectMarks()) {
    const auto at = HudPaint::Project(Node(), mark.position);
    if (!at) continue;
    const Vec2 reach{ReachOf(mark.kind), ReachOf(mark.kind)};
    const Vec2 corner = own.LocalToScreen(*at - reach), opposite = own.LocalToScreen(*at + reach);
    areas.push_back(Rect::FromCorners(Min(corner, opposite), Max(corner, opposite)));
  }
  return areas;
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
  if (!holder.dropBombPrefab || !holder.dropBombPrefab->IsGuided()) {
    PlanRun(_marks.emplace_back(Mark{.kind = Kind::Bomb, .position = impact}), holder, unit);
    return;
  }
  const Ref<IUnit> target = holder.HasLockedTarget() ? unit.LockedTarget() : nullptr;
  const bool inReach = target && Distance(target->Position().XZ(), impact.XZ()) <= holder.currentAllowedRange;
  _marks.push_back({Kind::GuidedBomb, impact, holder.currentAllowedRange, inReach});
}

void WeaponImpactIndicatorManager::PlanRun(Mark& mark, const BombHolder& holder, const IUnit& unit) {
  const Ref<Explosive> explosive = holder.dropBombPrefab ? holder.dropBombPrefab->GetComponent<Explosive>() : nullptr;
  const auto blast = explosive ? explosive->damageTrigger.As<SphereCollider>() : nullptr;
  const Vec3 track = unit.Velocity().Horizontal();
  const float speed = track.Length();
  if (!blast || blast->Radius() <= 0 || speed < LEAST_TRACK_SPEED) return;
  const Vec3 ahead = track / speed, right{ahead.z, 0, -ahead.x};
  // Each target is measured from where a bomb let go now would come down at its own height, which the mark, drawn at
  // one height for all, only stands for.
  const auto runOn = [&](const IUnit& target) -> std::optional<BombRun> {
    const float reach = BlastReachOn(target, *explosive, blast->Radius());
    const auto impact = holder.ReleaseImpact(target.Position().y);
    if (reach <= 0 || !impact) return {};
    const Vec3 off = (target.Position() - *impact).Horizontal();
    return BombRun{
        .miss = Dot(off, right), .secondsToGo = Dot(off, ahead) / speed, .blast = reach, .groundSpeed = speed};
  };
  const auto isAhead = [&](const BombRun& run) { return run.secondsToGo * speed >= -run.blast; };
  // A target that a bomb already falling will hurt is served: the run passes on to the next, so that the ring shows
  // once for each target and does not come back with the next bomb, while the impact is still on the first.
  const auto served = [&](const IUnit& target, const BombRun& run) {
    return std::ranges::any_of(DropBomb::Active(), [&](Ref<DropBomb> bomb) {
      if (!FallsFreeFrom(bomb, holder)) return false;
      // From the latest physics step, which the drawn bomb trails: just let go, it is drawn where it has yet to be.
      const Vec3 place = target.Position(), from = bomb->rigidbody->BodyPosition();
      const auto impact = BallisticGroundPoint(from, bomb->rigidbody->Velocity(), place.y, -Physics::Gravity().y);
      return impact && (*impact - place).Horizontal().LengthSquared() <= Square(run.blast);
    });
  };
  // The locked target while the impact has yet to pass it; then, without waiting for the lock to move on, the
  // enemies on the surface that the impact comes to, in a cone about the track, in the order it comes to them.
  const Ref<IUnit> locked = holder.HasLockedTarget() ? unit.LockedTarget() : nullptr;
  if (const auto run = locked ? runOn(*locked) : std::nullopt; run && isAhead(*run) && !served(*locked, *run))
    mark.run = run;
  if (!Stage::Instance) return;
  std::vector<BombRun> coming;
  for (const auto other : Stage::Instance->AllUnits()) {
    if (!other || other == locked || !other->IsAlive() || other->team == unit.team) continue;
    if (!IsSurface(other->GetUnitType())) continue;
    const auto run = runOn(*other);
    if (!run) continue;
    const float aside = run->blast * NEXT_TARGET_NEAR + Max(run->secondsToGo, 0) * speed * NEXT_TARGET_CONE;
    if (isAhead(*run) && std::abs(run->miss) <= aside && !served(*other, *run)) coming.push_back(*run);
  }
  std::ranges::sort(coming, {}, &BombRun::secondsToGo);
  for (const BombRun& run : coming) {
    if (!mark.run) {
      mark.run = run;
    } else if (run.secondsToGo > mark.run->secondsToGo) {
      mark.after = run;
      return;
    }
  }
}

float WeaponImpactIndicatorManager::BlastReachOn(const IUnit& target, const Explosive& explosive, float radius) {
  // Armour with a layout resolves the burst itself, plate by plate; what the trigger reaches is all that can be said
  // of it here. Anything else takes the charge's damage as it stands, wherever the trigger reaches it.
  const auto armor = target.GetComponent<TankDamageModel>();
  if (armor && armor->HasLayout()) return radius;
  return explosive.damage > 0 ? radius : 0;
}

bool WeaponImpactIndicatorManager::FallsFreeFrom(Ref<DropBomb> bomb, const BombHolder& holder) {
  if (!bomb || !bomb->rigidbody || bomb->isExploded || !bomb->IsAlive()) return false;
  return bomb->ParentUnit() == holder.parent && !bomb->IsGuided() && !bomb->moveForward && !bomb->rocketMotor;
}

void WeaponImpactIndicatorManager::Paint(Painter& painter) {
  const HudInk ink(painter, *this);
  for (const Mark& mark : CollectMarks()) {
    const auto at = ink.Project(mark.position);
    if (!at) continue;
    switch (mark.kind) {
      case Kind::Rocket: ink.Ring(*at, ROCKET_RING); break;
      case Kind::Homing: ink.Ring(*at, HOMING_RING); break;
      case Kind::Crosshair: ink.Cross(*at, 6, CROSSHAIR_REACH); break;
      case Kind::Bomb:
        ink.Ring(*at, BOMB_RING);
        ink.Cross(*at, 12, BOMB_CROSS_REACH, ShownUnit()->Rotation().EulerAngles().z);
        if (mark.run) PaintRun(ink, *at, mark);
        break;
      case Kind::GuidedBomb:
        ink.Cross(*at, 4, GUIDED_BOMB_CROSS_REACH, 45);
        PaintReach(ink, *at, mark);
        break;
    }
  }
}

}  // namespace velkor
