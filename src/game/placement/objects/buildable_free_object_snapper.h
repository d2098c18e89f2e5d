#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace velkor {

class BuildableFreeObjectCategorySO;

/// A point that free objects of some categories snap to when the pointer lands on its collider.
/// TODO(placement): what a snapper does besides being found.
class BuildableFreeObjectSnapper final : public Component {
 public:
  bool snapAllFreeObjects = false;
  std::vector<Ref<BuildableFreeObjectCategorySO>> snapFreeObjectCategoriesList;

  void Describe(Fields& fields);
};

}  // namespace velkor
