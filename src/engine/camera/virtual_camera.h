#pragma once

#include <span>

#include "engine/camera/camera_state.h"
#include "engine/scene/component.h"

namespace velkor {

class VirtualCamera;

enum class CameraStage { Body, Aim, Offset, Noise, Final };

/// One step in working out a virtual camera, on the same object. The enabled parts act stage by stage.
class CameraPart : public Component {
 public:
  virtual CameraStage Stage() const { return CameraStage::Final; }

  /// `dt` may be 0.
  virtual void Apply(const VirtualCamera& camera, CameraState& state, float dt) = 0;

  /// The next `Apply` does not follow on from the last: drop whatever lags.
  virtual void Snap() {}
};

/// A way of looking at the world, which `CameraBrain` shows while it is the enabled one of highest priority. Without
/// parts it is its object's pose. `FollowBody`, `PovAim` and `CameraOffset` together make an orbit, or a chase camera.
/// A body moves the object along; the aim never turns it.
class VirtualCamera final : public Component {
 public:
  int priority = 10;  ///< among equals, the one enabled last wins
  Ref<SceneObject> follow;
  Ref<SceneObject> lookAt;
  Lens lens;
  std::optional<float> blendSeconds;  ///< of a blend to this camera, in place of the brain's; 0 cuts

  void Describe(Fields& fields);

  /// The enabled cameras, in the order of enabling.
  static std::span<const Ref<VirtualCamera>> All();

  /// As of the last frame in which it was shown.
  const CameraState& State() const { return _state; }

  /// Drops all damping lag. If the camera is shown in the next frame, the brain cuts to it.
  void ForgetState();

 private:
  friend class CameraBrain;

  void OnEnable() override;
  void OnDisable() override;

  /// Works the state out, once a frame.
  const CameraState& Evaluate(float dt);
  bool WantsCut() const;

  CameraState _state;
  std::optional<int> _evaluatedFrame;
  std::optional<int> _forgotFrame;
};

}  // namespace velkor
