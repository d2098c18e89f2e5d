#pragma once

#include "engine/base/signal.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/task.h"

namespace velkor {

class Collider;
struct Collision;

namespace detail {

class UpdateLists;
struct ComponentHoldings;

/// The engine's book-keeping for one component.
struct ComponentLife {
  enum class Stage : std::uint8_t { Asleep, Waking, Awake, Finished };

  SceneObject* node = nullptr;
  std::unique_ptr<ComponentHoldings> holdings;  ///< tasks and connections, once it has any
  int listSlots[3] = {-1, -1, -1};              ///< its places in the three update lists
  Stage stage = Stage::Asleep;
  bool enabled = true;
  bool running = false;  ///< between `OnEnable` and `OnDisable`
  bool started = false;
  bool arriving = false;  ///< enabled, and not in the update lists yet
  bool dying = false;
  bool watchesPose = false;
};

ObjectId FindInScenes(const TypeTest& test, Search search);
std::vector<ObjectId> FindAllInScenes(const TypeTest& test, Search search);

ObjectId InstantiateComponent(ObjectId original, const Pose* pose, Ref<SceneObject> parent);

}  // namespace detail

/// The hooks that come in every physics step or frame.
enum class UpdateKind : std::uint8_t { Fixed, Frame, Late };

/// Behaviour on a scene object. Override the hooks that you need: the others cost nothing. Components of a lower
/// `static constexpr int EXECUTION_ORDER` (0 unless declared) get each hook first; equals go in the order of enabling.
class Component : public Object {
 public:
  /// The scene object that carries this component.
  SceneObject& Node() const { return *_life.node; }

  bool IsEnabled() const { return _life.enabled; }  ///< its own switch: "enabled" in content
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return _life.enabled && !_life.dying && Node().IsActive(); }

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

  /// The task is cancelled when the object is deactivated or this component destroyed, but not when it is only
  /// disabled.
  TaskHandle StartTask(Task<> task);

  /// The task goes on while the object is inactive, and is cancelled when this component is destroyed.
  TaskHandle StartDetachedTask(Task<> task);

  /// Cancels the tasks of `StartTask`.
  void StopTasks();

  /// Subscribes for the rest of this component's life. To stop earlier, keep the `Connection` of `Signal::Connect`.
  /// The handler is a function or a method of this component, and takes the signal's arguments or none.
  template <class... Args, class Handler>
  void Listen(Signal<Args...>& signal, Handler handler) {
    if constexpr (std::is_member_function_pointer_v<Handler>) {
      Hold(signal.Connect([self = Downcast(handler), handler]([[maybe_unused]] Args... args) {
        if constexpr (requires { (self->*handler)(args...); }) {
          (self->*handler)(args...);
        } else {
          (self->*handler)();
        }
      }));
    } else if constexpr (std::is_invocable_v<Handler&, Args...>) {
      Hold(signal.Connect(std::move(handler)));
    } else {
      Hold(signal.Connect([handler = std::move(handler)](Args...) mutable { handler(); }));
    }
  }
  void Hold(Connection connection);

 protected:
  Component();
  ~Component() override;

  /// Asks for `OnMoved`.
  void WatchPose(bool watch);

  /// Passes this component over in its updates of that kind, in which it keeps its place, until `WakeUpdate` or until
  /// it is next enabled. For an update that has nothing to do until something else calls for it: while it rests, a
  /// pass does not read it.
  void RestUpdate(UpdateKind kind);
  void WakeUpdate(UpdateKind kind);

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
  /// The same as `OnMoved`, for the lists of marking to call while this watches the pose.
  virtual MoveCall OnMovedCall();

  /// The program is losing or regaining the player's attention; `OnQuit` comes before anything is destroyed.
  virtual void OnFocusChanged(bool /*focused*/) {}
  virtual void OnQuit() {}

  template <class T, class Method>
  T* Downcast(Method T::*) {
    return static_cast<T*>(this);
  }

  friend class SceneObject;
  friend class ContactHooks;
  friend class detail::LifeCycle;
  friend class detail::TreeBuilder;
  friend class detail::UpdateLists;

  detail::ComponentLife _life;
};

// Instantiates the object that carries `original`, and returns the copy's matching component.
template <std::derived_from<Component> T>
Ref<T> Instantiate(Ref<T> original, Ref<SceneObject> parent = {}) {
  return Ref<T>(detail::InstantiateComponent(original.Id(), nullptr, parent));
}
template <std::derived_from<Component> T>
Ref<T> Instantiate(Ref<T> original, Vec3 position, Quat rotation, Ref<SceneObject> parent = {}) {
  const Pose pose{position, rotation};
  return Ref<T>(detail::InstantiateComponent(original.Id(), &pose, parent));
}

/// Every `T` in the loaded scenes. Slow: not for every frame.
template <class T>
std::vector<Ref<T>> FindComponents(Search search = Search::ActiveOnly) {
  return detail::RefsTo<T>(detail::FindAllInScenes(detail::TYPE_TEST<T>, search));
}
template <class T>
Ref<T> FindComponent(Search search = Search::ActiveOnly) {
  return Ref<T>(detail::FindInScenes(detail::TYPE_TEST<T>, search));
}

}  // namespace velkor
