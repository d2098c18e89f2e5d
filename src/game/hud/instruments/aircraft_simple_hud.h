#pragma once

#include <string>

#include "game/hud/instruments/readout.h"

namespace velkor {

class FlashImg;
class FlightScript;
class UiImage;

/// Shows what a flight model says of itself: engine, fuel, flaps, gear and brake, and for a panel that has no other,
/// the plain flight figures too. It warns, too, of ground ahead on the flight path.
class AircrafSimpleHUD final : public Component {
 public:
  Ref<FlightScript> flightScript;  ///< unless set, that of the unit which the camera follows

  Readout heading{.filterFactor = 0.1f};
  Readout altitude{.filterFactor = 0.5f, .amplitude = 10};
  Readout speed{.amplitude = 10};
  Readout alpha;
  Readout beta;
  Ref<SceneObject> glidePath;
  float glidePathFilterFactor = 0.1f;
  Vec2 glideClamp{600, 700};

  Readout engine{.filterFactor = 0.05f, .amplitude = 100};  ///< its offset is the idle of a running engine
  Readout fuel{.filterFactor = 0.0125f, .amplitude = 100};
  Readout flaps{.filterFactor = 0.05f};
  Ref<UiImage> engineFillUI;
  Ref<UiImage> fuelFillUI;
  Ref<UiImage> flapsFillUI;

  std::string gearDownTxt = "DOWN";
  std::string gearUpTxt = "UP";
  Ref<Text> gearTxt;
  std::vector<Ref<SceneObject>> gearLights;
  std::vector<Ref<FlashImg>> gearFlashLights;
  Ref<SceneObject> brakeTxt;
  Ref<FlashImg> recoverFlashImg;  ///< blinks while the aircraft is damaged
  Ref<FlashImg> pullUpFlashImg;   ///< blinks while the flight path meets the ground within `pullUpLeadSeconds`
  float pullUpLeadSeconds = 5;    ///< as long as the cockpit voice's warning gives

  void Describe(Fields& fields);

 private:
  void OnEnable() override { _gearDown.reset(); }
  void FixedUpdate() override;
  void ShowFlight(const FlightScript& flight);
  void ShowSystems(const FlightScript& flight);
  void ShowGear(bool down);
  void WarnOfGround(const FlightScript& flight);
  bool GroundAhead(const FlightScript& flight) const;

  std::optional<bool> _gearDown;
};

}  // namespace velkor
