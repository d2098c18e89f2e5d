/*
 * Plays a clip by stepping a fractional position through its samples, with a filter and a ramp of
 * gain. Skip and Mix both ask TakeStretch which part of the block lies between the scheduled start
 * and end, and both finish in Advance, which resets the voice once it is over. Gain and filter
 * state last from block to block, so that the joins are smooth.
 */
#include "engine/audio/voice.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/scalar.h"

namespace velkor {
namespace {

constexpr float FULL_SCALE = 32768;

/// Keeps a filter that rings out from reaching the slow, denormal numbers.
constexpr float FILTER_FLOOR = 1e-12f;

double StepOf(const AudioClip& clip, float pitch) {
  // A clip at half the output rate moves 0.5 frames per output sample at pitch 1.
  return static_cast<double>(pitch) * clip.SampleRate() / Audio::SAMPLE_RATE;
}

StereoSample Towards(StereoSample from, StereoSample to, float t) {
  return {LerpUnclamped(from.left, to.left, t), LerpUnclamped(from.right, to.right, t)};
}

/// Reads a clip between its samples, along a cubic through the nearest four.
class ClipReader {
 public:
  ClipReader(AudioClip& clip, bool loop)
      : _samples(clip.Samples().data()), _frames(clip.Frames()), _channels(clip.Channels()), _loop(loop) {}

  StereoSample At(double position, float mono) const {
    const auto frame = static_cast<int>(position);
    const auto t = static_cast<float>(position - frame);
    const float left = Between(frame, t, 0);
    if (_channels == 1) return {left, left};
    const float right = Between(frame, t, 1);
    // At a mono of 1 each side goes halfway to the other, so both become the average.
    return Towards({left, right}, {right, left}, mono / 2);
  }

 private:
  float Between(int frame, float t, int channel) const {
    const float a = Sample(frame - 1, channel), b = Sample(frame, channel);
    const float c = Sample(frame + 1, channel), d = Sample(frame + 2, channel);
    // Gives b at t = 0 and c at t = 1, so the curve runs through the samples themselves.
    return (b + 0.5f * t * (c - a + t * (2 * a - 5 * b + 4 * c - d + t * (3 * (b - c) + d - a)))) / FULL_SCALE;
  }

  float Sample(int frame, int channel) const {
    if (frame < 0 || frame >= _frames) [[unlikely]] {
      // Neighbours beyond the ends come from across the seam of a loop; otherwise the edge sample
      // repeats.
      frame = _loop ? Modulo(frame, _frames) : std::clamp(frame, 0, _frames - 1);
    }
    return _samples[frame * _channels + channel];
  }

  const std::int16_t* _samples;
  int _frames, _channels;
  bool _loop;
};

}  // namespace

void Voice::Skip(int frames, const VoiceSettings& settings) {
  const Stretch stretch = TakeStretch(frames);
  _begun |= stretch.count > 0;
  // With the gain at zero, a voice that is heard again fades in over its first block.
  _gain = _lastOutput = {};
  Advance(StepOf(*clip, settings.pitch) * stretch.count, settings.loop);
}

void Voice::Mix(std::span<StereoSample> output, const VoiceSettings& settings) {
  const Stretch stretch = TakeStretch(static_cast<int>(output.size()));
  // Still needed, as the scheduled end may have come while the voice waited.
  if (stretch.count == 0) return Advance(0, settings.loop);

  // A sound keeps its attack, unless it starts in the middle of its clip.
  if (!std::exchange(_begun, true) && position == 0) _gain = settings.gain;

  const ClipReader reader(*clip, settings.loop);
  const double step = StepOf(*clip, settings.pitch), length = clip->Frames();
  const bool filtered = settings.lowPass < LOW_PASS_OPEN;
  // At 0 Hz this is 0, and the filter stands still.
  const float smoothing = 1 - std::exp(-2 * PI * Max(settings.lowPass, 0) / Audio::SAMPLE_RATE);
  const float rampStep = 1.0f / static_cast<float>(stretch.count);
  double at = position;
  for (int i = 0; i < stretch.count; ++i, at += step) {
    if (at >= length) {
      if (!settings.loop) break;
      // A remainder, not one subtraction, as a step can exceed the length of a very short clip.
      at = std::fmod(at, length);
    }
    StereoSample sample = reader.At(at, settings.mono);
    if (filtered) {
      // Two equal stages in a row cut the highs more steeply than one.
      _filter[0] = Towards(_filter[0], {sample.left + FILTER_FLOOR, sample.right + FILTER_FLOOR}, smoothing);
      sample = _filter[1] = Towards(_filter[1], _filter[0], smoothing);
    }
    // Counts from i + 1, so that the last sample reaches the target from which the next block
    // starts.
    const StereoSample gain = Towards(_gain, settings.gain, static_cast<float>(i + 1) * rampStep);
    _lastOutput = {sample.left * gain.left, sample.right * gain.right};
    output[stretch.first + i].left += _lastOutput.left;
    output[stretch.first + i].right += _lastOutput.right;
  }
  _gain = settings.gain;
  // Counts the full stretch even after a break above, which takes the position past the end and so
  // ends the voice.
  Advance(step * stretch.count, settings.loop);
}

Voice::Stretch Voice::TakeStretch(int frames) {
  // With a start in 100 and an end in 300, a block of 256 yields 156 frames from 100 on, and the
  // next yields 44 from 0.
  const auto first = static_cast<int>(std::min<std::int64_t>(startsIn, frames));
  const auto end = static_cast<int>(std::min<std::int64_t>(endsIn, frames));
  startsIn -= first;
  // NEVER is not counted down, or it would become an ordinary end.
  if (endsIn != NEVER) endsIn -= end;
  return {first, std::max(end - first, 0)};
}

void Voice::Advance(double clipFrames, bool loop) {
  position += clipFrames;
  const double length = clip->Frames();
  if (loop && position >= length) position = std::fmod(position, length);
  // Clears the clip too, by which the source and the mixer know that the voice has ended.
  if (endsIn == 0 || position >= length) *this = {};
}

}  // namespace velkor
