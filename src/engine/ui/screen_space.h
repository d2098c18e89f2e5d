#pragma once

#include "engine/base/vector.h"
#include "engine/scene/ref.h"

namespace velkor {

class Camera;
class SceneObject;

/// How the objects of one canvas lie on the screen.
struct ScreenSpace {
  Ref<Camera> camera;  ///< none: world space is the screen's pixels

  static ScreenSpace Of(const SceneObject& object);

  Vec2 ToLocal(const SceneObject& object, Vec2 screenPoint) const;
  Vec2 ToScreen(const SceneObject& object, Vec2 localPoint) const;
};

}  // namespace velkor
