#pragma once

#include "engine/camera/follow_body.h"

namespace velkor {

/// An angle that the player turns.
struct LookAxis {
  float value = 0;         ///< degrees
  float input = 0;         ///< stays until it is set again
  float maxSpeed = 1;      ///< degrees that an input of 1 turns in one frame, as suits a mouse's movement
  float accelTime = 0.1f;  ///< seconds
  float decelTime = 0.1f;  ///< seconds
  float min = -180;
  float max = 180;
  bool wrap = false;
  bool invert = false;

  bool recenter = false;   ///< swing back when left alone
  float recenterWait = 1;  ///< seconds
  float recenterTime = 2;  ///< seconds

  void Describe(Fields& fields);

  /// `center` is the value that it swings back to.
  void Advance(float dt, float center);
  void Halt();

 private:
  void Turn(float dt);
  void Recenter(float dt, float center);

  float _speed = 0;
  float _idleTime = 0;
  float _recenterSpeed = 0;
};

/// Aims by two angles within a frame. The horizontal one recentres on the follow target's heading, the vertical one on
/// 0.
class PovAim final : public CameraPart {
 public:
  PovAim();

  LookAxis horizontal;  ///< to the right; wraps
  LookAxis vertical;    ///< downward, within 70 degrees; a positive input looks up
  CameraFrame frame = CameraFrame::Parent;
  float frameDamping = 0;  ///< seconds by which the view lags the frame's turns

  void Describe(Fields& fields);

  Ref<SceneObject> frameSource;   ///< if set, its axes stand in for `frame`
  std::optional<Quat> fixedAxes;  ///< if set, these stand in for both, and the frame no longer turns

  /// The axes in which the two angles count.
  Quat Axes(const VirtualCamera& camera) const;

  CameraStage Stage() const override { return CameraStage::Aim; }
  void Apply(const VirtualCamera& camera, CameraState& state, float dt) override;
  void Snap() override;

 private:
  Quat DampedFrame(Quat goal, float dt);

  std::optional<Quat> _lastGoal;
  Vec3 _lag;  ///< a turn from the frame to the view's frame: axis times degrees
};

}  // namespace velkor
