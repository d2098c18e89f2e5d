/*
 * Passes what the on-screen controls ask for to the unit that the player is in when the call
 * comes. Weapon calls go through the active handler and are dropped while it is disabled, but
 * rudder and throttle calls go straight to the aircraft without that check. Update also polls the
 * camera pads for taps that recentre the view.
 */
#include "game/input/player_input_manager.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/widgets/touch_controls.h"
#include "game/hud/camera/camera_manager.h"
#include "game/input/aircraft_input_handler.h"
#include "game/input/player_commands.h"
#include "game/units/air/aircraft_kel.h"

namespace velkor {
namespace {

const RegisterTypes<PlayerInputManager> registered;

using namespace PlayerCommands;

/// None while a cinematic or a steered weapon has the controls.
Ref<InputHandlerInterface> ActiveHandler() {
  const auto handler = InputHandlerInterface::OfPlayer();
  return handler && handler->IsEnabled() ? handler : nullptr;
}

}  // namespace

void PlayerInputManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, cameraRotationJoysticks, arcadeRudderTouchpad);
}

void PlayerInputManager::Awake() { Instance = this; }

void PlayerInputManager::Update() {
  for (const auto pad : cameraRotationJoysticks) {
    if (pad && pad->TapCountReached()) OnCamera<&CameraManager::RecenterPOVCamera>();
  }
}

bool PlayerInputManager::IsDuplicateCall(std::string_view name) {
  auto entry = _lastProcessedFrames.find(name);
  // A new name starts at -1, which is not a frame number, so its first call isn't taken for a
  // duplicate. In frame 50 the first call swaps -1 for 50 and returns false, and the second finds
  // 50 and returns true.
  if (entry == _lastProcessedFrames.end()) entry = _lastProcessedFrames.emplace(name, -1).first;
  return std::exchange(entry->second, Time::FrameCount()) == Time::FrameCount();
}

void PlayerInputManager::SetFire(bool held) {
  if (const auto handler = ActiveHandler()) handler->SetFire(held);
}

void PlayerInputManager::SetFireSecondary(bool held) {
  if (const auto handler = ActiveHandler()) handler->SetFire2(held);
}

void PlayerInputManager::SetFlare(bool held) {
  if (const auto handler = ActiveHandler()) handler->SetFlare(held);
}

void PlayerInputManager::ChangeWeapon() {
  if (const auto handler = ActiveHandler()) handler->ChangeWeapon();
}

void PlayerInputManager::NextTarget() {
  EndSteeredMissile();
  OnPlayer<&Player::ChangeTargetRight>();
}

void PlayerInputManager::SetRudder(float rudder) {
  const auto aircraft = GetAircraftKel();
  if (!aircraft) return;
  aircraft->SetRudder(rudder);
  if (const auto handler = aircraft->GetComponent<AircraftInputHandler>()) handler->useMobileUINotController = false;
}

void PlayerInputManager::RudderSliderChanged(float axis) {
  const auto aircraft = GetAircraftKel();
  if (!aircraft) return;
  // The stored value is the scaled one, not the slider's own: an axis of 0.8 with a divisor of 2
  // is kept and applied as 0.4.
  aircraft->lastInputRudder = axis / AircraftInputHandler::RudderZoomDivisor();
  SetRudder(aircraft->lastInputRudder);
}

void PlayerInputManager::SetThrottleDelta(float delta) {
  if (const auto aircraft = GetAircraftKel()) aircraft->throttleDelta = delta;
}

void PlayerInputManager::ThrottleSliderChanged(float throttle, float delta) {
  if (const auto aircraft = GetAircraftKel()) aircraft->SetThrottle(throttle);
  SetThrottleDelta(delta);
}

}  // namespace velkor
