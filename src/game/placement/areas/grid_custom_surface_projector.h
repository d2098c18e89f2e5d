#pragma once

#include "engine/base/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/layers.h"

namespace velkor {

class Camera;
class DecalProjector;

/// The size of the grid image for a point at `distance` from the camera: from `minScale` at the camera to `maxScale`
/// at `maxDistance` and beyond.
float GridProjectionScale(float distance, float minScale, float maxScale, float maxDistance);

/// Keeps a decal projector of the grid over the point the camera looks at, so that the grid shows on custom surfaces
/// such as a hillside, the larger the farther that point is.
class GridCustomSurfaceProjector final : public Component {
 public:
  bool updateInEditor = true;     ///< a preview switch of the authoring tool; the running game ignores it
  Ref<Camera> mainCamera;         ///< the scene's main camera when none
  LayerMask surfaceLayerMask;     ///< what the screen-centre ray may hit
  float minProjectionScale = 5;   ///< at distance 0
  float maxProjectionScale = 50;  ///< at `maxDistance` and beyond
  float maxDistance = 100;        ///< metres
  float projectionDepth = 100;    ///< metres, of the projector's box
  Ref<DecalProjector> decalProjector;
  Ref<Camera> decalCamera;  ///< orthographic, renders the grid image the projector shows
  Vec3 raycastPosition;     ///< the last screen-centre hit

  void Describe(Fields& fields);

 private:
  void Update() override;
};

}  // namespace velkor
