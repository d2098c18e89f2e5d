#pragma once

#include "engine/base/curve.h"
#include "engine/scene/component.h"

namespace velkor::Drelloc::Utilities {

/// Animates its object's local scale along a curve for each axis that is switched on, the others held at
/// `targetScale`, for `stopTime` seconds; optionally after a random delay, and removing itself at the end.
class ScalingEffect final : public Component {
 public:
  bool useScaleEffectX = false;
  Curve ScaleEffectXAnimationCurve;
  bool useScaleEffectY = false;
  Curve ScaleEffectYAnimationCurve;
  bool useScaleEffectZ = false;
  Curve ScaleEffectZAnimationCurve;
  bool enableDelayedStart = false;
  Vec2 randomDelayRange{0, 1};  ///< seconds
  Vec3 targetScale;
  float stopTime = 1;  ///< seconds
  bool destroyComponentAfterStop = false;
  float time = 0;  ///< seconds since it started
  bool effectStarted = false;

  void Describe(Fields& fields);

  /// The scale at `time`: the curve's value on each axis that is on.
  Vec3 ScaleAt(float seconds) const;

 private:
  void Start() override;
  void Update() override;

  Task<> StartLater(float delay);
  bool AnyAxis() const { return useScaleEffectX || useScaleEffectY || useScaleEffectZ; }
};

}  // namespace velkor::Drelloc::Utilities
