#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class SensorHit;

/// The first, coarse stage of sensing: which targets are near enough to be worth a look.
class RangeSensor final : public Component {
 public:
  static constexpr float MARGIN = 3000;  ///< metres that a target may close between two pulses

  float Radius() const { return _radius; }
  void SetRadius(float metres);

  void Pulse();

  /// As of the last pulse. It pulses by itself after a target has appeared, so that a missile is not missed.
  const std::vector<Ref<SensorHit>>& Candidates();

 private:
  float _radius = 0;
  int _arrivalsSeen = -1;
  std::vector<Ref<SensorHit>> _candidates;
};

}  // namespace velkor
