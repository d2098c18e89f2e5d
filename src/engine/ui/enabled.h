#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// The object's first `T`, if it is switched on.
template <class T>
T* Enabled(const SceneObject& object) {
  const auto component = object.GetComponent<T>();
  return component && component->IsEnabled() ? component.Get() : nullptr;
}

}  // namespace velkor
