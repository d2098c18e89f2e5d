/*
 * Probes each map's land with vertical rays, checking that its points lie at fitting heights and
 * that neighbouring terrains join without a step. Both tests run once per map name, with the land
 * spawned afresh.
 */
#include <gmock/gmock.h>

#include "engine/base/text.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_object.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

/// The height of whatever is solid at a place; NaN if nothing is.
float SolidHeightAt(Vec3 place) {
  // The place's own height is ignored. The ray runs from 10000 down to -10000 and reports the
  // topmost surface.
  const auto hit = Physics::Raycast({place.WithY(10000), Vec3::DOWN}, 20000);
  // NaN fails the comparisons made with it below, so a hole in the land cannot pass unnoticed.
  return hit ? hit->point.y : NAN;
}

class Map : public testing::TestWithParam<const char*> {
 protected:
  TestWorld _world;
  // Must follow _world, which its initialiser uses.
  Ref<SceneObject> _land = _world.Spawn(fmt::format("maps/{0}/{0}-land", GetParam()));
};

TEST_P(Map, PointsStandOnTheGroundFloatOrFly) {
  std::vector<Ref<SceneObject>> points;
  for (const Ref<SceneObject>& child : _land->FindChild("Points")->Children()) {
    // A child without children is a point itself; otherwise it is a group and just its children
    // count.
    if (child->Children().empty()) points.push_back(child);
    points.insert(points.end(), child->Children().begin(), child->Children().end());
  }
  ASSERT_GT(points.size(), 10u);
  for (const Ref<SceneObject>& point : points) {
    const std::string& name = point->Name();
    const float clearance = point->Position().y - SolidHeightAt(point->Position());
    if (Contains(name, "Naval")) {
      EXPECT_EQ(point->Position().y, 0) << name;
      EXPECT_GT(clearance, 10) << name;
    } else if (Contains(name, "Air") || Contains(name, "Heli")) {
      EXPECT_GT(clearance, 50) << name;
    } else {
      EXPECT_NEAR(clearance, 0, 0.02f) << name;
      EXPECT_LT(point->Position().y, 70) << name;
    }
  }
}

TEST_P(Map, TerrainsMeetWithoutAStep) {
  constexpr float GAP = 0.02f;
  for (const char* terrain : {"Terrains/NearTerrain", "Terrains/MiddleTerrain"}) {
    const float edge = -_land->FindChild(terrain)->Position().x;
    for (float bearing = 0.7f; bearing < 360; bearing += 1.3f) {
      // Dividing by the larger component projects the bearing onto a square: 45 degrees gives (1,
      // 0, 1), a corner of the terrain.
      const Vec3 outward =
          Vec3{SinDeg(bearing), 0, CosDeg(bearing)} / Max(std::abs(SinDeg(bearing)), std::abs(CosDeg(bearing)));
      ASSERT_NEAR(SolidHeightAt(outward * (edge - GAP)), SolidHeightAt(outward * (edge + GAP)), 0.15f)
          << terrain << " at bearing " << bearing;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, Map, testing::Values("Bakhmut", "Seoul", "Kuwait", "Mostar", "Island1", "OpenSea"),
                         [](const auto& test) { return test.param; });

}  // namespace
}  // namespace velkor
