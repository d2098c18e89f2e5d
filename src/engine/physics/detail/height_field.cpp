#include "engine/physics/detail/height_field.h"

#include <bit>

#include "engine/scene/height_map.h"

namespace velkor::physics {
namespace {

constexpr int FIRST_STORED_LEVEL = 2;
constexpr float GROUND_DEPTH = 30;  // metres

}  // namespace

HeightField::HeightField(HeightMap& map, Vec3 size, Rect hole)
    : _map(map),
      _heights(map.Heights().data()),
      _cells(map.Resolution() - 1),
      _step{size.x / _cells, size.y, size.z / _cells},
      _hole(hole) {
  BuildPyramid();
  const Range whole = _pyramid.back()[0];
  bounds = {{0, whole.low - GROUND_DEPTH, 0}, {size.x, whole.high, size.z}};
  solidDepth = GROUND_DEPTH;
}

Vec3 HeightField::Vertex(int x, int z) const {
  return {x * _step.x, _heights[z * (_cells + 1) + x] * _step.y, z * _step.z};
}

void HeightField::BuildPyramid() {
  constexpr int SPAN = 1 << FIRST_STORED_LEVEL;
  int side = BlocksPerSide(FIRST_STORED_LEVEL);
  std::vector<Range> ranges(side * side);
  for (int block = 0; block < side * side; ++block) {
    const int firstX = block % side * SPAN, firstZ = block / side * SPAN;
    Range range;
    for (int z = firstZ; z <= std::min(firstZ + SPAN, _cells); ++z) {
      for (int x = firstX; x <= std::min(firstX + SPAN, _cells); ++x) {
        const float height = Vertex(x, z).y;
        range = {Min(range.low, height), Max(range.high, height)};
      }
    }
    ranges[block] = range;
  }
  _pyramid.push_back(std::move(ranges));

  while (side > 1) {
    const int half = (side + 1) / 2;
    std::vector<Range> coarser(half * half);
    for (int block = 0; block < side * side; ++block) {
      const Range part = _pyramid.back()[block];
      Range& range = coarser[block / side / 2 * half + block % side / 2];
      range = {Min(range.low, part.low), Max(range.high, part.high)};
    }
    _pyramid.push_back(std::move(coarser));
    side = half;
  }
}

// Starts at the lowest level on which two blocks each way cover the probe, so a short one costs next to nothing.
void HeightField::Search(const Probe& probe, const Visitor& visit) const {
  const Bounds swept = probe.Swept();
  if (!_map || !Overlap(swept, bounds)) return;
  const auto cell = [this](float metres, float step) { return static_cast<int>(Clamp(metres / step, 0, _cells - 1)); };
  const int minX = cell(swept.min.x, _step.x), maxX = cell(swept.max.x, _step.x);
  const int minZ = cell(swept.min.z, _step.z), maxZ = cell(swept.max.z, _step.z);
  const int wanted = std::bit_width(static_cast<unsigned>(std::max(maxX - minX, maxZ - minZ)));
  const int level = std::clamp<int>(wanted, FIRST_STORED_LEVEL, FIRST_STORED_LEVEL + _pyramid.size() - 1);
  for (int z = minZ >> level; z <= maxZ >> level; ++z) {
    for (int x = minX >> level; x <= maxX >> level; ++x) SearchBlock({level, x, z}, probe, visit);
  }
}

void HeightField::SearchBlock(Block block, const Probe& probe, const Visitor& visit) const {
  const auto [level, x, z] = block;
  if (x >= BlocksPerSide(level) || z >= BlocksPerSide(level)) return;
  if (level == 0) return SearchCell(x, z, probe, visit);

  const int stored = std::max(level, FIRST_STORED_LEVEL);
  const int up = stored - level;
  const Range range = _pyramid[stored - FIRST_STORED_LEVEL][(z >> up) * BlocksPerSide(stored) + (x >> up)];
  const Bounds box{{(x << level) * _step.x, range.low, (z << level) * _step.z},
                   {((x + 1) << level) * _step.x, range.high, ((z + 1) << level) * _step.z}};
  if (!probe.Meets(box)) return;

  const int nearest = (probe.direction.x < 0 ? 1 : 0) | (probe.direction.z < 0 ? 2 : 0);
  for (int i = 0; i < 4; ++i) {
    const int quarter = i ^ nearest;
    SearchBlock({level - 1, 2 * x + (quarter & 1), 2 * z + (quarter >> 1)}, probe, visit);
  }
}

void HeightField::SearchCell(int x, int z, const Probe& probe, const Visitor& visit) const {
  const Vec3 a = Vertex(x, z), b = Vertex(x + 1, z), c = Vertex(x, z + 1), d = Vertex(x + 1, z + 1);
  const Bounds box{Min(Min(a, b), Min(c, d)), Max(Max(a, b), Max(c, d))};
  if (!probe.Meets(box) || _hole.Contains(box.Center().XZ())) return;
  visit({{a, c, b}});
  visit({{b, c, d}});
}

}  // namespace velkor::physics
