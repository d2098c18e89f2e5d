/*
 * Keeps scene objects in their trees and tells LifeCycle what changed. An object sits in its
 * parent's child list, among a scene's roots, or, before it is placed, in neither; Siblings picks
 * the list, and Link and Unlink keep it in step with `_parent` and `_scene`. New objects and
 * copies are built and placed asleep, and Wake then starts them. Waking and telling can run
 * component code that moves or destroys objects, so whatever is needed afterwards is held as a Ref
 * or checked again.
 */
#include "engine/scene/scene_object.h"

#include "engine/base/block_pool.h"

#include "engine/scene/internal/asset_library.h"
#include "engine/scene/internal/life_cycle.h"
#include "engine/scene/internal/scene_list.h"
#include "engine/scene/internal/tree_builder.h"

namespace velkor {
namespace {

using detail::LifeCycle;
using detail::TreeBuilder;

// Equal tags share one string. The pointers stay good because a set never moves its elements and
// none is erased here.
const std::string* SharedTag(std::string_view tag) {
  static std::set<std::string, std::less<>> tags;
  const auto found = tags.find(tag);
  return found != tags.end() ? &*found : &*tags.emplace(tag).first;
}

/// A copy that is in its place and has not woken.
SceneObject& PlaceCopy(const SceneObject& original, const Pose* pose, Ref<SceneObject> parent) {
  SceneObject& copy = TreeBuilder::Copy(original);
  copy.SetName(original.Name() + "(Clone)");
  TreeBuilder::Place(copy, parent.Get());
  if (pose) copy.SetPose(*pose);
  return copy;
}

Ref<SceneObject> Wake(SceneObject& tree) {
  // Read before Refresh, whose hooks may move the tree: the parent to be told is the one that
  // gained a child.
  const Ref<SceneObject> parent = tree.Parent();
  LifeCycle::Refresh(tree);
  LifeCycle::TellChildrenChanged(parent.Get());
  return tree;
}

}  // namespace

void* SceneObject::operator new(std::size_t) { return BlockPool::Of<SceneObject>().Take(); }

void SceneObject::operator delete(void* object) { BlockPool::Of<SceneObject>().Give(object); }

SceneObject::SceneObject() {
  static const std::string* const untagged = SharedTag("Untagged");
  _tag = untagged;
}

Ref<SceneObject> SceneObject::Create(std::string_view name, Ref<SceneObject> parent) {
  SceneObject& object = TreeBuilder::NewNode(name);
  TreeBuilder::Place(object, parent.Get());
  return Wake(object);
}

void SceneObject::SetTag(std::string_view tag) { _tag = SharedTag(tag); }

void SceneObject::SetLayer(int layer) {
  // Layers run from 0 to 31, one for each bit of a LayerMask, so 32 throws.
  if (layer < 0 || layer >= LAYER_COUNT) throw std::out_of_range(fmt::format("there is no layer {}", layer));
  if (std::exchange(_layer, layer) != layer) LifeCycle::Tell(*this, "OnLayerChanged", &Component::OnLayerChanged);
}

void SceneObject::SetLayerWithChildren(int layer) {
  SetLayer(layer);
  // The size is read again each turn, as a hook may add or remove children.
  for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->SetLayerWithChildren(layer);
}

void SceneObject::SetActive(bool active) {
  if (std::exchange(_activeSelf, active) != active && !IsDestroyed()) LifeCycle::Refresh(*this);
}

// Only a root stores its scene; those below it climb to the root to find it.
Ref<Scene> SceneObject::GetScene() const { return _parent ? _parent->GetScene() : _scene; }

// The whole tree goes along, since a child cannot belong to another scene than its root.
void SceneObject::KeepAcrossScenes() { detail::SceneList::Lasting().Adopt(*Root()); }

Ref<SceneObject> SceneObject::Root() const { return _parent ? _parent->Root() : Ref<SceneObject>(Id()); }

std::vector<Ref<SceneObject>>* SceneObject::Siblings() const {
  return _parent ? &_parent->_children : _scene ? &_scene->_roots : nullptr;
}

void SceneObject::Link(SceneObject* parent, Scene* scene) {
  _parent = parent;
  _scene = parent ? nullptr : scene;
  if (auto* siblings = Siblings()) siblings->push_back(this);
  if (!parent) return;
  parent->ForgetMarkingAbove();
  // `_childrenPlaced` counts the children whose `_moved` is not set; Unlink takes this one off
  // again.
  if (!_moved) ++parent->_childrenPlaced;
}

void SceneObject::Unlink() {
  if (_parent && !_moved && _parent->_childrenPlaced > 0) --_parent->_childrenPlaced;
  // Must come before `_parent` and `_scene` are cleared, as both the list and the index are found
  // through them.
  if (auto* siblings = Siblings()) siblings->erase(siblings->begin() + SiblingIndex());
  if (_parent) _parent->ForgetMarkingAbove();
  _parent = nullptr;
  _scene = nullptr;
}

void SceneObject::SetParent(Ref<SceneObject> parent, Keep keep) {
  // A destroyed parent counts as none, so the object becomes a root of the scene it is in.
  if (parent.Get() == _parent || IsDestroyed()) return;
  // IsUnder is also true for the object itself. This and the next check come before any change, so
  // a throw leaves the tree as it was.
  if (parent && parent->IsUnder(*this)) throw std::logic_error(fmt::format("{} cannot be put under itself", Path()));
  if (_isTemplate || (parent && parent->_isTemplate)) throw std::logic_error("a template's tree cannot be rearranged");

  const Ref<SceneObject> oldParent = _parent;
  // The placement and the scene are taken before Unlink cuts the object off from both.
  const Placement before = Placed();
  Scene* scene = GetScene().Get();
  Unlink();
  Link(parent.Get(), scene);
  if (keep == Keep::WorldPose) TakePlacement(before);
  MarkMoved();

  LifeCycle::TellTree(*this, Search::IncludeInactive, "OnReparented", &Component::OnReparented);
  // The hooks just told may have destroyed the object. The old and new parents may be gone as
  // well, and then Get gives null.
  if (!IsDestroyed()) LifeCycle::Refresh(*this);
  LifeCycle::TellChildrenChanged(oldParent.Get());
  LifeCycle::TellChildrenChanged(parent.Get());
}

bool SceneObject::IsUnder(const SceneObject& ancestor) const {
  return this == &ancestor || (_parent && _parent->IsUnder(ancestor));
}

Ref<SceneObject> SceneObject::Child(int index) const {
  return index >= 0 && index < ChildCount() ? _children[index] : Ref<SceneObject>();
}

int SceneObject::SiblingIndex() const {
  const auto* siblings = Siblings();
  if (!siblings || IsDestroyed()) return 0;
  // From both ends at once: the newest are at the back, and the oldest of many alike, such as the rounds of a pool
  // that go back first, at the front.
  const Ref<SceneObject> self(Id());
  // Of five siblings it tries 4, 0, 3, 1, 2. It gives -1 if the object is not in the list.
  for (int front = 0, back = static_cast<int>(siblings->size()) - 1; front <= back; ++front, --back) {
    if ((*siblings)[back] == self) return back;
    if ((*siblings)[front] == self) return front;
  }
  return -1;
}

void SceneObject::SetSiblingIndex(int index) {
  auto* siblings = Siblings();
  if (!siblings || IsDestroyed()) return;
  const int from = SiblingIndex();
  // The index is the place after the move, and is clamped to the list: in A B C D, moving A to 2
  // gives B C A D, and moving it to 99 puts it last.
  const int to = std::clamp<int>(index, 0, siblings->size() - 1);
  if (from == to) return;
  siblings->erase(siblings->begin() + from);
  siblings->insert(siblings->begin() + to, this);
  if (_parent) _parent->ForgetMarkingAbove();
  LifeCycle::TellChildrenChanged(_parent);
}

void SceneObject::DestroyChildren() {
  // The walk needs `_children` to stay as it is, so it asks for a later destruction;
  // DestroyImmediate could shrink the list under the loop.
  for (const Ref<SceneObject> child : _children) Destroy(child);
}

std::string SceneObject::Path(const SceneObject* ancestor) const {
  if (this == ancestor) return {};
  // For Hull/Turret/Gun, the gun's path from Hull is "Turret/Gun". With no ancestor, or one that
  // is not above it, the path starts at the root.
  return _parent && _parent != ancestor ? _parent->Path(ancestor) + '/' + _name : _name;
}

Ref<Component> SceneObject::AddComponent(const TypeInfo& type) {
  if (IsDestroyed()) detail::ThrowDeadReference(Id());
  Component& component = TreeBuilder::NewComponent(*this, type);
  LifeCycle::Refresh(component);
  return component;
}

void SceneObject::SendMessage(std::string_view message) {
  if (_active) LifeCycle::Tell(*this, "OnMessage", [message](Component& c) { c.OnMessage(message); });
}

void SceneObject::BroadcastMessage(std::string_view message) {
  LifeCycle::TellTree(*this, Search::ActiveOnly, "OnMessage", [message](Component& component) {
    // Asked again for each component, as an earlier receiver may have switched off its node.
    if (component.Node().IsActive()) component.OnMessage(message);
  });
}

Ref<SceneObject> Instantiate(Ref<SceneObject> original, Ref<SceneObject> parent) {
  return original ? Wake(PlaceCopy(*original, nullptr, parent)) : nullptr;
}

Ref<SceneObject> Instantiate(Ref<SceneObject> original, Vec3 position, Quat rotation, Ref<SceneObject> parent) {
  const Pose pose{position, rotation};
  return original ? Wake(PlaceCopy(*original, &pose, parent)) : nullptr;
}

Ref<SceneObject> InstantiateInactive(Ref<SceneObject> original, Ref<SceneObject> parent) {
  if (!original) return {};
  SceneObject& copy = PlaceCopy(*original, nullptr, parent);
  // Done before Wake: SetActive stores the flag before it refreshes, so the copy is never
  // refreshed as active.
  copy.SetActive(false);
  return Wake(copy);
}

ObjectId detail::InstantiateComponent(ObjectId original, const Pose* pose, Ref<SceneObject> parent) {
  const Ref<Component> component(original);
  if (!component) return {};
  const std::vector<Ref<Component>>& components = component->Node().Components();
  SceneObject& copy = PlaceCopy(component->Node(), pose, parent);
  // The copy's component is found by its place in the list: the original's third gives the copy's
  // third. This is done before Wake, whose hooks could add or remove components and shift the
  // places.
  const Ref<Component> match = copy.Components()[std::ranges::find(components, component) - components.begin()];
  Wake(copy);
  return match.Id();
}

void Destroy(Ref<Object> object, float delay) {
  if (object) LifeCycle::DestroyLater(object, delay);
}

void DestroyImmediate(Ref<Object> object) {
  // A reference that is not set or whose target is gone matches none of the three kinds, and
  // nothing happens; the same goes for a Scene.
  if (const auto node = object.As<SceneObject>()) {
    if (node->IsTemplate()) return Log::Error("[Scene] the template {} cannot be destroyed", node->Path());
    LifeCycle::Destroy(std::array{node});
  } else if (const auto component = object.As<Component>()) {
    LifeCycle::Destroy(*component);
  } else if (const auto asset = object.As<Asset>()) {
    Assets::Unload(asset);
  }
}

}  // namespace velkor
