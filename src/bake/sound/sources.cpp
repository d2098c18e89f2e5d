/*
 * Fills a track with the raw sound of a layer, chosen by its "source". Noise overwrites the
 * samples, tones and impulses add to them and so expect silence of the right length, and speech
 * replaces the track's contents and length. Tones and impulses follow the same path: Frequencies
 * gives a value for each sample, and Phases turns these into places within a cycle. Levels are
 * left as they fall, since RenderLayer normalizes the track afterwards.
 */
#include "bake/sound/sources.h"

#include "bake/sound/speech.h"

namespace velkor::bake {
namespace {

enum class Source { White, Pink, Brown, Sine, Saw, Square, Harmonics, Impulses, Speech };

// A saw at 50 Hz therefore reaches up to 3200 Hz.
constexpr int MAX_HARMONICS = 64;
constexpr float NOISE_MEMORY = 0.3f;  ///< seconds

void WhiteNoise(Track& track, RandomStream& random) {
  // Two draws added together favour small values over large ones, within -2..2.
  for (float& sample : track.samples) sample = random.Range(-1, 1) + random.Range(-1, 1);
}

/// White noise as the sum of low-passed copies, one for each corner frequency, that falls 3 dB an octave across them.
void ColouredNoise(Track& track, RandomStream& random, std::initializer_list<float> corners) {
  WhiteNoise(track, random);
  // Copied for its rate, length and looping, then silenced.
  Track sum = track;
  std::ranges::fill(sum.samples, 0.0f);
  for (const float corner : corners) {
    // Each band filters the same white noise, not the output of the band before.
    Track band = track;
    const float smoothing = 1 - std::exp(-2 * PI * corner / track.sampleRate);
    float level = 0;
    band.Filter(NOISE_MEMORY, [&](float sample, int) { return level += smoothing * (sample - level); });
    // Four times the corner frequency gets half the gain, 6 dB over two octaves. With a single
    // corner there is no such staircase, and the noise falls 6 dB an octave above it.
    sum.Add(band, 0, 1 / std::sqrt(corner));
  }
  track = std::move(sum);
}

std::vector<float> Frequencies(const Recipe& layer, const Track& track, const Take& take) {
  std::vector<float> frequencies = Glide(layer["frequency"], track, take.pitch);
  if (const Recipe drift = layer["drift"]) {
    // A depth of at most 0.9 leaves at least a tenth of the frequency, so it stays above 0 for the
    // divisions that follow.
    const float depth = NumberIn(drift["depth"], 0, 0.9f);
    // Drawn from `chance`, so both channels drift together.
    const std::vector<float> wander = Wander(NumberIn(drift["rate"], 0, 5000), track, take.chance);
    for (int i = 0; i < track.Size(); ++i) frequencies[i] *= 1 + depth * wander[i];
  }
  return frequencies;
}

std::vector<float> Amplitudes(const Recipe& layer, Source source) {
  if (source == Source::Sine) return {1};
  if (source == Source::Harmonics) return layer["harmonics"].Floats();
  std::vector<float> amplitudes;
  for (int n = 1; n <= MAX_HARMONICS; ++n) {
    // A saw has all harmonics at 1/n; a square has the odd ones alone, so the even ones are 0 here
    // to keep their places.
    amplitudes.push_back(source == Source::Square && n % 2 == 0 ? 0 : 1 / static_cast<float>(n));
  }
  return amplitudes;
}

/// Harmonics fade out before half the sample rate, so nothing folds back.
void Tone(const Recipe& layer, Source source, Track& track, const Take& take) {
  const std::vector<float> frequencies = Frequencies(layer, track, take), phases = Phases(frequencies, track);
  float order = 0;
  for (const float amplitude : Amplitudes(layer, source)) {
    ++order;
    // A harmonic without strength skips the whole loop.
    for (int i = 0; i < track.Size() && amplitude != 0; ++i) {
      // At 44100 a harmonic starts to fade at 17640 Hz and is gone at 21168 Hz, sample by sample
      // as the frequency glides.
      const float audible = InverseLerp(0.48f, 0.4f, order * frequencies[i] / track.sampleRate);
      // The phase has lost its whole turns, which does no harm because `order` is a whole number.
      track.samples[i] += audible * amplitude * std::sin(2 * PI * order * phases[i]);
    }
  }
}

/// Clicks at a rate. With "scatter" they come unevenly and unequally: an engine's firing at 0.2, crackle at 1.
void Impulses(const Recipe& layer, Track& track, const Take& take) {
  const std::vector<float> frequencies = Frequencies(layer, track, take), phases = Phases(frequencies, track);
  const float scatter = NumberIn(layer["scatter"], 0, 1, 0);
  const std::vector<float> accents = layer["accents"] ? layer["accents"].Floats() : std::vector<float>{1};
  // An empty list would make the remainder below divide by 0.
  layer["accents"].Require(!accents.empty(), "is empty");
  const Track click{{1}};
  std::size_t count = 0;
  for (int i = 0; i < track.Size(); ++i) {
    // A click falls on the first frame and wherever the phase drops back, which marks a new cycle.
    if (i > 0 && phases[i] >= phases[i - 1]) continue;
    // Late by up to `scatter` of a period: at 100 Hz, 44100 and 0.2, up to 88 frames.
    const int late = track.FramesIn(scatter * take.noise.Value() / frequencies[i]);
    const float strength = Square(1 - scatter * take.noise.Value());
    // Accents take turns by click, so {1, 0.5} makes every second one half as strong. Add wraps or
    // drops those that come late past the end.
    track.Add(click, i + late, strength * accents[count++ % accents.size()]);
  }
}

}  // namespace

void RenderSource(const Recipe& layer, Track& track, const Take& take) {
  switch (const auto source = layer["source"].Enum<Source>()) {
    case Source::White: return WhiteNoise(track, take.noise);
    // Corners a factor of 5 apart lie close enough for their steps to blend into a slope.
    case Source::Pink: return ColouredNoise(track, take.noise, {20, 100, 500, 2500, 12500});
    case Source::Brown: return ColouredNoise(track, take.noise, {20});
    case Source::Impulses: return Impulses(layer, track, take);
    case Source::Speech: return Speak(layer, track);
    // Sine, saw, square and harmonics differ only in their amplitudes.
    default: return Tone(layer, source, track, take);
  }
}

}  // namespace velkor::bake
