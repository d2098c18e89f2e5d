#include "game/hud/stage/crosshair.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"
#include "game/ai/ac130.h"
#include "game/ai/ground/ballistic_lead.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/common/hud_paint.h"
#include "game/hud/markers/general_hud.h"
#include "game/hud/sights/sight_reticles.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/airplane.h"
#include "game/units/infantry/character_kel.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<Crosshair> registered;

constexpr float LEAD_RADIUS = 11;  // units: a little inside the crosshair's arms, which close round it when on it

Ref<Turret> FirstGunOf(const VehicleSeat& seat) {
  const auto weapons = seat.argumentedWeaponSystem;
  return weapons && !weapons->alwaysReadyTurrets.empty() ? weapons->alwaysReadyTurrets.front() : nullptr;
}

Ref<Turret> SightGunOf(Ref<VehicleSeat> seat) {
  const auto cameras = CameraManager::Instance;
  const bool inSight =
      cameras && cameras->currentGameCameraType == GameCameraType::GUNNER_SIGHT && cameras->selectedSeat == seat;
  return inSight ? CameraManager::TankSightGun(seat) : nullptr;
}

bool ShowsGroundImpact(const VehicleSeat& seat) {
  return seat.generalHUD && seat.generalHUD->GetComponent<GeneralHUD>()->IsGroundImpactIndicatorVisible();
}

Ref<AC130> GunshipAt(const VehicleSeat& seat) {
  const auto unit = seat.Unit();
  return unit && seat.SeatType() == InputSeatType::Gunner ? unit->GetAC130() : nullptr;
}

Ref<IUnit> TrackedTarget() {
  const auto player = Player::Instance;
  return player && player->IsTracking() ? player->TrackingTarget() : nullptr;
}

Ref<IUnit> AirborneLockOf(const IUnit& unit) {
  const auto target = unit.LockedTarget();
  return target && IsAirborne(target->GetUnitType()) ? target : nullptr;
}

/// How far out along the gun the crosshair stands: at the locked target, or 2000 m without one, unless the gun is laid
/// on something nearer, where its rounds cross the line of sight. Behind a vehicle the eye stands some 15 m from the
/// gun, so a gun that converges on a drone 66 m out points well aside of it 2000 m out.
float RangeOfInterest(Vec3 origin, const VehicleSeat& seat, bool laid) {
  const auto target = seat.Unit()->LockedTarget();
  const float range = target ? Distance(origin, target->Position()) : Crosshair::AIM_DISTANCE;
  const auto weapons = seat.argumentedWeaponSystem;
  return laid && weapons ? Min(range, Distance(origin, weapons->aimingAt)) : range;
}

bool SteersByCursor(Ref<AircraftKel> aircraft) {
  return aircraft && aircraft->IsAlive() && aircraft->FliesArcade() && aircraft->airplane->cursorSteering;
}

}  // namespace

void Crosshair::Awake() { Listen(World::On(Phase::Effects), &Crosshair::FollowPlacedView); }

/// The update reads the guns as the last frame laid them, and through the last frame's view: at a few frames a second
/// the picture would show the crosshair where the previous frame's rounds went.
void Crosshair::FollowPlacedView() {
  if (_followedFrame == Time::FrameCount()) Follow(_seat);
}

void Crosshair::Follow(Ref<VehicleSeat> seat) {
  // Followed again in the same frame, it eases from where it was as the frame began, as far as once a frame.
  if (std::exchange(_followedFrame, Time::FrameCount()) != Time::FrameCount()) {
    _placeAsFrameBegan = _place;
    _lockAsFrameBegan = _hadLock;
  }
  _seat = seat;
  const auto unit = seat ? seat->Unit() : nullptr;
  _shown = _showsWish = false;
  _sightGun = unit ? SightGunOf(seat) : nullptr;
  if (!unit) return;

  const auto gun = _sightGun ? _sightGun : FirstGunOf(*seat);
  const auto aircraft = unit.As<AircraftKel>();
  const SceneObject& origin = gun ? gun->Muzzle() : aircraft && unit->graphics ? *unit->graphics : unit->Node();
  _aimPoint = origin.Position() + origin.Forward() * RangeOfInterest(origin.Position(), *seat, static_cast<bool>(gun));

  const auto soldier = unit.As<CharacterKel>();
  if (soldier) _aimPoint = soldier->AimWorldPoint();
  const auto wanted = HudPaint::Project(Node(), _aimPoint);
  _hadLock = static_cast<bool>(unit->LockedTarget());
  const bool lockChanged = _lockAsFrameBegan != _hadLock;
  _place = wanted && _placeAsFrameBegan && !lockChanged
               ? Lerp(*_placeAsFrameBegan, *wanted, Time::Delta() * FOLLOW_RATE)
               : wanted;

  const bool replaced = _sightGun || ScopeReticleOverlay::AnyVisible() || ShowsGroundImpact(*seat);
  _shown =
      (gun || unit->GetUnitType() == UnitType::MissileProjectile) && !replaced && (!soldier || soldier->IsAiming());
  const bool trailing = !_place || _place->Length() > TRAILING;
  _showsWish = (trailing && gun && unit->GetUnitType() == UnitType::Ground) || SteersByCursor(aircraft);
  if (const auto gunship = GunshipAt(*seat)) {
    FollowLead(gunship->currentTurret, TrackedTarget());
  } else {
    FollowLead(aircraft || soldier ? Ref<Turret>{} : gun, AirborneLockOf(*unit));
  }
}

/// A gun laid on the mark hits only where the target was: the lead mark stands where it will be once the rounds get
/// there, drop included. A vehicle's gun shows it for a locked missile or aircraft; an aircraft's gun has a sight of
/// its own, but a gunship's, whose rounds fly for seconds, shows it for whatever the sight tracks, as its fire control
/// would lead it.
void Crosshair::FollowLead(Ref<Turret> gun, Ref<IUnit> target) {
  _leadPlace.reset();
  if (!gun || !gun->ammoConfig || !target || !target->IsAlive()) return;
  const Vec3 muzzle = gun->Muzzle().Position();
  const Vec3 offset = target->AimPoint() - muzzle;
  if (offset.Length() > LEAD_RANGE) return;
  // A round keeps none of the carrier's sideways motion: the carrier's speed only adds to its own along the barrel.
  const LeadTarget moving{offset, target->Velocity(), {}, INF};
  // Where no round can meet it, a mark would only stand where it is: better none.
  const auto lead = FindBallisticLead(moving, Vec3::DOWN * gun->RoundGravity(), gun->LaunchSpeed());
  if (lead) _leadPlace = HudPaint::Project(Node(), muzzle + *lead);
}

void Crosshair::Paint(Painter& painter) {
  if (_showsWish) HudPaint::Ring(painter, {}, 14, {color.WithAlpha(0.8f), 2});
  if (const auto lead = LeadPlace()) {
    HudPaint::Ring(painter, *lead, LEAD_RADIUS, {color, 2});
    painter.Disc(*lead, 2, color);
  }
  const auto at = Place();
  if (!at) return;
  for (const Vec2 way : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}})
    HudPaint::Line(painter, *at + way * ARM_START, *at + way * ARM_END, {color, ARM_WIDTH});
  painter.Disc(*at, 3, HudPaint::EDGE);
  painter.Disc(*at, 1.8f, color);
}

}  // namespace velkor
