#pragma once

#include <optional>

#include "engine/base/geometry.h"
#include "engine/scene/component.h"

namespace velkor {

class VirtualCamera;

/// While enabled, shows the hangar's vehicle in daylight through the free camera, which the player turns by dragging
/// and brings closer with the wheel or two fingers. Afterwards sky and camera are as they were.
class PreviewPresentation final : public Component {
 public:
  float lift = 0.2f;     ///< raises the vehicle in the picture, clear of the lists: a share of the distance
  float minPitch = -30;  ///< degrees; the stores hang underneath

  void Describe(Fields& fields);

  /// Of what is drawn of the vehicle; an empty box at its root if nothing is.
  static Bounds CombinedBounds(const SceneObject& root);

  /// Has the spawner make the vehicle anew, and leaves the view as the player has turned it.
  void RebuildVehicle();

 private:
  struct Borrowed {
    Vec3 offset;
    float minPitch = 0;
  };

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Frame(const SceneObject& vehicle);
  void SetDistance(float distance);
  float PinchFactor();

  Ref<VirtualCamera> _camera;
  Borrowed _borrowed;
  std::optional<float> _savedTimeOfDay;
  float _framedDistance = 0;
  float _distance = 0;
  float _pinchSpan = 0;  ///< pixels between two fingers in the last frame
};

}  // namespace velkor
