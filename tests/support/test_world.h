#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/files.h"
#include "engine/scene/asset.h"
#include "engine/scene/clock.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace velkor {

/// A headless world with the game's content, an empty data folder and a virtual clock. An error in the log fails the
/// test.
class TestWorld {
 public:
  explicit TestWorld(std::uint64_t seed = 1);
  ~TestWorld();

  Ref<SceneObject> Spawn(std::string_view templatePath, Vec3 position = {}, Quat rotation = {});

  /// Instantiates a template that is written in the test.
  Ref<SceneObject> SpawnJson(std::string_view json, Vec3 position = {}, Quat rotation = {});

  /// A new object with one component.
  template <class T>
  Ref<T> Add(Vec3 position = {}) {
    const auto object = SceneObject::Create(TypeOf<T>().name);
    object->SetPosition(position);
    return object->template AddComponent<T>();
  }

  /// Adds a content file, named with its suffix, for this test alone.
  void WriteContent(std::string_view file, std::string_view bytes);

  void SetFrameRate(float framesPerSecond);  ///< 60 unless set
  void Step(int frames = 1);
  void Run(float seconds);

  /// False if the condition still does not hold after `maxSeconds`.
  bool RunUntil(const std::function<bool()>& condition, float maxSeconds);

  /// Returns the errors logged since the last call, which then do not fail the test.
  std::vector<std::string> TakeErrors();
  bool Logged(std::string_view part) const;

  World& GetWorld() { return *_world; }

 private:
  TemporaryFolder _folder;
  std::vector<std::string> _lines;
  std::vector<std::string> _errors;
  Connection _logged;
  std::optional<World> _world;
  float _frameSeconds = 1.0f / 60;
  int _templateCount = 0;
};

}  // namespace velkor
