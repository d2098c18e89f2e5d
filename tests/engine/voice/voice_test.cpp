/*
 * Feeds silence, a tone and silence again through one encoder, then decodes a frame it produced.
 * The order matters, because the encoder carries leftover samples and its speaking state from one
 * push to the next.
 */
#include "engine/voice/voice.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/sound_input.h"

namespace velkor {
namespace {

// A 220 Hz sine at 48000 samples a second, about 218 samples to a period.
std::vector<std::int16_t> Tone(int samples, float amplitude) {
  std::vector<std::int16_t> tone(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i)
    tone[i] = static_cast<std::int16_t>(amplitude * std::sin(i * 2 * 3.14159f * 220 / 48000));
  return tone;
}

TEST(Voice, OnlySpeechIsSentAndAWordIsNotCutAtItsEnd) {
  VoiceEncoder encoder;
  EXPECT_TRUE(encoder.Push(std::vector<std::int16_t>(VoiceChat::FRAME_SAMPLES * 10, 0)).empty()) << "silence";
  EXPECT_FALSE(encoder.Speaking());

  // The 100 samples beyond five frames stay in the encoder and open the next push's first frame.
  const auto spoken = encoder.Push(Tone(VoiceChat::FRAME_SAMPLES * 5 + 100, 8000));
  EXPECT_EQ(spoken.size(), 5u) << "whole frames only; the rest waits for the next samples";
  EXPECT_TRUE(encoder.Speaking());
  for (const auto& frame : spoken) EXPECT_LE(frame.size(), VoiceChat::MAX_FRAME_BYTES);

  const auto tail = encoder.Push(std::vector<std::int16_t>(VoiceChat::FRAME_SAMPLES * 30, 0));
  // The first frame still holds the tone's last samples; the silence after it goes along for the hangover.
  EXPECT_EQ(static_cast<int>(tail.size()), encoder.hangoverFrames) << "a moment of silence goes along";
  EXPECT_FALSE(encoder.Speaking());

  VoiceDecoder decoder;
  const auto samples = decoder.Decode(spoken.back());
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(VoiceChat::FRAME_SAMPLES));
  double energy = 0;
  for (const auto sample : samples) energy += static_cast<double>(sample) * sample;
  // A sine of amplitude 8000 has a root mean square near 5657, so 1000 leaves ample room for
  // coding loss.
  EXPECT_GT(std::sqrt(energy / samples.size()), 1000) << "the tone comes back";
  // An empty frame and one a byte over the limit both give no samples.
  EXPECT_TRUE(decoder.Decode("").empty());
  EXPECT_TRUE(decoder.Decode(std::string(VoiceChat::MAX_FRAME_BYTES + 1, 'x')).empty());
}

TEST(Voice, ARecordingThatIsNoWavFileGivesNoMicrophone) { EXPECT_EQ(OpenRecording("/nonexistent.wav"), nullptr); }

}  // namespace
}  // namespace velkor
