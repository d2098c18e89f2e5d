/*
 * Computes square fields of values from a recipe's term. MakePattern draws disc, band and star
 * directly around the middle, where they approach 1 and fall off outward, while the other patterns
 * go through MakeTiling and are then standardized to an average of 0 and a deviation of 1. Those
 * repeat without a seam because they use whole frequencies, hand the noise functions the same
 * number as a period, or wrap their pixels. SlopeOf derives a standardized slope from a finished
 * field, also wrapping at the edges.
 */
#include "bake/texture/pattern.h"

#include <numeric>

#include "bake/common/noise.h"
#include "engine/base/random.h"

namespace velkor::bake {
namespace {

enum class Pattern { Noise, Ridged, Billows, Cracks, Waves, Blades, Disc, Star, Band };

/// `valueAt` is given points of 0..1 by 0..1.
template <class Function>
Field Sampled(int size, const Function& valueAt) {
  Field field(size, size);
  // Samples the middle of each pixel: for a size of 4, at 0.125, 0.375, 0.625 and 0.875, which is
  // symmetrical about the centre.
  field.Fill([&](int x, int y) { return valueAt(Vec2{x + 0.5f, y + 0.5f} / static_cast<float>(size)); });
  return field;
}

Field Standardized(Field field) {
  const std::span<float> values = field.Cells();
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
  const double squares = std::inner_product(values.begin(), values.end(), values.begin(), 0.0);
  // The mean of the squares less the square of the mean: 1 and 3 give 5 - 4 = 1, and become -1 and
  // 1. The lower limit keeps rounding from making it negative and an even field from dividing by
  // 0.
  const double deviation = std::sqrt(std::max(squares / values.size() - mean * mean, 1e-12));
  for (float& value : values) value = static_cast<float>((value - mean) / deviation);
  return field;
}

/// Round heaps upon round heaps, as in a cumulus cloud.
float Billows(Vec2 at, int frequency, int octaves, float gain, std::uint32_t seed) {
  float sum = 0, strength = 1;
  // The doubled frequency is also the period of its octave, so each octave tiles by itself.
  for (int octave = 0; octave < octaves; ++octave, frequency *= 2, strength *= gain) {
    // The negative square makes a rounded top at each cell's point, with creases where cells meet.
    sum -= strength * Square(NearestCell(at * frequency, seed + octave, frequency).distance);
  }
  return sum;
}

float Cracks(Vec2 at, int frequency, std::uint32_t seed) {
  const Vec2 point = at * frequency;
  // Two seeds bend x and y independently, so the cracks do not run straight. Both use the same
  // period, which keeps the edges matching.
  const Vec2 wobble{Fbm(point, 4, seed + 1, frequency), Fbm(point, 4, seed + 2, frequency)};
  const Cell cell = NearestCell(point + wobble * 0.6f, seed, frequency);
  // Zero where the two nearest points are equally far, on the border between cells. The root rises
  // steeply from there, so the dark lines stay thin.
  return std::sqrt(cell.secondDistance - cell.distance);
}

/// Crested waves of many lengths that run roughly along x. Each fits a whole number of times into the square.
Field Waves(int size, int frequency, RandomStream random) {
  constexpr int COUNT = 90;
  constexpr float OCTAVES = 4, SPREAD = 65;
  struct Wave {
    Vec2 cycles;
    float phase, height;
  };
  std::vector<Wave> waves;
  for (int i = 0; i < COUNT; ++i) {
    // Spreads the waves evenly over four octaves: a frequency of 4 runs from 4 to nearly 64
    // cycles.
    const float cycles = frequency * std::exp2(OCTAVES * i / COUNT);
    const float heading = random.Range(-SPREAD, SPREAD);
    // Rounding both parts gives whole cycles along x and y, without which the edges would not
    // meet. Doubling the cycles leaves about 0.44 of the height.
    waves.push_back(
        {{Round(cycles * CosDeg(heading)), Round(cycles * SinDeg(heading))}, random.Value(), std::pow(cycles, -1.2f)});
  }
  return Sampled(size, [&](Vec2 at) {
    float sum = 0;
    // The exponential of a sine has narrow crests, up to 2.72, and broad troughs, down to 0.37.
    for (const Wave& wave : waves) sum += wave.height * std::exp(SinDeg(360 * (Dot(wave.cycles, at) + wave.phase)));
    return sum;
  });
}

/// Short strokes that lie over one another, brighter toward their tips.
Field Blades(int size, int frequency, RandomStream random) {
  constexpr int LAYERS = 22;
  Field field(size, size);
  // The number grows with the square of the frequency while the strokes shorten with it; a
  // frequency of 8 gives 1408.
  for (int blade = 0; blade < LAYERS * frequency * frequency; ++blade) {
    Vec2 at{random.Value() * size, random.Value() * size};
    float heading = random.Range(0, 360);
    const float bend = random.Range(-3, 3), brightness = random.Range(0.3f, 1);
    const int length = RoundToInt(random.Range(0.5f, 1.3f) * size / frequency);
    // Each step moves one pixel and turns by up to 3 degrees, so a stroke curves one way.
    for (int step = 0; step < length; ++step, heading += bend) {
      at += {CosDeg(heading), SinDeg(heading)};
      // Overwrites instead of adding, so later blades cover earlier ones. Strokes that leave one
      // side come in on the other.
      field.At(Modulo(FloorToInt(at.x), size), Modulo(FloorToInt(at.y), size)) =
          brightness * (0.4f + 0.6f * step / length);
    }
  }
  return field;
}

float Star(Vec2 fromMiddle, int rays, std::uint32_t seed) {
  // The whole part tells which ray this is and the fraction where in its sector: with 8 rays, 22.5
  // degrees gives 0.5, the middle of the first.
  const float turn = Repeat(Atan2Deg(fromMiddle.y, fromMiddle.x) / 360, 1) * rays;
  const float ray = std::pow(1 - std::abs(2 * Repeat(turn, 1) - 1), 2.5f);
  // Between rays the outline lies at 0.5 whatever the hash says, so rays of different lengths meet
  // without a jump. The tips reach from 0.65 to 1.
  const float reach = Lerp(0.5f, Lerp(0.65f, 1, Hash01(FloorToInt(turn), 0, seed)), ray);
  // 0 on the outline, positive inside and negative outside.
  return 1 - fromMiddle.Length() / reach;
}

// Maps 0..1 to -1..1, so a disc reaches 0 at the middle of each side and about -0.41 toward the
// corners.
Vec2 FromMiddle(Vec2 at) { return at * 2 - Vec2{1, 1}; }

Field MakeTiling(Pattern pattern, const Recipe& term, int size, std::uint32_t seed) {
  const int frequency = term["frequency"].Int();
  const int octaves = term["octaves"].Int(1);
  const float gain = term["gain"].Float(0.5f);
  // Checked before any pattern runs, as Blades divides by it.
  term["frequency"].Require(frequency > 0, "must be above 0");
  switch (pattern) {
    case Pattern::Ridged:
      return Sampled(size, [&](Vec2 at) { return Ridged(at * frequency, octaves, seed, frequency); });
    case Pattern::Billows: return Sampled(size, [&](Vec2 at) { return Billows(at, frequency, octaves, gain, seed); });
    case Pattern::Cracks: return Sampled(size, [&](Vec2 at) { return Cracks(at, frequency, seed); });
    case Pattern::Waves: return Waves(size, frequency, RandomStream(seed));
    case Pattern::Blades: return Blades(size, frequency, RandomStream(seed));
    default: return Sampled(size, [&](Vec2 at) { return Fbm(at * frequency, octaves, seed, frequency, gain); });
  }
}

}  // namespace

Field MakePattern(const Recipe& term, int size, std::uint32_t seed) {
  switch (const auto pattern = term["pattern"].Enum<Pattern>()) {
    case Pattern::Disc: return Sampled(size, [](Vec2 at) { return 1 - FromMiddle(at).Length(); });
    case Pattern::Band: return Sampled(size, [](Vec2 at) { return 1 - std::abs(FromMiddle(at).y); });
    case Pattern::Star:
      return Sampled(size, [seed, rays = term["rays"].Int()](Vec2 at) { return Star(FromMiddle(at), rays, seed); });
    default: return Standardized(MakeTiling(pattern, term, size, seed));
  }
}

Field SlopeOf(const Field& field, int stepX, int stepY) {
  Field slope(field.Width(), field.Height());
  // The difference spans two steps, centred on the pixel. Standardizing then removes its scale, so
  // a field of twice the contrast gives the same slope.
  slope.Fill([&](int x, int y) { return field.Wrapped(x + stepX, y + stepY) - field.Wrapped(x - stepX, y - stepY); });
  return Standardized(std::move(slope));
}

}  // namespace velkor::bake
