#pragma once

#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/limiter.h"
#include "engine/base/quat.h"
#include "engine/base/signal.h"

namespace velkor {

class AudioListener;
class AudioSource;

/// Once a frame, moves every playing source on by one block, and mixes the most important voices for the outputs.
class Mixer {
 public:
  Mixer();
  static Mixer& Get();

  /// It is dropped again when it falls silent.
  void Add(AudioSource& source);

  /// Lets the wave of a voice that is cut off sink to zero instead of clicking.
  void Release(const Voice& voice);

  /// The listener has jumped: that is no speed.
  void ForgetMotion();

  double Clock() const { return static_cast<double>(_clockFrames) / Audio::SAMPLE_RATE; }

  /// 0 for a time that is past.
  std::int64_t FramesUntil(double clockTime) const;

  std::vector<Ref<AudioListener>> listeners;
  std::vector<std::shared_ptr<AudioOutput>> outputs;
  bool paused = false;
  float volume = 1;

 private:
  struct Candidate {
    Voice* voice;
    VoiceSettings settings;
    int priority;
    float loudness;
  };

  void RunFrame();
  int FramesDue();
  void Gather(AudioSource& source, const Pose& ears, int frames);
  VoiceSettings SettingsOf(AudioSource& source, const Pose& ears) const;
  float DopplerRatio(AudioSource& source, float distance) const;
  void MixBlock(int frames);
  void AddReleases();
  void DropSilentSources();
  void ForgetUnplayedClips();

  std::vector<Ref<AudioSource>> _sources;
  std::vector<Candidate> _candidates;
  std::vector<StereoSample> _block;
  StereoSample _released;
  Limiter _limiter;
  std::int64_t _clockFrames = 0;
  double _framesOwed = 0;
  Connection _running;
  Connection _returningMemory;
};

}  // namespace velkor
