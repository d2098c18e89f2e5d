#pragma once

#include <optional>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/pid_controller.h"

namespace velkor {

class Rigidbody;

/// Pushes a missile out of an upright tube, and tips it toward its target with small rockets before its motor lights.
class ColdLauncher final : public Component {
 public:
  static constexpr float LOFT = 0.05f;  ///< it aims above the target by this share of the distance

  Ref<Rigidbody> rb;
  std::vector<Ref<SceneObject>> controlRockets;  ///< flames, above and below its axis
  float initialLaunchSpeed = 5;                  ///< m/s
  float adjustmentDelay = 0.5f;                  ///< seconds from the ejection to the first steering
  float lifetime = 2;                            ///< seconds from the ejection to the last
  float maxTorque = 20;                          ///< N m about each axis
  float yawKp = 1, yawKi = 0, yawKd = 0;         ///< N m for a degree of error
  float pitchKp = 1, pitchKi = 0, pitchKd = 0;
  Ref<SceneObject> debugTarget;  ///< for tuning: it steers at this for ever

  void Describe(Fields& fields);

  bool replayMode = false;  ///< only the flames: the body is left alone

  // Enable it first.
  void ColdLaunch(Ref<SceneObject> target);
  void ColdLaunch(Vec3 point);

 private:
  void Awake() override;
  void FixedUpdate() override;
  void OnDisable() override;

  void Eject();
  void AdjustDirection(Vec3 point);
  void ApplyAnimation(float pitchOutput) const;

  Ref<SceneObject> _target;
  std::optional<Vec3> _staticTarget;
  Vec3 _lastTargetPosition;
  float _timeAlive = 0;
  PIDController _yawPID{0, 0, 0};
  PIDController _pitchPID{0, 0, 0};
};

}  // namespace velkor
