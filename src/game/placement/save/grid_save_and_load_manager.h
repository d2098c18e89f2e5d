#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// Saves the grids and what stands on them to a local file, and loads them again. TODO(placement): saving.
class GridSaveAndLoadManager final : public Component {
 public:
  void Describe(Fields&) {}
};

}  // namespace velkor
