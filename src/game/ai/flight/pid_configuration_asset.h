#pragma once

#include "engine/base/vector.h"
#include "engine/scene/asset.h"

namespace velkor {

/// The gains of a fixed-wing autopilot, for errors in degrees. It reads them once, when it wakes.
class PIDConfigurationAsset final : public Asset {
 public:
  static constexpr float UNSCORED = std::numeric_limits<float>::lowest();

  float pitchP = 0.12f, pitchI = 0.005f, pitchD = 0.08f;
  float yawP = 0.03f, yawI = 0, yawD = 0.02f;
  float rollP = 0.015f, rollI = 0, rollD = 0.025f;
  float pitchScore = UNSCORED, yawScore = UNSCORED, rollScore = UNSCORED;  ///< the best that tuning has reached

  void Describe(Fields& fields);

  Vec3 PitchPID() const { return {pitchP, pitchI, pitchD}; }
  Vec3 YawPID() const { return {yawP, yawI, yawD}; }
  Vec3 RollPID() const { return {rollP, rollI, rollD}; }
};

}  // namespace velkor
