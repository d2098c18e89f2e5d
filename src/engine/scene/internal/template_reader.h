#pragma once

#include "engine/scene/internal/blueprint.h"
#include "engine/scene/internal/references.h"

namespace velkor::detail {

/// Turns a blueprint into a template, in two steps so that templates can refer to one another: all objects and
/// components exist before any field is read. Both steps throw `ContentError`.
class TemplateReader final : private FieldReader {
 public:
  explicit TemplateReader(const Blueprint& blueprint) : _blueprint(blueprint) {}

  /// `root` is a new template node.
  void BuildObjects(SceneObject& root) { Build(_blueprint.Root(), root); }
  void ReadFields();

 private:
  struct Built {
    const Blueprint::Node* node;
    const Blueprint::Part* part;
    Component* component;
  };

  void Build(const Blueprint::Node& node, SceneObject& object);
  void Read(const Built& built);
  [[noreturn]] void Report(const Built& built, const FieldError& error) const;
  std::vector<ObjectId> Resolve(const Json& json, const RefTarget& target) override;

  /// The last layer of the current component that sets the value at this path.
  Blueprint::Origin OriginOf(std::span<const Step> path) const;

  const Blueprint& _blueprint;
  std::unordered_map<const Blueprint::Node*, SceneObject*> _objects;
  std::vector<Built> _built;
  ComponentKeys _keys;
  const Built* _current = nullptr;
};

}  // namespace velkor::detail
