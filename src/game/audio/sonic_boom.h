#pragma once

#include <optional>

#include "engine/scene/component.h"

namespace velkor {

class AudioSource;
class IUnit;

/// Shows a cone of vapour as its aircraft passes a speed, and lets the boom follow once that has reached the camera.
class SonicBoom final : public Component {
 public:
  float targetSpeed = 200;  ///< m/s
  Ref<SceneObject> sonicBoomEffect;
  float sonicBoomEffectDurationMin = 0.5f;  ///< seconds
  float sonicBoomEffectDurationMax = 1;
  Ref<AudioSource> audioSource;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;

  Ref<IUnit> _unit;
  bool _isSonicBooming = false;
  std::optional<float> _effectTimeLeft;
  std::optional<float> _pendingSoundDelay;
};

}  // namespace velkor
