/*
 * Checks map baking on synthetic sites: badly placed or cut-off starts are refused, and the
 * encoded forest keeps clear of roads, water and the fighting ground. The tests build a site from
 * a shared spec, replace its heights, then place starts or grade roads before calling the code
 * under test, which works on that prepared site. The forest is checked by reading bytes of the
 * encoded text at fixed offsets.
 */
#include <gmock/gmock.h>

#include "bake/map/cover.h"
#include "bake/map/planted_forest.h"
#include "bake/map/roads.h"
#include "bake/map/starts.h"

namespace velkor::bake {
namespace {

using testing::HasSubstr;
using testing::Optional;

const MapSpec SPEC{
    .sea = SeaSpec{},
    .roads = {{.path = {{-300, 200}, {300, 200}}}},
    .starts = {.air = {{0, -3000}, {0, 3000}},
               .ground = Sides{{0, -700}, {0, 700}},
               .naval = Sides{{8000, -2000}, {8000, 2000}}},
    .forest = {.low = {1, 3}, .high = {1, 0}},
};

/// A plain at 10 m with deep water to the east of x = 5000.
Site PlainBySea() {
  Site site(SPEC, Land());
  for (Terrain& terrain : site.land.terrains) {
    terrain.heights.Fill([&](int x, int z) { return terrain.heights.PointOf(x, z).x < 5000 ? 10.0f : -50.0f; });
  }
  return site;
}

TEST(MapStarts, AreRefusedWhenCutOffOrBadlyPlaced) {
  struct Obstacle {
    Vec2 at, size;
    float height;
    const char* fault;
  };
  Site site = PlainBySea();
  PlaceStarts(site);
  // The starts were placed while the land was flat. Each obstacle is then set on a fresh copy of
  // that land, so faults don't add up from case to case.
  const Land plain = site.land;
  for (const Obstacle& obstacle : {
           Obstacle{{0, 300}, {7000, 40}, 40, nullptr},  // a cliff that can be driven round
           {{0, 300}, {9000, 40}, 40, "GroundSpawnPoint0 is not on drivable land"},
           {{0, -300}, {9000, 40}, -5, "ConquestPoint is not on drivable land"},
           {{8000, 0}, {40000, 100}, 10, "NavalSpawnPoint0 is not in open water"},
           {{8500, -2000}, {200, 200}, -3, "PlayerNavalStartPosition is too near the shore"},
           {{0, 2000}, {200, 200}, 500, "AirUnitspawnPoint is too low"},
       }) {
    site.land = plain;
    for (Terrain& terrain : site.land.terrains) {
      terrain.heights.ForEachInBox({obstacle.at}, obstacle.size, 0,
                                   [&](float& cell, float) { cell = obstacle.height; });
    }
    // HasSubstr can't be built from a null text, so the case without a fault is checked apart.
    if (obstacle.fault) EXPECT_THAT(FindFaultInStarts(site), Optional(HasSubstr(obstacle.fault)));
    if (!obstacle.fault) EXPECT_EQ(FindFaultInStarts(site), std::nullopt);
  }
}

TEST(PlantedForest, HasItsLayoutAndNoTreesOnRoadsOrInWater) {
  Site site = PlainBySea();
  GradeRoads(site);
  Covers woods;
  // The woods ask for trees throughout, so a zero density below comes from a road or from water,
  // not from a gap in the cover.
  woods.fill({2, 1e6f, PackedCover({.trees = 1})});
  const std::string file = EncodePlantedForest(site, woods);

  // The value passed in gives the type to read; memcpy copes with offsets that aren't aligned for
  // it.
  const auto read = [&]<class T>(T value, int offset) {
    return std::memcpy(&value, &file[offset], sizeof value), value;
  };
  const int near = read(0, 28), far = read(0, 32);
  EXPECT_EQ(read(0, 0), 844383824);
  EXPECT_EQ(read(0, 4), 100);
  EXPECT_EQ(read(0.0f, 8), 5);
  EXPECT_EQ(read(0, 48), 2);
  EXPECT_EQ(read(0.0f, 52), 0.25f);
  EXPECT_EQ(read(0.0f, 56), 1);
  // The density maps start at 52 + 8 * 2 = 68 with one byte a texel: near squared, then far
  // squared. The size is asserted before density indexes those bytes.
  ASSERT_EQ(std::ssize(file), 52 + 8 * 2 + near * near + far * far);

  const auto density = [&](float x, float z) {
    const auto texel = [&](float metres) { return FloorToInt((metres + 12500) / 25000 * near); };
    return read(std::uint8_t{}, 68 + texel(x) + texel(z) * near);
  };
  // The road lies along z = 200. The point (204, 0) is (0, 204) with its axes swapped and must be
  // wooded, so a transposed map would show.
  EXPECT_EQ(density(0, 204), 0);
  EXPECT_EQ(density(0, 196), 0);
  EXPECT_EQ(density(0, 225), 255);
  EXPECT_EQ(density(204, 0), 255);
  EXPECT_EQ(density(6000, 0), 0);
}

TEST(PlantedForest, LeavesTheGroundBattleOpenInADenseWood) {
  MapSpec spec = SPEC;
  spec.cover.woodland = 1;
  Site site(spec, Land());
  for (Terrain& terrain : site.land.terrains) terrain.heights.Fill([](int, int) { return 10.0f; });
  PlaceStarts(site);
  const std::string file = EncodePlantedForest(site, PaintCovers(site));

  const int near = 2500;
  const auto density = [&](Vec2 at) {
    // A texel is 25000 / 2500 = 10 m wide, so 700 m falls in texel 13200 / 10 = 1320.
    const auto texel = [&](float metres) { return FloorToInt((metres + 12500) / 25000 * near); };
    return static_cast<std::uint8_t>(file[68 + texel(at.x) + texel(at.y) * near]);
  };
  // Without this, a forest with no trees at all would pass the checks for zero below.
  ASSERT_GT(density({1500, 0}), 0) << "the wood should grow away from the battle";
  // Eight tanks abreast, 35 m apart, 120 m out from the point on either side, and the sides' own starts.
  for (const float along : {-120.0f, 120.0f}) {
    for (float across = -140; across <= 140; across += 35)
      EXPECT_EQ(density({across, along}), 0) << across << " " << along;
  }
  for (const Vec2 start : {Vec2{0, -700}, Vec2{150, 700}, Vec2{-150, 660}}) EXPECT_EQ(density(start), 0) << start.x;
}

}  // namespace
}  // namespace velkor::bake
