/*
 * Adapts the shared seat bindings to a gunner, with special cases for a unit that carries a
 * gunship.
 */
#include "game/input/ciws_input_handler.h"

#include "engine/scene/register.h"
#include "game/ai/ac130.h"
#include "game/core/runtime/unit.h"
#include "game/hud/camera/camera_manager.h"
#include "game/input/player_commands.h"

namespace velkor {
namespace {

const RegisterTypes<CIWSInputHandler> registered;

// Null both when the object has no unit and when the unit has no gunship, so callers need one
// test.
Ref<AC130> GunshipOf(const Component& handler) {
  const auto unit = handler.GetComponent<IUnit>();
  return unit ? unit->GetAC130() : nullptr;
}

}  // namespace

void CIWSInputHandler::CreateInput() {
  BindCommonActions({"Reset Camera", "Toggle Zoom"});
  Listen(Action("Toggle Zoom").performed, [this] {
    if (!GunshipOf(*this)) PlayerCommands::OnCamera<&CameraManager::TryToggleZoom>();  // its sight is always zoomed
  });
}

void CIWSInputHandler::ChangeWeapon() {
  InputHandlerInterface::ChangeWeapon();
  if (const auto gunship = GunshipOf(*this)) gunship->ChangeWeapon();
}

// Replaces the base release, which would drop chaff too.
void CIWSInputHandler::ReleaseCountermeasures(IUnit& unit) {
  if (Player::Instance) unit.TryFlare();
}

}  // namespace velkor
