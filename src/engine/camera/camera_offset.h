#pragma once

#include "engine/camera/virtual_camera.h"

namespace velkor {

/// Moves the aimed camera along its own axes; backward, that makes it circle the point where its body is.
class CameraOffset final : public CameraPart {
 public:
  Vec3 offset;         ///< metres
  bool level = false;  ///< along the heading alone: looking up or down turns the camera, and does not swing it round
  float swingUp = 90;  ///< degrees up, at most, that the look swings it round; looking higher only turns the camera

  void Describe(Fields& fields);

  CameraStage Stage() const override { return CameraStage::Offset; }
  void Apply(const VirtualCamera& camera, CameraState& state, float dt) override;
};

}  // namespace velkor
