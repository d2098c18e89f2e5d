#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class Camera;
class Renderer;

/// Shows one of several sets of renderers by how tall the group stands on the main camera's screen: the first level
/// whose transition height it still reaches, or the last one when it is smaller than all of them.
class LODGroup final : public Component {
 public:
  struct Level {
    float screenRelativeTransitionHeight = 0;  ///< share of the screen's height, 0..1
    std::vector<Ref<Renderer>> renderers;

    void Describe(Fields& fields);
  };

  Vec3 localReferencePoint;   ///< the group's centre, in its own axes
  float size = 1;             ///< metres, at a world scale of 1
  std::vector<Level> levels;  ///< nearest first

  void Describe(Fields& fields);

  int ShownLevel() const { return _shown; }

  Vec3 WorldReferencePoint() const { return Node().TransformPoint(localReferencePoint); }
  float WorldSpaceSize() const;  ///< `size` times the largest of the world scale's axes

  /// The share of the camera's screen height that the group fills, with the quality's bias applied to the distance.
  float RelativeHeight(const Camera& camera) const;

  /// The first level whose transition height is at most `height`; the last when there is none.
  int LevelFor(float relativeHeight) const;

  static float LargestScale(const SceneObject& node);
  static float DistanceToRelativeHeight(const Camera& camera, float distance, float size);

 private:
  void OnEnable() override { _shown = -1; }
  void LateUpdate() override;

  int _shown = -1;
};

}  // namespace velkor
