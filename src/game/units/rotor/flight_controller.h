#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// A rotorcraft's controls. The player, an autopilot or a replay writes them, and the flight model reads them.
class FlightController final : public Component {
 public:
  // Each in -1..1.
  float liftInput = 0;   ///< positive climbs
  float yawInput = 0;    ///< positive turns right
  float pitchInput = 0;  ///< positive lowers the nose
  float rollInput = 0;   ///< positive banks left

  bool stabilize = false;  ///< brakes the drift fore and aft
  bool engine = false;     ///< on the ground, starts or stops the engine in each frame in which it is set
  bool playerCanControlNow = false;

  void CenterCyclicAndPedals() { yawInput = pitchInput = rollInput = 0; }
};

}  // namespace velkor
