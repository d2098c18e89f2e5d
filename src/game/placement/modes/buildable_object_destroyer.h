#pragma once

#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

/// The destroy mode: removes placed objects under the pointer, one by one or by area. TODO(placement): the mode itself.
class BuildableObjectDestroyer final : public Component {
 public:
  DestroyMode destroyMode = DestroyMode::IndividualAndArea;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, destroyMode); }
  void SetDestroyMode(DestroyMode mode) { destroyMode = mode; }
};

}  // namespace velkor
