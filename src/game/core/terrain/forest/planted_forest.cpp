/*
 * Loads a forest's compact data and turns it back into trees, one cell at a time. Loading checks
 * the whole input before collecting may index into it without further tests. Collecting picks
 * stored records or a density map for the cell, and both paths end in the same step that sets
 * width and rotation. What the data leaves open is drawn from a hash of the spot's grid indices,
 * so a cell comes out the same whenever it is asked for.
 */
#include "game/core/terrain/forest/planted_forest.h"

#include <bit>
#include <cstring>

namespace velkor {
namespace {

// Numbers are copied from the file byte for byte, so the machine's byte order must match the
// file's.
static_assert(std::endian::native == std::endian::little);

constexpr std::int32_t PLANTED_MAGIC = 0x32544650;  // "PFT2"
constexpr std::int32_t PLANTED_VERSION = 100;
constexpr int PLANTED_NEAR_CELLS = 100;
constexpr int MAX_PROTOTYPES = 256;
// Must not exceed `IDS_PER_CELL` of the streamed forest, or one cell's ids would run into the next
// cell's.
constexpr int MAX_TREES_PER_CELL = 4096;  // what a trunk's id has room for

/// Where trees may stand in a cell.
struct SpotGrid {
  int spotsPerSide;
  float jitter;  ///< share of the spacing

  constexpr float Spacing() const { return ForestCell::SIZE / static_cast<float>(spotsPerSide); }

  Vec2 PlaceOf(int x, int z) const {
    const auto along = [&](int index, TreeSalt salt) {
      // A jitter below 1 keeps a tree within its own spot: at 0.9 it stands between 0.05 and 0.95
      // of the spacing, so it cannot leave its cell.
      return (static_cast<float>(index) + 0.5f + (Random01(x, z, salt) - 0.5f) * jitter) * Spacing();
    };
    return {along(x, TreeSalt::JitterX), along(z, TreeSalt::JitterZ)};
  }
};

constexpr SpotGrid RECORD_GRID{50, 0.5f};
constexpr SpotGrid MAP_GRID{25, 0.9f};

constexpr const char* WRONG_HEADER = "Planted forest data has the wrong header.";
constexpr const char* WRONG_LENGTH = "Planted forest data has the wrong length.";

template <class T>
std::vector<T> Take(std::string_view& bytes, std::uint64_t count) {
  // Dividing the size, rather than multiplying the count, keeps a huge count from overflowing, and
  // nothing is allocated before the check.
  if (count > bytes.size() / sizeof(T)) throw ContentError(WRONG_LENGTH);
  std::vector<T> items(count);
  if (count > 0) std::memcpy(items.data(), bytes.data(), count * sizeof(T));
  bytes.remove_prefix(count * sizeof(T));
  return items;
}

std::uint64_t TexelCount(int resolution) {
  return resolution < 1 ? 0 : std::uint64_t(resolution) * std::uint64_t(resolution);
}

bool IsNear(ForestCell cell) {
  return std::min(cell.x, cell.z) >= -PLANTED_NEAR_CELLS / 2 && std::max(cell.x, cell.z) < PLANTED_NEAR_CELLS / 2;
}

}  // namespace

float Random01(int x, int z, TreeSalt salt) {
  std::uint32_t hash =
      std::uint32_t(x) * 374761393u + std::uint32_t(z) * 668265263u + std::uint32_t(salt) * 1442695041u;
  hash = (hash ^ hash >> 13) * 1274126177u;
  // Both operands fit in 24 bits, which a float holds exactly, so the quotient cannot round up to
  // 1.
  return static_cast<float>((hash & 0xFFFFFF) ^ hash >> 16) / (1 << 24);
}

void PlantedForest::LoadFile(std::string_view bytes) {
  static_assert(sizeof(Header) == 52 && sizeof(PlantedTree) == 4);
  if (bytes.size() < sizeof(Header)) throw ContentError(WRONG_HEADER);
  const Header& header = _header = Take<Header>(bytes, 1).front();
  // One NaN or infinity among the terms makes the sum not finite, so a single test covers all six.
  const bool scalesAreNumbers = std::isfinite(header.nearScaleMin + header.nearScaleStep + header.widthRatioMin +
                                              header.widthRatioMax + header.mapScaleMin + header.mapScaleMax);
  if (header.magic != PLANTED_MAGIC || header.version != PLANTED_VERSION ||
      header.nearSpacing != RECORD_GRID.Spacing() || header.prototypeCount < 1 ||
      header.prototypeCount > MAX_PROTOTYPES || !scalesAreNumbers) {
    throw ContentError(WRONG_HEADER);
  }
  _speciesLow = Take<float>(bytes, header.prototypeCount);
  _speciesHigh = Take<float>(bytes, header.prototypeCount);
  // The reads follow the order of the file. Records take the place of the near map, which then
  // reads no texels.
  if (header.nearResolution < 1) ReadRecords(bytes);
  _nearMap = {Take<std::uint8_t>(bytes, TexelCount(header.nearResolution)), header.nearResolution,
              PLANTED_NEAR_CELLS * ForestCell::SIZE};
  _farMap = {Take<std::uint8_t>(bytes, TexelCount(header.farResolution)), header.farResolution,
             ForestCell::GRID_COUNT * ForestCell::SIZE};
  if (!bytes.empty()) throw ContentError(WRONG_LENGTH);
}

void PlantedForest::ReadRecords(std::string_view& bytes) {
  _offsets = Take<std::uint32_t>(bytes, PLANTED_NEAR_CELLS * PLANTED_NEAR_CELLS + 1);
  _records = Take<PlantedTree>(bytes, _offsets.back());
  for (std::size_t cell = 0; cell + 1 < _offsets.size(); ++cell) {
    // The last offset is the number of records, so every offset is checked against it. The sum is
    // 64 bits wide so that it cannot wrap.
    if (_offsets[cell] > _records.size() || _offsets[cell + 1] > std::uint64_t{_offsets[cell]} + MAX_TREES_PER_CELL) {
      throw ContentError("Planted forest data has a cell offset out of range.");
    }
  }
  for (const PlantedTree& record : _records) {
    if (record.prototype >= PrototypeCount() || record.spot >= RECORD_GRID.spotsPerSide * RECORD_GRID.spotsPerSide) {
      throw ContentError("Planted forest data has a tree out of range.");
    }
  }
}

float PlantedForest::LargestHeightScale() const {
  return Max(_header.nearScaleMin + 255 * _header.nearScaleStep, _header.mapScaleMax);
}

void PlantedForest::CollectCell(ForestCell cell, const GroundHeight& ground, std::vector<TreeSpot>& spots) const {
  spots.clear();
  if (!cell.Exists()) return;
  if (IsNear(cell) && _nearMap.resolution < 1) return CollectRecords(cell, ground, spots);
  CollectFromMap(IsNear(cell) ? _nearMap : _farMap, cell, ground, spots);
}

void PlantedForest::CollectRecords(ForestCell cell, const GroundHeight& ground, std::vector<TreeSpot>& spots) const {
  // Rows run along x: cell (-50, -50) has index 0 and cell (0, 0) has 50 * 100 + 50 = 5050.
  const int index = (cell.z + PLANTED_NEAR_CELLS / 2) * PLANTED_NEAR_CELLS + cell.x + PLANTED_NEAR_CELLS / 2;
  for (std::uint32_t i = _offsets[index]; i < _offsets[index + 1]; ++i) {
    const PlantedTree& record = _records[i];
    // Spots are numbered by rows of 50: spot 123 is column 23 of row 2, which in cell (-1, 0)
    // gives x = -27 and z = 2.
    const int x = cell.x * RECORD_GRID.spotsPerSide + record.spot % RECORD_GRID.spotsPerSide;
    const int z = cell.z * RECORD_GRID.spotsPerSide + record.spot / RECORD_GRID.spotsPerSide;
    const Vec2 place = RECORD_GRID.PlaceOf(x, z);
    const float height = _header.nearScaleMin + _header.nearScaleStep * record.scale;
    spots.push_back(Grow(x, z, {place.x, ground(place), place.y}, record.prototype, height));
  }
}

void PlantedForest::CollectFromMap(const DensityMap& map, ForestCell cell, const GroundHeight& ground,
                                   std::vector<TreeSpot>& spots) const {
  // Besides saving the work, this keeps a map without texels from being sampled below.
  if (map.IsBare(cell)) return;
  for (int z = cell.z * MAP_GRID.spotsPerSide; z < (cell.z + 1) * MAP_GRID.spotsPerSide; ++z) {
    for (int x = cell.x * MAP_GRID.spotsPerSide; x < (cell.x + 1) * MAP_GRID.spotsPerSide; ++x) {
      const Vec2 place = MAP_GRID.PlaceOf(x, z);
      // Texel 0 grows nothing and 255 fills every spot; 51 fills about one in five. The ground is
      // asked for only after this test.
      if (Random01(x, z, TreeSalt::Density) * 255 >= static_cast<float>(map.At(place))) continue;
      const Vec3 position{place.x, ground(place), place.y};
      const std::vector<float>& species = position.y > _header.bandHeight ? _speciesHigh : _speciesLow;
      const float draw = Random01(x, z, TreeSalt::Species);
      // With cumulative shares 0.5, 0.8 and 1, a draw of 0.6 gives species 1. The search stops
      // before the last, which takes whatever is left even if rounding leaves its share below 1.
      const auto kind = std::find_if(species.begin(), species.end() - 1, [&](float share) { return draw < share; });
      const float height = Lerp(_header.mapScaleMin, _header.mapScaleMax, Random01(x, z, TreeSalt::Height));
      spots.push_back(Grow(x, z, position, static_cast<int>(kind - species.begin()), height));
    }
  }
}

TreeSpot PlantedForest::Grow(int spotX, int spotZ, Vec3 position, int prototype, float height) const {
  const float ratio = Lerp(_header.widthRatioMin, _header.widthRatioMax, Random01(spotX, spotZ, TreeSalt::Width));
  return {position, prototype, height * ratio, height, Random01(spotX, spotZ, TreeSalt::Rotation) * 360};
}

int PlantedForest::DensityMap::IndexOf(float local) const {
  // The map is centred on the origin: with an extent of 1000 and 100 texels, -500 gives 0 and 0
  // gives 50. The far edge would give 100 and is clamped to 99.
  return std::clamp(FloorToInt((local + extent / 2) / (extent / static_cast<float>(resolution))), 0, resolution - 1);
}

bool PlantedForest::DensityMap::IsBare(ForestCell cell) const {
  if (resolution < 1) return true;
  const Vec2 from = cell.Corner();
  const Vec2 to = from + Vec2{ForestCell::SIZE, ForestCell::SIZE};
  // Both end texels are included, so every texel that a tree of the cell could sample is looked
  // at. An extra one at the border can only cost a needless pass over the spots.
  for (int row = IndexOf(from.y); row <= IndexOf(to.y); ++row) {
    const auto* line = &texels[static_cast<std::size_t>(row) * resolution];
    if (std::any_of(line + IndexOf(from.x), line + IndexOf(to.x) + 1, std::identity{})) return false;
  }
  return true;
}

}  // namespace velkor
