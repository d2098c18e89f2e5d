#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/fetch_ahead.h"
#include "engine/base/matrix.h"
#include "engine/scene/layers.h"
#include "engine/scene/ref.h"
#include "engine/scene/type_info.h"

namespace velkor {

class Component;
class Json;
class Scene;

namespace detail {
class TreeBuilder;
}

/// Whether a search also looks at inactive objects.
enum class Search { ActiveOnly, IncludeInactive };

/// What stays the same when an object changes parent.
enum class Keep { WorldPose, LocalPose };

/// What a root object does when the world is shifted.
enum class ShiftMode {
  Move,
  Stay,          ///< screens, and whatever else is not in the world
  MoveChildren,  ///< a folder that stays at the origin
};

/// What a component that watches its object's pose does when the object moves, called with its target: by default the
/// component's `OnMoved`, but one may name what it would change, so that marking need not reach the component.
struct MoveCall {
  void (*call)(void* target);
  void* target;
};

/// A node of the world's tree: a name, a transform, children in a stable order, and the components that give it
/// behaviour. A template is the same thing outside every scene: it never wakes, and can be read and copied.
class SceneObject final : public Object {
 public:
  /// An empty, active object at the parent's origin, or a root of the active scene.
  static Ref<SceneObject> Create(std::string_view name, Ref<SceneObject> parent = {});

  /// Objects lie in blocks of their own, in the order in which they are made, so that a unit's lie together.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* object);

  /// The first active object of that name or tag in any scene. Slow: not for every frame.
  static Ref<SceneObject> Find(std::string_view name);
  static Ref<SceneObject> FindWithTag(std::string_view tag);

  const std::string& Name() const { return _name; }
  void SetName(std::string_view name) { _name = name; }
  const std::string& Tag() const { return *_tag; }  ///< "Untagged" unless set
  void SetTag(std::string_view tag);
  bool HasTag(std::string_view tag) const { return *_tag == tag; }
  int Layer() const { return _layer; }
  void SetLayer(int layer);
  void SetLayerWithChildren(int layer);

  bool IsActiveSelf() const { return _activeSelf; }
  bool IsActive() const { return _active; }  ///< it and all its ancestors are active, and it is no template
  void SetActive(bool active);

  bool IsTemplate() const { return _isTemplate; }

  /// The template's root that this object, or the original that it is a copy of, was instantiated from.
  Ref<SceneObject> SourceTemplate() const { return _source; }

  Ref<Scene> GetScene() const;

  /// Lets a root object outlive the scene that it is in.
  void KeepAcrossScenes();
  ShiftMode GetShiftMode() const { return _shiftMode; }
  void SetShiftMode(ShiftMode mode) { _shiftMode = mode; }

  Ref<SceneObject> Parent() const { return _parent; }
  Ref<SceneObject> Root() const;
  void SetParent(Ref<SceneObject> parent, Keep keep = Keep::WorldPose);

  /// True for the object itself too.
  bool IsUnder(const SceneObject& ancestor) const;

  /// Copy the list before a loop that adds, moves or at once destroys children.
  const std::vector<Ref<SceneObject>>& Children() const { return _children; }
  int ChildCount() const { return static_cast<int>(_children.size()); }
  Ref<SceneObject> Child(int index) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);  ///< clamped
  void DestroyChildren();

  /// By a path of names, "Turret/Gun"; inactive objects are found too.
  Ref<SceneObject> FindChild(std::string_view path) const;

  /// The first object of that name anywhere below, depth first.
  Ref<SceneObject> FindDescendant(std::string_view name) const;

  /// The names from `ancestor` (left out), or from the root, down to this object.
  std::string Path(const SceneObject* ancestor = nullptr) const;

  Vec3 LocalPosition() const { return _localPosition; }
  Quat LocalRotation() const { return _localRotation; }
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalPosition(Vec3 position);
  void SetLocalRotation(Quat rotation);
  void SetLocalScale(Vec3 scale);

  Vec3 Position() const { return Placed().matrix.Translation(); }
  Quat Rotation() const { return Placed().rotation; }
  Vec3 WorldScale() const { return Placed().scale; }  ///< exact unless a rotated child lies under an uneven scale
  Pose GetPose() const { return {Position(), Rotation()}; }
  /// Asks the memory for its flags and its placement, ahead of a read of where it stands.
  void FetchPlacement() const { FetchAhead(this, &_placement + 1); }
  /// The same pose, worked out without keeping it, for a reader that the next move will leave behind anyway. The
  /// object is not placed by it, so its watchers are not told of the moves that follow.
  Pose PeekPose() const;
  bool IsPlaced() const { return !_moved; }
  const Mat4& LocalToWorld() const { return Placed().matrix; }
  void SetPosition(Vec3 position);
  void SetRotation(Quat rotation);
  void SetPose(Vec3 position, Quat rotation);
  void SetPose(const Pose& pose) { SetPose(pose.position, pose.rotation); }

  /// For an object that moves in nearly every step with pose watchers below it, as a body does: its moves then mark
  /// the objects below it from a list kept in the order of the tree, rather than by going down the tree, and tell the
  /// same watchers in the same order. The list is made again after any change of the tree or of its watchers below
  /// it. Counted: as many calls with false undo it.
  void SetMovesOften(bool often);

  Vec3 Right() const { return Rotation().Right(); }
  Vec3 Up() const { return Rotation().Up(); }
  Vec3 Forward() const { return Rotation().Forward(); }

  void Move(Vec3 worldOffset) { SetPosition(Position() + worldOffset); }
  void RotateLocal(Quat turn) { SetLocalRotation((LocalRotation() * turn).Normalized()); }
  void RotateWorld(Quat turn) { SetRotation((turn * Rotation()).Normalized()); }
  void LookAt(Vec3 point, Vec3 up = Vec3::UP) { SetRotation(Quat::LookRotation(point - Position(), up)); }

  // Points feel position, rotation and scale; directions only the rotation.
  Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().TransformPoint(local); }
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }

  /// On an active object, `Awake` and `OnEnable` have run when this returns.
  Ref<Component> AddComponent(const TypeInfo& type);
  template <class T>
  Ref<T> AddComponent() {
    return Ref<T>(AddComponent(TypeOf<T>()).Id());
  }
  template <class T>
  Ref<T> GetOrAddComponent() {
    const Ref<T> found = GetComponent<T>();
    return found ? found : AddComponent<T>();
  }

  const std::vector<Ref<Component>>& Components() const { return _components; }

  /// The first component that is a `T`, enabled or not. As fast as a hash look-up, so no registry is needed beside it.
  template <class T>
  Ref<T> GetComponent() const {
    return Ref<T>(FindOwn(detail::TYPE_TEST<T>));
  }
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    return detail::RefsTo<T>(FindAllOwn(detail::TYPE_TEST<T>));
  }

  /// The first component that implements an interface which is no `Object`.
  template <class Interface>
  Interface* GetInterface() const {
    return dynamic_cast<Interface*>(detail::FindObject(FindOwn(detail::TYPE_TEST<Interface>)));
  }

  // These look at this object first, whether it is active or not. `ActiveOnly` skips what is switched off below it.
  template <class T>
  Ref<T> GetComponentInParent() const {
    return Ref<T>(FindAbove(detail::TYPE_TEST<T>));
  }
  template <class T>
  Ref<T> GetComponentInChildren(Search search = Search::ActiveOnly) const {
    return Ref<T>(FindBelow(detail::TYPE_TEST<T>, search));
  }
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(Search search = Search::ActiveOnly) const {
    return detail::RefsTo<T>(FindAllBelow(detail::TYPE_TEST<T>, search));
  }

  /// Calls `OnMessage` on every component of an active object; `BroadcastMessage` also on those below it.
  void SendMessage(std::string_view message);
  void BroadcastMessage(std::string_view message);

  /// This object and all below it, as a template file would hold them.
  Json ToJson() const;

 private:
  friend class Component;
  friend class Scene;
  friend class detail::LifeCycle;
  friend class detail::TreeBuilder;
  template <class T>
  friend const TypeInfo& TypeOf();

  /// Where the object is in the world, worked out when it is asked for.
  struct Placement {
    Mat4 matrix;
    Quat rotation;
    Vec3 scale;
  };

  /// The objects below one that moves often, in the order in which marking reaches them: each before those below it,
  /// and below each, the branches that watch before those that do not.
  struct MarkingList {
    struct Entry {
      SceneObject* object;
      int end;                        ///< one past the last entry below it
      int firstWatcher, endWatchers;  ///< its own, in `watchers`
      bool watched;                   ///< it or something below it watches; if not, it has no entries below it
    };
    std::vector<Entry> entries;
    std::vector<MoveCall> watchers;
    int keepers = 0;
    bool stale = true;
  };

  SceneObject();

  const Placement& Placed() const {
    if (_moved) UpdatePlacement();
    return _placement;
  }
  void UpdatePlacement() const;
  void PlaceUnder(const Placement* parent, Placement& placement) const;
  Placement PeekPlacement() const;
  void TakePlacement(const Placement& placement);
  void MarkMoved();
  static void MarkEntry(MarkingList& list, int index);
  bool WatchesBelow() const;  ///< it or anything below it
  void ListBelow(MarkingList& list) const;
  /// The tree or its watchers changed here, so the lists of marking above no longer hold.
  void ForgetMarkingAbove();

  /// Joins a parent's children or, without one, a scene's roots. Neither calls a hook.
  void Link(SceneObject* parent, Scene* scene);
  void Unlink();
  std::vector<Ref<SceneObject>>* Siblings() const;

  ObjectId FindOwn(const detail::TypeTest& test) const;
  ObjectId FindAbove(const detail::TypeTest& test) const;
  ObjectId FindBelow(const detail::TypeTest& test, Search search) const;
  std::vector<ObjectId> FindAllOwn(const detail::TypeTest& test) const;
  std::vector<ObjectId> FindAllBelow(const detail::TypeTest& test, Search search) const;

  // What marking and placing read comes first, together, as they read it of many objects one after the other.
  SceneObject* _parent = nullptr;
  mutable bool _moved = true;  ///< then so is everything below it
  bool _movesOften = false;    ///< it has `_marking`, which lies further off
  bool _activeSelf = true;
  bool _active = false;
  bool _isTemplate = false;
  bool _dying = false;
  mutable int _childrenPlaced = 0;  ///< how many of its children are placed, which a move of it must mark
  int _poseWatchers = 0;
  Vec3 _localPosition;
  Quat _localRotation;
  Vec3 _localScale = Vec3::ONE;
  mutable Placement _placement;

  Scene* _scene = nullptr;  ///< of a root
  std::vector<Ref<SceneObject>> _children;
  std::vector<Ref<Component>> _components;
  std::string _name;
  const std::string* _tag;  ///< shared by all objects of that tag
  int _layer = DEFAULT_LAYER;
  ShiftMode _shiftMode = ShiftMode::Move;
  Ref<SceneObject> _source;
  std::unique_ptr<MarkingList> _marking;  ///< for an object that moves often
};

/// Copies a template or a live tree, with the references inside it pointing into the copy, and names it after the
/// original plus "(Clone)". The first form keeps the original's local pose; the second places it in the world. If the
/// copy is active, `Awake` and `OnEnable` have run when this returns, and `Start` has not. None for a missing original.
Ref<SceneObject> Instantiate(Ref<SceneObject> original, Ref<SceneObject> parent = {});
Ref<SceneObject> Instantiate(Ref<SceneObject> original, Vec3 position, Quat rotation, Ref<SceneObject> parent = {});

/// The copy is inactive, so its fields can be set before anything wakes.
Ref<SceneObject> InstantiateInactive(Ref<SceneObject> original, Ref<SceneObject> parent = {});

/// Destroys a scene object with all below it, a component, or an asset made at run time: at the end of the frame, or of
/// the first frame `delay` scaled seconds on. Whatever is enabled is disabled first. Harmless for what is already gone.
void Destroy(Ref<Object> object, float delay = 0);
void DestroyImmediate(Ref<Object> object);

}  // namespace velkor
