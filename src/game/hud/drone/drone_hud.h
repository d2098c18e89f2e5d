#pragma once

#include "game/hud/instruments/hud_advanced_script.h"

namespace velkor {

class FlashImg;
struct DronePowerplant;

/// The head-up display of a multirotor. It adds the rate of turn and the whole speed, the gauges of the drone's
/// `DronePowerplant`, and flap and gear indicators for a drone that has such things.
class DroneHUD final : public HudAdvancedScript {
 public:
  Readout turnRate{.filterFactor = 0.1f};  ///< degrees a second
  Readout absSpeed;                        ///< negative while it flies backward
  Readout engine{.filterFactor = 1, .amplitude = 100};
  Readout fuel{.filterFactor = 1, .amplitude = 100};
  Readout fuelFlow{.filterFactor = 1, .amplitude = 100};
  Readout temperature{.amplitude = 120};
  Ref<FlashImg> recoverLamp;  ///< blinks while the drone is blocked

  std::vector<std::string> flaps{"0", "10", "15", "25"};
  Readout flapTravel{.filterFactor = 0.05f};  ///< 0..1; its text names the setting
  std::vector<Ref<SceneObject>> gearLights;   ///< shown while the gear is down
  std::vector<Ref<FlashImg>> gearFlashLights;
  Ref<Text> gearTxt;
  bool useKeys = false;  ///< T resets it, G works the gear, and Page Up and Page Down the flaps

  DroneHUD() {
    activeMsg = "Drone Activated";
    disabledMsg = "MFD Disabled";
  }
  void Describe(Fields& fields);

  void ResetHud() override;
  void FlapsUp() { SelectFlaps(_flapsIndex - 1); }
  void FlapsDown() { SelectFlaps(_flapsIndex + 1); }
  void ToogleGear();

 private:
  void Update() override;
  void UpdateReadouts() override;
  void ShowPowerplant(const DronePowerplant& powerplant);
  void SelectFlaps(int index);
  void ShowGear() const;

  int _flapsIndex = 0;
  bool _gearDown = false;
};

}  // namespace velkor
