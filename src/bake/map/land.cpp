/*
 * Holds the heights of three nested terrains, reads them between samples and prepares them for the
 * file. Finish must run before EncodeHeights, since Quantise sets the lowest height and the range
 * that the encoding divides by. HeightAt follows flat triangles, while GradientAt measures on a
 * smoothed surface.
 */
#include "bake/map/land.h"

namespace velkor::bake {
namespace {

constexpr float STEPS = 65535;
constexpr float RIM_SHARE = 0.06f;  ///< of a terrain's size, over which it becomes its neighbour

Terrain Flat(std::string_view name, float size, int cells) { return {name, size, {cells + 1, size / cells}}; }

}  // namespace

float Terrain::HeightAt(Vec2 point) const {
  const Vec2 cell = heights.CellOf(point);
  const int x = static_cast<int>(cell.x), z = static_cast<int>(cell.y);
  const float u = cell.x - x, v = cell.y - z;
  const float right = heights.Clamped(x + 1, z), ahead = heights.Clamped(x, z + 1);
  // The cell is cut along the diagonal between its right and ahead corners, and the weights of a
  // triangle's three corners add up to 1.
  if (u + v <= 1) return heights.Clamped(x, z) * (1 - u - v) + right * u + ahead * v;
  return heights.Clamped(x + 1, z + 1) * (u + v - 1) + right * (1 - v) + ahead * (1 - u);
}

Vec2 Terrain::GradientAt(Vec2 point, float reach) const {
  const auto rise = [&](Vec2 step) { return heights.Smooth(point + step) - heights.Smooth(point - step); };
  return Vec2{rise({reach, 0}), rise({0, reach})} / (2 * reach);
}

void Terrain::BlendInto(const Terrain& outer) {
  heights.Fill([&](int x, int z) {
    const Vec2 point = heights.PointOf(x, z);
    const float own = Ramp(0, size * RIM_SHARE, size / 2 - Max(std::abs(point.x), std::abs(point.y)));
    return own < 1 ? Lerp(outer.HeightAt(point), heights.At(x, z), own) : heights.At(x, z);
  });
}

void Terrain::Quantise() {
  const auto [low, high] = std::ranges::minmax(heights.Cells());
  lowest = std::floor(low);
  // The extra metre keeps the range above zero on flat ground, where height 0 throughout gives a
  // range of 1.
  range = std::ceil(high) + 1 - lowest;
  for (float& height : heights.Cells()) height = lowest + Round((height - lowest) / range * STEPS) / STEPS * range;
}

std::string Terrain::EncodeHeights() const {
  std::string bytes;
  for (const float height : heights.Cells()) {
    const int sample = RoundToInt((height - lowest) / range * STEPS);
    bytes += static_cast<char>(sample & 255);
    bytes += static_cast<char>(sample >> 8);
  }
  return bytes;
}

Land::Land() : terrains{Flat("Near", 8192, 1024), Flat("Middle", 32768, 1024), Flat("Far", 262144, 1024)} {}

void Land::Finish() {
  // Coarsest first, so that a rim is blended into an outer terrain whose heights are already
  // final.
  for (int level = LEVELS - 1; level >= 0; --level) {
    if (level < LEVELS - 1) terrains[level].BlendInto(terrains[level + 1]);
    terrains[level].Quantise();
  }
}

}  // namespace velkor::bake
