#pragma once

#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableObject;

/// The destroy mode: removes placed objects under the pointer, one by one or by area. TODO(placement): the mode itself.
class BuildableObjectDestroyer final : public Component {
 public:
  DestroyMode destroyMode = DestroyMode::IndividualAndArea;

  // What the placed objects hear. Each names the placed object concerned.
  using OnBuildableObjectHoverEnterDelegate = void(Ref<BuildableObject> buildableObject);
  using OnBuildableObjectHoverExitDelegate = void(Ref<BuildableObject> buildableObject);
  GridEvent<OnBuildableObjectHoverEnterDelegate> OnBuildableObjectHoverEnter;
  GridEvent<OnBuildableObjectHoverExitDelegate> OnBuildableObjectHoverExit;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, destroyMode); }
  void SetDestroyMode(DestroyMode mode) { destroyMode = mode; }
};

}  // namespace velkor
