#pragma once

#include "engine/camera/virtual_camera.h"

namespace velkor {

/// Keeps the look-at target in the middle of the picture, with a level horizon.
class ComposerAim final : public CameraPart {
 public:
  Vec3 targetOffset;    ///< metres, in the target's axes
  float damping = 0;    ///< seconds
  float maxLag = 0.6f;  ///< how far the target may trail, as a share of half the field of view

  void Describe(Fields& fields);

  CameraStage Stage() const override { return CameraStage::Aim; }
  void Apply(const VirtualCamera& camera, CameraState& state, float dt) override;
  void Snap() override { _lastGoal.reset(); }

 private:
  std::optional<Vec2> _lastGoal;  ///< pitch and heading, degrees
  Vec2 _lag;
};

}  // namespace velkor
