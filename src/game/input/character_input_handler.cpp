/*
 * Drives a soldier or a free observer from one action map, depending on which component is found
 * on the object. Movement, sprint, jump and crouch are pushed out as their actions change, while
 * the trigger is sampled once a frame and reaches the soldier only when its state differs from the
 * last one sent. Without a soldier, firing falls back to the base class's triggers.
 */
#include "game/input/character_input_handler.h"

#include "engine/scene/register.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/fly_man.h"
#include "game/input/player_commands.h"
#include "game/units/infantry/character_kel.h"

namespace velkor {
namespace {

const RegisterTypes<CharacterInputHandler> registered;

bool IsPaused() { return Velkor::CurrentState() == GameState::Pause; }

}  // namespace

void CharacterInputHandler::Awake() {
  _soldier = GetComponent<CharacterKel>();
  _flyMan = GetComponent<FlyMan>();
}

void CharacterInputHandler::CreateInput() {
  using Input = const ActionContext&;
  // Reset Camera stays unbound. Toggle Zoom is bound below instead, because holding to zoom needs
  // the release as well as the press.
  BindCommonActions({"Reset Camera", "Toggle Zoom"});
  Follow("Move", [this](Input input) { Move(input.value); });
  Follow("Sprint", [this](Input input) { Sprint(input.Axis() > 0); });
  Follow("Toggle Zoom", [this](Input input) { Zoom(input.Axis() > 0); });
  Follow("Jump", [this](Input input) { PressVertical(1, input.Axis() > 0); });
  Follow("Crouch", [this](Input input) { PressVertical(-1, input.Axis() > 0); });
}

void CharacterInputHandler::ResetControls() {
  _trigger = {};
  // The trigger is let go as well: once disabled, no update would pass the release on.
  if (std::exchange(_pulled, false) && _soldier) _soldier->SetFiring(false);
  Move({});
  Sprint(false);
  if (_flyMan) _flyMan->verticalInput = 0;
  // This runs on enable and on disable alike, and the camera is handed to a seat only while the
  // handler counts as enabled.
  if (IsActiveAndEnabled() && _soldier && _soldier->seatSystem && CameraManager::Instance)
    CameraManager::Instance->SetCamera(_soldier->seatSystem->GetAnySeat());
}

void CharacterInputHandler::SetFire(bool held) { _soldier ? _trigger.Set(held) : InputHandlerInterface::SetFire(held); }

void CharacterInputHandler::Update() {
  InputHandlerInterface::Update();
  // Only a change is passed on: a trigger that the soldier let go of himself (a weapon change) waits for a new pull.
  // What is pressed on the pause screen is forgotten, so a click that resumes is no shot.
  const bool pulled = _trigger.Take() && !IsPaused();
  if (IsPaused()) _trigger = {};
  // The exchange records the new state even when nothing is sent. Pulled over three frames as
  // true, true, false, the soldier gets SetFiring(true), nothing, then SetFiring(false).
  if (!_soldier || std::exchange(_pulled, pulled) == pulled) return;
  _soldier->SetFiring(pulled);
}

bool CharacterInputHandler::IsFiring() const {
  return _soldier ? _soldier->IsFiring() : InputHandlerInterface::IsFiring();
}

void CharacterInputHandler::ChangeWeapon() {
  if (_soldier) _soldier->SwitchToNextWeapon();
}

void CharacterInputHandler::Move(Vec2 stick) const {
  if (_flyMan) {
    _flyMan->moveInput = stick;
  } else if (_soldier) {
    _soldier->moveInput = stick;
    // A touch stick has to sprint by its deflection: (0.6, 0.7) is about 0.92 long and sprints,
    // (0.6, 0.6) is about 0.85 and walks.
    if (Velkor::IsMobile()) _soldier->SetSprint(stick.Length() >= TOUCH_STICK_SPRINT_DEFLECTION);
  }
}

void CharacterInputHandler::Sprint(bool held) const {
  if (_flyMan) _flyMan->isSprinting = held;
  if (_soldier) _soldier->SetSprint(held);
}

void CharacterInputHandler::Zoom(bool held) const {
  if (_soldier) return HoldZoom(held);
  if (held) PlayerCommands::OnCamera<&CameraManager::TryToggleZoom>();
}

void CharacterInputHandler::HoldZoom(bool held) {
  const auto cameras = CameraManager::Instance;
  if (!cameras) return;
  if (!held) return cameras->ZoomOff();
  cameras->targetZoomLevel = SOLDIER_ZOOM_LEVEL;
  cameras->isZoomOn = true;
}

void CharacterInputHandler::PressVertical(float direction, bool held) const {
  if (_flyMan) {
    // A release counts only if its own direction is still in force. With jump held and crouch then
    // pressed the input is -1; letting go of jump leaves it at -1, and letting go of crouch makes
    // it 0.
    if (held || _flyMan->verticalInput == direction) _flyMan->verticalInput = held ? direction : 0;
  } else if (_soldier && held && !IsPaused()) {
    direction > 0 ? _soldier->Jump() : _soldier->ToggleCrouch();
  }
}

}  // namespace velkor
