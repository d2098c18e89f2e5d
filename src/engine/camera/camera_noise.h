#pragma once

#include "engine/camera/virtual_camera.h"

namespace velkor {

/// The unsteadiness of a camera that is held by hand.
class CameraNoise final : public CameraPart {
 public:
  Vec3 degrees{0.4f, 0.4f, 0.1f};
  Vec3 metres;
  float frequency = 0.5f;  ///< Hz

  void Describe(Fields& fields);

  CameraStage Stage() const override { return CameraStage::Noise; }
  void Apply(const VirtualCamera& camera, CameraState& state, float dt) override;

 private:
  float _phase = 0;
};

}  // namespace velkor
