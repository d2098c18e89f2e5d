#pragma once

#include <vector>

#include "bake/recipe.h"
#include "engine/base/random.h"

namespace velkor::bake {

/// One channel of a sound in the making, or of one of its layers. A looped track is one period of an endless sound: all
/// that is done to it joins up at its ends.
struct Track {
  std::vector<float> samples;
  float sampleRate = 0;
  bool looped = false;

  int Size() const { return static_cast<int>(samples.size()); }
  int FramesIn(float seconds) const { return RoundToInt(seconds * sampleRate); }
  float TimeOf(int frame) const { return static_cast<float>(frame) / sampleRate; }
  float Seconds() const { return TimeOf(Size()); }

  /// Scales it so that its largest sample is `peak`, unless it is silent.
  void Normalize(float peak = 1);

  /// Ramps the end down to silence.
  void FadeOut(float seconds);

  /// What runs past the end comes round again in a loop, and is otherwise dropped.
  void Add(const Track& other, int offset, float gain);

  /// Replaces each sample by `step(sample, frame)`. A loop is first run through for `memorySeconds`, so that a step
  /// which remembers meets the start as it left the end.
  template <class Step>
  void Filter(float memorySeconds, Step step) {
    const int warmUps = looped ? CeilToInt(2 * memorySeconds / Seconds()) : 0;
    for (int pass = 0; pass < warmUps; ++pass) {
      for (int i = 0; i < Size(); ++i) step(samples[i], i);
    }
    for (int i = 0; i < Size(); ++i) samples[i] = step(samples[i], i);
  }
};

/// What differs from one playing of a layer to the next.
struct Take {
  RandomStream& chance;  ///< for timing and variation: the same on both channels
  RandomStream& noise;   ///< each channel's own
  float pitch = 1;       ///< multiplies every frequency
};

inline float FromDecibels(float decibels) { return std::pow(10.0f, decibels / 20); }

/// A number in a recipe, which must lie in a range.
float NumberIn(const Recipe& field, float low, float high);
inline float NumberIn(const Recipe& field, float low, float high, float fallback) {
  return field ? NumberIn(field, low, high) : fallback;
}

/// A number, or [[seconds, value], ...], for each sample of a track.
std::vector<float> Levels(const Recipe& field, const Track& track);

/// The same for frequencies and delays, which are above 0 and glide by equal ratios.
std::vector<float> Glide(const Recipe& field, const Track& track, float scale);

/// The place in its cycle, 0..1, of something that turns at these frequencies. In a loop it makes whole turns.
std::vector<float> Phases(const std::vector<float>& frequencies, const Track& track);

/// A smooth random wander within -1..1, with about `rate` turns a second.
std::vector<float> Wander(float rate, const Track& track, RandomStream& random);

}  // namespace velkor::bake
