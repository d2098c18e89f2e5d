/*
 * Packs the forest into one binary string: a header, the mix of kinds below and above the band
 * height, then the near and the far density map. The values carry no names or padding, so their
 * order and types are the format, and a reader must match both.
 */
#include "bake/map/planted_forest.h"

#include <bit>

namespace velkor::bake {
namespace {

constexpr std::int32_t VERSION = 100;
constexpr float RECORD_SPACING = 5;
constexpr Vec2 WIDTH_RATIO{0.9f, 1.25f};
constexpr float NEAR_EXTENT = 25000;
constexpr float FAR_EXTENT = 125000;
constexpr std::int32_t NEAR_RESOLUTION = 2500;  ///< one texel for each of the game's candidate spots
constexpr std::int32_t FAR_RESOLUTION = 1000;
constexpr float LOWEST_ROOTS = 1.5f;

// Append copies values as they lie in memory, so the byte order of the file is that of the
// machine.
static_assert(std::endian::native == std::endian::little);

template <class... Values>
void Append(std::string& bytes, Values... values) {
  (bytes.append(reinterpret_cast<const char*>(&values), sizeof(values)), ...);
}

void AppendThresholds(std::string& bytes, std::span<const float> shares) {
  const float total = std::accumulate(shares.begin(), shares.end(), 0.0f);
  float sum = 0;
  // Running sums scaled to end at 1, so the shares need not add up to anything in particular: 1
  // and 3 become 0.25 and 1.
  for (const float share : shares) Append(bytes, (sum += share) / total);
}

/// Whether a tree could stand anywhere in the square of this half size round a point.
bool HasRoom(const Site& site, Vec2 point, float reach) {
  const bool isNear = site.land.Near().Covers(point);
  // Probes the centre, corners and edge middles, and one bad probe refuses the whole square. The
  // test against Paved counts on the order of Use, as higher uses refuse trees too.
  for (int i = 0; i < 9; ++i) {
    const Vec2 probe = point + Vec2{i % 3 - 1.0f, i / 3 - 1.0f} * reach;
    if (isNear && site.uses.Nearest(probe) >= Use::Paved) return false;
    if (site.land.HeightAt(probe) < LOWEST_ROOTS) return false;
  }
  return true;
}

void AppendDensities(std::string& bytes, const Site& site, const Covers& covers, int resolution, float extent) {
  Sheet<char> densities(resolution, extent / resolution);
  densities.Fill([&](int x, int z) {
    const Vec2 point = densities.PointOf(x, z);
    const float trees = covers[site.land.LevelAt(point)].Nearest(point).Unpack().trees;
    // One byte for each texel, 0 to 255. Testing trees first spares bare ground the nine probes.
    return static_cast<char>(trees > 0 && HasRoom(site, point, densities.Step() / 2) ? RoundToInt(trees * 255) : 0);
  });
  bytes.append(densities.Cells().begin(), densities.Cells().end());
}

}  // namespace

std::string EncodePlantedForest(const Site& site, const Covers& covers) {
  const ForestSpec& forest = site.spec.forest;
  std::string bytes = "PFT2";
  Append(bytes, VERSION, RECORD_SPACING, forest.scale.x, (forest.scale.y - forest.scale.x) / 255, WIDTH_RATIO.x,
         WIDTH_RATIO.y, NEAR_RESOLUTION, FAR_RESOLUTION, forest.scale.x, forest.scale.y, forest.bandHeight,
         static_cast<std::int32_t>(forest.low.size()));
  AppendThresholds(bytes, forest.low);
  AppendThresholds(bytes, forest.high);
  AppendDensities(bytes, site, covers, NEAR_RESOLUTION, NEAR_EXTENT);
  AppendDensities(bytes, site, covers, FAR_RESOLUTION, FAR_EXTENT);
  return bytes;
}

}  // namespace velkor::bake
