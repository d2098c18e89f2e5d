/*
 * Turns raw 16-bit samples, or blocks of heights from a caller, into a grid, and answers height
 * and slope questions on its triangles. Sample and Normal share one triangle lookup, so they agree
 * on which triangle a point is in. Whatever changes the grid emits the signal last, when
 * resolution and samples match again.
 */
#include "engine/scene/height_map.h"

#include <bit>

namespace velkor {
namespace {

/// The triangle under a point: its height there, and how much it rises over one cell along x and z.
struct Facet {
  float height = 0;
  Vec2 rise;
};

Facet FacetAt(const HeightMap& map, Vec2 uv) {
  const int cells = map.Resolution() - 1;
  if (cells < 1) return {};
  const Vec2 point = Vec2{Clamp01(uv.x), Clamp01(uv.y)} * static_cast<float>(cells);
  // At uv 1 the point lies on the last sample, which starts no cell: with 3 samples, uv.x = 1
  // gives point 2, held back to cell 1 with 1 within it.
  const int x = std::min(FloorToInt(point.x), cells - 1);
  const int z = std::min(FloorToInt(point.y), cells - 1);
  const Vec2 within = point - Vec2{static_cast<float>(x), static_cast<float>(z)};

  const float right = map.At(x + 1, z);
  const float ahead = map.At(x, z + 1);
  if (within.x + within.y <= 1) {
    const float corner = map.At(x, z);
    const Vec2 rise{right - corner, ahead - corner};
    return {corner + Dot(rise, within), rise};
  }
  const float corner = map.At(x + 1, z + 1);
  const Vec2 rise{corner - ahead, corner - right};
  return {corner - Dot(rise, Vec2{1, 1} - within), rise};
}

}  // namespace

void HeightMap::LoadFile(std::string_view bytes) {
  const auto side = static_cast<std::size_t>(std::sqrt(bytes.size() / 2));
  if (side < 2 || side * side * 2 != bytes.size() || !std::has_single_bit(side - 1)) {
    throw ContentError("is not a square of 16-bit samples with 2^n + 1 to a side");
  }
  _resolution = static_cast<int>(side);
  _heights.resize(side * side);
  for (std::size_t i = 0; i < _heights.size(); ++i) {
    // Bytes 0x34, 0x12 give 0x1234 = 4660, about 0.071. Without the unsigned casts, a byte from
    // 0x80 up could turn negative and overwrite the other bits.
    const int sample = static_cast<std::uint8_t>(bytes[2 * i]) | static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8;
    _heights[i] = static_cast<float>(sample) / std::numeric_limits<std::uint16_t>::max();
  }
  changed();
}

void HeightMap::Reset(int resolution) {
  _resolution = std::max(resolution, 0);
  _heights.assign(static_cast<std::size_t>(_resolution) * _resolution, 0);
  changed();
}

float HeightMap::At(int x, int z) const {
  // An empty grid would give the clamps below an upper bound of -1, under their lower bound.
  if (_heights.empty()) return 0;
  return _heights[std::clamp(z, 0, _resolution - 1) * _resolution + std::clamp(x, 0, _resolution - 1)];
}

float HeightMap::Sample(Vec2 uv) const { return FacetAt(*this, uv).height; }

Vec3 HeightMap::Normal(Vec2 uv, Vec3 size) const {
  // A rise of 0.1 per cell, with 5 samples and a size of (8, 10, 8), gives 0.1 * 10 * 4 = 4, and 4
  // / 8 is a slope of 0.5.
  const Vec2 rise = FacetAt(*this, uv).rise * (size.y * static_cast<float>(_resolution - 1));
  return Vec3{-rise.x / size.x, 1, -rise.y / size.z}.Normalized();
}

void HeightMap::Write(int x, int z, int width, std::span<const float> heights) {
  if (width <= 0) return;
  for (std::int64_t i = 0; i < std::ssize(heights); ++i) {
    const std::int64_t column = x + i % width;
    const std::int64_t row = z + i / width;
    // Tested per axis, because a column past the edge would otherwise land in the neighbouring
    // row.
    if (column < 0 || column >= _resolution || row < 0 || row >= _resolution) continue;
    _heights[row * _resolution + column] = Clamp01(heights[i]);
  }
  changed();
}

}  // namespace velkor
