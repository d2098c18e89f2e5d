#pragma once

#include <span>

#include "engine/scene/scene_object.h"

namespace velkor {

/// Activates or deactivates each of them that still exists.
inline void SetAllActive(std::span<const Ref<SceneObject>> objects, bool active) {
  for (const auto object : objects) {
    if (object) object->SetActive(active);
  }
}

}  // namespace velkor
