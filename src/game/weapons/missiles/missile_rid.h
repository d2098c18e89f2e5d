#pragma once

#include <optional>

#include "engine/scene/component.h"

namespace velkor {

class Rigidbody;

/// A part that flies off at a launch, such as the lid of a tube, and is put back when its missile is.
class MissileRid final : public Component {
 public:
  static constexpr float COLLIDER_ENABLE_DELAY = 0.3f;  ///< seconds, in which it clears its missile

  Ref<Rigidbody> rb;
  Ref<Collider> collider;
  float forceMultiplier = 1;
  float torqueMultiplier = 1;
  float randomness = 0;  ///< degrees by which it may stray about each axis

  void Describe(Fields& fields);
  void Validate() const override;

  void Launch();
  void Reset();

 private:
  void Awake() override;
  Task<> EnableColliderAfterDelay() const;

  std::optional<Pose> _attachedPose;
  TaskHandle _enableRoutine;
};

}  // namespace velkor
