#pragma once

#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

/// The select mode: picks placed objects to rotate, flip or remove. TODO(placement): the mode itself.
class BuildableObjectSelector final : public Component {
 public:
  SelectionMode selectionMode = SelectionMode::IndividualAndArea;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, selectionMode); }
  void SetSelectionMode(SelectionMode mode) { selectionMode = mode; }
};

}  // namespace velkor
