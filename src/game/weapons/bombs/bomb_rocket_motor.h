#pragma once

#include <optional>

#include "engine/scene/component.h"

namespace velkor {

class AudioSource;
class MissileTrailEffectFollower;
class Rigidbody;

/// The booster of a standoff bomb. It lights on the way to the aim point, and flies the bomb for as long as it burns.
class BombRocketMotor final : public Component {
 public:
  float burnSeconds = 10;
  float thrustAccel = 15;              ///< m/s²
  float turnRate = 35;                 ///< degrees per second
  float loftAngle = 30;                ///< degrees of climb while the aim point is out of reach
  float terminalIgnitionRange = 2000;  ///< metres; it never lights further out
  Ref<SceneObject> motorLight;
  Ref<AudioSource> motorLoop;
  Ref<SceneObject> smokeTarget;  ///< the nozzle
  Ref<MissileTrailEffectFollower> smokeTrailPrefab;

  void Describe(Fields& fields);

  bool MotorOn() const { return _motorOn; }
  bool Ignited() const { return _ignitionTime.has_value(); }

  void OnReleased(float releaseDistance);

  /// True if the motor flew the bomb in this step.
  bool BoostStep(Rigidbody& body, Vec3 aimPoint, float secondsSinceRelease, float dt);

  // A copy of another player's bomb, and a replayed one, only show the burn.
  void IgniteForGhost();
  void TickNetworkGhost();
  void ApplyForReplay(float playbackTime, float boostTime);  ///< `boostTime` is negative if it never lit

 private:
  void OnEnable() override;

  void PoweredStep(Rigidbody& body, Vec3 aimPoint, float dt) const;
  void SetMotorOn(bool on);
  void SpawnSmoke();
  void BurnOut();

  bool _motorOn = false;
  float _ignitionRange = 0;
  std::optional<float> _ignitionTime;  ///< seconds since release
  std::optional<float> _ghostIgnitedAt;
  Ref<MissileTrailEffectFollower> _smoke;
};

}  // namespace velkor
