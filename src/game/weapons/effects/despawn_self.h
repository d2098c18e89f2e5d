#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class ParticleSystem;
class TrailRenderer;

/// Gives a pooled effect back when its time is up. Whoever spawns it may set both times right afterwards.
class DespawnSelf final : public Component {
 public:
  float time = 0.5f;                   ///< seconds
  float timeStopParticle = 0;          ///< seconds after which it emits no more; 0 for never
  Ref<ParticleSystem> particleSystem;  ///< with those below it; unless set, all on and below this object
  Ref<TrailRenderer> trailRenderer;

  void Describe(Fields& fields);

  /// Those that are enabled. Copy the list before despawning any.
  static const std::vector<Ref<DespawnSelf>>& ActiveInstances();

  float ElapsedTime() const { return _elapsedTime; }

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void StopEmitting();

  std::vector<Ref<ParticleSystem>> _particles;
  float _elapsedTime = 0;
  bool _hasStoppedParticle = false;
};

}  // namespace velkor
