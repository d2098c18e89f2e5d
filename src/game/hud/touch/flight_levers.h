#pragma once

#include "engine/scene/component.h"

namespace velkor {

class LineSlider;

/// How the travel of a throttle lever is shared out: air brake at the bottom, afterburner at the top.
struct ThrottleRange {
  static constexpr float AFTERBURNER_ZONE = 0.88f;

  float brakeZone = 0;
  float minThrottle = 0;

  void Describe(Fields& fields);

  float ThrottleAt(float lever) const;

  /// The push against a stop: +1 lights the afterburner, -1 opens the brake.
  float DeltaAt(float lever) const { return lever > AFTERBURNER_ZONE ? 1 : lever < brakeZone ? -1 : 0; }

  /// Where the lever stands for that state of the aircraft.
  float Rest(float throttle, float delta) const;
};

/// Makes the `LineSlider` on its object the throttle of the player's aeroplane.
class ThrottleLever final : public Component {
 public:
  ThrottleRange range;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;

  Ref<LineSlider> _slider;
};

/// Makes it the rudder, which springs back.
class RudderLever final : public Component {
 private:
  void Awake() override;
  void Update() override;

  Ref<LineSlider> _slider;
};

}  // namespace velkor
