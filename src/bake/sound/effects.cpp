/*
 * Changes a track in place by one entry of a recipe's effects. ApplyEffect walks a table of keys
 * and hands the value under the first one it finds, along with the whole entry for optional
 * settings, to the function beside it. The frequency filters meet in Shape and SweptFilter, echo
 * and reverb keep their past in DelayLine, and the others scale or bend samples one by one. Steps
 * that remember go through Track::Filter and tell it how long their memory lasts, which a looped
 * track needs to join at its ends.
 */
#include "bake/sound/effects.h"

namespace velkor::bake {
namespace {

// The highest q at which a 12 dB low-pass or high-pass still has no bump at its corner.
constexpr float FLAT_Q = 0.7071f;
constexpr float FILTER_MEMORY = 1;  ///< seconds
constexpr float SUBSONIC_HZ = 18;
// exp(-LN_1000 * t / seconds) has fallen to a thousandth when t reaches `seconds`.
constexpr float LN_1000 = 6.9077553f;  ///< 60 dB

/// Added to what is fed back, so that a tail never reaches the slow, denormal numbers.
constexpr float FLOOR = 1e-15f;

/// How much of each of a filter's outputs is taken.
struct Taps {
  float low = 0, band = 0, high = 0;
};

/// A state-variable filter, which stays stable while its frequency sweeps.
void SweptFilter(Track& track, const std::vector<float>& frequencies, float q, Taps taps) {
  float bandState = 0, lowState = 0;
  track.Filter(FILTER_MEMORY, [&](float sample, int i) {
    // The tangent runs to infinity at half the sample rate, so the ratio stops at 0.49, which is
    // 21609 Hz at 44100.
    const float g = std::tan(PI * Min(frequencies[i] / track.sampleRate, 0.49f));
    // The three outputs depend on one another within the same sample. This is that equation solved
    // for `high`; the other two then follow from it.
    const float high = (sample + FLOOR - (g + 1 / q) * bandState - lowState) / (1 + g * (g + 1 / q));
    const float band = g * high + bandState, low = g * band + lowState;
    // Both states advance only after all outputs are known, since the outputs need the old ones.
    bandState = g * high + band;
    lowState = g * band + low;
    // The raw band output peaks at q, so dividing by q gives a band tap of 1 a gain of 1 at the
    // centre.
    return taps.low * low + taps.band * band / q + taps.high * high;
  });
}

void Shape(const Recipe& effect, const Recipe& frequency, Track& track, const Take& take, Taps taps) {
  const std::vector<float> frequencies = Glide(frequency, track, take.pitch);
  const float q = NumberIn(effect["q"], 0.1f, 200, FLAT_Q);
  // Each pass adds 12 dB an octave to a low-pass or high-pass, so a slope of 40 gives 3 passes.
  // The peak of a high q multiplies as well: two low-pass passes at q 2 raise the corner fourfold.
  const int passes = RoundToInt(NumberIn(effect["slope"], 12, 48, 12) / 12);
  for (int pass = 0; pass < passes; ++pass) SweptFilter(track, frequencies, q, taps);
}

void LowPass(const Recipe& effect, const Recipe& value, Track& track, const Take& take) {
  Shape(effect, value, track, take, {.low = 1});
}

void HighPass(const Recipe& effect, const Recipe& value, Track& track, const Take& take) {
  Shape(effect, value, track, take, {.high = 1});
}

void BandPass(const Recipe& effect, const Recipe& value, Track& track, const Take& take) {
  Shape(effect, value, track, take, {.band = 1});
}

void Resonance(const Recipe& effect, const Recipe& value, Track& track, const Take& take) {
  // With all taps at 1 the outputs add up to the input again, so a gain of 0 dB changes nothing
  // and other gains act around the centre alone.
  Shape(effect, value, track, take, {1, FromDecibels(effect["gain"].Float(9)), 1});
}

void Envelope(const Recipe&, const Recipe& value, Track& track, const Take&) {
  // These are plain factors, not decibels, timed from the start of this track.
  const std::vector<float> levels = Levels(value, track);
  for (int i = 0; i < track.Size(); ++i) track.samples[i] *= levels[i];
}

void Decay(const Recipe& effect, const Recipe& value, Track& track, const Take&) {
  const float seconds = NumberIn(value, 1e-4f, 1000), attack = NumberIn(effect["attack"], 1e-5f, 60, 0.0005f);
  // The fall starts once attack and hold are over. With a hold of 0.1 and a value of 2, the level
  // is 60 dB down at about 2.1 seconds.
  const float fallsFrom = attack + effect["hold"].Float(0);
  for (int i = 0; i < track.Size(); ++i) {
    const float time = track.TimeOf(i);
    // Capping the exponent at 30 keeps the factor near 1e-13 instead of letting it sink toward
    // denormal numbers.
    track.samples[i] *=
        SmoothStep(time / attack) * (FLOOR + std::exp(-Min(LN_1000 * Max(time - fallsFrom, 0) / seconds, 30)));
  }
}

void Tremolo(const Recipe& effect, const Recipe& value, Track& track, const Take& take) {
  const std::vector<float> phases = Phases(Glide(value, track, take.pitch), track);
  const float depth = NumberIn(effect["depth"], 0, 1, 0.5f), sharpness = NumberIn(effect["sharpness"], 0.1f, 100, 1);
  for (int i = 0; i < track.Size(); ++i) {
    // The squared cosine is 1 at phase 0 and 0 at phase 0.5, once a cycle. A higher sharpness
    // narrows the peaks; a depth of 0.5 lets the dips reach half the level.
    track.samples[i] *= Lerp(1, std::pow(Square(std::cos(PI * phases[i])), sharpness), depth);
  }
}

void Flutter(const Recipe& effect, const Recipe& value, Track& track, const Take& take) {
  const std::vector<float> wander = Wander(NumberIn(value, 0, 5000), track, take.noise);
  const float depth = NumberIn(effect["depth"], 0, 60, 6);
  // The wander is read as decibels, so a depth of 6 swings between about half and twice the level.
  for (int i = 0; i < track.Size(); ++i) track.samples[i] *= FromDecibels(depth * wander[i]);
}

void Drive(const Recipe&, const Recipe& value, Track& track, const Take&) {
  // Levelling first makes the amount of distortion independent of how loud the track came in. At 0
  // dB the peak becomes tanh(1), about 0.76; at 20 dB most loud samples flatten near 1.
  track.Normalize(FromDecibels(NumberIn(value, -20, 60)));
  for (float& sample : track.samples) sample = std::tanh(sample);
}

/// What went in a while ago, duller for the wait.
class DelayLine {
 public:
  // Read reaches one frame beyond the whole part of the delay, and the ring has room for that.
  DelayLine(float longestFrames, float dampingHz, float sampleRate)
      : _past(CeilToInt(longestFrames) + 2), _smoothing(1 - std::exp(-2 * PI * dampingHz / sampleRate)) {}

  /// Once for each `Write`, before it.
  float Read(float framesAgo) {
    // The present frame is not written yet, so the nearest one to be had is 1 ago. For 2.25 frames
    // the result is three quarters of Past(2) and a quarter of Past(3).
    const int whole = std::max(FloorToInt(framesAgo), 1);
    const float sample = Lerp(Past(whole), Past(whole + 1), framesAgo - static_cast<float>(whole));
    // The damping moves on with each call, so a second read in the same frame would change the
    // sound.
    return _damped += _smoothing * (sample - _damped);
  }

  void Write(float sample) {
    _past[_next] = sample + FLOOR;
    _next = (_next + 1) % Size();
  }

 private:
  int Size() const { return static_cast<int>(_past.size()); }
  float Past(int frames) const { return _past[Modulo(_next - frames, Size())]; }

  std::vector<float> _past;
  float _smoothing;
  float _damped = 0;
  int _next = 0;
};

void Echo(const Recipe& effect, const Recipe& value, Track& track, const Take&) {
  // Scaling by the sample rate turns seconds into frames; the take's pitch leaves echo times
  // alone.
  const std::vector<float> delays = Glide(value, track, track.sampleRate);
  const float longest = std::ranges::max(delays);
  value.Require(longest <= 10 * track.sampleRate, "must be 10 seconds at most");
  const float feedback = NumberIn(effect["feedback"], -0.98f, 0.98f, 0), mix = effect["mix"].Float(0.4f);
  DelayLine line(longest, NumberIn(effect["damping"], 20, 20000, 4000), track.sampleRate);
  // Counts the trips until the feedback has fallen 60 dB, plus the first: about 11 at 0.5. The
  // lower limit of 0.001 keeps the logarithm finite when there is no feedback, and gives 2.
  const float repeats = 1 - LN_1000 / std::log(Max(std::abs(feedback), 0.001f));
  track.Filter(repeats * longest / track.sampleRate, [&](float sample, int i) {
    const float echo = line.Read(delays[i]);
    line.Write(sample + feedback * echo);
    return sample + mix * echo;
  });
}

/// Delay lines that all feed one another.
void Reverb(const Recipe& effect, const Recipe& value, Track& track, const Take& take) {
  constexpr int LINES = 12;
  const float seconds = NumberIn(value, 0.02f, 30), size = NumberIn(effect["size"], 0.002f, 1, 0.07f);
  const float damping = NumberIn(effect["damping"], 20, 20000, 3500), mix = NumberIn(effect["mix"], 0, 1, 0.3f);
  std::vector<DelayLine> lines;
  std::array<float, LINES> delays, losses, returns;
  for (int n = 0; n < LINES; ++n) {
    // Lengths shrink by equal ratios from about `size` to about a fifth of it, 0.07 to 0.014
    // seconds by default. The noise stream shifts them, so two channels get different echoes.
    const float delay = size * std::pow(0.2f, (static_cast<float>(n) + take.noise.Value()) / LINES);
    // At whole frames Read has nothing to blend, which would dull the sound on each trip.
    delays[n] = Round(delay * track.sampleRate);
    // Longer lines lose more per trip, so that all fall 60 dB in `seconds`. A delay of 0.05 with 2
    // seconds makes 40 trips at a factor of 0.84.
    losses[n] = std::exp(-LN_1000 * delay / seconds);
    lines.emplace_back(delays[n], damping, track.sampleRate);
  }
  track.Filter(seconds, [&](float sample, int) {
    float sum = 0, wet = 0;
    for (int n = 0; n < LINES; ++n) {
      returns[n] = lines[n].Read(delays[n]) * losses[n];
      sum += returns[n];
      wet += n % 2 == 0 ? returns[n] : -returns[n];
    }
    // Every line must be read before any is written, as each takes its neighbour's return less a
    // share of the sum of all. This mixing keeps the total energy, so only the losses and the
    // damping make the tail die away.
    for (int n = 0; n < LINES; ++n) lines[n].Write(sample + returns[(n + 1) % LINES] - sum * 2 / LINES);
    return Lerp(sample, wet / std::sqrt(float{LINES}), mix);
  });
}

struct NamedEffect {
  std::string_view key;
  void (*apply)(const Recipe& effect, const Recipe& value, Track& track, const Take& take);
};

// The order decides when an entry has several of these keys: the earlier one here is applied and
// the others are ignored.
constexpr NamedEffect EFFECTS[] = {
    {"lowpass", LowPass},   {"highpass", HighPass}, {"bandpass", BandPass}, {"resonance", Resonance},
    {"envelope", Envelope}, {"decay", Decay},       {"tremolo", Tremolo},   {"flutter", Flutter},
    {"drive", Drive},       {"echo", Echo},         {"reverb", Reverb},
};

}  // namespace

void ApplyEffect(const Recipe& effect, Track& track, const Take& take) {
  for (const auto& [key, apply] : EFFECTS) {
    if (effect.Raw().Has(key)) return apply(effect, effect[key], track, take);
  }
  effect.Fail("names no effect");
}

void RemoveSubsonics(Track& track) {
  // A high-pass has no gain at 0 Hz, which is what takes out a constant offset.
  SweptFilter(track, std::vector<float>(track.Size(), SUBSONIC_HZ), FLAT_Q, {.high = 1});
}

}  // namespace velkor::bake
