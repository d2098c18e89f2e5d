#pragma once

#include "engine/base/random.h"
#include "engine/scene/component.h"

namespace velkor {

class CameraBrain;
struct ImpulseDefinition;

/// Shakes the picture for the explosions and gunfire that `MatchEvents` says are felt.
class CameraShakeManager final : public Component {
 private:
  void Awake() override;

  void ExplosionAt(Vec3 position, float magnitude);
  void GunfireAt(Vec3 position, float magnitude);
  bool CanShake() const;
  void Kick(const ImpulseDefinition& impulse, Vec3 position, float magnitude);
  void ApplyImpulse(CameraBrain& brain) const;

  float _lastGunfireTime = -INF;
  float _lastExplosionTime = -INF;
  float _lastExplosionMagnitude = 0;
  RandomStream _random;
};

}  // namespace velkor
