#pragma once

#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/internal/scheduler.h"

namespace velkor::detail {

struct ComponentHoldings {
  TaskGroup tasks;
  TaskGroup detachedTasks;
  std::vector<Connection> connections;
};

/// Wakes, disables and destroys objects, and calls the hooks that go with it. Any hook may change the tree in any way,
/// so each step checks again what is still to be done.
class LifeCycle {
 public:
  /// Works out which objects of these trees are active, and wakes, enables or disables their components to match.
  static void Refresh(std::span<const Ref<SceneObject>> trees);
  static void Refresh(SceneObject& tree);
  static void Refresh(Component& component);

  /// The trees go together: all are disabled before the first `OnDestroy`, and all references hold until the last.
  static void Destroy(std::span<const Ref<SceneObject>> trees);
  static void Destroy(Component& component);
  static bool IsDying(const SceneObject& node);

  /// Makes references to the object false now, and frees it with `FreeDestroyed`.
  static void Bury(std::unique_ptr<Object> object);
  static void DestroyLater(Ref<Object> object, float delay);
  static void DestroyDue();
  static void FreeDestroyed();
  /// Lets go of the room that `FreeDestroyed` keeps for the most objects ever destroyed in one frame.
  static void FitGraveyard();

  static void TellFocus(bool focused);
  static void TellQuit();

  /// Null for an object that was not made through its `TypeInfo`.
  static const TypeInfo* KnownType(const Object& object) { return object._type; }

  /// Runs `hook`, and logs what it throws.
  template <class Hook>
  static void Call(Component& component, std::string_view hookName, Hook&& hook) {
    try {
      std::invoke(hook, component);
    } catch (...) {
      LogHookException(component, hookName);
    }
  }

  /// Calls `hook` on the object's components that have woken.
  template <class Hook>
  static void Tell(const SceneObject& node, std::string_view hookName, Hook&& hook) {
    const std::vector<Ref<Component>>& components = node._components;
    for (std::size_t i = 0; i < components.size();) {
      const Ref<Component> component = components[i];
      if (HasWoken(*component)) Call(*component, hookName, hook);
      if (i < components.size() && components[i] == component) ++i;  // else the hook has removed one
    }
  }

  /// The same for the object and all below it.
  template <class Hook>
  static void TellTree(const SceneObject& tree, Search search, std::string_view hookName, Hook&& hook) {
    for (const ObjectId id : tree.FindAllBelow(TYPE_TEST<Component>, search)) {
      const Ref<Component> component(id);
      if (component && HasWoken(*component)) Call(*component, hookName, hook);
    }
  }

  static void TellChildrenChanged(const SceneObject* parent);

 private:
  using Stage = ComponentLife::Stage;
  using Components = std::vector<Ref<Component>>;

  static bool HasWoken(const Component& component) {
    return component._life.stage == Stage::Waking || component._life.stage == Stage::Awake;
  }
  static void LogHookException(const Component& component, std::string_view hookName);
  static void UpdateActive(SceneObject& node, Components& changed);
  static Components Unfinished(std::span<const Ref<SceneObject>> trees);
  static void Disable(Component& component);
  static void Finish(Component& component);
  static void BuryComponent(Component& component);
  static void BuryTree(SceneObject& node);
};

/// Equals keep their order.
void SortByExecutionOrder(std::vector<Ref<Component>>& components);

}  // namespace velkor::detail
