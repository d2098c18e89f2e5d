#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class AudioClip;
class AudioSource;

/// Fades in one of its clips now and then, never the same one twice running if it has another.
class RandomSoundPlayer final : public Component {
 public:
  static constexpr float MAX_VOLUME = 0.25f;
  static constexpr float PLAY_CHANCE = 0.25f;
  static constexpr float SKIP_WAIT_SECONDS = 10;
  static constexpr float END_TRIM = 5;  ///< seconds at the end of a clip that are never played

  std::vector<Ref<AudioClip>> audioClips;
  Ref<AudioSource> audioSource1;
  Ref<AudioSource> audioSource2;
  float crossFadeDuration = 3;  ///< seconds
  bool keepLoop = true;         ///< without it, what is playing is the last

  void Describe(Fields& fields);

 private:
  void Start() override;
  void Update() override;
  void TryPlay();
  void PlayNextClip();
  void StepFade();

  Ref<AudioSource> _current;
  Ref<AudioSource> _next;
  bool _isFading = false;
  float _fadeProgress = 0;  ///< seconds
  float _skipWaitTimer = 0;
  int _lastClipIndex = -1;
};

/// Lets only the ambience that suits the player's unit go on.
class RandomEnviromentalSoundManager final : public Component {
 public:
  static inline Ref<RandomEnviromentalSoundManager> Instance;

  int frameInterval = 30;
  Ref<RandomSoundPlayer> ambientForGround;
  Ref<RandomSoundPlayer> ambientForAir;
  Ref<RandomSoundPlayer> ambientForHeli;
  Ref<RandomSoundPlayer> ambientForNavy;
  Ref<RandomSoundPlayer> ambientForCharacter;

  void Describe(Fields& fields);

  Ref<RandomSoundPlayer> GetAmbientForPlayer() const;

 private:
  void Awake() override { Instance = this; }
  void Update() override;
};

}  // namespace velkor
