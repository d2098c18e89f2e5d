#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/matrix.h"
#include "engine/scene/asset.h"
#include "game/core/terrain/forest/forest_cell.h"

namespace velkor {

/// One tree.
struct TreeSpot {
  Vec3 position;  ///< local, on the ground
  int prototype = 0;
  float width = 1;  ///< scales
  float height = 1;
  float rotation = 0;  ///< degrees

  Mat4 Placement() const {
    return Mat4::Compose(position, Quat::AngleAxis(rotation, Vec3::UP), {width, height, width});
  }
};

/// What a hash of a place is used for.
enum class TreeSalt { None, JitterX, JitterZ, Density, Species, Height = 7, Width, Rotation, Thinning };

/// 0 <= x < 1, the same for the same place on every machine.
float Random01(int x, int z, TreeSalt salt);

/// Where a map's trees stand: a "PFT2" file. It lists no trees, only records near the centre or maps of density, from
/// which each cell's trees are made anew whenever they are wanted, and always the same.
class PlantedForest final : public Asset {
 public:
  static constexpr std::string_view FILE_SUFFIX = ".pft";

  using GroundHeight = std::function<float(Vec2 local)>;

  /// Checks every count, offset and index. Throws `ContentError`.
  void LoadFile(std::string_view bytes);

  int PrototypeCount() const { return _header.prototypeCount; }
  float LargestHeightScale() const;

  /// Replaces `spots` by the cell's trees, in the order that gives them their ids.
  void CollectCell(ForestCell cell, const GroundHeight& ground, std::vector<TreeSpot>& spots) const;

 private:
  struct Header {
    std::int32_t magic;
    std::int32_t version;
    float nearSpacing;
    float nearScaleMin;
    float nearScaleStep;
    float widthRatioMin;
    float widthRatioMax;
    std::int32_t nearResolution;  ///< below 1: records instead of a map
    std::int32_t farResolution;   ///< below 1: no far trees
    float mapScaleMin;
    float mapScaleMax;
    float bandHeight;  ///< above it the other species grow
    std::int32_t prototypeCount;
  };

  struct PlantedTree {
    std::uint16_t spot;
    std::uint8_t prototype;
    std::uint8_t scale;
  };

  struct DensityMap {
    std::vector<std::uint8_t> texels;
    int resolution = 0;
    float extent = 0;  ///< metres across

    int IndexOf(float local) const;
    int At(Vec2 local) const {
      return texels[IndexOf(local.x) + static_cast<std::size_t>(IndexOf(local.y)) * resolution];
    }
    bool IsBare(ForestCell cell) const;
  };

  void ReadRecords(std::string_view& bytes);
  void CollectRecords(ForestCell cell, const GroundHeight& ground, std::vector<TreeSpot>& spots) const;
  void CollectFromMap(const DensityMap& map, ForestCell cell, const GroundHeight& ground,
                      std::vector<TreeSpot>& spots) const;
  TreeSpot Grow(int spotX, int spotZ, Vec3 position, int prototype, float height) const;

  Header _header{};
  std::vector<float> _speciesLow;  ///< cumulative shares
  std::vector<float> _speciesHigh;
  std::vector<std::uint32_t> _offsets;  ///< into `_records`, for each near cell and one more
  std::vector<PlantedTree> _records;
  DensityMap _nearMap;
  DensityMap _farMap;
};

}  // namespace velkor
