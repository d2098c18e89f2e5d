#pragma once

#include "engine/scene/component.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

/// Raises a tick for everyone at a fixed interval, for the grid areas that change their cells over time. At most one
/// tick a frame; a long frame carries its excess into the next.
class GlobalTimeTickManager final : public Component {
 public:
  float tickInterval = 0.1f;  ///< seconds
  float tickTimer = 0;        ///< seconds since the last tick

  using OnGlobalTimeTickManagerTickDelegate = void();
  static GridEvent<OnGlobalTimeTickManagerTickDelegate>& OnGlobalTimeTickManagerTick();

  void Describe(Fields& fields);

 private:
  void Update() override;
};

/// A holder of routines that outlive the object that started them; it has nothing of its own.
class GlobalIEnumeratorManager final : public Component {
 public:
  void Describe(Fields&) {}
};

}  // namespace velkor
