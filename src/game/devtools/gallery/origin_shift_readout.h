#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class Text;

/// Carries the camera straight ahead, and writes where some objects stand in the scene and in the world as the world
/// is shifted back under it. It makes the floating origin when there is none.
class OriginShiftReadout final : public Component {
 public:
  Ref<SceneObject> mover;
  float speed = 300;  ///< m/s, along the mover's forward
  std::vector<Ref<SceneObject>> watched;
  Ref<Text> text;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
};

}  // namespace velkor
