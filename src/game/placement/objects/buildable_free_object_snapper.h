#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace velkor {

class BoxCollider;
class BuildableFreeObjectCategorySO;

/// A point that free objects snap to when the pointer lands on its volume: all of them that allow snapping, or only
/// those of the listed categories. The volume must lie on a layer that the pointer's ray tests.
class BuildableFreeObjectSnapper final : public Component {
 public:
  bool snapAllFreeObjects = true;
  std::vector<Ref<BuildableFreeObjectCategorySO>> snapFreeObjectCategoriesList;  ///< without `snapAllFreeObjects`
  Ref<BoxCollider> boxCollider;  ///< the volume, found or added when it starts

  void Describe(Fields& fields);

  bool GetSnapAllFreeObjects() const { return snapAllFreeObjects; }
  const std::vector<Ref<BuildableFreeObjectCategorySO>>& GetSnapFreeObjectCategoriesList() const {
    return snapFreeObjectCategoriesList;
  }

 private:
  void Start() override;
};

}  // namespace velkor
