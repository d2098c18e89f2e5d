#pragma once

#include "engine/base/text.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"

// The text by which content names an object of a tree: "#Turret/Gun", "#Wheel*", "#Canard?", ".@AudioSource#loop".

namespace velkor::detail {

/// The keys under which a file lists its components, "BoxCollider#wing".
using ComponentKeys = std::map<ObjectId, std::string_view>;

bool IsInnerReference(std::string_view text);

/// What `text` names under `root`, or on `self`. Without `keys`, components go by `ComponentKey`. Throws
/// `ContentError`.
std::vector<ObjectId> ResolveInTree(std::string_view text, const RefTarget& target, SceneObject& root,
                                    SceneObject& self, const ComponentKeys* keys);

/// The text that leads from `root` to a scene object or component below it.
std::string InnerReferenceTo(const Object& object, const SceneObject& root);

// The name or type, with "#2" on the second of that name among its siblings, and so on.
std::string ChildKey(const SceneObject& child);
std::string ComponentKey(const Component& component);

/// "Wheel" for "Wheel#2".
std::string_view NameInKey(std::string_view key);

/// The object itself, or the one that carries it.
Ref<SceneObject> NodeOf(Ref<Object> object);

/// Removes a final '?', and says whether there was one.
bool TakeOptionalMark(std::string_view& pattern);

/// Adds, in tree order, the nodes that fit a path of patterns. Its first step may lie at any depth if `anyDepth`.
/// `fits(node, step)` tests one step, and the nodes have `Children()`.
template <class Node, class Fits>
void FindMatches(const Node& parent, std::string_view path, bool anyDepth, const Fits& fits,
                 std::vector<Node*>& found) {
  const std::size_t slash = path.find('/');
  for (const auto& child : parent.Children()) {
    if (fits(*child, path.substr(0, slash))) {
      if (slash == path.npos) {
        found.push_back(&*child);
      } else {
        FindMatches(*child, path.substr(slash + 1), false, fits, found);
      }
    }
    if (anyDepth) FindMatches(*child, path, true, fits, found);
  }
}

}  // namespace velkor::detail
