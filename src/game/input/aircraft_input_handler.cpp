/*
 * Passes the pilot's actions on to the `AircraftKel` on the same object. `CreateInput` ties each
 * action to a callback; those for stick and rudder first scale the value for the halved keyboard
 * and the camera zoom. `Update` polls what is not an action here: the F6 key and the touch pad,
 * which drives the rudder until a "Rudder" action takes it over.
 */
#include "game/input/aircraft_input_handler.h"

#include "engine/input/input.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "engine/ui/widgets/touch_controls.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/settings/game_settings.h"
#include "game/hud/camera/camera_manager.h"
#include "game/input/player_input_manager.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/airplane.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<AircraftInputHandler> registered;

constexpr float RUDDER_PAD_GAIN = 2;

// Not a member, so the choice does not belong to one aircraft's handler, and the static
// `IsKeyboardHalved` can read it.
WorldLocal<bool> keyboardHalfInput;

float KeyboardScale(const ActionContext& input) {
  const bool halved = *keyboardHalfInput && input.device == DeviceKind::Keyboard;
  return halved ? AircraftInputHandler::KEYBOARD_HALF_INPUT_SCALE : 1;
}

}  // namespace

void AircraftInputHandler::Describe(Fields& fields) {
  InputHandlerInterface::Describe(fields);
  VELKOR_FIELDS(fields, setPlayerAsCurrentUnitForDebug);
}

float AircraftInputHandler::RudderZoomDivisor() {
  if (!CameraManager::Instance) return 1;
  const GameCameraType type = CameraManager::Instance->currentGameCameraType;
  // A divisor of 1 leaves the rudder at full strength.
  return type == GameCameraType::BOMB_CAM || type == GameCameraType::FLYBY_CAM ? 1 : ZoomDivisor();
}

void AircraftInputHandler::Awake() { _aircraft = GetComponent<AircraftKel>(); }

void AircraftInputHandler::OnEnable() {
  // Done before the base class is enabled, so that it already finds the player seated in this
  // unit.
  if (setPlayerAsCurrentUnitForDebug && Player::Instance) {
    _aircraft->seatSystem->EnterFirstDriVehicleSeat(SeatUser::Player);
    Player::Instance->currentUnit = _aircraft;
  }
  InputHandlerInterface::OnEnable();
}

void AircraftInputHandler::CreateInput() {
  BindCommonActions();
  Follow("Pitch Roll", &AircraftInputHandler::OnStick);
  Follow("Rudder", &AircraftInputHandler::OnRudder);
  Follow("ThrottleDelta", [this](const ActionContext& input) { _aircraft->throttleDelta = input.Axis(); });
  Follow("Cobra", [this](const ActionContext& input) { _aircraft->SetCobraMode(input.Axis() > 0); });
  Listen(Action("Toggle Landing Gear").performed, [this] { _aircraft->ToggleLandingGear(); });
}

void AircraftInputHandler::ResetControls() {
  _aircraft->SetPitchRoll({});
  _aircraft->SetRudder(0);
  _aircraft->throttleDelta = 0;
}

bool AircraftInputHandler::IsKeyboardHalved() { return *keyboardHalfInput; }

void AircraftInputHandler::Update() {
  if (Input::WasPressed(Key::F6)) *keyboardHalfInput = !*keyboardHalfInput;

  const auto pad = PlayerInputManager::Instance ? PlayerInputManager::Instance->arcadeRudderTouchpad : nullptr;
  if (useMobileUINotController && pad && pad->IsActiveAndEnabled()) {
    // Half the pad's travel gives full rudder. The clamp comes before the division, so zoom lowers
    // the limit too: 0.8 becomes 1.6, then 1, and with a divisor of 2 ends as 0.5. It is written
    // every frame, also while the pad rests.
    _aircraft->SetRudder(Clamp(RUDDER_PAD_GAIN * pad->Value().x, -1, 1) / RudderZoomDivisor());
  }
  InputHandlerInterface::Update();
}

void AircraftInputHandler::OnStick(const ActionContext& input) {
  const bool arcade = _aircraft->FliesArcade();
  Vec2 stick;
  // While the cursor steers, the stick turns the view instead, and the aircraft is still sent the
  // same empty value as in `ResetControls`.
  if (arcade && _aircraft->airplane->cursorSteering) {
    Look(input);
  } else {
    // The arcade model allows for the zoom itself.
    stick = input.value * KeyboardScale(input) / (arcade ? 1 : RudderZoomDivisor());
    const GameSettings& settings = GameSettings::Instance();
    // The inversion applies to arcade flight only; the realistic setting ignores the option.
    if (settings.optionAircraftInvertY && !settings.PlayRealisticAircraft()) stick.y = -stick.y;
    _aircraft->lastInputOnScreen = input.onScreen;
  }
  _aircraft->lastInputPitchRoll = stick;
  _aircraft->SetPitchRoll(stick);
}

void AircraftInputHandler::OnRudder(const ActionContext& input) {
  // A key held at 1 with the keyboard halved and a divisor of 2 gives 0.25. Unlike the stick, the
  // rudder is divided in arcade flight as well.
  _aircraft->lastInputRudder = input.Axis() * KeyboardScale(input) / RudderZoomDivisor();
  _aircraft->SetRudder(_aircraft->lastInputRudder);
  // Stops `Update` from overwriting this value with the pad's on the next frame. Nothing in this
  // class sets it back.
  useMobileUINotController = false;
}

}  // namespace velkor
