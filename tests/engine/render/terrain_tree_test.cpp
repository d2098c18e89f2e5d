#include "engine/render/environment/terrain_tree.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/scene/height_map.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using Patch = TerrainTree::Patch;

bool Everywhere(const Bounds&) { return true; }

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

  for (const auto& [eye, clearance, detail, zoom] : {std::tuple{Vec2{2100, 900}, 2.0f, 1.6f, 1.0f},
                                                     {{-300, 4000}, 40, 2.3f, 1},
                                                     {{1500, 1500}, 900, 3, 1},
                                                     {{-300, 4000}, 1200, 2.3f, 32}}) {
    const TerrainTree::Query query{
        .eye = eye, .clearance = clearance, .detail = detail, .zoom = zoom, .wanted = Everywhere};
    std::vector<Patch> patches;
    tree.Select(query, patches);
    float area = 0;
    for (const Patch& patch : patches) {
      area += AreaOutside(patch.bounds, hole);
      for (const Patch& other : patches) ExpectNoCrack(patch, other, query);
    }
    EXPECT_EQ(area, 4096 * 4096 - 1024 * 1024);
    if (zoom == 1) EXPECT_LT(patches.size(), 300u);
  }
}

/// A sight zoomed 30 times, 3.5 km off and 1.2 km up, must show the land as an eye 30 times nearer would, and
/// with no more patches than that eye draws: its view is as much narrower as it is zoomed.
TEST(TerrainTree, AZoomedViewSplitsTheLandAsANearerEyeWould) {
  TestWorld world;
  const auto heights = Assets::Create<HeightMap>();
  heights->Reset(1025);
  const TerrainTree tree(*heights, {8192, 100, 8192}, {});
  const Vec3 target{5000, 0, 5000}, away{-3300, 1200, 0};
  const auto camera = world.Add<Camera>();
  const auto look = [&](float zoom, float distance) {
    camera->fieldOfView = 2 * Atan2Deg(TanDeg(25) / zoom, 1);
    camera->Node().SetPosition(target + away * distance);
    camera->Node().SetRotation(Quat::LookRotation(-away));
    const Frustum frustum = camera->GetFrustum();
    std::vector<Patch> patches;
    tree.Select({.eye = camera->Position().XZ(),
                 .clearance = camera->Position().y,
                 .detail = 2.3f,
                 .zoom = zoom,
                 .wanted = [&](const Bounds& box) { return frustum.Intersects(box); }},
                patches);
    return patches;
  };
  const auto strideAtTarget = [&](const std::vector<Patch>& patches) {
    const auto under = std::ranges::find_if(patches, [&](const Patch& patch) {
      return Rect::FromCorners(patch.bounds.min.XZ(), patch.bounds.max.XZ()).Contains(target.XZ());
    });
    return under == patches.end() ? -1 : under->stride;
  };

  const std::vector<Patch> near = look(1, 1.0f / 30), zoomed = look(30, 1);
  EXPECT_EQ(strideAtTarget(zoomed), strideAtTarget(near));
  EXPECT_LE(zoomed.size(), near.size());

  // Without the zoom the same sight sees the grid of 3.5 km.
  std::vector<Patch> blurred;
  tree.Select({.eye = camera->Position().XZ(), .clearance = camera->Position().y, .detail = 2.3f, .wanted = Everywhere},
              blurred);
  EXPECT_GT(strideAtTarget(blurred), 4 * strideAtTarget(zoomed));
}

}  // namespace
}  // namespace velkor
