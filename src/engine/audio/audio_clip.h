#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/asset.h"

namespace velkor {

/// A recording, mono or stereo. Its samples are decoded when it is first heard.
class AudioClip final : public Asset {
 public:
  static constexpr std::string_view FILE_SUFFIX = ".wav";
  /// Keeps the file's bytes until it is first heard.
  void LoadFile(std::string bytes);

  /// For a clip made at run time; channels are interleaved.
  void SetSamples(std::vector<std::int16_t> samples, int sampleRate, int channels = 1);

  /// Seconds.
  float Length() const { return static_cast<float>(PreciseLength()); }
  double PreciseLength() const { return static_cast<double>(_frames) / _sampleRate; }

  int Frames() const { return _frames; }
  int SampleRate() const { return _sampleRate; }
  int Channels() const { return _channels; }
  std::span<const std::int16_t> Samples();

 private:
  std::string _file;  ///< until it is decoded
  std::vector<std::int16_t> _samples;
  int _frames = 0;
  int _sampleRate = 1;
  int _channels = 1;
};

}  // namespace velkor
