#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref_set.h"
#include "engine/scene/world_local.h"

namespace velkor {

class AircraftKel;

struct RotatingPart {
  Ref<SceneObject> partTransform;
  Vec3 rotationAxis;  ///< the hinge, in the part's own axes; its length is the degrees at full input

  void Describe(Fields& fields);

  Quat restRotation;
};

/// Moves an aeroplane's control surfaces, swing wings and propellers with its pilot's controls.
class JetsMovingParts final : public Component {
 public:
  using Parts = std::vector<RotatingPart>;

  /// The objects of aircraft that are copies of another player's, which move their surfaces by the controls that come
  /// with them, as a replay does.
  static inline WorldLocal<RefSet<SceneObject>> ghostAircraft;

  Ref<AircraftKel> aircraftKel;  ///< the one above it unless set
  Parts elevators;
  Parts rudders;
  Parts ailerons;
  Parts vTailLeft;
  Parts vTailRight;
  Parts elevonsLeft;
  Parts elevonsRight;
  Parts variableSweepWings;  ///< they follow the throttle
  Parts propellers;
  float propellerSpeed = 4000;     ///< degrees per second at full throttle
  float propellerMinSpeed = 1000;  ///< and at idle
  /// Degrees in one frame at most. A blade that turns further than half the gap to the next between two pictures is
  /// seen to stand or to turn backwards, as at a few frames a second a propeller would at any speed.
  static constexpr float MAX_PROPELLER_STEP = 30;

  void Describe(Fields& fields);

 private:
  void Start() override;
  void Update() override;
  void ReadControls();
  void SpinPropellers() const;

  Vec3 _input;  ///< elevator, rudder, aileron
  float _throttleInput = 0;
};

}  // namespace velkor
