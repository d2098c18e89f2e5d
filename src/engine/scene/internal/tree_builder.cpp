/*
 * Makes nodes and components, and copies whole trees of them. A copy takes two passes: CopyShape
 * makes all the objects and notes which copy stands for which original, then CopyFields fills the
 * components with that map at hand. Nodes and components are released from their unique_ptr as
 * they are made, and a smart pointer takes them again only when LifeCycle buries them.
 */
#include "engine/scene/internal/tree_builder.h"

#include "engine/scene/fields.h"
#include "engine/scene/internal/life_cycle.h"
#include "engine/scene/scene.h"

namespace velkor::detail {

SceneObject& TreeBuilder::NewNode(std::string_view name) {
  auto& node = static_cast<SceneObject&>(*TypeOf<SceneObject>().Create().release());
  node._name = name;
  return node;
}

SceneObject& TreeBuilder::NewTemplateNode(std::string_view name, SceneObject* parent) {
  SceneObject& node = NewNode(name);
  node._isTemplate = true;
  // Linked to no scene, so a template's root counts as inactive and its components stay asleep.
  node.Link(parent, nullptr);
  return node;
}

Component& TreeBuilder::NewComponent(SceneObject& node, const TypeInfo& type) {
  std::unique_ptr<Object> object = type.Create();
  // Tested while the unique_ptr still owns the object, so that a throw frees it.
  if (!IsKindOf<Component>(*object)) throw ContentError(fmt::format("{} is no component", type.name));
  auto& component = static_cast<Component&>(*object.release());
  component._life.node = &node;
  node._components.push_back(component);
  return component;
}

void TreeBuilder::Place(SceneObject& tree, SceneObject* parent) {
  tree._isTemplate = parent && parent->_isTemplate;
  // Only a root is put in a scene itself.
  tree.Link(parent, parent ? nullptr : Scenes::Active().Get());
}

SceneObject& TreeBuilder::CopyShape(const SceneObject& original, Ref<SceneObject> source, RefMap& copies) {
  SceneObject& copy = NewNode(original._name);
  copies.Add(original.Id(), copy.Id());
  copy._activeSelf = original._activeSelf;
  copy._localPosition = original._localPosition;
  copy._localRotation = original._localRotation;
  copy._localScale = original._localScale;
  copy._tag = original._tag;
  copy._layer = original._layer;
  copy._shiftMode = original._shiftMode;
  // When no source is given, each node hands on the one that its original had.
  copy._source = source ? source : original._source;

  copy._components.reserve(original._components.size());
  for (const Ref<Component> component : original._components) {
    Component& twin = NewComponent(copy, component->Type());
    // Set by hand, because the flag is kept in the component's life and not among the type's
    // fields.
    twin._life.enabled = component->_life.enabled;
    copies.Add(component.Id(), twin.Id());
  }
  copy._children.reserve(original._children.size());
  for (const Ref<SceneObject> child : original._children) CopyShape(*child, source, copies).Link(&copy, nullptr);
  return copy;
}

void TreeBuilder::CopyFields(const SceneObject& original, SceneObject& copy, const RefMap& copies) {
  // Pairs go by position, so neither tree may change between CopyShape and this. The map is
  // finished first, as a field may refer to an object later in the tree.
  for (std::size_t i = 0; i < original._components.size(); ++i) {
    const Object& from = *original._components[i];
    from.Type().GetFields().Copy(static_cast<Object*>(copy._components[i].Get()), &from, copies);
  }
  for (std::size_t i = 0; i < original._children.size(); ++i)
    CopyFields(*original._children[i], *copy._children[i], copies);
}

SceneObject& TreeBuilder::Copy(const SceneObject& original, Ref<SceneObject> source) {
  static RefMap copies;  // kept for its memory; no hook runs while it is in use
  copies.Clear();
  SceneObject& copy = CopyShape(original, source, copies);
  CopyFields(original, copy, copies);
  return copy;
}

SceneObject& TreeBuilder::Copy(const SceneObject& original) {
  // A branch copied out of a template names the root of the whole template as its source, not the
  // branch.
  return Copy(original, original._isTemplate ? original.Root() : nullptr);
}

std::vector<Ref<SceneObject>> TreeBuilder::CopyChildrenInto(const SceneObject& original, Scene& scene) {
  SceneObject& holder = Copy(original, nullptr);
  // The children are taken from the holder first, or destroying it would take them along. The
  // holder was in no scene, so its own components never woke and get no OnDestroy.
  std::vector<Ref<SceneObject>> roots = std::exchange(holder._children, {});
  for (const Ref<SceneObject> root : roots) root->Link(nullptr, &scene);
  LifeCycle::Destroy(std::array{Ref(holder)});
  return roots;
}

}  // namespace velkor::detail
