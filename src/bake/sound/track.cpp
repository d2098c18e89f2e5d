/*
 * Holds the operations on a track and the curves that steer them, each curve having one value per
 * sample. ReadKeys accepts a single number or a list of timed keys, and Sample spreads them over
 * the track; Levels uses the result as it is, while Glide passes through logarithms. Phases adds
 * up frequencies into places in a cycle, and Wander draws random knots and joins them smoothly.
 * Phases and Wander both close up at the ends of a loop.
 */
#include "bake/sound/track.h"

namespace velkor::bake {
namespace {

std::vector<Vec2> ReadKeys(const Recipe& field) {
  if (!field.Raw().IsArray()) return {{0, field.Float()}};
  std::vector<Vec2> keys;
  for (const Recipe& key : field.Items()) keys.push_back(key.Vector2());
  // Equal times are allowed, and make the value jump.
  field.Require(!keys.empty() && std::ranges::is_sorted(keys, {}, &Vec2::x), "needs keys in rising order of time");
  return keys;
}

std::vector<float> Sample(const std::vector<Vec2>& keys, const Track& track) {
  std::vector<float> values(track.Size());
  // Moves only forward, since time rises with the frames, so the keys are walked through once.
  std::size_t next = 0;
  for (int i = 0; i < track.Size(); ++i) {
    const float time = track.TimeOf(i);
    while (next < keys.size() && keys[next].x <= time) ++next;
    // Before the first key and after the last, both ends are the same key and its value holds. In
    // between, keys of 1 at 0 seconds and 3 at 2 seconds give 2 at 1 second.
    const Vec2 from = keys[next == 0 ? 0 : next - 1], to = keys[std::min(next, keys.size() - 1)];
    values[i] = Lerp(from.y, to.y, InverseLerp(from.x, to.x, time));
  }
  return values;
}

}  // namespace

void Track::Normalize(float peak) {
  float largest = 0;
  for (const float sample : samples) largest = Max(largest, std::abs(sample));
  // Silence has no peak to scale by and would divide by 0.
  if (largest == 0) return;
  for (float& sample : samples) sample *= peak / largest;
}

void Track::FadeOut(float seconds) {
  const int count = std::min(FramesIn(seconds), Size());
  // Counts back from the last sample, which gets a factor of 0.
  for (int i = 0; i < count; ++i)
    samples[Size() - 1 - i] *= SmoothStep(static_cast<float>(i) / static_cast<float>(count));
}

void Track::Add(const Track& other, int offset, float gain) {
  for (int i = 0; i < other.Size(); ++i) {
    // In a loop, a track longer than the period lies over itself.
    const int to = looped ? Modulo(offset + i, Size()) : offset + i;
    if (to >= 0 && to < Size()) samples[to] += other.samples[i] * gain;
  }
}

float NumberIn(const Recipe& field, float low, float high) {
  const float value = field.Float();
  if (value < low || value > high) field.Fail(fmt::format("must be from {} to {}", low, high));
  return value;
}

std::vector<float> Levels(const Recipe& field, const Track& track) { return Sample(ReadKeys(field), track); }

std::vector<float> Glide(const Recipe& field, const Track& track, float scale) {
  std::vector<Vec2> keys = ReadKeys(field);
  for (Vec2& key : keys) {
    field.Require(key.y > 0, "must be above 0");
    // Straight lines between logarithms are equal ratios: from 100 to 400 the middle is 200, not
    // 250.
    key.y = std::log(key.y * scale);
  }
  std::vector<float> values = Sample(keys, track);
  for (float& value : values) value = std::exp(value);
  return values;
}

std::vector<float> Phases(const std::vector<float>& frequencies, const Track& track) {
  const double turns = std::accumulate(frequencies.begin(), frequencies.end(), 0.0) / track.sampleRate;
  // A loop that would make 10.3 turns is slowed to 10, and one below a single turn is sped up to
  // 1, so the end meets the start.
  const double fit = track.looped ? std::max(std::round(turns), 1.0) / turns : 1;
  std::vector<float> phases;
  double phase = 0;
  for (const float frequency : frequencies) {
    // Stored before the step forward, so the first sample is at phase 0.
    phases.push_back(static_cast<float>(phase - std::floor(phase)));
    phase += frequency * fit / track.sampleRate;
  }
  return phases;
}

std::vector<float> Wander(float rate, const Track& track, RandomStream& random) {
  // A rate of 5 over 2 seconds gives 10 knots; at least 2 are needed for any movement.
  const int count = std::max(RoundToInt(rate * track.Seconds()), 2);
  std::vector<float> knots(count), values(track.Size());
  for (float& knot : knots) knot = random.Range(-1, 1);
  for (int i = 0; i < track.Size(); ++i) {
    const double place = static_cast<double>(i) * count / track.Size();
    const auto knot = static_cast<int>(place);
    // The last knot leads back to the first, which closes the curve on itself.
    values[i] = Lerp(knots[knot], knots[(knot + 1) % count], SmoothStep(static_cast<float>(place - knot)));
  }
  return values;
}

}  // namespace velkor::bake
