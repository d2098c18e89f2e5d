#pragma once

#include <array>

#include "engine/scene/asset.h"
#include "engine/scene/ref.h"

namespace velkor {

class AudioClip;
class AudioSource;
class Fields;

/// A burst as it is heard from one place.
struct BurstClips {
  Ref<AudioClip> startClip;
  Ref<AudioClip> loopClip;
  Ref<AudioClip> endClip;
  Ref<AudioSource> source;  ///< what the three sources copy

  void Describe(Fields& fields);
};

/// The sound of an automatic gun, and where the shots lie in it. Times are seconds at pitch 1.
class GunSoundConfig final : public Asset {
 public:
  BurstClips near;
  BurstClips far;
  BurstClips cockpit;
  float loopShotInterval = 0;  ///< 0: the loop may be cut anywhere
  float loopFirstShotOffset = 0;
  float endClipShotOffset = 0;

  void Describe(Fields& fields);
};

/// Times of the audio clock.
struct BurstStop {
  double cut;
  double endStart;
};

/// Cuts the loop on one of its shots and lets the end clip's shot fall just there, with nothing before `earliest`.
BurstStop QuantizedStopTimes(const GunSoundConfig& config, double earliest, double loopStart, float loopPitch,
                             float endPitch);

/// Plays one `BurstClips` on three sources, joined to the sample whatever the frame rate.
class GunVoice {
 public:
  static constexpr double DSP_LEAD = 0.03;  ///< seconds by which all is scheduled ahead
  static constexpr float MIN_PITCH_RATIO = 0.7f;

  /// It is off at first.
  void Create(const BurstClips& clips, std::string_view name, SceneObject& parent, float volumeMultiplier);
  void SetOn(bool on, bool spatial = true);
  bool IsOn() const { return _on; }

  // These do nothing while it is off. Pitches are factors on the sources' own.
  void Play(float pitch);
  void PlayLoopOnly(float pitch);
  void SetLoopPitch(float pitch) const;
  void Stop(const GunSoundConfig& config, float endPitch) const;

  bool IsPlaying() const;
  /// Start, loop and end; none before `Create`.
  std::array<Ref<AudioSource>, 3> Sources() const { return {_start, _loop, _end}; }

 private:
  Ref<AudioSource> _start, _loop, _end;
  float _basePitch = 1;
  double _loopStart = 0;
  bool _on = false;
};

}  // namespace velkor
