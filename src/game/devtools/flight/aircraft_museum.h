#pragma once

#include "game/devtools/flight/aircraft_exhibits.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

/// Shows the aeroplanes' steering in nine exhibits. Only the one that the camera is on flies; the others wait where
/// they are. R starts it again.
class AircraftMuseum final : public FlightScene {
 public:
  Ref<SceneObject> aircraftPrefab;

  void Describe(Fields& fields);

  /// Null if it has lost an aircraft, or never had one.
  AircraftExhibit* ActiveExhibit() const { return _active && _active->IsIntact() ? _active : nullptr; }

 private:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void DrawOverlay() override;

  void FollowCamera();

  std::vector<std::unique_ptr<AircraftExhibit>> _exhibits;
  std::vector<AircraftExhibit*> _exhibitOfTarget;
  AircraftExhibit* _active = nullptr;
};

}  // namespace velkor
