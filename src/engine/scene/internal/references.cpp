/*
 * Turns the text by which content names an object into ids, and an object back into such text.
 * ResolveInTree splits off the optional mark and the component key, finds the nodes on the path,
 * then picks a component on each if one is wanted. InnerReferenceTo climbs from the object to the
 * root and collects keys on the way. Computed keys number equal names by their present order, so
 * they hold only while that order does.
 */
#include "engine/scene/internal/references.h"

#include "engine/scene/internal/object_table.h"

namespace velkor::detail {
namespace {

template <class T, class NameOf>
std::string NumberedKey(const T& item, const std::vector<Ref<T>>& siblings, const NameOf& nameOf) {
  const std::string& name = nameOf(item);
  const auto place = std::ranges::find(siblings, item.Id(), &Ref<T>::Id);
  // Three siblings named Wheel get Wheel, Wheel#2 and Wheel#3. A name that itself holds a '#' is
  // numbered even when it comes first, so Gun#1 becomes Gun#1#1 and is not mistaken for a numbered
  // Gun.
  const auto earlier = std::count_if(siblings.begin(), place, [&](Ref<T> other) { return nameOf(*other) == name; });
  return earlier == 0 && NameInKey(name) == name ? name : fmt::format("{}#{}", name, earlier + 1);
}

std::vector<SceneObject*> NodesAt(std::string_view path, SceneObject& root, SceneObject& self) {
  if (path.empty() || path == "#") return {&root};
  if (path == ".") return {&self};

  const auto fits = [](const SceneObject& node, std::string_view step) {
    return MatchesWildcard(node.Name(), step) || (node.Name() == NameInKey(step) && ChildKey(node) == step);
  };
  std::vector<SceneObject*> found;
  if (path.starts_with("./") || path.starts_with("#/")) {
    FindMatches(path.front() == '.' ? self : root, path.substr(2), false, fits, found);
  } else {
    // The first character is dropped unseen, so the text must have passed IsInnerReference. #Gun
    // looks at every depth below the root, #/Gun only among its children.
    FindMatches(root, path.substr(1), true, fits, found);
  }
  return found;
}

ObjectId ComponentOf(const SceneObject& node, const RefTarget& target, std::string_view key,
                     const ComponentKeys* keys) {
  for (const Ref<Component> component : node.Components()) {
    if (!target.test->Accepts(*component)) continue;
    // Keys that are passed in must cover each component tested here, as the lookup throws for one
    // that is missing.
    if (key.empty() || (keys ? keys->at(component.Id()) == key : ComponentKey(*component) == key))
      return component.Id();
  }
  return {};
}

}  // namespace

bool IsInnerReference(std::string_view text) { return text.starts_with('#') || text.starts_with('.'); }

bool TakeOptionalMark(std::string_view& pattern) {
  const bool optional = pattern.ends_with('?');
  if (optional) pattern.remove_suffix(1);
  return optional;
}

std::vector<ObjectId> ResolveInTree(std::string_view text, const RefTarget& target, SceneObject& root,
                                    SceneObject& self, const ComponentKeys* keys) {
  const bool optional = TakeOptionalMark(text);
  const std::size_t at = text.find('@');
  const std::string_view path = text.substr(0, at);
  const std::string_view key = at == text.npos ? "" : text.substr(at + 1);
  const bool wantsNode = target.family == RefTarget::Family::Node && key.empty();

  std::vector<SceneObject*> nodes = NodesAt(path, root, self);
  // Without a star only the first node in tree order counts, even if it lacks the component and a
  // later one has it.
  if (nodes.size() > 1 && !Contains(path, "*")) nodes.resize(1);
  std::vector<ObjectId> found;
  for (const SceneObject* node : nodes) {
    const ObjectId id = wantsNode ? node->Id() : ComponentOf(*node, target, key, keys);
    if (id != ObjectId{}) found.push_back(id);
  }

  if (!found.empty() || optional) return found;
  if (nodes.empty()) throw ContentError(fmt::format("nothing under {} is named \"{}\"", root.Name(), path));
  const std::string wanted = key.empty() ? PlainTypeName(*target.name) : std::string(key);
  throw ContentError(fmt::format("{} has no {}", nodes.front()->Name(), wanted));
}

std::string InnerReferenceTo(const Object& object, const SceneObject& root) {
  const Ref<Object> target(object.Id());
  std::string path;
  // The object must lie in the tree of root, for the climb ends only there. The root itself gives
  // a bare '#'.
  for (Ref<SceneObject> node = NodeOf(target); node != &root; node = node->Parent())
    path = '/' + ChildKey(*node) + path;

  const auto component = target.As<Component>();
  // The first component goes without a key, because ComponentOf takes the first that fits when the
  // key is empty.
  const bool needsKey = component && component->Node().Components().front() != component;
  return '#' + path + (needsKey ? '@' + ComponentKey(*component) : "");
}

// The child must have a parent, whose list supplies the number.
std::string ChildKey(const SceneObject& child) {
  return NumberedKey(child, child.Parent()->Children(), std::mem_fn(&SceneObject::Name));
}

std::string ComponentKey(const Component& component) {
  const auto typeName = [](const Component& c) -> const std::string& { return c.Type().name; };
  return NumberedKey(component, component.Node().Components(), typeName);
}

std::string_view NameInKey(std::string_view key) { return key.substr(0, key.rfind('#')); }

Ref<SceneObject> NodeOf(Ref<Object> object) {
  const auto component = object.As<Component>();
  return component ? Ref(component->Node()) : object.As<SceneObject>();
}

}  // namespace velkor::detail
