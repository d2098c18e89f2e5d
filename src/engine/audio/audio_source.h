#pragma once

#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/voice.h"
#include "engine/base/curve.h"
#include "engine/scene/component.h"

namespace velkor {

/// How a sound weakens between `minDistance` and `maxDistance`.
enum class Rolloff {
  Logarithmic,  ///< minDistance / distance; no weaker beyond maxDistance
  Linear,       ///< to silence
  Custom,       ///< `rolloffCurve` over distance / maxDistance
};

/// Plays clips from where its object is. The fields may be changed at any time, and `clip` counts from the next `Play`.
/// Disabling it stops it. It plays in real time, and its state is right also when nothing is heard.
class AudioSource final : public Component {
 public:
  static constexpr float MAX_PITCH = 5;

  Ref<AudioClip> clip;
  Ref<AudioGroup> group;
  float volume = 1;  ///< 0..1
  float pitch = 1;   ///< 0..MAX_PITCH
  bool loop = false;
  bool playOnAwake = false;  ///< whenever it is enabled
  int priority = 128;        ///< 0..256; when there are too many sounds, the highest numbers go unheard
  float pan = 0;             ///< -1 left .. 1 right, for the share that is not spatial
  float spatialBlend = 0;    ///< 0: the same everywhere; 1: from its place in the world
  float dopplerLevel = 1;
  Rolloff rolloff = Rolloff::Logarithmic;
  float minDistance = 1;    ///< metres
  float maxDistance = 500;  ///< metres
  Curve rolloffCurve;
  float lowPass = LOW_PASS_OPEN;  ///< Hz
  bool ignoreListenerPause = false;

  void Describe(Fields& fields);

  /// Takes over every field above.
  void CopySettings(const AudioSource& other);

  /// From the start, or from a time that was set while it was stopped. Nothing happens unless it is active and enabled.
  void Play();

  /// On the exact sample of a time of `Audio::Clock`. It counts as playing while it waits.
  void PlayScheduled(double clockTime);
  void PlayDelayed(float seconds);

  /// Ends what is playing, or waiting to, on that exact sample.
  void SetScheduledEnd(double clockTime);

  /// Plays a clip once, over whatever else the source is playing.
  void PlayOneShot(Ref<AudioClip> shot, float volumeScale = 1);

  /// These three act on one-shots too.
  void Stop();
  void Pause() { _paused = true; }
  void UnPause() { _paused = false; }

  /// Also for a one-shot, and while the listener is paused; not while the source itself is.
  bool IsPlaying() const { return !_paused && HasVoices(); }

  /// Seconds into the clip.
  float PlaybackTime() const;
  void SetPlaybackTime(float seconds);

  /// The share of the volume that is left at a distance.
  float RolloffAt(float distance) const;

 private:
  friend class Mixer;

  void OnEnable() override;
  void OnDisable() override { Stop(); }
  void OnReparented() override { _lastDistance.reset(); }

  void Wake();
  bool HasVoices() const { return _voice.clip || !_oneShots.empty(); }

  Voice _voice;
  std::vector<Voice> _oneShots;
  float _startTime = 0;
  bool _paused = false;
  bool _inMixer = false;
  std::optional<float> _lastDistance;  ///< from the listener
  std::optional<float> _recedingSpeed;
};

}  // namespace velkor
