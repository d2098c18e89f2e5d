/*
 * Destroys a scene node's children.
 */
#include "game/backend/core/utils/collections.h"

#include "engine/scene/scene_object.h"

namespace velkor::backend::TransformUtils {

Ref<SceneObject> Clear(Ref<SceneObject> node) {
  if (!node) return node;
  // Counting down keeps the remaining indexes valid even if Destroy detaches a child at once.
  for (int i = node->ChildCount() - 1; i >= 0; --i) Destroy(node->Child(i));
  return node;
}

}  // namespace velkor::backend::TransformUtils
