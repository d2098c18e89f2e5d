#pragma once

#include "engine/scene/component.h"

namespace velkor {

class TracerObject;

/// A turning emitter that fires the game's gun tracers, or any other line of theirs such as a smoke trail, at a steady
/// rate, so that their speed, strobe and drop can be judged by eye. A shot that meets something within range ends
/// there; one that does not flies on to its time-out.
class TracerDemo final : public Component {
 public:
  Ref<TracerObject> bulletPrefab;
  int rateOfFire = 7;             ///< shots a second
  bool spin = true;               ///< about its own vertical axis
  float maxQueryDistance = 300;   ///< metres: the aiming ray, and where a missed tracer times out
  int tracerSpeed = 3;            ///< speed step of the tracers
  bool useGravity = true;         ///< a missed tracer drops
  bool applyStrobeOffset = true;  ///< each tracer starts at a random strobe offset

  static constexpr float ROTATION_SPEED = 72;  ///< degrees a second

  void Describe(Fields& fields);

  float Speed() const { return static_cast<float>(tracerSpeed - 1) * 50 + 10; }  ///< m/s
  float TimeBetweenShots() const { return 1.0f / static_cast<float>(rateOfFire); }

  void Fire();
  float CalculateStroboscopicOffset(float speed) const { return _smoothedDelta * speed; }

 private:
  static constexpr float NORMAL_MARK_LENGTH = 1;  ///< metres
  static constexpr float NORMAL_MARK_SECONDS = 0.5f;
  static constexpr float DELTA_SMOOTHING = 0.2f;  ///< share of each new frame time in the average

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  Task<> FireRoutine();

  float _smoothedDelta = 1.0f / 60;
};

}  // namespace velkor
