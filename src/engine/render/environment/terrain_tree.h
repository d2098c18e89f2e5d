#pragma once

#include <functional>
#include <vector>

#include "engine/base/geometry.h"

namespace velkor {

class HeightMap;

/// Cuts a height map into square patches of equally many cells, finer toward the eye. Each turns into the next coarser
/// grid by the distance at which it may meet a patch of it, so no two leave a crack. All is in the terrain's own space.
class TerrainTree {
 public:
  static constexpr int PATCH_CELLS = 16;

  struct Patch {
    int x, z;    ///< its corner, in samples
    int stride;  ///< samples to a cell
    Bounds bounds;
    float morphStart, morphEnd;  ///< m from the eye
  };

  struct Query {
    Vec2 eye;
    float clearance;  ///< m of the eye above the land, which counts toward every distance
    float detail;     ///< a patch is split when the eye is nearer than this many times its side; above 1.5
    float zoom = 1;   ///< a zoomed view's: distances count as this many times shorter (`RenderView::DetailZoom`)
    std::function<bool(const Bounds&)> wanted;
  };

  TerrainTree(const HeightMap& heights, Vec3 size, Rect hole);

  /// Adds to `patches`, nearest first. Their morph distances are in true metres, zoom allowed for.
  void Select(const Query& query, std::vector<Patch>& patches) const;

 private:
  void Visit(int level, int column, int row, const Query& query, std::vector<Patch>& patches) const;
  Bounds& BoundsAt(int level, int column, int row) { return _levels[level][row * Across(level) + column]; }
  int Across(int level) const { return _leavesAcross >> level; }

  int _leavesAcross;
  Rect _hole;
  std::vector<std::vector<Bounds>> _levels;  ///< finest first
};

}  // namespace velkor
