/*
 * Binds the names of touch buttons to what they do: a press or hold action, and tests for whether
 * the button is shown and lit. `Find` looks a name up in one constant table, and the entry's
 * functions then work on the player's current unit, seat and input handler. The helpers before the
 * table answer the questions that several entries share, and the templates build pairs of buttons
 * that differ only in direction.
 */
#include "game/hud/touch/touch_commands.h"

#include "game/core/runtime/seat_system.h"
#include "game/core/settings/game_settings.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/camera_types.h"
#include "game/input/character_input_handler.h"
#include "game/input/input_handler.h"
#include "game/input/player_commands.h"
#include "game/input/player_input_manager.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/infantry/character_kel.h"
#include "game/units/infantry/soldier_weapon.h"
#include "game/units/rotor/flight_modes.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/missile_mode_selector.h"

namespace velkor {
namespace {

using namespace PlayerCommands;
using At = const PlayerStation&;
using Manager = PlayerInputManager;

// Rudder or throttle input up to this size does not light a button.
constexpr float CONTROL_AT_REST = 0.01f;

FlightModes Modes() { return FlightModes(Player::CurrentUnit().Get()); }

bool IsNoDrone(At at) { return !IsDrone(at.unit); }
// Null unless the player's current unit is a soldier, so it also serves as the test for one.
Ref<CharacterKel> GetSoldier() { return Player::CurrentUnit().As<CharacterKel>(); }

template <auto METHOD>
void OnSoldier() {
  // The unit can change between showing a button and pressing it, so the soldier is looked up at
  // the moment of the press.
  if (GetSoldier()) (*GetSoldier().*METHOD)();
}

bool HasWeapons(At at) { return !at.unit.IsGuidedMissile() && at.seat.argumentedWeaponSystem; }
int WeaponTypeCount(At at) { return HasWeapons(at) ? at.seat.argumentedWeaponSystem->WeaponSystemTypeCount() : 0; }
bool IsAtGunship(At at) { return at.seat.SeatType() == InputSeatType::Gunner && at.unit.GetAC130(); }
bool IsZoomed(At at) {
  // The gunner of a gunship counts as zoomed at all times, which gives that seat the zoom and
  // filter buttons without a zoom toggle.
  return IsAtGunship(at) || (CameraManager::Instance && CameraManager::Instance->isZoomOn && !GetSoldier());
}
bool IsCamera(GameCameraType type) {
  return CameraManager::Instance && CameraManager::Instance->currentGameCameraType == type;
}

bool HasGun(At at) {
  if (!HasWeapons(at)) return false;
  const auto& guns = at.seat.argumentedWeaponSystem->alwaysReadyTurrets;
  // The first of the always ready turrets speaks for all of them; an empty list or an empty first
  // entry means no gun, except at the gunship.
  return IsAtGunship(at) || (!guns.empty() && guns.front() && !guns.front()->canNotFire);
}

bool HasGuidanceChoice(At at) {
  const auto selector = WeaponTypeCount(at) > 0 ? at.seat.argumentedWeaponSystem->missileModeSelector : nullptr;
  // The three flags add up as 0 or 1 each, so the button appears only when at least two kinds of
  // guidance can be chosen between.
  return selector && selector->used && selector->useHoming + selector->useManual + selector->useLaser > 1;
}

bool HasAnotherSeat(At at) {
  // The count takes in the player's own seat, hence more than one. Of three seats, one empty and
  // one without an input handler leave a count of 1, and the button stays hidden.
  return std::ranges::count_if(at.unit.seatSystem->vehicleSeats,
                               [](auto seat) { return seat && seat->HasInputHandler(); }) > 1;
}

bool HasAnotherTarget(At at) {
  return at.unit.autoLockOnEnabled && at.unit.LockedTarget() && at.unit.AvailableTargets().size() > 1 && IsNoDrone(at);
}

bool CanTrack(At at) {
  // `IsTracking` is asked as well, so the button remains for ending a track when a new one could
  // not be started.
  return IsNoDrone(at) && (Player::Instance->CanStartTracking() || Player::Instance->IsTracking());
}

bool IsBombCamWaiting() {
  // The bomb camera has been left on with no bomb in the air for it to follow.
  return CameraManager::Instance && CameraManager::Instance->IsBombCamSticky() &&
         !CameraManager::Instance->HasActivePlayerBomb();
}

bool OffersBombCam(At) {
  const auto cameras = CameraManager::Instance;
  // With no bomb in the air the button is offered only while the camera waits for one, so that it
  // can be turned off.
  if (!cameras || !cameras->HasActivePlayerBomb()) return IsBombCamWaiting();
  const auto shown = cameras->lastPlayerLaunchedBomb;
  // With bombs in the air the button hides in one case: the camera is already on, there is no
  // second bomb, and the last one launched is still alive. With two bombs, or from another camera,
  // it shows.
  return !(IsCamera(GameCameraType::BOMB_CAM) && cameras->activePlayerBombs.size() <= 1 && shown && shown->IsAlive());
}

// The direction is a template argument, so the lambdas capture nothing and the entry can be built
// at compile time.
template <int DIRECTION>
constexpr TouchCommand ZoomButton(std::string_view name) {
  return {.name = name,
          .hold =
              [](bool held) {
                if (CameraManager::Instance) CameraManager::Instance->targetZoomInput = held ? DIRECTION : 0;
              },
          .shown = IsZoomed};
}

template <int DIRECTION>
constexpr TouchCommand RudderButton(std::string_view name) {
  // Multiplying by the direction lets one test serve both sides: a rudder of -0.5 gives 0.5 for
  // the left button, which lights, and -0.5 for the right one, which stays dark. Either way the
  // buttons give place to the slider when that option is on.
  return {.name = name,
          .hold = [](bool held) { Manager::SetRudder(held ? DIRECTION : 0); },
          .shown = [](At) { return !GameSettings::Instance().optionRudderSlider; },
          .lit = [](At) { return GetAircraftKel() && GetAircraftKel()->Rudder() * DIRECTION > CONTROL_AT_REST; }};
}

template <int DIRECTION>
constexpr TouchCommand ThrottleButton(std::string_view name) {
  // Letting go of either button sets the push to 0, even if the other is still held.
  return {.name = name,
          .hold = [](bool held) { Manager::SetThrottleDelta(held ? DIRECTION : 0); },
          .shown = [](At) { return !GameSettings::Instance().optionThrottleSlider; },
          .lit = [](At) { return GetAircraftKel() && GetAircraftKel()->throttleDelta * DIRECTION > CONTROL_AT_REST; }};
}

// Names must be unique, since a search stops at the first match. Some `lit` and `icon` functions
// use the aircraft or soldier without testing for it, as in "SoldierFire", "LandingGear" and
// "Cobra", so they may be called only after `shown` has returned true for the same unit.
constexpr TouchCommand COMMANDS[] = {
    // Weapons.
    {.name = "Fire",
     .hold = Manager::SetFire,
     .shown = HasGun,
     .lit = [](At at) { return at.handler.IsFiring() || Player::Instance->GetAutoCannon().IsFiring(); }},
    {.name = "FireSecondary",
     .hold = Manager::SetFireSecondary,
     .shown = [](At at) { return WeaponTypeCount(at) > 0; },
     .lit = [](At at) { return at.handler.IsFiring2(); }},
    {.name = "Flare",
     .hold = Manager::SetFlare,
     .shown = [](At at) { return !at.unit.flareEmitters.empty(); },
     .lit = [](At at) { return at.handler.IsFlaring(); }},
    {.name = "ChangeWeapon",
     .press = Manager::ChangeWeapon,
     .shown =
         [](At at) {
           // Three cases offer a change: the gunship's gunner, a soldier with any weapon, and any
           // other unit that is no drone and has at least two types of weapon.
           return IsAtGunship(at) || (GetSoldier() && GetSoldier()->HasAnyWeapon()) ||
                  (WeaponTypeCount(at) > 1 && IsNoDrone(at));
         }},
    {.name = "ChangeWeaponMode", .press = ChangeWeaponMode, .shown = HasGuidanceChoice},

    // Targets.
    {.name = "ToggleTracking",
     .press = OnPlayer<&Player::ToggleTracking>,
     .shown = CanTrack,
     .lit = [](At) { return Player::Instance->IsTracking(); }},
    {.name = "ToggleLockOn",
     .press = OnPlayer<&Player::ToggleLockOn>,
     .shown = [](At at) { return at.unit.autoLockOnEnabled && at.unit.sensor; },
     .lit = [](At at) { return at.unit.HasLockedTarget(); }},
    {.name = "SwitchLockOnLeft", .press = OnPlayer<&Player::ChangeTargetLeft>, .shown = HasAnotherTarget},
    {.name = "SwitchLockOnRight", .press = OnPlayer<&Player::ChangeTargetRight>, .shown = HasAnotherTarget},
    {.name = "NextTarget", .press = Manager::NextTarget},
    {.name = "RadarMode",
     .press = OnPlayer<&Player::SelectNextRadarMode>,
     .shown = [](At at) { return at.unit.sensor && IsNoDrone(at) && !GetSoldier(); }},

    // The view.
    {.name = "ToggleZoom",
     .press = OnCamera<&CameraManager::TryToggleZoom>,
     .shown = [](At at) { return !IsAtGunship(at) && !GetSoldier(); },
     .lit = IsZoomed},
    ZoomButton<1>("ZoomIn"),
    ZoomButton<-1>("ZoomOut"),
    {.name = "ToggleFilter",
     .press = OnCamera<&CameraManager::ToggleFLIR>,
     .shown = IsZoomed,
     .lit = [](At) { return CameraManager::Instance && CameraManager::Instance->isFLIROn; }},
    {.name = "ChangeCamera", .press = OnCamera<&CameraManager::NextCamera>, .shown = IsNoDrone},
    {.name = "BombCam",
     .press = OnCamera<&CameraManager::ToggleBombCam>,
     .shown = OffersBombCam,
     .lit = [](At) { return IsCamera(GameCameraType::BOMB_CAM) || IsBombCamWaiting(); }},
    {.name = "FlybyCam",
     .press = OnCamera<&CameraManager::ToggleFlybyCam>,
     .shown = [](At at) { return IsAircraft(at.unit.GetUnitType()) && IsNoDrone(at); }},
    {.name = "TacticalDisplay", .press = SelectNextTacticalDisplay, .shown = IsNoDrone},
    {.name = "ChangeSeat", .press = OnPlayer<&Player::ChangeSeat>, .shown = HasAnotherSeat},
    {.name = "Pause", .press = PauseGame},

    // Soldiers.
    {.name = "SoldierFire",
     .hold = Manager::SetFire,
     .shown = [](At) { return GetSoldier() && GetSoldier()->IsWeaponEquipped(); },
     .lit = [](At at) { return at.handler.IsFiring(); },
     .icon = [](At) { return GetSoldier()->weapon->fireButtonIcon; }},
    {.name = "SoldierZoom", .hold = CharacterInputHandler::HoldZoom},
    {.name = "Jump", .press = OnSoldier<&CharacterKel::Jump>},
    {.name = "Crouch",
     .press = OnSoldier<&CharacterKel::ToggleCrouch>,
     .lit = [](At) { return GetSoldier() && GetSoldier()->IsCrouched(); }},

    // Aeroplanes.
    RudderButton<-1>("RudderLeft"),
    RudderButton<1>("RudderRight"),
    ThrottleButton<1>("Thrust"),
    ThrottleButton<-1>("Brake"),
    {.name = "LandingGear",
     .press =
         [] {
           // A press tests for the aeroplane itself and does nothing without one, so it does not
           // depend on `shown`.
           if (GetAircraftKel()) GetAircraftKel()->ToggleLandingGear();
         },
     .shown = [](At) { return GetAircraftKel() && !GetAircraftKel()->landingGearThings.empty(); },
     .lit = [](At) { return GetAircraftKel()->aircraft && GetAircraftKel()->aircraft->isGearDown; }},
    {.name = "Cobra",
     .hold =
         [](bool held) {
           if (GetAircraftKel()) GetAircraftKel()->SetCobraMode(held);
         },
     .shown = [](At) { return GetAircraftKel() && GetAircraftKel()->CanCobraManeuver(); },
     .lit = [](At) { return GetAircraftKel()->IsCobraMode(); }},

    // Helicopters.
    {.name = "HeliMode", .press = [] { Modes().ToggleAcro(); }, .lit = [](At) { return Modes().Acro(); }},
    {.name = "HeliAutoHeight",
     .press = [] { Modes().ToggleAltitudeHold(); },
     .lit = [](At) { return Modes().AltitudeHold(); }},
};

}  // namespace

const TouchCommand* TouchCommand::Find(std::string_view name) {
  // The match is exact, including upper and lower case. The result points into the constant table,
  // so it stays valid and is not the caller's to free; an unknown name gives null.
  const auto* command = std::ranges::find(COMMANDS, name, &TouchCommand::name);
  return command != std::end(COMMANDS) ? command : nullptr;
}

}  // namespace velkor
