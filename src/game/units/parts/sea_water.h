#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class Collider;
class IUnit;

/// A trigger whose top is the sea. It sets off bombs and missiles, raises one splash for each aircraft, and holds up
/// the wrecks of aircraft that come down in it: the water stops their plunge at the surface, lays them level, as a long
/// hull or a pair of wings floats, and keeps them afloat a little under the waves, where the player can see what became
/// of them.
class SeaWater final : public Component {
 public:
  static constexpr float FLOAT_DEPTH = 0.6f;         ///< m of water over the pivot of a wreck at rest
  static constexpr float MAX_BUOYANCY = 3;           ///< times gravity, once the wreck is well under
  static constexpr float SURFACE_SPEED_KEPT = 0.2f;  ///< share of its way along the surface kept at the impact
  static constexpr float SINK_SPEED_KEPT = 2;        ///< m/s of its way down kept at the impact
  static constexpr float MAX_PLUNGE_UNDONE = 5;      ///< m of its plunge under the surface taken back at the impact
  static constexpr float SURFACE_DRAG = 1;           ///< per second, along the surface
  static constexpr float SINK_DRAG = 5;              ///< per second, up and down: it bobs once and settles
  static constexpr float TURN_DRAG = 3;              ///< per second
  static constexpr float RIGHTING = 4;               ///< per second squared for each radian out of level, afloat

  std::vector<Ref<SceneObject>> fxPrefabs;

  void Describe(Fields& fields);

  /// The sea's own trigger, which an aircraft meets as it would the ground.
  static bool IsSea(const Collider& collider);

 private:
  void OnTriggerEnter(Collider& other) override;
  void FixedUpdate() override;
  Task<> Splash(Ref<IUnit> unit);
  void HoldUp(IUnit& wreck);

  std::vector<Ref<IUnit>> _enteredUnits;
  std::vector<Ref<IUnit>> _stoppedWrecks;  ///< those whose plunge the water has stopped
};

}  // namespace velkor
