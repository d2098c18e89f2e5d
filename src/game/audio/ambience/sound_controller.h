#pragma once

#include <optional>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class AudioClip;
class AudioSource;

/// Plays a clip, or a list of them, on the source of its own object. A `Vec2` is a range to draw from.
class SoundController final : public Component {
 public:
  std::vector<Ref<AudioClip>> clips;
  bool randomClip = false;
  bool loop = false;  ///< the clip, and the list
  bool playOnAwake = true;
  bool playOnEnable = false;
  float delayOnAwake = 0;  ///< seconds
  Vec2 randDelayOnAwake;   ///< instead, unless it is zero
  bool randomVolume = false;
  Vec2 volume{1, 1};
  bool randomPitch = false;
  Vec2 pitch{1, 1};
  bool changeClip = false;         ///< another clip follows each
  Vec2 clipChangeTimeRange{0, 5};  ///< seconds between them
  bool destroyOnEnd = false;       ///< its object

  void Describe(Fields& fields);

  void PlaySound();
  void PlaySound(int index);
  void PlaySound(Ref<AudioClip> clip);
  void PlayRandomSound();
  void PlayRandomSound(int start, int end);
  void Stop();
  bool IsPlaying() const;
  void SetLoop(bool looping);

  void ChangeClip();
  /// Holds the wait for the next clip where it is.
  void StopChangeClip() { _changingStopped = changeClip; }
  void ResumeChangeClip() { _changingStopped = false; }
  bool IsChangingStoped() const { return _changingStopped; }

  Task<> FadeUpVolume(float seconds);
  Task<> FadeDownVolume(float seconds);

 private:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void PlayAsSet() { randomClip ? PlayRandomSound() : PlaySound(); }
  Task<> PlayAfter(float seconds);
  Task<> Fade(float from, float to, float seconds);
  void DrawVolumeAndPitch();

  Ref<AudioSource> _audio;
  float _defaultVolume = 1;
  int _currentClipIndex = 0;
  bool _startedPlaying = false;
  bool _changingStopped = false;
  std::optional<float> _untilChange;  ///< seconds
};

}  // namespace velkor
