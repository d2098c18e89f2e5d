#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// Saves the grids and what stands on them to a local file, and loads them again. TODO(placement/save): saving; its
/// inputs do nothing yet.
class GridSaveAndLoadManager final : public Component {
 public:
  void Describe(Fields&) {}

  void SetInputSave() {}
  void SetInputLoad() {}
};

}  // namespace velkor
