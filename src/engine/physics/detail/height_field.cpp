#include "engine/physics/detail/height_field.h"

#include <bit>

#include "engine/scene/height_map.h"

namespace velkor::physics {
namespace {

constexpr int FIRST_STORED_LEVEL = 2;
constexpr float GROUND_DEPTH = 30;  // metres
// Of a cell, round a probe that seems to lie within one: far more than rounding can put between the probe and a
// neighbouring cell that its search would still find.
constexpr float CELL_ROOM = 0.01f;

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
  hasGaps = _hole.width > 0 && _hole.height > 0;
}

int HeightField::CellAt(float metres, float step) const {
  return static_cast<int>(Clamp(metres / step, 0, _cells - 1));
}

Vec3 HeightField::Vertex(int x, int z) const {
  return {x * _step.x, _heights[z * (_cells + 1) + x] * _step.y, z * _step.z};
}

// As a cell's bounds would give it, so that a block and its cells agree on what lies in the hole.
Vec2 HeightField::CellCenter(int x, int z) const {
  return {(x * _step.x + (x + 1) * _step.x) / 2, (z * _step.z + (z + 1) * _step.z) / 2};
}

// Cell centres grow with their indices, so a block lies in the hole when its first and last cells do. Such a
// block is passed over whole: the outer rings of a map would otherwise be searched down to every cell under the
// inner one, for each wheel.
bool HeightField::InHole(int firstX, int firstZ, int lastX, int lastZ) const {
  return hasGaps && _hole.Contains(CellCenter(firstX, firstZ)) && _hole.Contains(CellCenter(lastX, lastZ));
}

// A cell of room round the area allows for rounding at its edges.
bool HeightField::OverHole(const Bounds& area) const {
  return InHole(CellAt(area.min.x, _step.x) - 1, CellAt(area.min.z, _step.z) - 1, CellAt(area.max.x, _step.x) + 1,
                CellAt(area.max.z, _step.z) + 1);
}

bool HeightField::IsBareWithin(const Bounds& area) const { return !_map || OverHole(area); }

// The stored blocks of the coarsest level that is no wider than twice the span, less those in the hole, which a search
// passes over too. A block's range holds the corners on its far edges, and so every triangle of its cells.
void HeightField::ForEachBlock(const Bounds& area, float span, const std::function<void(const Bounds&)>& visit) const {
  if (!_map) return;
  int level = FIRST_STORED_LEVEL;
  const float cellSize = Max(_step.x, _step.z);
  while (level + 1 < FIRST_STORED_LEVEL + std::ssize(_pyramid) && (1 << (level + 1)) * cellSize <= 2 * span) ++level;
  const std::vector<Range>& ranges = _pyramid[level - FIRST_STORED_LEVEL];
  const int side = BlocksPerSide(level);
  const int minX = CellAt(area.min.x, _step.x) >> level, maxX = CellAt(area.max.x, _step.x) >> level;
  const int minZ = CellAt(area.min.z, _step.z) >> level, maxZ = CellAt(area.max.z, _step.z) >> level;
  for (int z = minZ; z <= maxZ; ++z) {
    for (int x = minX; x <= maxX; ++x) {
      const int lastX = std::min(((x + 1) << level) - 1, _cells - 1),
                lastZ = std::min(((z + 1) << level) - 1, _cells - 1);
      if (InHole(x << level, z << level, lastX, lastZ)) continue;
      const Range range = ranges[z * side + x];
      visit({{(x << level) * _step.x, range.low, (z << level) * _step.z},
             {(lastX + 1) * _step.x, range.high, (lastZ + 1) * _step.z}});
    }
  }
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

// Such as a wheel's probe: then only that cell can meet it, and it can go straight there.
std::optional<HeightField::Block> HeightField::OnlyCellUnder(const Bounds& swept) const {
  const float roomX = CELL_ROOM * _step.x, roomZ = CELL_ROOM * _step.z;
  const int x = CellAt(swept.min.x - roomX, _step.x), z = CellAt(swept.min.z - roomZ, _step.z);
  if (x != CellAt(swept.max.x + roomX, _step.x) || z != CellAt(swept.max.z + roomZ, _step.z)) return {};
  return Block{0, x, z};
}

// Starts at the lowest level on which two blocks each way cover the probe, so a short one costs next to nothing.
// One that lies wholly over the hole costs less still.
void HeightField::Search(const Probe& probe, const Visitor& visit) const {
  const Bounds swept = probe.Swept();
  if (!_map || !Overlap(swept, bounds)) return;
  if (const auto cell = OnlyCellUnder(swept)) return SearchCell(cell->x, cell->z, probe, visit);
  if (OverHole(swept) || SearchFewCells(swept, probe, visit)) return;
  const int minX = CellAt(swept.min.x, _step.x), maxX = CellAt(swept.max.x, _step.x);
  const int minZ = CellAt(swept.min.z, _step.z), maxZ = CellAt(swept.max.z, _step.z);
  const int wanted = std::bit_width(static_cast<unsigned>(std::max(maxX - minX, maxZ - minZ)));
  const int level = std::clamp<int>(wanted, FIRST_STORED_LEVEL, FIRST_STORED_LEVEL + _pyramid.size() - 1);
  for (int z = minZ >> level; z <= maxZ >> level; ++z) {
    for (int x = minX >> level; x <= maxX >> level; ++x) SearchBlock({level, x, z}, probe, visit);
  }
}

// Such as a wheel's probe across the edge of a cell, with the same room as for one cell: then only the two or four
// cells round it can meet it. They are searched in the order in which the blocks would come to them, at the first
// stored level and nearest quarter first, and each is tested as the blocks' search tests it; a block's box holds its
// cells', so what it would let through is what they let through.
bool HeightField::SearchFewCells(const Bounds& swept, const Probe& probe, const Visitor& visit) const {
  const float roomX = CELL_ROOM * _step.x, roomZ = CELL_ROOM * _step.z;
  const int minX = CellAt(swept.min.x - roomX, _step.x), maxX = CellAt(swept.max.x + roomX, _step.x);
  const int minZ = CellAt(swept.min.z - roomZ, _step.z), maxZ = CellAt(swept.max.z + roomZ, _step.z);
  if (maxX - minX > 1 || maxZ - minZ > 1) return false;

  const int nearest = (probe.direction.x < 0 ? 1 : 0) | (probe.direction.z < 0 ? 2 : 0);
  const auto turn = [&](int x, int z) {
    const int block = ((z >> FIRST_STORED_LEVEL) - (minZ >> FIRST_STORED_LEVEL)) * 2 + (x >> FIRST_STORED_LEVEL) -
                      (minX >> FIRST_STORED_LEVEL);
    const int half = ((x >> 1 & 1) | (z >> 1 & 1) << 1) ^ nearest;
    const int quarter = ((x & 1) | (z & 1) << 1) ^ nearest;
    return block * 16 + half * 4 + quarter;
  };
  std::array<std::array<int, 3>, 4> cells;
  int count = 0;
  for (int z = minZ; z <= maxZ; ++z) {
    for (int x = minX; x <= maxX; ++x) cells[count++] = {turn(x, z), x, z};
  }
  std::sort(cells.begin(), cells.begin() + count);
  for (int i = 0; i < count; ++i) SearchCell(cells[i][1], cells[i][2], probe, visit);
  return true;
}

void HeightField::SearchBlock(Block block, const Probe& probe, const Visitor& visit) const {
  const auto [level, x, z] = block;
  if (x >= BlocksPerSide(level) || z >= BlocksPerSide(level)) return;
  if (level == 0) return SearchCell(x, z, probe, visit);
  if (InHole(x << level, z << level, std::min(((x + 1) << level) - 1, _cells - 1),
             std::min(((z + 1) << level) - 1, _cells - 1)))
    return;

  const int stored = std::max(level, FIRST_STORED_LEVEL);
  const int up = stored - level;
  const Range range = _pyramid[stored - FIRST_STORED_LEVEL][(z >> up) * BlocksPerSide(stored) + (x >> up)];
  const Bounds box{{(x << level) * _step.x, range.low, (z << level) * _step.z},
                   {((x + 1) << level) * _step.x, range.high, ((z + 1) << level) * _step.z}};
  if (!probe.Meets(box)) return;

  const int nearest = (probe.direction.x < 0 ? 1 : 0) | (probe.direction.z < 0 ? 2 : 0);
  for (int i = 0; i < 4; ++i) {
    const int quarter = i ^ nearest;
    const int quarterX = 2 * x + (quarter & 1), quarterZ = 2 * z + (quarter >> 1);
    if (level > 1) {
      SearchBlock({level - 1, quarterX, quarterZ}, probe, visit);
    } else if (quarterX < _cells && quarterZ < _cells) {
      SearchCell(quarterX, quarterZ, probe, visit);
    }
  }
}

void HeightField::SearchCell(int x, int z, const Probe& probe, const Visitor& visit) const {
  const Vec3 a = Vertex(x, z), b = Vertex(x + 1, z), c = Vertex(x, z + 1), d = Vertex(x + 1, z + 1);
  const Bounds box{Min(Min(a, b), Min(c, d)), Max(Max(a, b), Max(c, d))};
  if (!probe.Meets(box) || _hole.Contains(CellCenter(x, z))) return;
  visit({{a, c, b}});
  visit({{b, c, d}});
}

}  // namespace velkor::physics
