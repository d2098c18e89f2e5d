/*
 * Searches the tree for objects by name, tag or path, and for components by type. `FirstIn` stops
 * at the first match and `AddComponentsIn` gathers them all; both visit an object before those
 * below it, and siblings in their order, which settles what comes first. Scene-wide searches start
 * from the roots, the others at one object or its children.
 */
#include "engine/scene/component.h"
#include "engine/scene/internal/scene_list.h"
#include "engine/scene/scene_object.h"

namespace velkor {
namespace {

using detail::TypeTest;

// The object's own switch is enough, as the walks never go below one that they skip. `IsActive`
// would be false throughout a template or below an inactive object, and an active-only search
// started there would find nothing.
bool IsSearched(const SceneObject& object, Search search) {
  return object.IsActiveSelf() || search == Search::IncludeInactive;
}

/// The first of the objects, or of those below them, that `matches`; depth first.
template <class Predicate>
Ref<SceneObject> FirstIn(std::span<const Ref<SceneObject>> objects, Search search, const Predicate& matches) {
  for (const Ref<SceneObject> object : objects) {
    if (!IsSearched(*object, search)) continue;
    if (matches(*object)) return object;
    if (const auto found = FirstIn(object->Children(), search, matches)) return found;
  }
  return {};
}

ObjectId OwnComponent(const SceneObject& object, const TypeTest& test) {
  for (const Ref<Component> component : object.Components()) {
    if (test.Accepts(*component)) return component.Id();
  }
  return {};
}

void AddOwnComponents(const SceneObject& object, const TypeTest& test, std::vector<ObjectId>& found) {
  for (const Ref<Component> component : object.Components()) {
    if (test.Accepts(*component)) found.push_back(component.Id());
  }
}

ObjectId ComponentIn(std::span<const Ref<SceneObject>> objects, const TypeTest& test, Search search) {
  ObjectId found;
  // The result is the id that the predicate leaves in `found`, not the object returned. The walk
  // ends at the first match, so nothing overwrites it; without a match, the last test has left it
  // empty.
  FirstIn(objects, search,
          [&](const SceneObject& object) { return (found = OwnComponent(object, test)) != ObjectId{}; });
  return found;
}

void AddComponentsIn(std::span<const Ref<SceneObject>> objects, const TypeTest& test, Search search,
                     std::vector<ObjectId>& found) {
  for (const Ref<SceneObject> object : objects) {
    if (!IsSearched(*object, search)) continue;
    AddOwnComponents(*object, test, found);
    AddComponentsIn(object->Children(), test, search, found);
  }
}

}  // namespace

Ref<SceneObject> SceneObject::Find(std::string_view name) {
  return FirstIn(detail::SceneList::AllRoots(), Search::ActiveOnly,
                 [name](const SceneObject& o) { return o.Name() == name; });
}

Ref<SceneObject> SceneObject::FindWithTag(std::string_view tag) {
  return FirstIn(detail::SceneList::AllRoots(), Search::ActiveOnly,
                 [tag](const SceneObject& o) { return o.HasTag(tag); });
}

// "Turret/Gun" looks for "Turret" here and for "Gun" below it. Siblings may share a name: if the
// first Turret has no Gun, the next is tried. Without a slash, `substr` yields the whole path.
Ref<SceneObject> SceneObject::FindChild(std::string_view path) const {
  const std::size_t slash = path.find('/');
  for (const Ref<SceneObject> child : _children) {
    if (child->_name != path.substr(0, slash)) continue;
    if (slash == path.npos) return child;
    if (const auto found = child->FindChild(path.substr(slash + 1))) return found;
  }
  return {};
}

Ref<SceneObject> SceneObject::FindDescendant(std::string_view name) const {
  return FirstIn(_children, Search::IncludeInactive, [name](const SceneObject& o) { return o.Name() == name; });
}

ObjectId SceneObject::FindOwn(const TypeTest& test) const { return OwnComponent(*this, test); }

ObjectId SceneObject::FindAbove(const TypeTest& test) const {
  const ObjectId own = FindOwn(test);
  return own != ObjectId{} || !_parent ? own : _parent->FindAbove(test);
}

// This object is tested without `IsSearched`, so being inactive does not rule it out; `search`
// applies only from its children down.
ObjectId SceneObject::FindBelow(const TypeTest& test, Search search) const {
  const ObjectId own = FindOwn(test);
  return own != ObjectId{} ? own : ComponentIn(_children, test, search);
}

std::vector<ObjectId> SceneObject::FindAllOwn(const TypeTest& test) const {
  std::vector<ObjectId> found;
  AddOwnComponents(*this, test, found);
  return found;
}

std::vector<ObjectId> SceneObject::FindAllBelow(const TypeTest& test, Search search) const {
  std::vector<ObjectId> found = FindAllOwn(test);
  AddComponentsIn(_children, test, search, found);
  return found;
}

ObjectId detail::FindInScenes(const TypeTest& test, Search search) {
  return ComponentIn(SceneList::AllRoots(), test, search);
}

std::vector<ObjectId> detail::FindAllInScenes(const TypeTest& test, Search search) {
  std::vector<ObjectId> found;
  AddComponentsIn(SceneList::AllRoots(), test, search, found);
  return found;
}

}  // namespace velkor
