/*
 * Tells a right click from a right drag by adding up how far the look input moved while the button
 * was down. The press records the pointer's place and hides it, Update warps it back there, and
 * the release shows it again and zooms if the total stayed small.
 */
#include "game/input/ui_input_handler.h"

#include "engine/input/input.h"
#include "engine/scene/register.h"
#include "game/hud/camera/camera_manager.h"
#include "game/input/player_commands.h"

namespace velkor {
namespace {
const RegisterTypes<UIInputHandler> registered;
}  // namespace

void UIInputHandler::OnEnable() {
  LastActive = this;
  InputHandlerInterface::OnEnable();
}

void UIInputHandler::CreateInput() {
  BindCommonActions();
  // Lengths are added, not vectors, so a drag out and back still counts: 3 right and 3 left make
  // 6, over the threshold.
  Listen(Action("Look").performed, [this](const ActionContext& input) { _accumulatedDelta += input.value.Length(); });
  Listen(Action("RightClick").started, &UIInputHandler::BeginRightDrag);
  Listen(Action("RightClick").canceled, &UIInputHandler::EndRightDrag);
}

void UIInputHandler::BeginRightDrag() {
  if (!Input::HasMouse()) return;
  _rightClickStartPos = Input::MousePosition();
  _accumulatedDelta = 0;
  Input::SetCursorVisible(false);
}

void UIInputHandler::EndRightDrag() {
  _rightClickStartPos.reset();
  Input::SetCursorVisible(true);
  if (IsActiveAndEnabled() && _accumulatedDelta < DRAG_THRESHOLD)
    PlayerCommands::OnCamera<&CameraManager::TryToggleZoom>();
}

void UIInputHandler::Update() {
  if (_rightClickStartPos) Input::WarpCursor(*_rightClickStartPos);
  InputHandlerInterface::Update();
}

}  // namespace velkor
