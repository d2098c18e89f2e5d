#pragma once

#include <vector>

#include "engine/scene/component.h"

// The look of a track. Both components lie on the object that draws it, and rest while it is out of view or far away,
// or while its wheels stand still.

namespace velkor {

class Mesh;
class MeshRenderer;

/// Bends the lower run of a track up and down with the road wheels.
class TrackDeformer final : public Component {
 public:
  std::vector<Ref<SceneObject>> anchorWheels;  ///< they ride along their local x

  void Describe(Fields& fields);

 private:
  struct RoadWheel {
    Ref<SceneObject> wheel;
    float restHeight;
    Vec3 center;                ///< in the mesh's space
    std::vector<int> vertices;  ///< those that follow it
    float bentRise = NAN;       ///< what the mesh shows
  };

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void TakeOwnMesh();
  static float RiseOf(const RoadWheel& each);

  Ref<MeshRenderer> _renderer;
  Ref<Mesh> _restMesh;
  Ref<Mesh> _mesh;
  std::vector<RoadWheel> _wheels;
};

/// Runs a track's texture, its sprocket and its idler in step with one road wheel.
class TrackScroller final : public Component {
 public:
  struct FollowerWheel {
    Ref<SceneObject> wheel;
    float rate = 1;

    void Describe(Fields& fields);
  };

  Ref<SceneObject> referenceWheel;  ///< it spins about its local y
  float scrollRate = 0.005f;        ///< texture lengths a degree
  bool scrollYAxis = false;
  std::vector<FollowerWheel> followerWheels;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void LateUpdate() override;

  Ref<MeshRenderer> _renderer;
  Quat _previousRotation;  ///< of the reference wheel
  float _previousAngle = 0;
  float _offset = 0;
};

}  // namespace velkor
