#include <gmock/gmock.h>

#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/environment/terrain.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/height_map.h"
#include "engine/scene/mesh.h"
#include "engine/scene/scene.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/conquest_match.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/forest/forest_colliders.h"
#include "game/core/terrain/forest/forest_horizon.h"
#include "game/core/terrain/forest/forest_streamer.h"
#include "game/core/terrain/ground_spotting.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/rotor/drone_flight_assist.h"
#include "game/units/rotor/drone_kel.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/sensors/bms_manager.h"
#include "game/weapons/sensors/unit_sensor.h"
#include "tests/game/support/test_game.h"
#include "tests/support/near.h"

namespace velkor {
namespace {

std::string Bytes(auto... values) {
  std::string bytes;
  (bytes.append(reinterpret_cast<const char*>(&values), sizeof(values)), ...);
  return bytes;
}

/// Of one species.
std::string Header(int nearResolution, int farResolution, int version = 100) {
  return "PFT2" +
         Bytes(version, 5.0f, 1.0f, 0.01f, 1.0f, 1.0f, nearResolution, farResolution, 1.0f, 1.0f, 0.0f, 1, 1.0f, 1.0f);
}

/// One tree, in the first near cell.
std::string OneRecord(std::uint8_t prototype, unsigned secondOffset = 1) {
  std::string bytes = Header(0, 0) + Bytes(0u, secondOffset);
  for (int cell = 2; cell <= 10000; ++cell) bytes += Bytes(1u);
  return bytes + Bytes(std::uint16_t{51}, prototype, std::uint8_t{100});
}

std::vector<TreeSpot> TreesOf(const std::string& file, ForestCell cell) {
  const auto forest = Assets::Create<PlantedForest>();
  forest->LoadFile(file);
  std::vector<TreeSpot> spots;
  forest->CollectCell(cell, [](Vec2) { return 7.0f; }, spots);
  return spots;
}

TEST(PlantedForest, PlantsByDensityOrByRecord) {
  TestWorld world;
  EXPECT_EQ(TreesOf(Header(1, 1) + Bytes('\xFF', '\0'), {49, 0}).size(), 625u);
  EXPECT_EQ(TreesOf(Header(1, 1) + Bytes('\xFF', '\0'), {50, 0}).size(), 0u);
  const auto planted = TreesOf(OneRecord(0), {-50, -50});
  ASSERT_EQ(planted.size(), 1u);
  EXPECT_THAT(planted[0].position, Near({-12492.5f, 7, -12492.5f}, 1.8f));
  EXPECT_FLOAT_EQ(planted[0].height, 2);
}

TEST(PlantedForest, RefusesADamagedFileWithItsReason) {
  TestWorld world;
  const std::pair<std::string, const char*> cases[] = {
      {Header(1, 0).substr(0, 51), "wrong header"}, {Header(1, 0, 101) + "x", "wrong header"},
      {Header(1, 0) + "xx", "wrong length"},        {Header(1 << 30, 0), "wrong length"},
      {OneRecord(1), "tree out of range"},          {OneRecord(0, 9), "offset out of range"}};
  for (const auto& [file, reason] : cases) {
    EXPECT_THAT([&] { TreesOf(file, {}); }, testing::ThrowsMessage<ContentError>(testing::HasSubstr(reason)));
  }
}

TEST(ForestHorizon, HidesOnlyWhatLiesWhollyInTheLeeOfARidge) {
  ForestHorizon horizon([](Vec2 at) { return at.y > 200 && at.y < 300 && at.x < 100 ? 50.0f : 0.0f; });
  horizon.BeginHorizon({0, 2, 0}, 2000);
  EXPECT_TRUE(horizon.HiddenByGround(Bounds::FromCenter({0, 10, 800}, {100, 20, 100})));
  EXPECT_FALSE(horizon.HiddenByGround(Bounds::FromCenter({0, 150, 800}, {100, 300, 100})));
  EXPECT_FALSE(horizon.HiddenByGround(Bounds::FromCenter({400, 10, 800}, {200, 20, 100})));
  EXPECT_FALSE(horizon.HiddenByGround(Bounds::FromCenter({0, 10, 100}, {100, 20, 100})));
}

class Woods : public testing::Test {
 protected:
  Woods() {
    game.OpenArena();
    DestroyImmediate(SceneObject::Find("Ground"));
    Scenes::Load("maps/Bakhmut/Bakhmut", SceneLoad::Add);
  }

  /// The foot of a tree that has open, level ground to its south.
  static Vec3 TreeAtTheEdge() {
    const StreamedTerrainForest& forest = *StreamedTerrainForest::Active;
    for (const auto& trunk : forest.CollectTrunks(forest.Position(), forest.Position(), 800)) {
      const Vec3 foot = trunk.localBase + forest.Position();
      const Vec3 south = foot + Vec3::BACK * 40;
      const bool level = std::abs(TerrainSurface::HeightAt(south.x, south.z) - foot.y) < 0.5f;
      if (level && forest.CollectTrunks(foot, south, 6).size() == 1) return foot;
    }
    throw std::runtime_error("the map has no such tree");
  }

  TestGame game;
};

TEST_F(Woods, AVehicleAndASweepStopAtTheSameTrunkAfterAShift) {
  FloatingOrigin::Shift({-2016, 0, 480});
  const Vec3 foot = TreeAtTheEdge();
  const auto hit = ForestColliders::Active->SweepTrunks(foot + Vec3{0, 2, -20}, Vec3::FORWARD, 30, 0.1f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 19.5f, 0.4f);
  EXPECT_THAT(hit->normal, Near(Vec3::BACK, 0.01f));
  EXPECT_FALSE(ForestColliders::Active->SweepTrunks(foot + Vec3{0, 40, -20}, Vec3::FORWARD, 30, 0.1f));

  const auto tank = game.SpawnUnit("t-72", foot + Vec3{0, 1, -15});
  for (int frame = 0; frame < 360; ++frame) {
    tank->GetComponent<GearedVehiclePhysics>()->throttleInput = 0.5f;
    tank->GetComponent<GearedVehiclePhysics>()->handbrakeInput = 0;
    game.Step();
  }
  EXPECT_NEAR(foot.z - tank->Position().z, 4, 1.5f);
}

// A round low over the woods looks at its way for several steps at once: a box that holds a trunk, or only reaches
// into it from the side, may meet it, and one well above the trees may not; after a shift that moves the world up.
TEST_F(Woods, TrunksMayBeInABoxThatReachesThemAndNotInOneHighAbove) {
  FloatingOrigin::Shift({-2016, 40, 480});
  const StreamedTerrainForest& forest = *StreamedTerrainForest::Active;
  const Vec3 foot = TreeAtTheEdge();
  const auto trunks = forest.CollectTrunks(foot, foot, 0.5f);
  ASSERT_EQ(trunks.size(), 1u);
  const auto& tree = trunks.front();
  const ForestColliders& colliders = *ForestColliders::Active;
  const Vec3 middle = foot + Vec3{0, tree.height / 2, 0};
  EXPECT_TRUE(colliders.TrunksMayBeIn(Bounds{middle, middle}.Expanded(1)));
  // Beside it, short of the trunk's side by less than the thickest trunk.
  const Vec3 aside = middle + Vec3{tree.radius + 0.5f, 0, 0};
  EXPECT_TRUE(colliders.TrunksMayBeIn({aside, aside + Vec3{60, 2, 60}}));
  const Vec3 above = foot + Vec3{0, forest.TallestTrunk() + 300, 0};
  EXPECT_FALSE(colliders.TrunksMayBeIn(Bounds{above, above}.Expanded(60)));
}

// The finer test asks the trunks themselves: a box that reaches into a trunk's side or its top holds it, one just
// beside it or just over its top does not, though the coarse test cannot tell; and a sweep within a box found clear of
// them meets none, in the woods round a tree and along a wood's edge.
TEST_F(Woods, TrunksReachIntoABoxThatTheyStandInAndNoSweepWithinAnotherMeetsOne) {
  FloatingOrigin::Shift({-2016, 40, 480});
  const StreamedTerrainForest& forest = *StreamedTerrainForest::Active;
  ForestColliders& colliders = *ForestColliders::Active;
  const Vec3 foot = TreeAtTheEdge();
  const auto trunks = forest.CollectTrunks(foot, foot, 0.5f);
  ASSERT_EQ(trunks.size(), 1u);
  const auto& tree = trunks.front();
  const Vec3 base = tree.localBase + forest.Position();
  const Vec3 top = base + Vec3::UP * tree.height;
  // Southward of the tree the ground is open: boxes there meet only this trunk, if any.
  struct Case {
    const char* name;
    Bounds box;
    bool reaches;
  };
  const float side = tree.radius;
  for (const auto& [name, box, reaches] : {
           Case{"into its side", {base + Vec3{-1, 1, -side - 3}, base + Vec3{1, 2, -side + 0.05f}}, true},
           Case{"short of its side", {base + Vec3{-1, 1, -side - 3}, base + Vec3{1, 2, -side - 0.05f}}, false},
           Case{"into its top", {top + Vec3{-1, -0.05f, -1}, top + Vec3{1, 3, 1}}, true},
           Case{"over its top", {top + Vec3{-1, 0.05f, -1}, top + Vec3{1, 3, 1}}, false},
       }) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(colliders.TrunksMayBeIn(box));
    EXPECT_EQ(colliders.TrunksReachInto(box), reaches);
  }

  // Boxes of a few metres round the trees of the wood nearby, some reaching into a trunk and most not.
  constexpr float RADIUS = 0.1f;
  const auto wood = forest.CollectTrunks(foot, foot, 150);
  ASSERT_GT(wood.size(), 20u);
  int held = 0, clear = 0;
  for (int i = 0; i < 3000; ++i) {
    const auto& near = wood[Random().RangeInt(0, static_cast<int>(wood.size()))];
    const Vec3 corner = near.localBase + forest.Position() +
                        Vec3{Random().Range(-8, 4), Random().Range(-2, near.height + 2), Random().Range(-8, 4)};
    const Bounds box{corner, corner + Vec3{Random().Range(0.5f, 6), Random().Range(0.5f, 6), Random().Range(0.5f, 6)}};
    if (colliders.TrunksReachInto(box)) {
      ++held;
      continue;
    }
    ++clear;
    const Bounds inner = box.Expanded(-RADIUS);
    for (int j = 0; j < 8; ++j) {
      const Vec3 from = inner.min + Scale(inner.Size(), {Random().Value(), Random().Value(), Random().Value()});
      const Vec3 to = inner.min + Scale(inner.Size(), {Random().Value(), Random().Value(), Random().Value()});
      if (Distance(from, to) < 0.01f) continue;
      ASSERT_FALSE(colliders.SweepTrunks(from, (to - from).Normalized(), Distance(from, to), RADIUS))
          << "a sweep within a box found clear met a trunk";
    }
  }
  EXPECT_GT(held, 150);
  EXPECT_GT(clear, 300);
}

// Rectangles from a few metres to a few hundred across, near the middle, far out, and across the edges where one
// surface gives way to the next; and again after a hill is raised. The ceiling lies under the highest that the
// surfaces could reach, and in the middle, where the fighting is, close over the ground.
TEST_F(Woods, TheGroundsCeilingStandsOverTheGroundAndCloseAboveIt) {
  const StreamedTerrainForest& forest = *StreamedTerrainForest::Active;
  ASSERT_GT(forest.surfaces.size(), 1u);
  const auto closeOnes = [&](Vec2 around, float spread) {
    int close = 0;
    for (int i = 0; i < 300; ++i) {
      const Vec2 corner = around + Vec2{Random().Range(-spread, spread), Random().Range(-spread, spread)};
      const Vec2 far = corner + Vec2{Random().Range(-1, 1), Random().Range(-1, 1)} * Random().Range(2, 300);
      const Vec2 min = Min(corner, far), max = Max(corner, far);
      const float ceiling = forest.GroundCeiling(min, max);
      float highest = -INF;
      for (float u = 0; u <= 1; u += 0.0625f) {
        for (float v = 0; v <= 1; v += 0.0625f)
          highest = Max(highest, forest.GroundHeight(min + Scale(max - min, {u, v})));
      }
      SCOPED_TRACE(testing::Message() << "from " << min.x << ", " << min.y << " to " << max.x << ", " << max.y);
      EXPECT_GE(ceiling, highest);
      EXPECT_LT(ceiling, forest.HighestGroundLocalY());
      close += ceiling < highest + 40;
      if (const auto coarse = forest.CoarseGroundCeiling(min, max)) EXPECT_GE(*coarse, highest);
    }
    return close;
  };
  EXPECT_GT(closeOnes({}, 500), 250);
  for (const auto surface : forest.surfaces) {
    const float edge = surface->Size().x / 2;
    closeOnes({edge, Random().Range(-edge, edge)}, 200);
    closeOnes({Random().Range(-edge, edge), -edge}, 200);
  }

  const auto heights = forest.surfaces[0]->Heights();
  const float before = forest.GroundCeiling({-10, -10}, {10, 10});
  ASSERT_TRUE(forest.CoarseGroundCeiling({-10, -10}, {10, 10}));
  EXPECT_LT(*forest.CoarseGroundCeiling({-10, -10}, {10, 10}), before + 1);
  const int middle = heights->Resolution() / 2;
  heights->Write(middle - 12, middle - 12, 25, std::vector<float>(25 * 25, 1));
  EXPECT_GT(forest.GroundHeight({}), before);
  EXPECT_GE(forest.GroundCeiling({-10, -10}, {10, 10}), forest.GroundHeight({}));
  EXPECT_GE(*forest.CoarseGroundCeiling({-10, -10}, {10, 10}), forest.GroundHeight({}));
}

// The tree's cell of the map is raised well above the ground round it, so that nothing under the round's path is
// near enough to the round for any tree there to reach it, though the tree beside the path does.
TEST_F(Woods, ARoundThatPassesBesideATreeOnHigherGroundMeetsItsTrunk) {
  FloatingOrigin::Shift({-2016, 0, 480});
  const StreamedTerrainForest& forest = *StreamedTerrainForest::Active;
  const Vec3 foot = TreeAtTheEdge();
  const Terrain& terrain = *forest.surfaces[0];
  const auto heights = terrain.Heights();
  const float cellsPerMetre = (heights->Resolution() - 1) / terrain.Size().x;
  const int x = FloorToInt((foot.x - terrain.Position().x) * cellsPerMetre);
  const int z = FloorToInt((foot.z - terrain.Position().z) * cellsPerMetre);
  constexpr float RISE = 60;  // metres
  constexpr float RADIUS = 0.1f;
  constexpr float BACK = 16, LENGTH = 64;
  // Over the tree before its ground rises, so that what is known of the ground there must be learnt again.
  ASSERT_FALSE(ForestColliders::Active->SweepTrunks(foot + Vec3{0, RISE, -BACK}, Vec3::FORWARD, LENGTH, RADIUS));
  const float raised = RISE / terrain.Size().y;
  heights->Write(x, z, 2,
                 std::vector{heights->At(x, z) + raised, heights->At(x + 1, z) + raised, heights->At(x, z + 1) + raised,
                             heights->At(x + 1, z + 1) + raised});

  const auto trunks = forest.CollectTrunks(foot, foot, 0.5f);
  ASSERT_EQ(trunks.size(), 1u);
  const StreamedTerrainForest::Trunk& tree = trunks.front();
  const Vec3 base = tree.localBase + forest.Position();
  ASSERT_NEAR(base.y, foot.y + RISE, 0.5f);

  // Northward, a step that starts and ends two cells from the tree, with the tree a quarter of the way along.
  struct Pass {
    float aside;   // of the trunk's axis
    float height;  // above its foot
    bool struck;
  };
  for (const auto [aside, height, struck] :
       {Pass{tree.radius + RADIUS / 2, tree.height / 2, true}, Pass{-tree.radius, tree.height - 1, true},
        Pass{tree.radius + RADIUS + 0.5f, tree.height / 2, false}, Pass{0, tree.height + RADIUS + 0.5f, false}}) {
    SCOPED_TRACE(testing::Message() << aside << " m aside, " << height << " m up");
    const Vec3 from = base + Vec3{aside, height, -BACK};
    const auto hit = ForestColliders::Active->SweepTrunks(from, Vec3::FORWARD, LENGTH, RADIUS);
    ASSERT_EQ(hit.has_value(), struck);
    if (struck) EXPECT_NEAR(hit->distance, BACK - tree.radius, 0.4f);
  }
}

TEST_F(Woods, ADroneThatFliesIntoACrownBesideTheTrunkFallsAndOneAboveItFliesOn) {
  FloatingOrigin::Shift({-2016, 0, 480});
  const Vec3 foot = TreeAtTheEdge();
  const auto trunks = StreamedTerrainForest::Active->CollectTrunks(foot, foot, 0.5f);
  ASSERT_EQ(trunks.size(), 1u);
  const StreamedTerrainForest::Trunk& tree = trunks.front();
  ASSERT_GT(tree.crownRadius, 1.5f);
  const float leaves = (tree.crownLow + tree.crownTop) / 2;
  const float beside = tree.crownRadius / 2;  // wide of the trunk

  struct Pass {
    std::string_view id;
    bool kamikaze;
    float height;  // above the foot
    bool struck;
  };
  for (const auto [id, kamikaze, height, struck] :
       {Pass{"fpv-drone", false, leaves, true}, Pass{"fpv-drone", true, leaves, true},
        Pass{"ai-fpv-drone", false, leaves, true}, Pass{"fpv-drone", false, tree.crownTop + 3, false}}) {
    SCOPED_TRACE(testing::Message() << id << (kamikaze ? " on a sortie" : "") << " at " << height << " m");
    const bool players = id == "fpv-drone";
    const auto drone =
        game.SpawnUnit(id, foot + Vec3{beside, height, -30}, Team::Blue, players ? SeatUser::Player : SeatUser::None);
    const auto assist = drone->GetComponent<DroneFlightAssist>();
    if (assist) assist->kamikazeSortie = kamikaze;
    const auto bomb = assist ? assist->bomb : drone.As<DroneKel>()->bomb;
    int crowns = 0;
    for (int frame = 0; frame < 150 && drone->IsAlive() && drone->Position().z < foot.z + 20; ++frame) {
      drone->rigidbody->SetVelocity(Vec3::FORWARD * 20);
      game.Step();
      crowns = std::max(crowns, ForestColliders::Active->ActiveCrownCount());
    }
    EXPECT_EQ(!drone->IsAlive(), struck);
    if (struck) EXPECT_GT(crowns, 0);
    if (struck) {
      EXPECT_LT(drone->Position().z, foot.z);
      if (kamikaze || !players) EXPECT_TRUE(bomb && bomb->isExploded);
    } else {
      EXPECT_GT(drone->Position().z, foot.z + 15);
    }
    DestroyImmediate(drone->Node());
    game.Step(30);  // two rounds of claims
    EXPECT_EQ(ForestColliders::Active->ActiveCrownCount(), 0) << "the crowns that it claimed go back to the pool";
  }
}

// A pilot steers clear of the leaves that he sees: a crown stops a drone only inside them, also up the narrowing spire
// of a conifer, where the solid part ends below the tip.
TEST_F(Woods, ACrownIsSolidOnlyWithinTheLeavesThatAreDrawn) {
  const StreamedTerrainForest& forest = *StreamedTerrainForest::Active;
  constexpr float BAND = 0.75f, SPARE = 0.5f;  // metres
  for (int prototype = 0; prototype < std::ssize(forest.Prototypes()); ++prototype) {
    const Mesh& mesh = *forest.Prototypes()[prototype].renderer->mesh;
    SCOPED_TRACE(mesh.Name());
    const StreamedTerrainForest::Trunk tree = forest.TrunkAt({.prototype = prototype}, 0);
    ASSERT_GT(tree.crownRadius, 0);
    const float r = tree.crownRadius;
    for (float height = tree.crownLow; height <= tree.crownTop; height += 0.25f) {
      const float beyond = Max(Max(tree.crownLow + r - height, height - (tree.crownTop - r)), 0);
      const float solid = std::sqrt(Max(r * r - beyond * beyond, 0));
      float drawn = 0;
      for (const Vec3 point : mesh.positions) {
        if (std::abs(point.y - height) <= BAND) drawn = Max(drawn, point.XZ().Length());
      }
      EXPECT_LE(solid, drawn + SPARE) << "at " << height << " m";
    }
  }
}

TEST_F(Woods, TreesStreamInRoundTheEyeAndAllGoHighAboveIt) {
  StreamedTerrainForest& forest = *StreamedTerrainForest::Active;
  forest.PreviewAt({0, 50, 0});
  EXPECT_GT(forest.Streamer().ResidentTreeCount(), 10000);
  EXPECT_EQ(forest.Streamer().PendingChunkCount(), 0);
  forest.PreviewAt({0, 9000, 0});
  EXPECT_EQ(forest.Streamer().ResidentTreeCount(), 0);
}

TEST_F(Woods, AWoodHidesWhatIsInItButALoneTreeDoesNot) {
  const Vec3 foot = TreeAtTheEdge();
  const auto spotting = GroundSpotting::Create({}, 1000);
  EXPECT_TRUE(spotting->FoliageBlocks(foot + Vec3{0, 5, -30}, foot + Vec3{0, 5, 30}));
  EXPECT_FALSE(spotting->FoliageBlocks(foot + Vec3{0, 45, -30}, foot + Vec3{0, 45, 30}));

  const auto tank = game.SpawnUnit("t-72", foot + Vec3{0, 1, -35}, Team::Blue);
  const auto enemy = game.SpawnUnit("t-72", foot + Vec3{0, 1, -15}, Team::Red);
  game.Run(4);
  ASSERT_THAT(tank->sensor->allDetectedEnemyUnits, testing::ElementsAre(enemy));
  GroundSpotting::Create({}, 1000);  // takes back what was spotted, but not what the crew's own eyes report
  EXPECT_TRUE(BMSManager::TeamDetects(Team::Blue, enemy));

  enemy->PlaceAt(foot + Vec3{0, 1, 6}, {});  // one sees past a lone tree, and beneath its crown
  game.Run(6);
  EXPECT_TRUE(BMSManager::TeamDetects(Team::Blue, enemy));
  EXPECT_FALSE(GroundSpotting::Instance->FoliageBlocks(foot + Vec3{0, 3.5f, -35}, foot + Vec3{0, 3.5f, 6}));

  enemy->PlaceAt(foot + Vec3{0, 1, 30}, {});  // but not into the wood behind it
  game.Run(4);
  EXPECT_TRUE(BMSManager::TeamDetects(Team::Blue, enemy));
  game.Run(2);
  EXPECT_FALSE(BMSManager::TeamDetects(Team::Blue, enemy));
  EXPECT_THAT(tank->sensor->allDetectedEnemyUnits, testing::IsEmpty());
}

TEST(GroundSpotting, ForgetsAfterFiveSecondsAndWhenItIsReplaced) {
  TestGame game;
  game.OpenArena();
  const auto blind = [](Ref<IUnit> unit) {
    DestroyImmediate(unit->Node().FindChild("Sensors"));
    return unit;
  };
  blind(game.SpawnUnit("t-72", {}, Team::Blue));
  const auto enemy = blind(game.SpawnUnit("t-72", {0, 0, 1000}, Team::Red));
  GroundSpotting::Create({}, 2000);
  game.Run(1);
  EXPECT_TRUE(BMSManager::TeamDetects(Team::Blue, enemy));
  GroundSpotting::Create({}, 2000);
  EXPECT_FALSE(BMSManager::TeamDetects(Team::Blue, enemy));

  game.Run(1);
  game.SpawnJson(R"({"layer": 3, "components": {"BoxCollider": {"size": [100, 100, 10]}}})", {0, 0, 500});
  game.Run(4);
  EXPECT_TRUE(BMSManager::TeamDetects(Team::Blue, enemy));
  game.Run(2);
  EXPECT_FALSE(BMSManager::TeamDetects(Team::Blue, enemy));
}

TEST(ConquestMatch, MoreTanksCaptureFasterAContestFreezesAndALossCostsTickets) {
  for (const auto [tanks, seconds] : {std::pair{1, 20.0f}, {3, 10.0f}}) {
    TestGame game;
    game.OpenArena();
    for (int i = 0; i < tanks; ++i)
      game.SpawnUnit("t-72", {10.0f * i, 0, 0}, Team::Blue, i == 0 ? SeatUser::Player : SeatUser::None);
    const auto intruder = game.SpawnUnit("t-72", {0, 0, 500}, Team::Red);
    game.SpawnUnit("t-72", {0, 0, 600}, Team::Red);
    const auto point = ConquestMatch::Create({}, 60, 1000, 600);
    game.Run(5);
    intruder->PlaceAt({0, 0, 30}, {});
    game.Run(0.5f);
    const float frozen = point->progress;
    const float contestedFrom = frozen * seconds;
    game.Run(3);
    EXPECT_EQ(point->progress, frozen);

    intruder->Dead({});
    game.Run(seconds - contestedFrom - 0.5f);
    EXPECT_EQ(point->enemy.tickets, 900);
    EXPECT_EQ(point->owner, Team::None);
    game.Run(0.75f);
    EXPECT_EQ(point->owner, Team::Blue);
    point->enemy.tickets = 3;
    game.Run(1);
    EXPECT_TRUE(Stage::Instance->winConditionManual && Stage::Instance->winFlag);
  }
}

}  // namespace
}  // namespace velkor
