#pragma once

#include "engine/base/signal.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/task.h"

namespace velkor {

class Collider;
struct Collision;

/// Behaviour on a scene object. Override the hooks that you need: the others cost nothing. Components of a lower
/// `static constexpr int EXECUTION_ORDER` (0 unless declared) get each hook first; equals go in the order of enabling.
class Component : public Object {
 public:
  /// The scene object that carries this component.
  SceneObject& Node() const;

  bool IsEnabled() const;  ///< its own switch: "enabled" in content
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  const std::string& Name() const { return Node().Name(); }
  Vec3 Position() const { return Node().Position(); }
  Quat Rotation() const { return Node().Rotation(); }
  Vec3 Right() const { return Node().Right(); }
  Vec3 Up() const { return Node().Up(); }
  Vec3 Forward() const { return Node().Forward(); }

  template <class T>
  Ref<T> GetComponent() const {
    return Node().GetComponent<T>();
  }

  /// The task is cancelled when the object is deactivated or this component destroyed, but not when it is only disabled.
  TaskHandle StartTask(Task<> task);

  /// The task goes on while the object is inactive, and is cancelled when this component is destroyed.
  TaskHandle StartDetachedTask(Task<> task);

  /// Cancels the tasks of `StartTask`.
  void StopTasks();

  /// Subscribes for the rest of this component's life. To stop earlier, keep the `Connection` of `Signal::Connect`.
  template <class... Args, class Handler>
  void Listen(Signal<Args...>& signal, Handler handler) {
    if constexpr (std::is_member_function_pointer_v<Handler>) {
      Hold(signal.Connect(Downcast(handler), handler));
    } else {
      Hold(signal.Connect(std::move(handler)));
    }
  }
  void Hold(Connection connection);

 protected:
  Component();
  ~Component() override;

  /// Asks for `OnMoved`.
  void WatchPose(bool watch);

 private:
  /// Once, when the object is first active, even if this component is disabled. The whole tree exists by then.
  virtual void Awake() {}
  virtual void OnEnable() {}

  /// Once, while enabled, before its first update of any kind.
  virtual void Start() {}
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}

  /// Only if it woke. References to it, and to the rest of the tree that is being destroyed, are still good.
  virtual void OnDestroy() {}

  // After a physics step, on the collider's object and on its body's; disabled components hear them too.
  virtual void OnContactEnter(const Collision&) {}
  virtual void OnContactStay(const Collision&);
  virtual void OnContactExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&);
  virtual void OnTriggerExit(Collider&) {}

  virtual void OnMessage(std::string_view) {}

  /// The object or one of its ancestors has a new parent.
  virtual void OnReparented() {}
  virtual void OnChildrenChanged() {}
  virtual void OnLayerChanged() {}

  /// The world pose or scale has changed since it was last read. Only take note: the tree is in the middle of a change.
  virtual void OnMoved() {}

  /// The program is losing or regaining the player's attention; `OnQuit` comes before anything is destroyed.
  virtual void OnFocusChanged(bool /*focused*/) {}
  virtual void OnQuit() {}

  template <class T, class Method>
  T* Downcast(Method T::*) {
    return static_cast<T*>(this);
  }
};

// Instantiates the object that carries `original`, and returns the copy's matching component.
template <std::derived_from<Component> T>
Ref<T> Instantiate(Ref<T> original, Ref<SceneObject> parent = {});
template <std::derived_from<Component> T>
Ref<T> Instantiate(Ref<T> original, Vec3 position, Quat rotation, Ref<SceneObject> parent = {});

/// Every `T` in the loaded scenes. Slow: not for every frame.
template <class T>
std::vector<Ref<T>> FindComponents(Search search = Search::ActiveOnly);
template <class T>
Ref<T> FindComponent(Search search = Search::ActiveOnly);

}  // namespace velkor
