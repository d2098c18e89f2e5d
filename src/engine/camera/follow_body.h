#pragma once

#include "engine/camera/virtual_camera.h"

namespace velkor {

/// The axes that a part works in.
enum class CameraFrame {
  World,
  Parent,         ///< of the camera's parent object
  Target,         ///< of the follow target
  TargetHeading,  ///< of the follow target, kept level
};

Quat FrameRotation(CameraFrame frame, const VirtualCamera& camera);

/// Keeps the camera at its follow target, with a lag on each axis: both the plain and the third-person follow.
class FollowBody final : public CameraPart {
 public:
  Vec3 offset;   ///< metres
  Vec3 damping;  ///< seconds; 0 is rigid
  CameraFrame frame = CameraFrame::Target;

  void Describe(Fields& fields);

  CameraStage Stage() const override { return CameraStage::Body; }
  void Apply(const VirtualCamera& camera, CameraState& state, float dt) override;
  void Snap() override { _followed = {}; }

 private:
  void Awake() override;

  Ref<SceneObject> _followed;
  Vec3 _lastGoal;
  Vec3 _lag;  ///< from the goal to the camera
};

}  // namespace velkor
