/*
 * Makes the objects and components of a blueprint, then fills in their fields. Build must have
 * gone through the whole tree first, because a field may refer to any object in it and is resolved
 * through the maps that Build leaves. While fields are read, the current component tells Resolve
 * and Report whose layers to search for the file and root that a value came from.
 */
#include "engine/scene/internal/template_reader.h"

#include "engine/scene/internal/tree_builder.h"

namespace velkor::detail {

void TemplateReader::Build(const Blueprint::Node& node, SceneObject& object) {
  const Blueprint::Properties& properties = node.properties;
  _objects[&node] = &object;
  object.SetName(properties.name);
  object.SetTag(properties.tag);
  object.SetLayer(properties.layer);
  object.SetActive(properties.active);
  object.SetLocalPosition(properties.position);
  object.SetLocalRotation(properties.rotation);
  object.SetLocalScale(properties.scale);
  object.SetShiftMode(properties.shiftMode);

  for (const Blueprint::Part& part : node.parts) {
    try {
      const TypeInfo* type = TypeInfo::Find(NameInKey(part.key));
      if (!type) throw ContentError(fmt::format("{}: no such component", part.key));
      Component& component = TreeBuilder::NewComponent(object, *type);
      _built.push_back({&node, &part, &component});
      _keys[component.Id()] = part.key;
    } catch (const ContentError& error) {
      _blueprint.Fail(part.layers.front().origin.file, node, error.what());
    }
  }
  for (const Blueprint::Node* child : node.children) Build(*child, TreeBuilder::NewTemplateNode({}, &object));
}

void TemplateReader::ReadFields() {
  try {
    for (const Built& built : _built) Read(*(_current = &built));
    // Validation waits until all fields are read, so it can rely on other components being filled
    // in. Both loops set the current component because the handler reports it.
    for (const Built& built : _built) (_current = &built)->component->Validate();
  } catch (const FieldError& error) {
    Report(*_current, error);
  }
}

void TemplateReader::Read(const Built& built) {
  // A copy, since the enabled flag goes to SetEnabled and is taken out before the type's own
  // fields are read.
  Json fields = built.part->fields;
  if (const Json* value = fields.Find("enabled")) {
    bool enabled = true;
    ReadMember("enabled", &enabled, FIELD_TYPE<bool>, *value);
    built.component->SetEnabled(enabled);
    fields.Erase("enabled");
  }
  Object& component = *built.component;
  component.Type().GetFields().Read(&component, fields, *this);
}

void TemplateReader::Report(const Built& built, const FieldError& error) const {
  // An error in slots[2].name is traced by slots alone.
  const Step field{.key = std::string_view(error.field).substr(0, error.field.find_first_of(".["))};
  _blueprint.Fail(OriginOf({&field, 1}).file, *built.node, fmt::format("{}.{}", built.part->key, error.what()));
}

Blueprint::Origin TemplateReader::OriginOf(std::span<const Step> path) const {
  const auto sets = [path](const Blueprint::Layer& layer) {
    const Json* value = layer.json;
    // Lists replace one another whole, so the path need only be followed to the first.
    for (auto step = path.begin(); value && step != path.end() && step->index < 0; ++step)
      value = value->Find(step->key);
    return value != nullptr;
  };
  const std::vector<Blueprint::Layer>& layers = _current->part->layers;
  // Later layers override earlier ones, so the search runs from the back. Where none sets the
  // value, the last layer is named.
  const auto found = std::find_if(layers.rbegin(), layers.rend(), sets);
  return found != layers.rend() ? found->origin : layers.back().origin;
}

std::vector<ObjectId> TemplateReader::Resolve(const Json& json, const RefTarget& target) {
  const bool isInner = target.family != RefTarget::Family::Asset && IsInnerReference(json.StringOr());
  if (!isInner) return FieldReader::Resolve(json, target);
  // The root is the node that the value's own layer was written against, which need not be the top
  // of the tree. Two layers of one component may thus mean different objects by the same text.
  return ResolveInTree(json.AsString(), target, *_objects.at(OriginOf(_path).root), _current->component->Node(),
                       &_keys);
}

}  // namespace velkor::detail
