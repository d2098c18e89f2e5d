#pragma once

// The transform of a networked object as the other peers show it. Its owner stamps each pose with its own clock; a
// receiver learns how far that clock runs from its own, shows the object a little behind the newest pose, between
// the two poses around that moment, and goes on along the last motion for a short while when poses stop coming, so a
// lost packet is not a jerk. A pose that the owner marks as resting, the same as the one before it, ends the motion:
// nothing runs on past it, even when the owner's last moving poses were never sent or were lost.

#include <deque>
#include <optional>

#include "engine/base/quat.h"
#include "engine/base/vector.h"

namespace velkor {

class MpPoseTrack {
 public:
  /// Seconds behind the newest pose at least: two ticks and a lost packet. An owner whose poses come further apart,
  /// as a slow machine's do, is shown two of its own intervals behind.
  static constexpr double DELAY = 0.15;
  static constexpr double MAX_DELAY = 0.6;
  /// Beyond the newest pose it goes on for this long at least, or one and a half intervals, then holds.
  static constexpr double MAX_EXTRAPOLATION = 0.25;
  static constexpr std::size_t MAX_POSES = 32;
  /// How fast the estimate of the clocks' distance may grow, s per s: a late packet is not a slower clock.
  static constexpr double CLOCK_RELAX = 0.02;
  /// A pose stamped this much before the newest comes from a clock that started again.
  static constexpr double RESTART_SECONDS = 5;

  struct Sample {
    double stamp = 0;
    Vec3 position;
    Quat rotation;
    bool resting = false;  ///< the owner's object did not move since its pose before
  };

  /// A pose as the owner sent it at `stamp` of its clock, received at `now` of ours. Older than the newest: dropped.
  void Push(double stamp, Vec3 position, Quat rotation, double now, bool resting = false);
  /// Where to show it at `now`; nothing before the first pose.
  std::optional<Sample> At(double now) const;

  bool Empty() const { return _poses.empty(); }
  /// How far behind the newest pose it shows the object now.
  double Delay() const;
  void Clear();

 private:
  std::deque<Sample> _poses;
  std::optional<double> _offset;  ///< our clock minus the owner's, at its smallest: the fastest packet's
  double _lastPushAt = 0;
  double _interval = 0.05;  ///< between two poses, smoothed
};

}  // namespace velkor
