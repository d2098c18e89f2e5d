/*
 * Advances a point in one of two modes that share its position, distance and length. While
 * tracking, Step asks NextPosition for a point, read from a callback or worked out from the
 * velocity, and adds the length of the move to the distance. Otherwise the distance grows with
 * time and the position is looked up on a straight ray. StopAt turns the first mode into the
 * second.
 */
#include "game/weapons/guns/tracker.h"

#include "engine/physics/physics.h"
#include "engine/scene/clock.h"

namespace velkor {

Tracker Tracker::FromTo(Vec3 from, Vec3 to, float speed, float initialDistance) {
  Tracker tracker;
  tracker._isTracking = false;
  tracker._stoppingPath = {from, (to - from).Normalized()};
  tracker._fallbackSpeed = speed;
  tracker._position = tracker._stoppingPath.At(initialDistance);
  tracker._velocity = tracker._stoppingPath.direction * speed;
  tracker._distance = initialDistance;
  tracker._length = (to - from).Length();
  return tracker;
}

Tracker Tracker::Kinematic(Vec3 origin, Vec3 velocity, bool useGravity, float timeoutDistance, float initialDistance) {
  Tracker tracker;
  tracker._position = origin + velocity.Normalized() * initialDistance;
  tracker._velocity = velocity;
  tracker._distance = initialDistance;
  tracker._length = timeoutDistance;
  tracker._useGravity = useGravity;
  tracker._launchFrame = Time::FrameCount();
  return tracker;
}

Tracker Tracker::Tracked(std::function<Vec3()> readPosition, float timeoutDistance, std::optional<Vec3> from) {
  Tracker tracker;
  // The callback runs here even if `from` is given, as the argument of value_or is always
  // evaluated; it has to be read before the move below.
  tracker._position = from.value_or(readPosition());
  tracker._length = timeoutDistance;
  tracker._readPosition = std::move(readPosition);
  return tracker;
}

void Tracker::Step(float dt) {
  if (dt <= 0) return;
  if (!_isTracking) {
    _distance += _fallbackSpeed * dt;
    _position = _stoppingPath.At(Min(_distance, _length));
    return;
  }
  const Vec3 next = NextPosition(dt);
  const float moved = (next - _position).Length();
  // Leaves position and velocity as they are, so a slow target's small moves add up until they
  // count.
  if (moved < MIN_DIRECTION_LENGTH) return;
  if (_readPosition) _velocity = (next - _position) / dt;
  _distance += moved;
  _position = next;
}

void Tracker::Shift(Vec3 delta) {
  _position += delta;
  _stoppingPath.origin += delta;
}

Vec3 Tracker::NextPosition(float dt) {
  if (_readPosition) return _readPosition();
  if (Time::FrameCount() == _launchFrame) return _position;
  if (_useGravity) _velocity += Physics::Gravity() * dt;
  return _position + _velocity * dt;
}

void Tracker::StopAt(Vec3 end, Vec3 direction) {
  if (!_isTracking) return;
  _isTracking = false;
  _length = _distance + (end - _position).Length();
  _fallbackSpeed = _velocity.Length();
  // Sets the origin back by the whole length, so that the distance so far still gives the present
  // position: at distance 30 with the end 10 ahead, the length is 40 and At(30) lies 10 short of
  // the end.
  _stoppingPath = {end - direction * _length, direction};
}

}  // namespace velkor
