/*
 * Turns an object and all below it into JSON, depth first. One `TreeWriter` serves the whole walk
 * and hands itself to the field writers of properties and components, so that a reference they
 * write comes back to its `WriteRef`, which judges it against the object where the walk began.
 */
#include "engine/scene/internal/blueprint.h"
#include "engine/scene/internal/references.h"

namespace velkor {
namespace {

class TreeWriter final : public FieldWriter {
 public:
  explicit TreeWriter(const SceneObject& root) : _root(root) {}

  Json Write(const SceneObject& object) {
    Json json = ChangedProperties(object);
    if (!object.Components().empty()) json.Set("components", Json::Object());
    for (const Ref<Component> component : object.Components()) {
      Json fields = component->Type().GetFields().Write(static_cast<Object*>(component.Get()), *this);
      if (!component->IsEnabled()) fields.Set("enabled", false);
      json.Find("components")->Set(detail::ComponentKey(*component), std::move(fields));
    }
    if (!object.Children().empty()) json.Set("children", Json::Object());
    for (const Ref<SceneObject> child : object.Children())
      json.Find("children")->Set(detail::ChildKey(*child), Write(*child));
    return json;
  }

  // The root counts as under itself. When "Turret" is written, a reference to its child "Gun" is
  // written relative to Turret, while one to Turret's parent takes the base class's form.
  Json WriteRef(ObjectId id) override {
    const Ref<Object> object(id);
    const Ref<SceneObject> node = detail::NodeOf(object);
    return node && node->IsUnder(_root) ? detail::InnerReferenceTo(*object, _root) : FieldWriter::WriteRef(id);
  }

 private:
  Json ChangedProperties(const SceneObject& object) {
    using Properties = detail::Blueprint::Properties;
    const Properties defaults;
    const Properties own{.tag = object.Tag(),
                         .layer = object.Layer(),
                         .active = object.IsActiveSelf(),
                         .position = object.LocalPosition(),
                         .rotation = object.LocalRotation(),
                         .scale = object.LocalScale(),
                         .shiftMode = object.GetShiftMode()};
    Json json = FieldTraits<Properties>::Write(&own, *this);
    const Json usual = FieldTraits<Properties>::Write(&defaults, *this);
    // An object that differs from the defaults only in its position keeps only that. The loop runs
    // over `usual`, so erasing from `json` does not disturb it.
    for (const auto& [key, value] : usual.Members()) {
      if (json[key] == value) json.Erase(key);
    }
    return json;
  }

  const SceneObject& _root;
};

}  // namespace

Json SceneObject::ToJson() const { return TreeWriter(*this).Write(*this); }

}  // namespace velkor
