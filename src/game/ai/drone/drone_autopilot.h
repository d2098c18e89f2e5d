#pragma once

#include <optional>

#include "engine/base/vector.h"
#include "engine/scene/ref.h"

namespace velkor {

class FlightController;
class Rigidbody;

/// The extra collective that keeps a drone up when the cosine of its tilt is `upY`.
float TiltHoverFeedforward(float upY);

/// The thumbs of an FPV pilot: works the sticks of a drone in rate mode. Each call is one physics step.
class DroneAutopilot {
 public:
  Ref<Rigidbody> body;
  Ref<FlightController> inputs;
  std::optional<float> noiseSeed;  ///< with one, the hands are a little unsteady

  /// Cruises toward a point and holds its height.
  void FlyTowards(Vec3 point, float speed) const;

  /// Follows a velocity hard, with the nose along `aimDelta`.
  void PursueVelocity(Vec3 velocity, Vec3 aimDelta) const;

 private:
  struct Temper {
    float velocityGain;  ///< g for each m/s of error
    float maxG;
    float maxTilt;  ///< degrees
  };

  void ApplyHorizontalVelocity(Vec3 velocity, Vec3 flatAimDelta, Temper temper) const;
  void SetLift(float demand) const;
  float Noise(float channel, float rate) const;  ///< -1..1
};

}  // namespace velkor
