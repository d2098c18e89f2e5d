#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// An aircraft's own set of engine sounds.
class SoundsInterface : public Component {
 public:
  /// Starts the loops as of an engine that is running already.
  virtual void StartIdleSounds() = 0;
};

}  // namespace velkor
