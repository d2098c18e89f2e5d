#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/asset.h"

namespace velkor {

/// A recording, mono or stereo. One read from a file keeps only its length and format until it is heard: most clips
/// that a match brings are never played, and none are without a sound output.
class AudioClip final : public Asset {
 public:
  static constexpr std::string_view FILE_SUFFIX = ".wav";
  void LoadFile(std::string bytes);

  /// For a clip made at run time; channels are interleaved.
  void SetSamples(std::vector<std::int16_t> samples, int sampleRate, int channels = 1);

  /// Seconds.
  float Length() const { return static_cast<float>(PreciseLength()); }
  double PreciseLength() const { return static_cast<double>(_frames) / _sampleRate; }

  int Frames() const { return _frames; }
  int SampleRate() const { return _sampleRate; }
  int Channels() const { return _channels; }
  /// Decoded from the file when first asked for, and again once let go of. A file that is gone by then sounds as
  /// silence.
  std::span<const std::int16_t> Samples();

  /// Lets go of the decoded samples of every clip read from a file that `playing` does not hold. They are read again
  /// when it is next heard.
  static void ForgetSamplesExcept(std::span<const Ref<AudioClip>> playing);

 private:
  void Decode();

  std::vector<std::int16_t> _samples;
  bool _isFromFile = false;
  int _frames = 0;
  int _sampleRate = 1;
  int _channels = 1;
};

}  // namespace velkor
