#pragma once

#include <functional>
#include <optional>

#include "engine/base/geometry.h"

namespace velkor {

/// Moves the head of a tracer line. While it tracks, the head flies freely or follows something; after that it slides
/// along a straight path to its end, while the distance goes on growing so that the tail can catch up.
class Tracker {
 public:
  static Tracker FromTo(Vec3 from, Vec3 to, float speed, float initialDistance = 0);
  static Tracker Kinematic(Vec3 origin, Vec3 velocity, bool useGravity, float timeoutDistance,
                           float initialDistance = 0);
  /// Its first step runs from `from`, if given, to what it reads then.
  static Tracker Tracked(std::function<Vec3()> readPosition, float timeoutDistance, std::optional<Vec3> from = {});

  Vec3 Position() const { return _position; }
  Vec3 Velocity() const { return _velocity; }
  float Distance() const { return _distance; }  ///< metres along the path
  float Length() const { return _length; }      ///< the distance at which the head stops
  bool IsTracking() const { return _isTracking; }
  bool IsDone() const { return _distance >= _length; }

  void Step(float dt);
  void Shift(Vec3 delta);

  /// The head stays where it is, or glides on to `destination` at its last speed.
  void Stop() { StopAt(_position, _velocity.Normalized()); }
  void Stop(Vec3 destination) { StopAt(destination, (destination - _position).Normalized()); }

 private:
  Vec3 NextPosition(float dt);
  void StopAt(Vec3 end, Vec3 direction);

  Vec3 _position;
  Vec3 _velocity;
  float _distance = 0;
  float _length = 0;
  bool _isTracking = true;

  std::function<Vec3()> _readPosition;  ///< none for free flight
  bool _useGravity = false;
  int _launchFrame = 0;

  Ray _stoppingPath;
  float _fallbackSpeed = 0;
};

}  // namespace velkor
