/*
 * Shows a drone's own instruments on top of those of the base HUD. Each refresh runs the base's
 * readouts first, then the turn rate, whole speed and flaps, and last the powerplant and the
 * blocked lamp, which need a `DroneMainScript` on the aircraft. The keys and the public calls
 * change only the flap index and gear flag held here, which the indicators then read.
 */
#include "game/hud/drone/drone_hud.h"

#include "engine/input/input.h"
#include "engine/scene/object_lists.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "game/hud/instruments/panel_widgets.h"
#include "game/units/rotor/drone_main_script.h"

namespace velkor {
namespace {

const RegisterTypes<DroneHUD> registered;

constexpr float ROLL_SHARE_OF_TURN = 0.05f;  // the needle leans into a turn as it is begun

}  // namespace

void DroneHUD::Describe(Fields& fields) {
  HudAdvancedScript::Describe(fields);
  VELKOR_FIELDS(fields, turnRate, absSpeed, engine, fuel, fuelFlow, temperature, recoverLamp, flaps, flapTravel,
                gearLights, gearFlashLights, gearTxt, useKeys);
}

// Only the gear display is drawn again: the gear flag and the flap index keep their values.
void DroneHUD::ResetHud() {
  HudAdvancedScript::ResetHud();
  ShowGear();
}

void DroneHUD::Update() {
  if (!useKeys) return;
  if (Input::WasPressed(Key::T)) ResetHud();
  if (Input::WasPressed(Key::PageUp)) FlapsUp();
  if (Input::WasPressed(Key::PageDown)) FlapsDown();
  if (Input::WasPressed(Key::G)) ToogleGear();
}

void DroneHUD::UpdateReadouts() {
  HudAdvancedScript::UpdateReadouts();
  const Vec3 spin = Motion().angularSpeed * RAD_TO_DEG;
  // With 30 degrees a second of yaw and 40 of roll, the value followed is 30 - 0.05 * 40 = 28.
  turnRate.Show(FormatDigits(turnRate.Follow(spin.y - ROLL_SHARE_OF_TURN * spin.z), 1));
  // A length has no sign, so the direction is taken from the `speed` readout.
  absSpeed.Show(FormatPadded(Sign(speed.value) * absSpeed.Follow(Motion().absoluteSpeed.Length()), 0, 5));
  // An empty list has no setting to name, and its size less one would wrap round to a huge number.
  if (!flaps.empty()) {
    flapTravel.Follow(InverseLerp(0, static_cast<float>(flaps.size() - 1), static_cast<float>(_flapsIndex)));
    flapTravel.Show(flaps[_flapsIndex]);
  }

  const auto drone = aircraft->GetComponent<DroneMainScript>();
  if (!drone) return;
  ShowPowerplant(drone->powerplant);
  // The lamp is switched only when its state differs from the drone's, not on each refresh.
  if (recoverLamp && recoverLamp->IsFlashing() != drone->IsBlocked()) {
    drone->IsBlocked() ? recoverLamp->Flash() : recoverLamp->StopFlash();
  }
}

void DroneHUD::ShowPowerplant(const DronePowerplant& powerplant) {
  engine.Show(FormatDigits(engine.Follow(powerplant.engine), 1));
  fuel.Show(FormatDigits(fuel.Follow(powerplant.fuel), 1));
  fuelFlow.Show(FormatPadded(fuelFlow.Follow(powerplant.fuelFlow), 1, 3));
  temperature.Show(FormatDigits(temperature.Follow(powerplant.temperature), 1));
}

void DroneHUD::SelectFlaps(int index) {
  // With four settings, a step down from index 3 asks for 4 and ends here, before the sound.
  // `std::ssize` is signed, so the comparison also holds for -1.
  if (index < 0 || index >= std::ssize(flaps)) return;
  _flapsIndex = index;
  SndPlayer::Play(SndPlayer::Cue::Flaps);
}

void DroneHUD::ToogleGear() {
  // Flipped first, because `ShowGear` reads it below.
  _gearDown = !_gearDown;
  for (const auto lamp : gearFlashLights) lamp->Flash();
  SndPlayer::Play(SndPlayer::Cue::Gear);
  ShowGear();
}

void DroneHUD::ShowGear() const {
  SetAllActive(gearLights, _gearDown);
  if (gearTxt) gearTxt->SetText(_gearDown ? "DOWN" : "UP");
}

}  // namespace velkor
