/*
 * Keeps the scenes, the lists of their root objects and the choice of the active scene.
 * Scenes::Load reads the content, opens a scene through SceneList, unloads the others if asked,
 * and only then copies the objects in and wakes them. Unload goes the other way: it takes the
 * scene off the loaded list, has Close destroy its roots, then frees its assets. Destroying and
 * waking can run component code that calls back in here, so the lists are brought up to date
 * before such calls.
 */
#include "engine/scene/scene.h"

#include "engine/scene/internal/asset_library.h"
#include "engine/scene/internal/life_cycle.h"
#include "engine/scene/internal/scene_list.h"
#include "engine/scene/internal/tree_builder.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

using detail::AssetLibrary;
using detail::LifeCycle;
using detail::SceneList;

struct State {
  // Holds the scenes themselves; the three members below only refer to them.
  std::map<ObjectId, std::unique_ptr<Object>> owned;
  std::vector<Ref<Scene>> loaded;
  // Not in `loaded`, so Unload and SetActive ignore it, and replacing scenes leaves it alone.
  Ref<Scene> lasting;
  Ref<Scene> active;
};

WorldLocal<State> state;

bool IsLoaded(std::string_view path) {
  return std::ranges::any_of(state->loaded, [path](Ref<Scene> scene) { return scene->Path() == path; });
}

}  // namespace

Scene& SceneList::Make(std::string_view path) {
  std::unique_ptr<Object> object = TypeOf<Scene>().Create();
  auto& scene = static_cast<Scene&>(*object);
  scene._path = path;
  scene._name = detail::LastPathPart(path);
  state->owned.emplace(scene.Id(), std::move(object));
  return scene;
}

Scene& SceneList::Open(std::string_view path) { return *state->loaded.emplace_back(Make(path)); }

void SceneList::Close(Scene& scene) {
  // Roots already dying do not count here, or the loop would wait for a destruction that can only
  // finish after it.
  const auto isSpared = [](Ref<SceneObject> root) { return !LifeCycle::IsDying(*root); };
  while (std::ranges::any_of(scene._roots, isSpared)) LifeCycle::Destroy(std::vector(scene._roots));

  // What is left is in the middle of being destroyed by our caller.
  while (!scene._roots.empty()) Lasting().Adopt(*scene._roots.back());
  LifeCycle::Bury(std::move(state->owned.extract(scene.Id()).mapped()));
}

Scene& SceneList::Lasting() {
  if (!state->lasting) state->lasting = Make("");
  return *state->lasting;
}

std::vector<Ref<SceneObject>> SceneList::AllRoots() {
  std::vector<Ref<SceneObject>> roots;
  for (const Ref<Scene> scene : state->loaded) roots.insert(roots.end(), scene->_roots.begin(), scene->_roots.end());
  roots.insert(roots.end(), Lasting()._roots.begin(), Lasting()._roots.end());
  return roots;
}

void SceneList::DestroyAll() {
  for (std::vector<Ref<SceneObject>> roots; !(roots = AllRoots()).empty();) LifeCycle::Destroy(roots);
}

void Scene::Adopt(SceneObject& object) {
  object.SetParent({});
  // SetParent may have run hooks that destroyed or moved the object, so its state is read afresh.
  // A template without a parent also gets this far, as SetParent returns early for it.
  if (object.IsDestroyed() || object._parent || object._isTemplate || object._scene == this) return;
  if (object._scene) AssetLibrary::Get().ShareSceneAssets(object._scene->Path());
  object.Unlink();
  object.Link(nullptr, this);
}

namespace Scenes {

Ref<Scene> Load(std::string_view path, SceneLoad mode) {
  const Ref<SceneObject> original = AssetLibrary::Get().LoadScene(path);
  // A copy taken before Open: it leaves out the new scene, and Unload can shrink the real list
  // during the loop.
  const std::vector<Ref<Scene>> others = Loaded();
  const Ref<Scene> scene = SceneList::Open(path);
  if (mode == SceneLoad::Replace) {
    SetActive(scene);
    for (const Ref<Scene> other : others) Unload(other);
  }
  LifeCycle::Refresh(detail::TreeBuilder::CopyChildrenInto(*original, *scene));
  return scene;
}

Task<Ref<Scene>> LoadAsync(std::string path, SceneLoad mode, std::function<void(float)> onProgress) {
  constexpr float PROGRESS_WHEN_READ = 0.9f;
  if (!onProgress) onProgress = [](float) {};
  onProgress(0);
  co_await NextFrame();
  AssetLibrary::Get().LoadScene(path);
  onProgress(PROGRESS_WHEN_READ);
  co_await NextFrame();
  onProgress(1);  // first, for the listener may not outlive the scene that is replaced
  co_return Load(path, mode);
}

void Unload(Ref<Scene> scene) {
  // A scene that is not listed, or is unloaded again by a hook during Close, stops here.
  if (std::erase(state->loaded, scene) == 0) return;
  if (state->active == scene) state->active = {};
  const std::string path = scene->Path();
  SceneList::Close(*scene);
  // The same path can be loaded twice. When "a" replaces "a", the new one is already listed, so
  // the assets it is about to be copied from stay.
  if (!IsLoaded(path)) AssetLibrary::Get().FreeSceneAssets(path);
}

Ref<Scene> Active() {
  if (!state->active) state->active = state->loaded.empty() ? Ref(SceneList::Open("")) : state->loaded.front();
  return state->active;
}

void SetActive(Ref<Scene> scene) {
  if (std::ranges::count(state->loaded, scene) > 0) state->active = scene;
}

const std::vector<Ref<Scene>>& Loaded() { return state->loaded; }

}  // namespace Scenes
}  // namespace velkor
