#include "engine/render/environment/terrain_tree.h"

#include <gtest/gtest.h>

#include "engine/scene/height_map.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using Patch = TerrainTree::Patch;

float AreaOutside(const Bounds& box, Rect hole) {
  const Vec2 overlap = Max(Min(box.max.XZ(), hole.Max()) - Max(box.min.XZ(), hole.Min()), Vec2{});
  return box.Size().x * box.Size().z - overlap.x * overlap.y;
}

/// Where a patch touches a coarser one, it must have turned wholly into that one's grid, which must not yet have begun
/// to turn into the next.
void ExpectNoCrack(const Patch& fine, const Patch& coarse, const TerrainTree::Query& query) {
  const Vec2 from = Max(fine.bounds.min.XZ(), coarse.bounds.min.XZ()),
             to = Min(fine.bounds.max.XZ(), coarse.bounds.max.XZ());
  if (fine.stride >= coarse.stride || from.x > to.x || from.y > to.y || from == to) return;
  EXPECT_EQ(coarse.stride, 2 * fine.stride);
  for (const Vec2 point : {from, (from + to) / 2, to}) {
    const float distance = std::hypot(Distance(point, query.eye), query.clearance);
    EXPECT_GE(distance, fine.morphEnd);
    EXPECT_LE(distance, coarse.morphStart);
  }
}

TEST(TerrainTree, CoversTheLandOnceAndLeavesNoCracks) {
  TestWorld world;
  const auto heights = Assets::Create<HeightMap>();
  heights->Reset(513);
  const Rect hole{1000, 1000, 1024, 1024};
  const TerrainTree tree(*heights, {4096, 100, 4096}, hole);

  for (const auto& [eye, clearance, detail] :
       {std::tuple{Vec2{2100, 900}, 2.0f, 1.6f}, {{-300, 4000}, 40, 2.3f}, {{1500, 1500}, 900, 3}}) {
    const TerrainTree::Query query{eye, clearance, detail, [](const Bounds&) { return true; }};
    std::vector<Patch> patches;
    tree.Select(query, patches);
    float area = 0;
    for (const Patch& patch : patches) {
      area += AreaOutside(patch.bounds, hole);
      for (const Patch& other : patches) ExpectNoCrack(patch, other, query);
    }
    EXPECT_EQ(area, 4096 * 4096 - 1024 * 1024);
    EXPECT_LT(patches.size(), 300u);
  }
}

}  // namespace
}  // namespace velkor
