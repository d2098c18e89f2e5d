#pragma once

#include "engine/scene/component.h"

namespace velkor {
class RefMap;
}

namespace velkor::detail {

/// Makes scene objects and components without waking them. A tree owns them from then on, until `LifeCycle` buries it.
class TreeBuilder {
 public:
  static SceneObject& NewNode(std::string_view name);
  static SceneObject& NewTemplateNode(std::string_view name, SceneObject* parent);

  /// Throws `ContentError` for a type that is no component.
  static Component& NewComponent(SceneObject& node, const TypeInfo& type);

  /// Puts a new tree under `parent`, or among the active scene's roots.
  static void Place(SceneObject& tree, SceneObject* parent);

  /// The copy has no place yet.
  static SceneObject& Copy(const SceneObject& original);

  /// Copies the children of `original` as roots of the scene, and returns them.
  static std::vector<Ref<SceneObject>> CopyChildrenInto(const SceneObject& original, Scene& scene);

 private:
  static SceneObject& CopyShape(const SceneObject& original, Ref<SceneObject> source, RefMap& copies);
  static void CopyFields(const SceneObject& original, SceneObject& copy, const RefMap& copies);
  static SceneObject& Copy(const SceneObject& original, Ref<SceneObject> source);
};

}  // namespace velkor::detail
