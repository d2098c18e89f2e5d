#pragma once

#include <optional>
#include <vector>

#include "engine/physics/detail/surface.h"
#include "engine/scene/ref.h"

namespace velkor {
class HeightMap;
}

namespace velkor::physics {

/// The triangles of a height map, under a pyramid of height ranges that lets a probe skip the air above them. A block
/// of level n is 2^n cells to a side. It reads the map in place: make a new one when that changes.
class HeightField final : public Surface {
 public:
  HeightField(HeightMap& map, Vec3 size, Rect hole);

  bool IsBareWithin(const Bounds& area) const override;
  void ForEachBlock(const Bounds& area, float span, const std::function<void(const Bounds&)>& visit) const override;

 private:
  struct Range {
    float low = INF, high = -INF;
  };
  struct Block {
    int level, x, z;
  };

  void BuildPyramid();
  void Search(const Probe& probe, const Visitor& visit) const override;
  std::optional<Block> OnlyCellUnder(const Bounds& swept) const;  ///< when the probe lies within a single cell
  bool SearchFewCells(const Bounds& swept, const Probe& probe, const Visitor& visit) const;
  void SearchBlock(Block block, const Probe& probe, const Visitor& visit) const;
  void SearchCell(int x, int z, const Probe& probe, const Visitor& visit) const;
  int BlocksPerSide(int level) const { return ((_cells - 1) >> level) + 1; }
  int CellAt(float metres, float step) const;  ///< the cell's index along one axis, clamped to the map
  Vec3 Vertex(int x, int z) const;
  Vec2 CellCenter(int x, int z) const;
  bool InHole(int firstX, int firstZ, int lastX, int lastZ) const;
  bool OverHole(const Bounds& area) const;

  Ref<HeightMap> _map;
  const float* _heights;  ///< good while the map lives
  int _cells;             ///< to a side
  Vec3 _step;             ///< metres per cell in x and z, and per unit of height in y
  Rect _hole;
  std::vector<std::vector<Range>> _pyramid;  ///< from FIRST_STORED_LEVEL up to a single block
};

}  // namespace velkor::physics
