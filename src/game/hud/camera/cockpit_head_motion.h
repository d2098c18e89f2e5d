#pragma once

#include "engine/camera/virtual_camera.h"

namespace velkor {

/// A damped spring in three dimensions, stable at any frame time.
struct HeadSpring {
  Vec3 position;
  Vec3 velocity;

  void Advance(Vec3 target, float dt, float hertz, float damping);
};

/// Moves the pilot's head: it lags behind the aircraft's turns, hangs toward the ground, sinks under load and sways.
class CockpitHeadMotion final : public CameraPart {
 public:
  /// The aircraft whose motion is felt, from rest. None switches the effect off.
  void SetBody(Ref<SceneObject> body);

  void Apply(const VirtualCamera& camera, CameraState& state, float dt) override;

 private:
  struct Head {
    std::optional<Pose> bodyPose;
    std::optional<Vec3> bodyVelocity;
    Vec3 acceleration;    ///< smoothed, m/s² in the body's axes
    Vec3 usualTurnRate;   ///< degrees a second
    float usualLoad = 1;  ///< g
    HeadSpring lag;       ///< degrees
    HeadSpring hang;      ///< degrees
    HeadSpring slide;     ///< metres
  };

  void Awake() override;
  void FeelTurn(Quat turn, float zoom, float dt);
  void FeelLoad(Quat attitude, Vec3 velocity, float dt);

  Ref<SceneObject> _body;
  Head _head;
  float _swayTime = 0;
};

}  // namespace velkor
