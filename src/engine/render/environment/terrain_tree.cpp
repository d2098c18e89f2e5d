/*
 * Keeps a quadtree of boxes over a height map and picks from it the patches to draw for one eye.
 * The constructor builds from the finest level up, since each coarser box joins four of the level
 * below. `Select` walks down from the single coarsest box and splits until a box is far enough for
 * its size.
 */
#include "engine/render/environment/terrain_tree.h"

#include "engine/scene/height_map.h"

namespace velkor {
namespace {

constexpr float DIAGONAL = 1.42f;

Bounds LeafBounds(const HeightMap& heights, Vec3 size, int column, int row) {
  const auto cells = static_cast<float>(heights.Resolution() - 1);
  constexpr int SIDE = TerrainTree::PATCH_CELLS;
  Bounds bounds;
  // The far border is read too, as neighbours share their border samples.
  for (int z = row * SIDE; z <= (row + 1) * SIDE; ++z) {
    for (int x = column * SIDE; x <= (column + 1) * SIDE; ++x)
      bounds.Include(Scale({x / cells, heights.At(x, z), z / cells}, size));
  }
  return bounds;
}

}  // namespace

TerrainTree::TerrainTree(const HeightMap& heights, Vec3 size, Rect hole)
    : _leavesAcross((heights.Resolution() - 1) / PATCH_CELLS), _hole(hole) {
  for (int level = 0; Across(level) > 0; ++level) {
    _levels.emplace_back(Across(level) * Across(level));
    for (int row = 0; row < Across(level); ++row) {
      for (int column = 0; column < Across(level); ++column) {
        Bounds& bounds = BoundsAt(level, column, row);
        if (level == 0) bounds = LeafBounds(heights, size, column, row);
        for (int child = 0; child < 4 && level > 0; ++child) {
          bounds.Include(BoundsAt(level - 1, 2 * column + child % 2, 2 * row + child / 2));
        }
      }
    }
  }
}

void TerrainTree::Select(const Query& query, std::vector<Patch>& patches) const {
  if (!_levels.empty()) Visit(static_cast<int>(_levels.size()) - 1, 0, 0, query, patches);
}

void TerrainTree::Visit(int level, int column, int row, const Query& query, std::vector<Patch>& patches) const {
  const Bounds& bounds = _levels[level][row * Across(level) + column];
  // One that touches the rim stays, for the skirt that it hangs there.
  const bool inHole = Min(_hole.Min(), bounds.min.XZ() - Vec2{1, 1}) == _hole.Min() &&
                      Max(_hole.Max(), bounds.max.XZ() + Vec2{1, 1}) == _hole.Max();
  if (inHole || !query.wanted(bounds)) return;

  const Vec3 eye{query.eye.x, 0, query.eye.y};
  // Measured in x and z, with the clearance as height: 300 m away at a clearance of 400 m counts
  // as 500 m, or 250 m at zoom 2.
  const float distance = (bounds.ClosestPoint(eye) - eye).WithY(query.clearance).Length() / query.zoom;
  const float side = Max(bounds.Size().x, bounds.Size().z);
  if (level == 0 || distance >= query.detail * side) {
    // At detail 2 and zoom 1 a side of 100 m morphs from 342 m to 400 m, the distance from which
    // its parent of 200 m is no longer split.
    const int stride = 1 << level;
    patches.push_back({column * stride * PATCH_CELLS, row * stride * PATCH_CELLS, stride, bounds,
                       (query.detail + DIAGONAL) * side * query.zoom, 2 * query.detail * side * query.zoom});
    return;
  }
  // Bit 0 is the half in x, bit 1 that in z. Flipping them by `turn` takes the quarter under the
  // eye first and the opposite one last.
  const int nearest = (eye.x > bounds.Center().x ? 1 : 0) | (eye.z > bounds.Center().z ? 2 : 0);
  for (int turn = 0; turn < 4; ++turn) {
    const int child = nearest ^ turn;
    Visit(level - 1, 2 * column + child % 2, 2 * row + child / 2, query, patches);
  }
}

}  // namespace velkor
