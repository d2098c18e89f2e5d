#pragma once

#include "game/weapons/player.h"

namespace velkor {

class AircraftKel;
class CameraManager;

/// What keys and on-screen buttons ask for in any seat. Each does nothing when what it acts on is missing.
namespace PlayerCommands {

template <auto METHOD, class Cameras = CameraManager>
void OnCamera() {
  if (Cameras::Instance) (*Cameras::Instance.*METHOD)();
}

template <auto METHOD>
void OnPlayer() {
  if (Player::Instance) (*Player::Instance.*METHOD)();
}

/// The seat that the player holds, and the aeroplane that they are in.
Ref<VehicleSeat> Seat();
Ref<AircraftKel> GetAircraftKel();

void ChangeWeaponMode();
void EndSteeredMissile();
void SelectNextTacticalDisplay();
void PauseGame();

}  // namespace PlayerCommands
}  // namespace velkor
