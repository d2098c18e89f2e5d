#pragma once

#include "engine/scene/scene.h"

namespace velkor::detail {

/// Owns the scenes: the loaded ones, and one more for the objects that outlive them.
class SceneList {
 public:
  static Scene& Open(std::string_view path);
  static void Close(Scene& scene);
  static Scene& Lasting();
  static std::vector<Ref<SceneObject>> AllRoots();
  static void DestroyAll();

 private:
  static Scene& Make(std::string_view path);
};

}  // namespace velkor::detail
