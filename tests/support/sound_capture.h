#pragma once

#include <vector>

#include "engine/audio/audio.h"

namespace velkor {

/// Keeps all that the world's mixer puts out from now on.
class SoundCapture final : public AudioOutput {
 public:
  static std::shared_ptr<SoundCapture> Start() {
    auto capture = std::make_shared<SoundCapture>();
    Audio::AddOutput(capture);
    return capture;
  }

  void Write(std::span<const StereoSample> block) override {
    samples.insert(samples.end(), block.begin(), block.end());
  }

  std::vector<StereoSample> samples;
};

}  // namespace velkor
