#pragma once

#include <filesystem>

#include "engine/audio/audio.h"

struct sf_private_tag;

namespace velkor {

/// Writes the mix to a 16-bit stereo WAV file, which is complete when the recorder is destroyed.
class WavRecorder final : public AudioOutput {
 public:
  /// Throws `std::runtime_error` when the file cannot be made.
  explicit WavRecorder(const std::filesystem::path& file);
  WavRecorder(const WavRecorder&) = delete;
  WavRecorder& operator=(const WavRecorder&) = delete;
  ~WavRecorder() override;

  void Write(std::span<const StereoSample> samples) override;

 private:
  sf_private_tag* _file;
  bool _failed = false;
};

}  // namespace velkor
