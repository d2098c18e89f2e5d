#pragma once

#include <vector>

#include "engine/scene/ref.h"

namespace velkor {

class AudioSource;
class EngineSoundConfig;
class EngineSoundProvider;
class SceneObject;

/// The sources of one engine's voice. It follows the aircraft that it plays and is never parented to it, so it cannot
/// die with one.
class EngineSoundSlot {
 public:
  EngineSoundSlot() = default;
  explicit EngineSoundSlot(Ref<SceneObject> root) : _root(root) {}

  Ref<EngineSoundProvider> Provider() const { return _provider; }
  float FadeProgress() const { return _fadeProgress; }

  /// From silence, in the provider's design.
  void Play(Ref<EngineSoundProvider> provider);
  void Release();

  /// Moves the fade on by that share, either way, and sets every source. At the end of a fade out it lets go.
  void Step(float fade);
  void Follow() const;

 private:
  void SwapConfig(Ref<EngineSoundConfig> config);
  void ApplyState() const;

  Ref<SceneObject> _root;
  std::vector<Ref<AudioSource>> _sources;  ///< one for each role
  Ref<EngineSoundConfig> _config;
  Ref<EngineSoundProvider> _provider;
  float _fadeProgress = 0;
};

}  // namespace velkor
