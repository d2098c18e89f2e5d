#pragma once

#include <deque>

#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"

namespace velkor::detail {

/// A template with all that it extends laid over one another: the tree that is to be built, still as data.
class Blueprint {
 public:
  struct Node;

  /// Where a piece of JSON was written, and the node that "#" means there.
  struct Origin {
    std::string_view file;
    const Node* root = nullptr;
  };

  struct Layer {
    const Json* json;
    Origin origin;
  };

  /// A component to be.
  struct Part {
    std::string_view key;
    Json fields;  ///< all layers merged
    std::vector<Layer> layers;
  };

  struct Properties {
    std::string name;
    std::string tag = "Untagged";
    int layer = DEFAULT_LAYER;
    bool active = true;
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::ONE;
    ShiftMode shiftMode = ShiftMode::Move;

    void Describe(Fields& fields) {
      VELKOR_FIELDS(fields, name, tag, layer, active, position, rotation, scale, shiftMode);
    }
  };

  struct Node {
    const std::vector<Node*>& Children() const { return children; }

    std::string_view key;
    Node* parent = nullptr;
    bool removed = false;
    Properties properties;
    std::vector<Part> parts;
    std::vector<Node*> children;
    std::vector<std::string_view> bases;  ///< the files already laid on this node
  };

  /// `json` must outlive the blueprint. Throws `ContentError`.
  Blueprint(std::string_view file, std::string_view rootName, const Json& json);

  const Node& Root() const { return _nodes.front(); }

  /// Throws a `ContentError` about something that `file` says of `node`.
  [[noreturn]] void Fail(std::string_view file, const Node& node, std::string_view problem) const;

 private:
  /// A "nodes" entry, which waits until the whole tree is there.
  struct Patch {
    Node* under;
    const Json::Member* entry;
    Origin origin;
  };

  void Lay(Node& node, const Json& json, Origin origin);
  void LayBase(Node& node, const Json& path, Origin origin);
  void LayProperties(Node& node, const Json& json, Origin origin);
  void LayPart(Node& node, const Json::Member& entry, Origin origin);
  void LayChild(Node& node, const Json::Member& entry, Origin origin);
  void ApplyPatches();
  void Apply(const Patch& patch);
  std::span<const Json::Member> Section(const Node& node, const Json& json, std::string_view key, Origin origin) const;

  std::string_view _file;
  std::deque<Node> _nodes;
  std::vector<Patch> _patches;
  std::vector<std::string_view> _openFiles;
};

}  // namespace velkor::detail
