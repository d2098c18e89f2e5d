#pragma once

#include <vector>

#include "engine/camera/camera_state.h"
#include "engine/scene/component.h"

namespace velkor {

class VirtualCamera;

/// Moves the `Camera` on its object to the virtual camera of highest priority, in `Phase::CameraRig`. Both ends of a
/// blend stay live, and a blend can be interrupted by another. The whole rig goes along with a shift of the world by
/// itself.
class CameraBrain final : public Component {
 public:
  float blendSeconds = 0.5f;  ///< 0 cuts
  bool ignoreTimeScale = false;

  void Describe(Fields& fields);

  /// Raised each frame once a brain has placed its object. What a subscriber adds to the pose lasts for that frame.
  static Signal<CameraBrain&>& Updated();

  Ref<VirtualCamera> LiveCamera() const;
  bool IsBlending() const { return _shots.size() > 1; }

 private:
  /// A camera that fades in over the shots before it.
  struct Shot {
    Ref<VirtualCamera> camera;
    CameraState state;  ///< stands in for a camera that is gone
    float seconds = 0;
    float elapsed = 0;
  };

  void OnEnable() override;
  void OnDisable() override;

  void Drive();
  void ChooseCamera();
  CameraState BlendShots(float dt);
  void Show(const CameraState& state);

  std::vector<Shot> _shots;
  Connection _driving, _shifting;
};

}  // namespace velkor
