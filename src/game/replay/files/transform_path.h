#pragma once

// Paths that find an object again in another copy of the same tree. "Wing#0/Pylon#2" is the third child named Pylon of
// the first named Wing.

#include <string>
#include <string_view>

#include "engine/scene/ref.h"

namespace velkor {

class SceneObject;

/// Empty for the root itself.
std::string BuildTransformPath(const SceneObject& root, const SceneObject& target);

/// None for a path that is malformed or leads nowhere.
Ref<SceneObject> ResolveTransformPath(Ref<SceneObject> root, std::string_view path);

}  // namespace velkor
