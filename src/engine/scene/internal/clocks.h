#pragma once

#include <chrono>

namespace velkor::detail {

/// Seconds. Fifty frames of 0.02f must count as one second, though they add up to a little less.
inline constexpr double CLOCK_TOLERANCE = 1e-5;

/// What `Time` reads and the frame loop moves on.
struct Clocks {
  void BeginFrame(float seconds);

  /// False when the physics has caught up with the frame.
  bool BeginPhysicsStep();

  bool isVirtual = true;
  std::chrono::steady_clock::time_point start;
  int frame = 0;
  float scale = 1;
  double now = 0;
  float delta = 0;
  double unscaledNow = 0;
  float unscaledDelta = 0;
  double stepNow = 0;
  bool inPhysicsStep = false;
};

extern Clocks clocks;

}  // namespace velkor::detail
