/*
 * Decides each frame whether the touch controls are to be seen, and which of them. `Update`
 * gathers the player's unit, seat and handler into a `PlayerStation`, and `Show` uses it to pick a
 * set, apply the settings and refresh the buttons. A `CommandButton` looks up its command once, in
 * `Awake`; presses then go straight to the command's functions, while its presence, light and icon
 * are polled through `Refresh`. Flashes are the exception, as they come from signals that `Start`
 * connects.
 */
#include "game/hud/touch/touch_layout.h"

#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/settings/game_settings.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/touch/toggle_or_hold_button.h"
#include "game/hud/touch/touch_commands.h"
#include "game/input/input_handler.h"
#include "game/input/player_commands.h"
#include "game/input/player_input_manager.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/rotor/drone_flight_assist.h"
#include "game/weapons/argumented_weapon_system.h"

namespace velkor {
namespace {
const RegisterTypes<CommandButton, TouchLayout> registered;
}  // namespace

void CommandButton::Validate() const {
  // `Awake` uses the result of the same lookup without a check, so the object's name has to be one
  // that `Find` knows.
  if (!TouchCommand::Find(Name())) throw FieldError("name", "is that of no command");
}

void CommandButton::Awake() {
  _command = TouchCommand::Find(Name());
  _button = GetComponent<ToggleOrHoldButton>();
  // `lit` is tested first, so a command with both `lit` and `hold` becomes a toggle, though it
  // still gets the pair of hold listeners below.
  _button->mode = _command->lit    ? ToggleOrHoldButton::Mode::Toggle
                  : _command->hold ? ToggleOrHoldButton::Mode::Hold
                                   : ToggleOrHoldButton::Mode::Button;
  if (_command->hold) {
    Listen(_button->pressed, [this] { _command->hold(true); });
    Listen(_button->released, [this] { _command->hold(false); });
  } else {
    // A command without `hold` must have a `press`, which is called unchecked. With no manager
    // there is nothing to ask about duplicates, and the press goes through.
    Listen(_button->pressed, [this] {
      const auto manager = PlayerInputManager::Instance;
      if (!manager || !manager->IsDuplicateCall(_command->name)) _command->press();
    });
  }
}

void CommandButton::Refresh(const PlayerStation& station) const {
  // `_command` is null until `Awake` has run, and the layout also collects inactive buttons.
  // Buttons whose parent is inactive keep their state until it is shown.
  if (!_command || !Node().Parent()->IsActive()) return;
  // A command without `shown` is offered at all times. This comes first because the light and the
  // icon below are only worked out for an active button.
  Node().SetActive(!_command->shown || _command->shown(station));
  // A flashing button is left alone, or the flash would be overwritten on the next frame.
  if (Node().IsActive() && _command->lit && !_button->IsFlashing()) _button->SetOn(_command->lit(station));
  // A null icon leaves the present sprite as it is. A command that gives icons needs a descendant
  // named "Icon" on its button.
  if (const auto icon = Node().IsActive() && _command->icon ? _command->icon(station) : nullptr)
    Node().FindDescendant("Icon")->GetComponent<UiImage>()->sprite = icon;
}

void TouchLayout::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, controls, sets, realisticThrottleSlider, realisticRudderSlider, drivingTankJoystick);
}

void TouchLayout::Start() {
  Instance = this;
  // Inactive objects are included because the sets not in use are hidden. The lists are gathered
  // only once, so a button added later would be neither refreshed nor flashed.
  _buttons = Node().GetComponentsInChildren<CommandButton>(Search::IncludeInactive);
  _joysticks = Node().GetComponentsInChildren<Joystick>(Search::IncludeInactive);
  if (Player::Instance) Listen(Player::Instance->seatChangeRequested, [this] { Flash("ChangeSeat"); });
  if (const auto cameras = CameraManager::Instance) {
    Listen(cameras->onNextCameraAsked, [this] { Flash("ChangeCamera"); });
    Listen(cameras->onBombCamAsked, [this] { Flash("BombCam"); });
    Listen(cameras->onFlybyCamAsked, [this] { Flash("FlybyCam"); });
  }
}

bool TouchLayout::IsShown() const { return controls->Node().IsActive(); }

void TouchLayout::Flash(std::string_view command) const {
  for (const auto button : _buttons) {
    // Several sets may have a button of the same name; only those now active flash.
    if (button->Name() == command && button->Node().IsActive()) button->GetComponent<ToggleOrHoldButton>()->Flash();
  }
}

void TouchLayout::Update() {
  const bool wanted = Velkor::IsMobile() && !_suppressed && Velkor::CurrentState() == GameState::Stage;
  const auto handler = wanted ? InputHandlerInterface::OfPlayer() : nullptr;
  // This has to come before `IsShown`, which reads the same node back. A null handler hides the
  // controls, so the dereferences in the next line are reached only with a handler.
  controls->Node().SetActive(handler && handler->IsEnabled());
  if (IsShown()) Show({*Player::CurrentUnit(), *PlayerCommands::Seat(), *handler});
}

// The order of the tests decides: a gunner aboard an aircraft gets "Gunner", not a jet set, and a
// drone is caught before the general aircraft test would make it a "Helicopter". Whatever is left
// and is no character gets "Driver".
std::string_view TouchLayout::SetFor(const PlayerStation& station) {
  if (station.unit.IsGuidedMissile()) return "Missile";
  if (station.seat.SeatType() == InputSeatType::Gunner) return "Gunner";
  if (const auto aircraft = PlayerCommands::GetAircraftKel())
    return aircraft->FliesRealistic() ? "RealisticJet" : "ArcadeJet";
  if (station.unit.GetComponent<DroneFlightAssist>()) return "Drone";
  if (IsAircraft(station.unit.GetUnitType())) return "Helicopter";
  return station.unit.GetUnitType() == UnitType::Character ? "Soldier" : "Driver";
}

void TouchLayout::Show(const PlayerStation& station) const {
  const std::string_view current = SetFor(station);
  // The names must match the keys of `sets` exactly; a name without an entry hides them all.
  for (const auto& [name, set] : sets) set->SetActive(name == current);

  const auto weapons = station.seat.argumentedWeaponSystem;
  drivingTankJoystick->SetActive(weapons && !weapons->alwaysReadyTurrets.empty());
  ApplyOptions();
  ApplyScale();
  // Last, since `Refresh` skips buttons under an inactive parent and the sets have only now been
  // switched.
  for (const auto button : _buttons) button->Refresh(station);
}

// The controls are drawn for the default interface size. They grow and shrink about their own corners, since the
// rectangle that they are anchored in does the opposite, and each side keeps to its quarter of the screen, below the
// band across the middle where the flight HUD's speed and altitude boxes lie.
void TouchLayout::ApplyScale() const {
  constexpr Vec2 CORNER{704, 504};   // canvas units that each thumb's controls take
  constexpr float MIDDLE_BAND = 32;  // canvas units below the middle that they leave free
  const Vec2 quarter = UiRect::Of(Node()).Size() / 2;
  // On a canvas of 1920 by 1080 the quarter is 960 by 540, which allows min(960 / 704, 508 / 504),
  // about 1.008. The floor of 1 keeps the default size available on smaller canvases and the upper
  // bound of the clamp above the lower.
  const float fitting = Max(1, Min(quarter.x / CORNER.x, (quarter.y - MIDDLE_BAND) / CORNER.y));
  const float scale = Clamp(GameSettings::Instance().optionUIScale / GameSettings::DefaultUIScale(), 0.5f, fitting);
  SceneObject& all = controls->Node();
  // The same settings and canvas give exactly the same number, so the exact comparison skips the
  // work until one of them changes.
  if (all.LocalScale().x == scale) return;

  const Vec2 middle{0.5f, 0.5f};
  all.SetLocalScale({scale, scale, 1});
  // The anchors undo the scale: at 1.25 they run from 0.1 to 0.9, and 0.8 of the parent times 1.25
  // fills it again. At 0.5 they run from -0.5 to 1.5.
  UiRect::Of(all).SetAnchors({middle - middle / scale, middle + middle / scale});
}

void TouchLayout::ApplyOptions() const {
  const GameSettings& settings = GameSettings::Instance();
  realisticThrottleSlider->SetActive(settings.optionThrottleSlider);
  realisticRudderSlider->SetActive(settings.optionRudderSlider);
  for (const auto joystick : _joysticks) joystick->dynamic = !settings.optionFixedJoystick;
}

}  // namespace velkor
