#pragma once

#include <optional>

#include "engine/scene/component.h"

namespace velkor {

class ParticleSystem;
class TrailRenderer;

/// A smoke trail that follows a munition without being part of it, so that it lingers when the munition is gone. In a
/// replay it emits only between its two times, and never draws across a seek.
class MissileTrailEffectFollower final : public Component {
 public:
  static constexpr float TELEPORT_THRESHOLD = 100;  ///< metres in one frame

  bool controlledByCode = true;  ///< if not, it moves itself under the stage
  Ref<SceneObject> target;
  Ref<ParticleSystem> particle;
  Ref<TrailRenderer> trail;

  void Describe(Fields& fields);

  // Playback seconds, set by the replay with `target`. Negative for no limit.
  float replayFxTime = -1;
  float replayFxEndTime = -1;

  bool EmissionOn() const { return _emissionOn; }
  void StartFollowing(Ref<SceneObject> followed);
  void StopFollowing() { SetEmission(false, false); }
  void SetEmission(bool on, bool clear);

  /// Hands its lifetime to the replay.
  void InitForReplay();

 private:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;

  void FollowInReplay();
  void MoveToTarget();
  void StartOver();

  bool _emissionOn = false;
  bool _targetWasInactive = false;
  bool _waitOneFrame = false;  ///< before a replayed trail may emit
  std::optional<Vec3> _lastPosition;
  Connection _shifted;
};

}  // namespace velkor
