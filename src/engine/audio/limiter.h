#pragma once

#include <span>
#include <vector>

#include "engine/audio/voice.h"

namespace velkor {

/// Turns the mix down for as long as it would clip. It looks ahead within a block, and so adds no delay.
class Limiter {
 public:
  static constexpr float CEILING = 0.97f;

  void Process(std::span<StereoSample> block);

 private:
  std::vector<float> _allowed;
  float _gain = 1;
};

}  // namespace velkor
