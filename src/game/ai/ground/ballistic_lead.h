#pragma once

#include <optional>

#include "engine/base/vector.h"

// Where to point a gun so that its round meets a moving target. Positions are relative to the muzzle.

namespace velkor {

struct LeadTarget {
  Vec3 offset;
  Vec3 velocity;
  Vec3 acceleration;
  float accelerationTime = INF;  ///< seconds after which it keeps its speed

  Vec3 OffsetAt(float time) const;
  Vec3 VelocityAt(float time) const;
};

struct BallisticSolution {
  bool converged = false;
  float time = 0;  ///< seconds of flight
  Vec3 direction;
  float error = 0;  ///< metres
};

/// Newton's method on the time of flight, from a first guess at it.
BallisticSolution SolveBallistic(const LeadTarget& target, Vec3 gravity, float shotSpeed, float startTime);
/// The point to aim at, drop included; none if no round can reach it.
std::optional<Vec3> FindBallisticLead(const LeadTarget& target, Vec3 gravity, float shotSpeed);
/// The same, or the target's own place if no round can reach it.
Vec3 BallisticLead(const LeadTarget& target, Vec3 gravity, float shotSpeed);
/// The same for a target that falls just as the round does, so that gravity cancels out.
Vec3 FreeFallLead(Vec3 offset, Vec3 velocity, float shotSpeed);

/// How fast something gains speed along its path, smoothed. A turn does not count: it seldom lasts a round's flight.
class AccelerationEstimate {
 public:
  static constexpr float ACCEL_ESTIMATE_MAX = 500;  ///< m/s², of one sample

  AccelerationEstimate() = default;
  AccelerationEstimate(Vec3 velocity, float time) : _previousVelocity(velocity), _previousTime(time) {}

  void Observe(Vec3 velocity, float time);
  Vec3 Value() const { return _value; }

 private:
  Vec3 _previousVelocity;
  float _previousTime = 0;
  Vec3 _value;
};

}  // namespace velkor
