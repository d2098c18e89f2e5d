#pragma once

#include <vector>

#include "engine/input/input.h"

namespace velkor {

/// Turns touch events into one entry a finger and frame.
class TouchTracker {
 public:
  void BeginFrame();

  /// False for an event about a finger that is not down.
  bool Apply(const TouchEvent& event);

  std::span<const Touch> Touches() const { return _touches; }
  std::vector<Touch> StillDown() const;

 private:
  std::optional<std::size_t> FindDown(int finger) const;
  bool IsDown(std::size_t index) const;

  std::vector<Touch> _touches;
  std::vector<std::optional<TouchPhase>> _lateEnds;  ///< for each touch: how it ended in the frame in which it began
};

}  // namespace velkor
