#pragma once

#include <array>

#include "game/devtools/flight/flight_scene.h"
#include "game/devtools/flight/museum_aircraft.h"

namespace velkor {

class HelicopterAIController;

/// Shows the helicopters' autopilot in eight exhibits that fly side by side. R builds the watched one anew.
class HelicopterMuseum final : public FlightScene {
 public:
  enum class Pattern { Straight, Zigzag, Hover, AttackRun, Orbit, SpeedTest };

  struct MuseumHeli {
    Pattern pattern = Pattern::Straight;
    Vec3 center;
    MuseumAircraft craft;
    Ref<HelicopterAIController> controller;
    Ref<SceneObject> marker;  ///< its target on the ground
    int zigzagIndex = 1;
    std::optional<Vec3> disengagePosition;  ///< while it flies away after a run
  };

  Ref<SceneObject> helicopterPrefab;

  // Metres from the target, and above it.
  float attackRunHeight = 70;
  float attackRunPassDistance = 100;
  float attackRunDisengageDistance = 400;
  float orbitApproachMin = 350;
  float orbitApproachMax = 450;
  float orbitRadius = 400;
  float orbitHeight = 70;

  void Describe(Fields& fields);

  std::array<MuseumHeli, 8> exhibits;

  void ResetExhibit(int index);

 private:
  void Start() override;
  void Update() override;
  void DrawOverlay() override;

  void Steer(MuseumHeli& heli) const;
  void UpdateAttackRun(MuseumHeli& heli) const;
  void UpdateOrbitAttack(const MuseumHeli& heli) const;
};

}  // namespace velkor
