/*
 * Turns the actions of one seat into player, camera and weapon commands. The map is built on the
 * first enable, when the subclass binds its actions, and is then only switched on and off. Most
 * actions act straight from their callback, but fire, secondary fire and flare set triggers that
 * Update takes once a frame, and a held look stick is applied there too. Enabling and disabling
 * both let go of whatever was held, ending with the subclass's ResetControls.
 */
#include "game/input/input_handler.h"

#include "engine/scene/clock.h"
#include "engine/scene/fields.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/input/player_commands.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

// A frame of 1/30 s therefore counts as 2 reference frames.
constexpr float REFERENCE_FRAME_RATE = 60;
constexpr float WHEEL_AMOUNT_PER_NOTCH = 50;

/// The length of this frame, in those that the camera's rates are given for.
float ReferenceFrames() { return Time::UnscaledDelta() * REFERENCE_FRAME_RATE; }

bool IsPaused() { return Velkor::CurrentState() == GameState::Pause; }
bool IsDown(const ActionContext& input) { return input.Axis() > 0; }

void Zoom(const ActionContext& input) {
  if (!CameraManager::Instance) return;
  // A notch lasts one frame however long that is, and the camera takes its input for a rate.
  const bool wheel = input.device == DeviceKind::Mouse && ReferenceFrames() > 0;
  // One notch at 1/60 s gives 50, and at 1/30 s gives 25 over a frame twice as long, so both zoom
  // equally far. The check above also keeps a frame of no length from dividing by zero.
  CameraManager::Instance->targetZoomInput = input.Axis() * (wheel ? WHEEL_AMOUNT_PER_NOTCH / ReferenceFrames() : 1);
}

}  // namespace

float ZoomDivisor() {
  const auto cameras = CameraManager::Instance;
  // A divisor of 1 leaves the controls as they are.
  if (!cameras || !cameras->reduceInputOnZoom) return 1;
  return std::pow(cameras->ActualZoomLevel(), AircraftKel::ZOOM_INPUT_EXPONENT);
}

void InputHandlerInterface::Describe(Fields& fields) { VELKOR_FIELDS(fields, actionMap); }

Ref<InputHandlerInterface> InputHandlerInterface::Find(const SceneObject& unit, InputSeatType seat) {
  return PlayerControlOf(unit, seat).As<InputHandlerInterface>();
}

Ref<InputHandlerInterface> InputHandlerInterface::OfPlayer() {
  const auto seat = PlayerCommands::Seat();
  return seat ? Find(Player::CurrentUnit()->Node(), seat->SeatType()) : nullptr;
}

void InputHandlerInterface::BindCommonActions(std::initializer_list<std::string_view> except) {
  using namespace PlayerCommands;
  using Self = InputHandlerInterface;
  using Input = const ActionContext&;

  // Each row sets exactly one of the two pointers, and the loop below relies on that: a row
  // without `once` is followed. The handler comes in as an argument because a lambda with captures
  // does not convert to a function pointer.
  struct CommonAction {
    std::string_view name;
    void (*once)() = nullptr;                ///< when it is performed
    void (*follow)(Self&, Input) = nullptr;  ///< with each value, and on release
  };
  static constexpr CommonAction COMMON_ACTIONS[] = {
      {.name = "Look", .follow = [](Self& self, Input input) { self.Look(input); }},
      {.name = "Zoom delta", .follow = [](Self&, Input input) { Zoom(input); }},
      {.name = "Fire", .follow = [](Self& self, Input input) { self.SetFire(IsDown(input)); }},
      {.name = "Fire Secondary", .follow = [](Self& self, Input input) { self.SetFire2(IsDown(input)); }},
      {.name = "Flare", .follow = [](Self& self, Input input) { self.SetFlare(IsDown(input)); }},
      {.name = "Change Weapon",
       .follow =
           [](Self& self, Input input) {
             // The release arrives here too, with zero, and must not step the weapon a second
             // time.
             if (IsDown(input)) self.ChangeWeapon();
           }},
      {"Change Weapon Mode", ChangeWeaponMode},
      {"Toggle Zoom", OnCamera<&CameraManager::TryToggleZoom>},
      {"Change Camera", OnCamera<&CameraManager::NextCamera>},
      {"Reset Camera", OnCamera<&CameraManager::RecenterPOVCamera>},
      {"BombCam", OnCamera<&CameraManager::ToggleBombCam>},
      {"FlybyCam", OnCamera<&CameraManager::ToggleFlybyCam>},
      {"Vision Mode Change", OnCamera<&CameraManager::ToggleFLIR>},
      {"Toggle Lock", OnPlayer<&Player::ToggleTracking>},
      {"Change Target Left", OnPlayer<&Player::ChangeTargetLeft>},
      {"Change Target Right", OnPlayer<&Player::ChangeTargetRight>},
      {"Missile Target Reset", OnPlayer<&Player::ChangeTargetRight>},
      {"Radar mode", OnPlayer<&Player::SelectNextRadarMode>},
      {"Change Seat", OnPlayer<&Player::ChangeSeat>},
      {"Exit Vehicle", EndSteeredMissile},
      {"Mini Display Change", SelectNextTacticalDisplay},
      {"Pause", PauseGame},
  };

  for (const CommonAction& common : COMMON_ACTIONS) {
    InputAction* action = _map->Find(common.name);  // NOLINT(bugprone-unchecked-optional-access): see Action
    // A map may lack some of the common actions; those are passed over, so one table serves every
    // handler.
    if (!action || std::ranges::count(except, common.name)) continue;
    if (common.once) {
      Listen(action->performed, common.once);
    } else {
      Follow(common.name, [this, follow = common.follow](Input input) { follow(*this, input); });
    }
  }
}

void InputHandlerInterface::Look(const ActionContext& input) {
  // The mouse gives a frame's movement, but a stick a rate, which `Update` turns into one.
  const bool mouse = input.device == DeviceKind::Mouse;
  // Mouse movement clears the stored stick, or Update would overwrite it with the old rate. For a
  // stick the camera gets zero here and its share in Update; on release that zero is what stops
  // the view, as Update skips a centred stick.
  _stickLook = mouse ? Vec2{} : input.value;
  if (CameraManager::Instance) CameraManager::Instance->SetXYAxis(mouse && !IsPaused() ? input.value : Vec2{});
}

Ref<ArgumentedWeaponSystem> InputHandlerInterface::Weapons() const {
  const auto unit = GetComponent<IUnit>();
  if (!unit || !unit->seatSystem) return {};
  Ref<VehicleSeat> seat = unit->seatSystem->GetFirstDriverSeat();
  if (ControlledSeat() == InputSeatType::Gunner) seat = unit->seatSystem->GetFirstGunnerSeat();
  return seat ? seat->argumentedWeaponSystem : nullptr;
}

void InputHandlerInterface::ChangeWeapon() {
  if (const auto weapons = Weapons()) weapons->SelectNextWeaponSystem();
}

void InputHandlerInterface::ReleaseCountermeasures(IUnit& unit) {
  unit.TryFlare();
  unit.TryChaff();
}

void InputHandlerInterface::OnEnable() {
  // The map has to exist before CreateInput, which looks its actions up through it. Doing this
  // once keeps the actions from being bound again each time the player takes the seat.
  if (!_map) {
    _map.emplace(actionMap);
    CreateInput();
  }
  LetGo();
  // A key still held from the seat that the player left is no order to this one.
  _map->Enable(ActionMap::Held::WaitForRelease);
}

void InputHandlerInterface::OnDisable() {
  // There is no map yet if the handler was never enabled. It is switched off before the controls
  // are let go, so that no later action moves them again.
  if (_map) _map->Disable();
  LetGo();
}

void InputHandlerInterface::LetGo() {
  _fire = _fire2 = _flare = {};
  _stickLook = {};
  if (const auto cameras = CameraManager::Instance) {
    if (cameras->XYAxis() != Vec2{}) cameras->SetXYAxis({});
    cameras->targetZoomInput = 0;
  }
  ResetControls();
}

void InputHandlerInterface::Update() {
  if (_stickLook != Vec2{} && CameraManager::Instance) {
    // The stick is a rate for a 60 Hz frame: held at 0.5, it gives 0.5 in 1/60 s and 1 in 1/30 s.
    CameraManager::Instance->SetXYAxis(IsPaused() ? Vec2{} : _stickLook * ReferenceFrames());
  }

  // All three are taken before the pause check. A tap made during the pause is thereby used up,
  // and does not go off on the first frame after it.
  const bool fire = _fire.Take(), fire2 = _fire2.Take(), flare = _flare.Take();
  if (IsPaused()) return;  // a click on the pause screen is no shot
  if (const auto player = Player::Instance) {
    if (fire) player->Fire();
    if (fire2) player->FireSecondary();
  }
  // Flares go through the unit on this object, so unlike the two shots they are not tied to the
  // player instance here.
  if (!flare) return;
  if (const auto unit = GetComponent<IUnit>()) ReleaseCountermeasures(*unit);
}

}  // namespace velkor
