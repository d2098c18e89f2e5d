#include "game/input/player_commands.h"

#include "game/core/runtime/seat_system.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/missile_mode_selector.h"

namespace velkor::PlayerCommands {

Ref<VehicleSeat> Seat() {
  const auto unit = Player::CurrentUnit();
  return unit && unit->seatSystem ? unit->seatSystem->GetPlayerSeat() : nullptr;
}

Ref<AircraftKel> GetAircraftKel() { return Player::CurrentUnit().As<AircraftKel>(); }

void ChangeWeaponMode() {
  const auto weapons = Player::Instance ? Player::Instance->Weapons() : nullptr;
  if (weapons && weapons->missileModeSelector) weapons->missileModeSelector->SelectNextMode();
}

void EndSteeredMissile() {
  const auto unit = Player::CurrentUnit();
  if (unit && unit->IsGuidedMissile()) Player::Instance->ExitFromVehicle();
}

void SelectNextTacticalDisplay() {
  // TODO(hud): if (StageUI::Instance) StageUI::Instance->SelectNextTacticalDisplay();
}

void PauseGame() {
  // TODO(hud): PauseUI::PauseGame(), which flashes the button with TouchLayout::Instance->Flash("Pause").
}

}  // namespace velkor::PlayerCommands
