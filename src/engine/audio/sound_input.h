#pragma once

#include <cstdint>
#include <vector>

namespace velkor {

/// Where sound comes in: a microphone, or a recording that stands in for one. Mono, at `Audio::SAMPLE_RATE`.
class SoundInput {
 public:
  virtual ~SoundInput() = default;

  /// What came in since the last call.
  virtual std::vector<std::int16_t> Take() = 0;
};

}  // namespace velkor
