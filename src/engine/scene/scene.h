#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/task.h"

namespace velkor {

class SceneObject;

namespace detail {
class SceneList;
}

/// The root objects that came from one "<path>.scene.json", and those made while it was the active scene.
class Scene final : public Object {
 public:
  const std::string& Path() const { return _path; }
  const std::string& Name() const { return _name; }  ///< the last part of the path
  const std::vector<Ref<SceneObject>>& Roots() const { return _roots; }

  /// Makes an object a root of this scene.
  void Adopt(SceneObject& object);

 private:
  friend class SceneObject;
  friend class detail::SceneList;

  std::string _path;
  std::string _name;
  std::vector<Ref<SceneObject>> _roots;
};

enum class SceneLoad {
  Replace,  ///< unload all other scenes first, and become the active scene
  Add,
};

namespace Scenes {

/// The scene's objects are awake when this returns. Throws `ContentError`, and then changes nothing.
Ref<Scene> Load(std::string_view path, SceneLoad mode = SceneLoad::Replace);

/// The same over several frames, reporting progress that rises to 1.
Task<Ref<Scene>> LoadAsync(std::string path, SceneLoad mode, std::function<void(float)> onProgress = {});

/// Destroys the scene's objects at once, and frees the assets in its folder that it alone had loaded.
void Unload(Ref<Scene> scene);

/// Where new root objects go.
Ref<Scene> Active();
void SetActive(Ref<Scene> scene);

const std::vector<Ref<Scene>>& Loaded();

}  // namespace Scenes
}  // namespace velkor
