/*
 * Carries out the player's requests by looking up the current unit, seat or UI at the time of the
 * call. Nothing is cached between calls, so a change of vehicle needs no notice here.
 */
#include "game/input/player_commands.h"

#include "game/core/runtime/seat_system.h"
#include "game/hud/stage/pause_ui.h"
#include "game/hud/stage/stage_ui.h"
#include "game/hud/tactical/tactical_display_slots.h"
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
  // In a unit that isn't a guided missile this does nothing, which lets NextTarget call it without
  // a check.
  if (unit && unit->IsGuidedMissile()) Player::Instance->ExitFromVehicle();
}

void SelectNextTacticalDisplay() {
  if (StageUI::Instance) StageUI::Instance->displays->SelectNextTacticalDisplay();
}

void PauseGame() { PauseUI::PauseGame(); }

}  // namespace velkor::PlayerCommands
