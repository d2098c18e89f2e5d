/*
 * Finds the highest gain each sample allows, going backwards through the block, then follows it
 * forwards, so that the gain slopes down before a peak and recovers slowly after it.
 */
#include "engine/audio/limiter.h"

#include "engine/audio/audio.h"
#include "engine/base/scalar.h"

namespace velkor {
namespace {

// Changes of gain per sample.
constexpr float ATTACK_STEP = 1 / (0.003f * Audio::SAMPLE_RATE);
constexpr float RELEASE_STEP = 1 / (0.6f * Audio::SAMPLE_RATE);

}  // namespace

void Limiter::Process(std::span<StereoSample> block) {
  _allowed.resize(block.size());
  float ahead = 1;
  for (std::size_t i = block.size(); i-- > 0;) {
    const float peak = Max(std::abs(block[i].left), std::abs(block[i].right));
    // A peak of 1.94 allows 0.5, and each sample before it one step more, up to 1.
    _allowed[i] = ahead = Min(ahead + ATTACK_STEP, CEILING / Max(peak, CEILING));
  }
  for (std::size_t i = 0; i < block.size(); ++i) {
    _gain = Min(_gain + RELEASE_STEP, _allowed[i]);
    block[i] = {block[i].left * _gain, block[i].right * _gain};
  }
}

}  // namespace velkor
