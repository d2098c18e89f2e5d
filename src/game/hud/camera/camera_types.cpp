/*
 * Decides which views a seat offers, how each is set up and where a camera's aim points.
 * `CameraTypesOf` takes the candidates for the kind of unit and seat, then strikes out those that
 * the game state or the seat's equipment rules out. `ViewOf` looks a type up in a constant table,
 * with a separate entry for a sight that looks along a tank's main gun. `AimDirection` and
 * `AimAlong` convert between world directions and the angles of a `PovAim`, and are each other's
 * inverse. Nothing here keeps state between calls; the answers follow the seat, the unit and the
 * game state at the time.
 */
#include "game/hud/camera/camera_types.h"

#include "engine/base/enum_names.h"
#include "engine/camera/pov_aim.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/velkor.h"
#include "game/hud/camera/seat_sight.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/rotor/drone_flight_assist.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

using enum GameCameraType;
using Cameras = CameraManager;
using Mount = CameraMount;
using Lag = CameraLag;

// An offset from the seat or the bomb grows with its unit's `cameraDistanceMultiplier`, and one from the turret ring
// starts at the muzzle's height.
// clang-format off
constexpr CameraView VIEWS[] = {
    {NOTHING},
    {CIWS_FPS,                      "FPS",                 &Cameras::turretCamera,    Mount::Muzzle,      {},                     Lag::Rigid},
    {CIWS_TPS_LEFT_FAR,             "Side Far",            &Cameras::turretCamera,    Mount::TurretRing,  Vec3{-5, 1.5f, -8},     Lag::Turret},
    {CIWS_TPS_LEFT_CLOSE,           "Side Close",          &Cameras::turretCamera,    Mount::TurretRing,  Vec3{-1.5f, 0, -2.5f},  Lag::Turret},
    {CIWS_TPS_CENTER_CLOSE,         "Center",              &Cameras::turretCamera,    Mount::TurretRing,  Vec3{-1.7f, 1, -6},     Lag::Turret},
    {CIWS_ATTATCHED_BUT_STABILIZED, "Stabilized",          &Cameras::turretCamera,    Mount::TurretSight, Vec3{},                 Lag::Rigid},
    {CIWS_ATTATCHED,                "Mount",               &Cameras::attachedCamera,  Mount::TurretSight, Vec3{}},
    {CIWS_TPS_LEFT_FAR_COMPOSER,    "Composer",            &Cameras::composerCamera,  Mount::Seat,        Vec3{-5, 3, -8},        Lag::Turret},
    {UNIT_ATTATCHED1,               "Attached",            &Cameras::attachedCamera,  Mount::ActionCam,   Vec3{}},
    {UNIT_FPS_POV,                  "Cockpit",             &Cameras::attachedCamera,  Mount::PovCam,      Vec3{0, 0, -0.2f}},
    {TPS_Aircraft,                  "TPS",                 &Cameras::chaseCamera,     Mount::Seat,        Vec3{0, 5.2f, -20}},
    {TPS_AutoYaw,                   "TPS Auto",            &Cameras::autoYawCamera,   Mount::Seat,        Vec3{0, 5.2f, -20}},
    {FREE_ORBIT_BIG,                "Free Orbit",          &Cameras::orbitCamera,     Mount::Seat,        Vec3{0, 3, -25}},
    {FREE_ORBIT_SMALL,              "Free Orbit Close",    &Cameras::orbitCamera,     Mount::Seat,        Vec3{0, 0.65f, -3}},
    {FREE_ORBIT_SHOP,               "Free Orbit Shop",     &Cameras::shopCamera},
    {FREE_ORBIT_CHARACTER,          "Shoulder",            &Cameras::characterCamera},
    {FREE_ORBIT_CURSOR,             "Free Orbit (Cursor)", &Cameras::orbitCamera,     Mount::Seat,        Vec3{0, 4, -25}},
    {WATCH_TOP,                     "Top Down",            &Cameras::topCamera},
    {WATCH_TARGET_FOLLOW,           "Follow",              &Cameras::chaseCamera},
    {WATCH_TARGET_FOLLOW_FREELOOK,  "Follow FreeLook",     &Cameras::orbitCamera,     Mount::Seat,        Vec3{0, 1, -15}},
    {WATCH_TARGET_ACTIONCAM,        "Action"},
    {WATCH_TARGET_FIXED_SPECTATOR,  "Fixed Spectator"},
    {AC130_OPERATOR,                "AC-130 Gunner",       &Cameras::operatorCamera,  Mount::PovCam},
    {FLY_MAN,                       "Fly Man",             &Cameras::flyManCamera,    Mount::Observer},
    {FREE_TOUCH,                    "Free Touch",          &Cameras::freeTouchCamera, Mount::None},
    {BOMB_CAM,                      "Bomb Cam",            &Cameras::orbitCamera,     Mount::Bomb,        Vec3{0, 0.5f, -3},      Lag::Rigid},
    {FLYBY_CAM,                     "Flyby",               &Cameras::flybyCamera,     Mount::None},
    {GUNNER_SIGHT,                  "Sight",               &Cameras::attachedCamera,  Mount::SeatSight,   Vec3{}},
};
// clang-format on
constexpr CameraView TANK_SIGHT{GUNNER_SIGHT, "Sight", &Cameras::turretCamera, Mount::SeatSight, Vec3{}, Lag::Rigid};

// `ViewOf` indexes the table by the enumerator's value, so a new type needs a row at its own
// position. This check relies on `GUNNER_SIGHT` being the last enumerator; one added after it must
// take its place here.
static_assert(std::size(VIEWS) == static_cast<int>(GUNNER_SIGHT) + 1);
// Catches rows that were swapped or inserted in the wrong place, which the size check alone would
// let through.
static_assert(std::ranges::all_of(VIEWS,
                                  [](const CameraView& view) { return &view == VIEWS + static_cast<int>(view.type); }));

// Needs an `AircraftKel` under one of the two arcade controllers; other units are refused the
// cursor orbit.
bool CanSteerByCursor(const IUnit& unit) {
  const auto aircraft = unit.GetComponent<AircraftKel>();
  return aircraft && (aircraft->ControllerType() == AircraftControllerType::Arcade ||
                      aircraft->ControllerType() == AircraftControllerType::ArcadeCursor);
}

/// All that its like can offer.
std::vector<GameCameraType> CandidatesOf(const IUnit& unit, InputSeatType seat) {
  const bool gunner = seat == InputSeatType::Gunner;
  // Ground and naval units share their lists. A gunner gets the turret views, while other seats
  // get the views of the vehicle. The order within each list is the order of cycling.
  if (unit.GetUnitType() == UnitType::Ground || unit.GetUnitType() == UnitType::Navy) {
    if (!gunner) return {TPS_AutoYaw, GUNNER_SIGHT, CIWS_ATTATCHED, UNIT_FPS_POV, UNIT_ATTATCHED1};
    return {CIWS_TPS_LEFT_FAR, CIWS_TPS_LEFT_CLOSE,          CIWS_TPS_CENTER_CLOSE, CIWS_TPS_LEFT_FAR_COMPOSER,
            CIWS_FPS,          CIWS_ATTATCHED_BUT_STABILIZED};
  }
  // Must come before the switch, which does not look at the seat: a gunner aboard would otherwise
  // be given the list for the unit's type.
  if (gunner && unit.GetAC130()) return {AC130_OPERATOR};

  switch (unit.GetUnitType()) {
    case UnitType::Air: return {TPS_Aircraft, UNIT_FPS_POV, UNIT_ATTATCHED1, FREE_ORBIT_BIG, FREE_ORBIT_CURSOR};
    case UnitType::Character: return {FREE_ORBIT_CHARACTER};
    case UnitType::FPVDrone: return {TPS_AutoYaw, UNIT_FPS_POV, TPS_Aircraft, UNIT_ATTATCHED1, FREE_ORBIT_SMALL};
    case UnitType::Heli:
      // A drone flown as a helicopter has just the cockpit view, so it has to be told apart before
      // the general helicopter list.
      if (IsDrone(unit)) return {UNIT_FPS_POV};
      return {TPS_AutoYaw, GUNNER_SIGHT, UNIT_FPS_POV, TPS_Aircraft, UNIT_ATTATCHED1, FREE_ORBIT_BIG};
    case UnitType::MissileProjectile: return {UNIT_ATTATCHED1, UNIT_FPS_POV};
    default: return {};
  }
}

// The seat must not be null here; `CameraTypesOf` has checked it before asking.
bool IsOffered(GameCameraType type, Ref<VehicleSeat> seat, const IUnit& unit) {
  const bool inMatch = Velkor::CurrentState() == GameState::Stage;
  switch (type) {
    // Either source is enough: a usable tank main gun, or a `SeatSight` on the seat. With the gun,
    // `ViewOf` mounts the sight rigidly on the turret camera; with a `SeatSight` alone it uses the
    // attached camera.
    case GUNNER_SIGHT: return CameraManager::TankSightGun(seat) || seat->GetComponent<SeatSight>();
    case CIWS_TPS_LEFT_FAR_COMPOSER: return inMatch;
    case FREE_ORBIT_CURSOR: return inMatch && CanSteerByCursor(unit);
    default: return true;
  }
}

}  // namespace

// The returned reference points at a constant that lasts for the whole program, so callers may
// keep it. Without a seat the table's own row is meant.
const CameraView& ViewOf(GameCameraType type, Ref<VehicleSeat> seat) {
  return type == GUNNER_SIGHT && CameraManager::TankSightGun(seat) ? TANK_SIGHT : VIEWS[static_cast<int>(type)];
}

std::string_view DisplayName(GameCameraType type) {
  // No seat is needed, because both setups of the gunner's sight carry the same name. A row with
  // an empty name, such as `NOTHING`, falls back to the enumerator's.
  const std::string_view name = ViewOf(type).name;
  return name.empty() ? EnumName(type) : name;
}

// Also decides which views get the reduced shake in `CameraShakeManager::ApplyImpulse`.
// `GUNNER_SIGHT` is left out, so it is shaken in full.
bool IsAttachedCamera(GameCameraType type) {
  return type == CIWS_FPS || type == CIWS_ATTATCHED_BUT_STABILIZED || type == CIWS_ATTATCHED ||
         type == UNIT_ATTATCHED1 || type == UNIT_FPS_POV || type == AC130_OPERATOR;
}

bool SeesFromOnBoard(GameCameraType type) { return IsAttachedCamera(type) || type == GUNNER_SIGHT; }

std::vector<GameCameraType> CameraTypesOf(Ref<VehicleSeat> seat) {
  const auto unit = seat ? seat->Unit() : nullptr;
  if (!unit) return {};
  std::vector<GameCameraType> types = CandidatesOf(*unit, seat->SeatType());
  // Erasing keeps the order of the remaining types, and with it the order of cycling.
  std::erase_if(types, [&](GameCameraType type) { return !IsOffered(type, seat, *unit); });
  // Added after the filter, so it comes last in the cycle and appears even for a unit with no
  // candidates.
  if (Velkor::CurrentState() == GameState::MissionEditor) types.push_back(FREE_TOUCH);
  return types;
}

// The span only refers to the weapon system's turrets and does not own them, so use it at once
// rather than storing it. A missing seat or weapon system gives an empty one.
std::span<const Ref<Turret>> ReadyTurrets(Ref<VehicleSeat> seat) {
  if (!seat || !seat->argumentedWeaponSystem) return {};
  return seat->argumentedWeaponSystem->alwaysReadyTurrets;
}

Ref<Turret> FirstReadyTurret(Ref<VehicleSeat> seat) {
  const auto turrets = ReadyTurrets(seat);
  return turrets.empty() ? nullptr : turrets.front();
}

bool IsDrone(const IUnit& unit) { return static_cast<bool>(unit.GetComponent<DroneFlightAssist>()); }

Vec2 LookAngles(Vec3 direction) {
  // Downward counts as positive pitch: (0, -1, 1) gives 45 and heading 0, while (1, 0, 0) gives
  // pitch 0 and heading 90. The horizontal length is never negative, so the pitch stays within
  // -90..90.
  return {Atan2Deg(-direction.y, direction.XZ().Length()), Atan2Deg(direction.x, direction.z)};
}

std::optional<Vec3> AimDirection(Ref<VirtualCamera> camera) {
  const auto aim = camera ? camera->GetComponent<PovAim>() : nullptr;
  if (!aim) return {};
  // The angles count from the axes the aim uses, so those axes are applied last to reach the
  // world. Roll is zero, as it would not change the forward direction.
  return (aim->Axes(*camera) * Quat::Euler(aim->vertical.value, aim->horizontal.value, 0)).Forward();
}

void AimAlong(Ref<VirtualCamera> camera, Vec3 direction) {
  const auto aim = camera ? camera->GetComponent<PovAim>() : nullptr;
  if (!aim) return;
  // Takes the world direction back into the aim's own axes first; skipping this would turn the
  // camera wrongly whenever those axes are tilted or turned.
  const Vec2 angles = LookAngles(aim->Axes(*camera).Inverse() * direction);
  aim->vertical.value = angles.x;
  aim->horizontal.value = angles.y;
}

}  // namespace velkor
