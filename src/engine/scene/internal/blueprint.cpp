/*
 * Merges a template's JSON with all that it extends into one tree of nodes, from which objects can
 * then be built. Lay puts one layer of JSON on a node, bases first, and calls itself for children
 * and bases. Entries under "nodes" are queued as patches and applied once the whole tree is laid,
 * since they look nodes up by key or name. Patches and part layers point into the source JSON, so
 * those documents must outlive the blueprint.
 */
#include "engine/scene/internal/blueprint.h"

#include "engine/scene/internal/asset_library.h"
#include "engine/scene/internal/references.h"

namespace velkor::detail {
namespace {

constexpr std::array<std::string_view, 4> STRUCTURE_KEYS{"extends", "components", "children", "nodes"};

/// Far deeper than any real tree: only patches that keep bringing themselves back get here.
constexpr int MAX_DEPTH = 100;

int DepthOf(const Blueprint::Node& node) { return node.parent ? DepthOf(*node.parent) + 1 : 0; }

std::string PathOf(const Blueprint::Node& node) {
  // The root's name is left out, so a grandchild reads "arm/hand". The node must not be the root,
  // which has no parent.
  return node.parent->parent ? fmt::format("{}/{}", PathOf(*node.parent), node.key) : std::string(node.key);
}

// Remove marks only the top of a removed branch, so the ancestors have to be asked as well.
bool IsRemoved(const Blueprint::Node& node) { return node.removed || (node.parent && IsRemoved(*node.parent)); }

void Remove(Blueprint::Node& node) {
  node.removed = true;
  // The node is merely unlinked and stays in _nodes, so queued patches that point to it can still
  // ask whether it was removed.
  std::erase(node.parent->children, &node);
}

}  // namespace

Blueprint::Blueprint(std::string_view file, std::string_view rootName, const Json& json)
    : _file(file), _openFiles{file} {
  Node& root = _nodes.emplace_back();
  root.properties.name = rootName;
  Lay(root, json, {file, &root});
  ApplyPatches();
}

void Blueprint::Fail(std::string_view file, const Node& node, std::string_view problem) const {
  const std::string place = node.parent ? PathOf(node) + ": " : "";
  // The outer file is added only when the mistake is in another one, so the reader sees both the
  // faulty file and the one that brought it in.
  throw ContentError(
      fmt::format("{}: {}{}{}", file, place, problem, file == _file ? "" : fmt::format(" (in {})", _file)));
}

std::span<const Json::Member> Blueprint::Section(const Node& node, const Json& json, std::string_view key,
                                                 Origin origin) const {
  const Json& section = json[key];
  if (!section.IsNull() && !section.IsObject()) Fail(origin.file, node, fmt::format("{}: expected an object", key));
  return section.Members();
}

void Blueprint::Lay(Node& node, const Json& json, Origin origin) {
  if (!json.IsObject()) Fail(origin.file, node, "expected an object");
  const Json& bases = json["extends"];
  // "extends" may be a single path or an array of them. Later bases are laid over earlier ones,
  // and this JSON's own entries over them all.
  if (!bases.IsNull() && !bases.IsArray()) LayBase(node, bases, origin);
  for (const Json& base : bases.Items()) LayBase(node, base, origin);

  LayProperties(node, json, origin);
  for (const Json::Member& entry : Section(node, json, "components", origin)) LayPart(node, entry, origin);
  for (const Json::Member& entry : Section(node, json, "children", origin)) LayChild(node, entry, origin);
  for (const Json::Member& entry : Section(node, json, "nodes", origin)) _patches.push_back({&node, &entry, origin});
}

void Blueprint::LayBase(Node& node, const Json& path, Origin origin) {
  if (!path.IsString()) Fail(origin.file, node, "extends: expected a path");
  const Document* base = nullptr;
  try {
    base = &AssetLibrary::Get().ReadTree(path.AsString());
  } catch (const ContentError& error) {
    Fail(origin.file, node, fmt::format("extends: {}", error.what()));
  }
  // The open files catch A extending B extending A. While patches are applied only the outer file
  // is open, so a patch that keeps bringing its own file back is stopped by the depth instead.
  if (std::ranges::count(_openFiles, base->file) > 0 || DepthOf(node) > MAX_DEPTH) {
    Fail(origin.file, node, fmt::format("extends: {} contains itself", base->file));
  }

  // A base that two others share is laid once, or it would undo what the first of them changed.
  if (std::ranges::count(node.bases, base->file) > 0) return;
  node.bases.push_back(base->file);

  _openFiles.push_back(base->file);
  Lay(node, base->json, {base->file, &node});
  _openFiles.pop_back();
}

void Blueprint::LayProperties(Node& node, const Json& json, Origin origin) {
  Json own = Json::Object();
  for (const auto& [key, value] : json.Members()) {
    if (std::ranges::count(STRUCTURE_KEYS, key) == 0) own.Set(key, value);
  }
  try {
    FieldReader reader;
    FieldTraits<Properties>::Read(&node.properties, own, reader);
    // Thrown inside the try, so that the message gets the file and the node's path like any other
    // field error.
    if (node.properties.layer < 0 || node.properties.layer >= LAYER_COUNT) throw FieldError("layer", "no such layer");
  } catch (const FieldError& error) {
    Fail(origin.file, node, error.what());
  }
}

void Blueprint::LayPart(Node& node, const Json::Member& entry, Origin origin) {
  auto part = std::ranges::find(node.parts, std::string_view(entry.key), &Part::key);
  if (entry.value.IsNull()) {
    // Null takes away a part that an earlier layer added, along with its layers. If a later layer
    // names the key again, the part starts afresh at the end of the list.
    if (part != node.parts.end()) node.parts.erase(part);
    return;
  }
  if (!entry.value.IsObject()) Fail(origin.file, node, fmt::format("{}: expected an object", entry.key));
  if (part == node.parts.end()) part = node.parts.insert(part, {.key = entry.key});
  part->fields.Merge(entry.value);
  // Besides the merged fields, each layer is kept with its origin, in the order laid.
  part->layers.push_back({&entry.value, origin});
}

void Blueprint::LayChild(Node& node, const Json::Member& entry, Origin origin) {
  const auto found = std::ranges::find(node.children, std::string_view(entry.key), &Node::key);
  Node* child = found == node.children.end() ? nullptr : *found;
  if (entry.value.IsNull()) {
    if (child) Remove(*child);
    return;
  }
  if (!child) {
    child = &_nodes.emplace_back(Node{.key = entry.key, .parent = &node});
    // The default name comes from the key, and is set before Lay so that a "name" in the JSON can
    // replace it.
    child->properties.name = NameInKey(entry.key);
    node.children.push_back(child);
  }
  Lay(*child, entry.value, origin);
}

void Blueprint::ApplyPatches() {
  // The queue is emptied first, so that it then holds just what Apply adds. If P1 and P2 wait and
  // P1 brings Q, the order is P1, Q, P2.
  for (const Patch& patch : std::exchange(_patches, {})) {
    if (!IsRemoved(*patch.under)) Apply(patch);
    ApplyPatches();  // those that it brought along come before the next layer's
  }
}

void Blueprint::Apply(const Patch& patch) {
  std::string_view pattern = patch.entry->key;
  const bool optional = TakeOptionalMark(pattern);
  const auto fits = [](const Node& node, std::string_view step) {
    return node.key == step || MatchesWildcard(node.properties.name, step);
  };
  // All matches are gathered before the first is changed, so nodes that this patch adds are not
  // matched by it.
  std::vector<Node*> matches;
  FindMatches(*patch.under, pattern, true, fits, matches);
  if (matches.empty() && !optional) {
    Fail(patch.origin.file, *patch.under, fmt::format("nodes: nothing is named \"{}\"", pattern));
  }
  for (Node* node : matches) {
    if (patch.entry->value.IsNull()) {
      Remove(*node);
    } else {
      Lay(*node, patch.entry->value, patch.origin);
    }
  }
}

}  // namespace velkor::detail
