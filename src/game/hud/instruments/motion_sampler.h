#pragma once

#include "engine/base/quat.h"

namespace velkor {

class SceneObject;

/// Works out how an object moves from its poses alone, one every third frame. It measures in absolute coordinates and
/// over the time that really passed, so neither a shift of the world nor an uneven frame shows.
class MotionSampler {
 public:
  /// The next readings come only when the samples have settled again.
  void Reset() { *this = {}; }

  /// Call it once a frame. True when there are new readings.
  bool Tick(const SceneObject& object);
  bool Settled() const;  ///< the readings are to be trusted

  Vec3 absoluteSpeed;  ///< m/s, world axes
  Vec3 relativeSpeed;  ///< m/s, the object's own axes
  Vec3 relativeAccel;  ///< the change of `relativeSpeed` in a second
  Vec3 angularSpeed;   ///< rad/s, its own axes

  float Altitude() const { return static_cast<float>(_position.y); }
  float LoadFactor() const;     ///< g along its up axis
  float AngleOfAttack() const;  ///< degrees by which it moves below its nose
  float Sideslip() const;       ///< degrees by which it moves to the right of it

 private:
  void Sample(const SceneObject& object, float dt);

  Vec3d _position;
  Quat _rotation;
  float _elapsed = 0;
  int _frameCounter = 0;
  int _samples = 0;
};

}  // namespace velkor
