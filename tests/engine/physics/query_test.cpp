#include "engine/base/random.h"
#include "tests/engine/physics/physics_fixture.h"

namespace velkor {
namespace {

constexpr float PEAK_CELL = 1000.0f / 256;
bool PeakAt(int x, int z) { return x % 37 == 5 && z % 41 == 7; }

class Queries : public PhysicsFixture {
 protected:
  // Hills 4 km across with a hole in the middle, and in it hills 1 km across with sharp peaks, each the highest of the
  // ground round it: the inner terrain is returned.
  static Ref<TerrainCollider> PeakedTerrains() {
    Terrain(4000, 129, Hills)->SetHole({1500, 1500, 1000, 1000});
    return Terrain(1000, 257, [](float x, float z) {
      return Hills(x, z) - 0.3f + (PeakAt(RoundToInt(x / PEAK_CELL + 128), RoundToInt(z / PEAK_CELL + 128)) ? 25 : 0);
    });
  }
};

TEST_F(Queries, FindEveryConvexShapeFromOutsideOnly) {
  for (const auto collider : EveryConvex({}, {20, 0, 0})) {
    SCOPED_TRACE(collider->Name());
    collider->Node().SetLocalScale(Vec3::ONE * 2);
    collider->Node().SetRotation(Quat::Euler(0, 30, 90));
    const Vec3 center = collider->Position(), top = center + Vec3::UP;
    const Ray down{center + Vec3::UP * 3000, {0, -7, 0}};
    for (const float radius : {0.0f, 0.1f, 2.0f}) {
      const auto hit = Physics::SphereCast(down, radius);
      ASSERT_TRUE(hit);
      EXPECT_EQ(hit->collider, collider);
      EXPECT_NEAR(hit->distance, 2999 - radius, 2e-3f);
      EXPECT_THAT(hit->point, Near(top, 2e-3f));
      EXPECT_THAT(hit->normal, Near(Vec3::UP, 1e-2f));
      EXPECT_FALSE(Physics::SphereCast(down, radius, 2998.9f - radius));
      EXPECT_FALSE(Physics::SphereCast({center, Vec3::DOWN}, radius));
    }
    RayHit hits[2];
    ASSERT_EQ(Physics::CapsuleCastAll({top + Vec3::UP * 5, Vec3::DOWN}, Vec3::DOWN, 0.5f, 9, hits).size(), 1u);
    EXPECT_NEAR(hits[0].distance, 3.5f, 2e-3f);
    EXPECT_THAT(collider->ClosestPoint(top + Vec3::UP), Near(top, 1e-3f));
    EXPECT_EQ(collider->ClosestPoint(center + Vec3::UP / 4), center + Vec3::UP / 4);
    EXPECT_TRUE(Physics::CheckSphere(top + Vec3::UP, 1.01f));
    EXPECT_FALSE(Physics::CheckSphere(top + Vec3::UP, 0.99f));
  }
}

TEST_F(Queries, ASphereCatchesTheEdgeOfABoxThatARayMisses) {
  Box("Box", {});
  const Ray past{{-5, 0.8f, 0}, Vec3::RIGHT};
  EXPECT_FALSE(Physics::Raycast(past));
  EXPECT_FALSE(Physics::SphereCast(past, 0.29f));
  EXPECT_THAT(Physics::SphereCast(past, 0.5f)->normal, Near({-0.8f, 0.6f, 0}, 2e-3f));
}

TEST_F(Queries, FillTheBufferNearestFirstAndHeedTheFilter) {
  const auto body = Weightless();
  std::vector<Ref<Collider>> row;
  for (const float z : {8, 2, 6, 4, 10}) row.push_back(Box("Part", {0, 0, z}, Vec3::ONE, body->Node()));
  row[1]->SetTrigger(true);
  row[3]->Node().SetLayer(IGNORE_RAYS_LAYER);

  RayHit hits[3];
  ASSERT_EQ(Physics::RaycastAll({}, INF, hits).size(), 3u);
  EXPECT_THAT((std::array{hits[0].collider, hits[1].collider, hits[2].collider}),
              testing::ElementsAre(row[1], row[2], row[0]));
  EXPECT_EQ(hits[0].body, body);
  EXPECT_EQ(Physics::Raycast({}, INF, {LayerMask::All(), Triggers::Ignore})->collider, row[3]);

  Ref<Collider> found[2];
  ASSERT_EQ(Physics::OverlapSphere({0, 0, 8.5f}, 20, found).size(), 2u);
  EXPECT_THAT(found, testing::ElementsAre(row[0], row[4]));
  EXPECT_EQ(Physics::OverlapBox({{3, 0, 6}, Quat::Euler(0, 90, 0)}, {1, 1, 5.2f}, found).size(), 1u);

  EXPECT_FALSE(Physics::Linecast({}, {}));
  EXPECT_FALSE(Physics::Raycast({{NAN, 0, 0}}));
  body->SetDetectCollisions(false);
  EXPECT_FALSE(Physics::Raycast({}));
}

TEST_F(Queries, NameTheTriangleOfAMovingMeshFromEitherSide) {
  const auto tank = Weightless();
  const auto armour = Make<MeshCollider>("Armour", {0, 2, 0}, tank->Node());
  armour->SetShape(Cube(), false, true);
  armour->Node().SetLocalScale({4, 2, 6});
  tank->SetVelocity({20, 0, 5});
  tank->SetAngularVelocity({0, 1, 0});
  world.Run(1);
  armour->Node().RotateLocal(Quat::Euler(0, 40, 0));

  const Ray outward{armour->Node().TransformPoint({0, 0.3f, -0.1f}), armour->Right()};
  const Ray inward{outward.At(10), -outward.direction};
  for (const auto& [ray, radius, distance] :
       {std::tuple{outward, 0.0f, 2.0f}, {inward, 0.0f, 8.0f}, {inward, 0.1f, 7.9f}}) {
    const auto hit = Physics::SphereCast(ray, radius);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->triangle, 2);
    EXPECT_EQ(hit->body, tank);
    EXPECT_NEAR(hit->distance, distance, 1e-3f);
    EXPECT_THAT(hit->normal, Near(-ray.direction, 1e-3f));
  }
  armour->SetShape(armour->GetMesh());
  EXPECT_FALSE(armour->Raycast(outward));
  EXPECT_TRUE(armour->Raycast(inward));
}

TEST_F(Queries, MeetTerrainAtItsFirstCrossingAndNeverSlipThroughASeam) {
  const auto terrain = Terrain(40000, 1025, Hills);
  for (int i = 0; i < 2000; ++i) {
    const Vec3 corner{Random().RangeInt(-200, 200) * 39.0625f, 0, Random().RangeInt(-200, 200) * 39.0625f};
    const Vec3 target = corner.WithY(GroundAt(*terrain, corner));
    const Vec3 from = target + Vec3{Random().Range(-4000, 4000), Random().Range(200, 900), Random().Range(-4000, 4000)};
    const Vec3 origin = i % 2 ? from : target + Vec3::UP * 50;
    const Ray ray{origin, (target + Vec3::DOWN - origin).Normalized()};
    const auto hit = Physics::Raycast(ray);
    const auto swept = Physics::SphereCast(ray, 0.1f);
    ASSERT_TRUE(hit && swept);
    ASSERT_NEAR(hit->point.y, GroundAt(*terrain, hit->point), 0.01f);
    ASSERT_NEAR(swept->point.y, GroundAt(*terrain, swept->point), 0.01f);
    ASSERT_LT(swept->distance, hit->distance);
    for (float gone = 0; gone < hit->distance - 1; gone += 25) {
      ASSERT_GT(ray.At(gone).y, GroundAt(*terrain, ray.At(gone)) - 0.01f);
    }
  }
}

// Short slanting rays that start close to an edge or a corner between cells, on either side, and meet the ground on
// either side or across the corner: each finds what the same ray finds when it reaches far beyond, to the bit.
TEST_F(Queries, FindTheGroundAcrossTheEdgeOfACellUnderAShortRay) {
  constexpr float CELL = 2;
  const auto terrain =
      Terrain(512, 257, [](float x, float z) { return 100 + 3 * std::sin(x / 3) + 2 * std::cos(z / 5); });
  const auto cellOf = [](float metres) { return std::floor(metres / CELL); };
  int acrossEdges = 0, acrossCorners = 0;
  for (int i = 0; i < 6000; ++i) {
    const auto nearEdge = [] { return Random().RangeInt(-100, 100) * CELL + Random().Range(-0.04f, 0.04f); };
    const float along = Random().Range(-200, 200), slant = Random().Range(-0.6f, 0.6f);
    const int kind = i % 3;  // across an edge in x, in z, or a corner
    Vec3 origin = kind == 0   ? Vec3{nearEdge(), 0, along}
                  : kind == 1 ? Vec3{along, 0, nearEdge()}
                              : Vec3{nearEdge(), 0, nearEdge()};
    origin.y = GroundAt(*terrain, origin) + Random().Range(0.02f, 0.3f);
    const Vec3 direction = (kind == 0   ? Vec3{slant, -1, 0}
                            : kind == 1 ? Vec3{0, -1, slant}
                                        : Vec3{slant, -1, Random().Range(-0.6f, 0.6f)})
                               .Normalized();
    const auto hit = Physics::Raycast({origin, direction}, 1.5f);
    ASSERT_TRUE(hit) << "from " << origin.x << ", " << origin.z;
    ASSERT_NEAR(hit->point.y, GroundAt(*terrain, hit->point), 1e-3f);
    const auto far = Physics::Raycast({origin, direction}, 100);
    ASSERT_TRUE(far);
    ASSERT_EQ(hit->distance, far->distance);
    ASSERT_EQ(hit->point, far->point);
    ASSERT_EQ(hit->normal, far->normal);
    ASSERT_EQ(hit->triangle, far->triangle);
    const bool otherX = cellOf(hit->point.x) != cellOf(origin.x), otherZ = cellOf(hit->point.z) != cellOf(origin.z);
    acrossEdges += otherX != otherZ;
    acrossCorners += otherX && otherZ;
  }
  EXPECT_GT(acrossEdges, 1500);
  EXPECT_GT(acrossCorners, 150);
}

// The holes' edges cut through cells: a cell is left out exactly when its centre lies in the hole, whether a ray comes
// straight down onto it or from far off over the rest of the map.
TEST_F(Queries, FindACoarseTerrainAroundAHoleThatCutsItsCells) {
  constexpr float SIDE = 4096, CELL = 64;
  const auto terrain = Terrain(SIDE, 65, [](float, float) { return 100; });
  const auto centreOfCell = [](float metres) { return std::floor(metres / CELL) * CELL + CELL / 2; };
  for (const Rect hole : {Rect{1900, 1900, 300, 300}, Rect{1940, 1870, 300, 420}}) {
    terrain->SetHole(hole);
    for (float z = -330; z < 330; z += 16) {
      for (float x = -330; x < 330; x += 16) {
        const Vec3 target{x + 5, 100, z + 3};
        const Vec2 local = target.XZ() + Vec2{SIDE / 2, SIDE / 2};
        const bool solid = !hole.Contains({centreOfCell(local.x), centreOfCell(local.y)});
        for (const Vec3 from : {target + Vec3::UP * 50, target + Vec3{-1500, 400, 900}}) {
          SCOPED_TRACE(testing::Message()
                       << "hole at " << hole.x << ", ray to " << x << ", " << z << " from " << from.x);
          const auto hit = Physics::Raycast({from, target - from}, Distance(from, target) + 1);
          ASSERT_EQ(hit.has_value(), solid);
          if (hit) EXPECT_NEAR(hit->point.y, 100, 1e-3f);
        }
      }
    }
  }
}

// Whether a line meets anything, as the full cast tells it: long lines over hills and short ones through a crowd of
// shapes, some on bodies, some triggers, some on another layer, and some that the caller counts.
TEST_F(Queries, ALinecastForAnyAgreesWithTheFullCast) {
  constexpr int OTHER_LAYER = 9;
  const auto terrain = Terrain(4000, 129, Hills);
  terrain->Node().SetTag("Cover");
  const Vec3 crowd{0, Hills(0, 0) + 20, 0};
  for (int i = 0; i < 60; ++i) {
    for (const auto collider : EveryConvex(crowd + Random().InsideUnitSphere() * 15, {3, 0, 0})) {
      if (i % 2) BodyOn(collider);
      if (i % 5 == 1) collider->SetTrigger(true);
      if (i % 3 == 1) collider->Node().SetLayer(OTHER_LAYER);
      if (i % 4 < 2) collider->Node().SetTag("Cover");
    }
  }
  const auto isCover = [](const Collider& collider) { return collider.Node().HasTag("Cover"); };
  struct Case {
    std::string_view what;
    QueryFilter filter;
    bool (*counts)(const Collider&);
  };
  const Case cases[] = {
      {"everything", {}, nullptr},
      {"what stands still", {.bodies = Bodies::Ignore}, nullptr},
      {"one layer without triggers", {LayerMask::Of(OTHER_LAYER), Triggers::Ignore}, nullptr},
      {"still cover", {LayerMask::Of(DEFAULT_LAYER), Triggers::Hit, Bodies::Ignore}, isCover},
  };
  for (const Case& test : cases) {
    int blocked = 0, clear = 0, blockedByBodies = 0;
    for (int i = 0; i < 3000; ++i) {
      const bool near = i % 2;
      const Vec3 from = near ? crowd + Random().InsideUnitSphere() * 25
                             : Vec3{Random().Range(-1900, 1900), 0, Random().Range(-1900, 1900)};
      Vec3 to = near ? crowd + Random().InsideUnitSphere() * 25
                     : Vec3{Random().Range(-1900, 1900), 0, Random().Range(-1900, 1900)};
      const Vec3 start = near ? from : from.WithY(GroundAt(*terrain, from) + Random().Range(1, 150));
      if (!near) to.y = GroundAt(*terrain, to) + Random().Range(1, 150);
      RayHit hits[64];
      const auto all = Physics::RaycastAll({start, to - start}, Distance(start, to), hits, test.filter);
      ASSERT_LT(all.size(), std::size(hits));
      if (test.filter.bodies == Bodies::Ignore)
        ASSERT_TRUE(std::ranges::none_of(all, [](const RayHit& hit) { return static_cast<bool>(hit.body); }));
      const auto counted = [&](const RayHit& hit) { return !test.counts || test.counts(*hit.collider); };
      const bool expected = std::ranges::any_of(all, counted);
      const bool any =
          test.counts
              ? Physics::LinecastAny(start, to, test.filter,
                                     [&](const Collider& collider, const Rigidbody*) { return test.counts(collider); })
              : Physics::LinecastAny(start, to, test.filter);
      ASSERT_EQ(any, expected) << test.what << ", line " << i << " from " << start.x << ", " << start.y << ", "
                               << start.z;
      (expected ? blocked : clear)++;
      blockedByBodies +=
          expected && std::ranges::all_of(all, [&](const RayHit& hit) { return hit.body || !counted(hit); });
    }
    EXPECT_GT(blocked, 100) << test.what;
    EXPECT_GT(clear, 600) << test.what;
    if (test.filter.bodies == Bodies::Hit) EXPECT_GT(blockedByBodies, 30) << test.what;
  }
  EXPECT_FALSE(Physics::LinecastAny(crowd, crowd));
}

// Long rays from all over, and short ones in bunches like the wheels of a vehicle: among bodies, where some fill
// their buffer, and on the ground, over a finer terrain in the hole of a coarse one and across the hole's edge. Some
// bunches see one layer, on which at first only loose parts lie, and then parts of bodies too. The ceiling over the
// scenery is drawn before the first batch, and loose parts are then moved down among the bunches on the ground.
TEST_F(Queries, ABatchEqualsItsRaysCastOneByOne) {
  constexpr int OTHER_LAYER = 9;
  const auto terrain = Terrain(4000, 257, Hills);
  terrain->SetHole({1500, 1500, 1000, 1000});
  const auto fine = Terrain(1000, 257, [](float x, float z) { return Hills(x, z) - 0.3f; });
  const auto groundAt = [&](Vec3 point) { return Max(GroundAt(*terrain, point), GroundAt(*fine, point)); };
  std::vector<Ref<Collider>> parts, onBodies, loose;
  for (int i = 0; i < 100; ++i) {
    for (const auto collider : EveryConvex(Vec3{0, 320, 0} + Random().InsideUnitSphere() * 30, {3, 0, 0})) {
      parts.push_back(collider);
      if (i % 2) BodyOn(collider);
      (i % 2 ? onBodies : loose).push_back(collider);
      if (i % 6 == 4) collider->Node().SetLayer(OTHER_LAYER);
      collider->SetTrigger(i % 7 == 0);
    }
  }
  // Some bunches leave out bodies or triggers, as a vehicle's wheels do, and some mix filters.
  const QueryFilter groundOnly{.triggers = Triggers::Ignore, .bodies = Bodies::Ignore};
  const QueryFilter solidOnly{.triggers = Triggers::Ignore};
  const QueryFilter otherLayer{.layers = LayerMask::Of(OTHER_LAYER)};
  std::vector<RayQuery> rays;
  std::vector<Vec3> onTheGround;
  for (int i = 0; i < 10000; ++i) {
    rays.push_back({{Vec3{0, 320, 0} + Random().InsideUnitSphere() * 40, Random().OnUnitSphere()}, 2000});
  }
  for (int bunch = 0; bunch < 600; ++bunch) {
    Vec3 centre = Vec3{0, 320, 0} + Random().InsideUnitSphere() * 40;
    if (bunch % 3 == 1) {
      const float edge = (bunch % 2 ? 500 : -500) + Random().Range(-8, 8), along = Random().Range(-520, 520);
      centre = bunch % 4 < 2 ? Vec3{edge, 0, along} : Vec3{along, 0, edge};
    }
    if (bunch % 3 != 2) {
      centre.y = groundAt(centre) + 2;
      onTheGround.push_back(centre);
    }
    if (bunch % 15 == 8) centre = parts[bunch % parts.size()]->Node().Position() + Vec3::UP * 3;
    for (int wheel = 0; wheel < 10; ++wheel) {
      const Vec3 down = (Vec3::DOWN + Random().InsideUnitSphere() * 0.3f).Normalized();
      const QueryFilter filter = bunch % 5 == 0                     ? groundOnly
                                 : bunch % 5 == 1 && wheel % 2 == 0 ? solidOnly
                                 : bunch % 15 == 8                  ? otherLayer
                                                                    : QueryFilter{};
      const float spread = bunch % 15 == 8 ? 1.5f : 5;
      rays.push_back({{centre + Random().InsideUnitSphere() * spread, down}, Random().Range(0, 6), filter});
    }
  }
  const auto castBothWays = [&](std::size_t& onBodiesOnOtherLayer, std::size_t& onMoved) {
    std::vector<RayHit> batch(rays.size() * 2, RayHit{.distance = -1});
    Physics::RaycastBatch(rays, batch);

    std::size_t hitCount = 0, shortHitCount = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
      RayHit alone[2];
      const auto found = Physics::RaycastAll(rays[i].ray, rays[i].maxDistance, alone, rays[i].filter);
      (rays[i].maxDistance < 10 ? shortHitCount : hitCount) += found.size();
      for (const RayHit& hit : found) {
        onBodiesOnOtherLayer += hit.body && rays[i].filter.layers == otherLayer.layers;
        onMoved += hit.collider->Node().HasTag("Moved");
      }
      for (const int slot : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "ray " << i << ", slot " << slot);
        const RayHit &batched = batch[2 * i + slot], &single = alone[slot];
        ASSERT_EQ(batched.collider, single.collider);
        ASSERT_EQ(batched.distance, single.distance);
        ASSERT_EQ(batched.point, single.point);
        ASSERT_EQ(batched.normal, single.normal);
      }
    }
    EXPECT_GT(hitCount, 4000u);
    EXPECT_GT(shortHitCount, 600u);
  };
  // A stopping sweep draws the ceiling over the ground and the scenery.
  Physics::SphereCast({{0, 2000, 0}, Vec3::DOWN}, 1, 10, {}, [](const Collider&, const Rigidbody*) { return true; });
  std::size_t onBodiesBefore = 0, onBodiesAfter = 0, onMovedBefore = 0, onMoved = 0;
  castBothWays(onBodiesBefore, onMovedBefore);
  ASSERT_FALSE(HasFatalFailure());
  for (std::size_t i = 0; i < onBodies.size(); i += 3) onBodies[i]->Node().SetLayer(OTHER_LAYER);
  for (std::size_t i = 0; i < onTheGround.size() && i < loose.size(); ++i) {
    loose[i]->Node().SetPosition(onTheGround[i].WithY(groundAt(onTheGround[i]) + 0.5f));
    loose[i]->Node().SetTag("Moved");
  }
  SCOPED_TRACE("with parts of bodies on the other layer, and loose parts on the ground");
  castBothWays(onBodiesAfter, onMoved);
  EXPECT_EQ(onBodiesBefore, 0u);
  EXPECT_GT(onBodiesAfter, 5u);
  EXPECT_EQ(onMovedBefore, 0u);
  EXPECT_GT(onMoved, 30u);
}

// Sweeps every way among loose parts and parts of bodies, some of them triggers, and down onto hills, where a finer
// terrain fills the hole of a coarse one, now and then leaving the bodies out: the hit that a stopping sweep ends on is
// the first that it may stop at among all hits, and it is asked only about what the filter lets through, with the
// right body.
TEST_F(Queries, AStoppingSweepEndsOnTheFirstHitThatItMayStopAt) {
  Terrain(4000, 257, Hills)->SetHole({1500, 1500, 1000, 1000});
  Terrain(1000, 257, [](float x, float z) { return Hills(x, z) - 0.3f; });
  for (int i = 0; i < 60; ++i) {
    for (const auto collider : EveryConvex(Vec3{0, 320, 0} + Random().InsideUnitSphere() * 30, {3, 0, 0})) {
      if (i % 2) BodyOn(collider);
      collider->SetTrigger(i % 5 == 0);
    }
  }
  int asked = 0, wrongly = 0;
  QueryFilter filter{LayerMask::All(), Triggers::Ignore};
  const auto mayStop = [&](const Collider& collider, const Rigidbody* body) {
    ++asked;
    wrongly += collider.IsTrigger() || collider.Body().Get() != body || (body && filter.bodies == Bodies::Ignore);
    return collider.Name() != "Sphere" && !(body && collider.Name() == "Box");
  };
  int stops = 0, passes = 0;
  for (int i = 0; i < 4000; ++i) {
    filter.bodies = i % 7 ? Bodies::Hit : Bodies::Ignore;
    const Vec3 origin = Vec3{0, 320, 0} + Random().InsideUnitSphere() * 40;
    const Ray ray{origin, i % 4 ? Random().OnUnitSphere() : Vec3{Random().Range(-1, 1), -1, 0}};
    const float radius = i % 3 ? 0.1f : 1.5f, reach = Random().Range(1, 200);
    RayHit all[64];
    const auto hits = Physics::SphereCastAll(ray, radius, reach, all, filter);
    const auto first =
        std::ranges::find_if(hits, [&](const RayHit& hit) { return mayStop(*hit.collider, hit.body.Get()); });
    const auto stopped = Physics::SphereCast(ray, radius, reach, filter, mayStop);
    SCOPED_TRACE(testing::Message() << "sweep " << i);
    ASSERT_EQ(stopped.has_value(), first != hits.end());
    passes += first != hits.begin();
    if (!stopped) continue;
    ++stops;
    ASSERT_EQ(stopped->collider, first->collider);
    ASSERT_EQ(stopped->distance, first->distance);
    ASSERT_EQ(stopped->point, first->point);
  }
  EXPECT_GT(stops, 500);
  EXPECT_GT(passes, 80);
  EXPECT_GT(asked, 0);
  EXPECT_EQ(wrongly, 0);
}

// A stopping sweep that passes over everything the scenery holds searches nothing. What is put up in its way, or moved
// there, must still stop it, as must the ground that it comes down to.
TEST_F(Queries, AStoppingSweepOverAllTheSceneryMeetsWhatRisesIntoItsWay) {
  Terrain(2000, 129, Hills);
  const auto anything = [](const Collider&, const Rigidbody*) { return true; };
  const Ray high{{-20, 1200, 3}, Vec3::RIGHT};  // over the terrain's whole box
  EXPECT_FALSE(Physics::SphereCast(high, 0.05f, 40, {}, anything));

  const auto mast = Box("Mast", {0, 700, 3}, {0.2f, 1400, 0.2f});
  auto hit = Physics::SphereCast(high, 0.05f, 40, {}, anything);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, mast);
  EXPECT_NEAR(hit->distance, 19.85f, 1e-3f);

  mast->Node().SetPosition({500, 700, -200});
  EXPECT_FALSE(Physics::SphereCast(high, 0.05f, 40, {}, anything));
  mast->Node().SetPosition({10, 700, 3});
  hit = Physics::SphereCast(high, 0.05f, 40, {}, anything);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, mast);

  mast->Node().SetActive(false);
  EXPECT_FALSE(Physics::SphereCast(high, 0.05f, 40, {}, anything));
  const auto ground = Physics::SphereCast({{0, 1200, 3}, Vec3::DOWN}, 0.05f, 1500, {}, anything);
  ASSERT_TRUE(ground);
  EXPECT_NEAR(ground->point.y, Hills(0, 3), 0.5f);
}

// A stopping sweep leaves out the ground and the scenery where it passes above all of them that lies under it. One that
// grazes the ground, the roofs or the walls must still meet them where a search would: over both terrains and the
// outer one's hole, near the bodies and beyond them, just touching the ground's corners, through buildings put up or
// moved since, and after the world has shifted.
TEST_F(Queries, AStoppingSweepLowOverTheGroundMeetsWhatASearchWould) {
  const auto inner = PeakedTerrains();
  // The bodies lie in a strip, over which the ground's ceiling is laid, and beyond which it knows nothing.
  Box("Near body", {0, 400, 0}, Vec3::ONE, Weightless()->Node());
  Box("Far body", {1100, 400, 150}, Vec3::ONE, Weightless()->Node());
  const auto somewhere = [] { return Vec3{Random().Range(-800, 1900), 0, Random().Range(-900, 1100)}; };
  const auto groundAt = [](Vec3 place) { return Vec3{place.x, Hills(place.x, place.z), place.z}; };
  std::vector<Ref<BoxCollider>> buildings;
  const auto build = [&] {
    const Vec3 size{Random().Range(3, 20), Random().Range(4, 30), Random().Range(3, 20)};
    buildings.push_back(Box("Building", groundAt(somewhere()) + Vec3::UP * (size.y / 2 - 1), size));
  };
  for (int i = 0; i < 200; ++i) build();

  const auto anything = [](const Collider&, const Rigidbody*) { return true; };
  int hits = 0, misses = 0;
  const auto sweep = [&](Vec3 origin, Vec3 direction, float radius, float reach) {
    RayHit all[64];
    const auto found = Physics::SphereCastAll({origin, direction}, radius, reach, all);
    const auto stopped = Physics::SphereCast({origin, direction}, radius, reach, {}, anything);
    ASSERT_EQ(stopped.has_value(), !found.empty());
    ++(stopped ? hits : misses);
    if (!stopped) return;
    ASSERT_EQ(stopped->collider, found[0].collider);
    ASSERT_EQ(stopped->distance, found[0].distance);
  };
  const auto sweepLow = [&](Vec3 shift) {
    for (int i = 0; i < 3000; ++i) {
      SCOPED_TRACE(testing::Message() << "sweep " << i);
      const Vec3 origin = groundAt(somewhere()) + Vec3::UP * Random().Range(-0.5f, 12) + shift;
      const Vec3 direction = {Random().Range(-1, 1), Random().Range(-0.3f, 0.3f), Random().Range(-1, 1)};
      sweep(origin, direction, std::array{0.0f, 0.05f, 0.35f, 1.5f}[i % 4], Random().Range(1, 60));
    }
  };
  sweepLow({});

  // Over the peaks, each just touched as the sweep passes over it.
  for (int x = 0; x <= 256; ++x) {
    for (int z = 0; z <= 256; ++z) {
      if (!PeakAt(x, z)) continue;
      SCOPED_TRACE(testing::Message() << "peak " << x << ", " << z);
      const Vec3 corner = inner->Position() + Vec3{x * PEAK_CELL, 0, z * PEAK_CELL};
      sweep(corner + Vec3{-3, GroundAt(*inner, corner) + 0.049f, 0}, Vec3::RIGHT, 0.05f, 6);
    }
  }

  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(testing::Message() << "moved " << i);
    if (i % 2) build();
    const auto building = i % 2 ? buildings.back() : buildings[Random().Range(0, 199)];
    building->Node().SetPosition(groundAt(somewhere()) + Vec3::UP * 20);
    sweep(building->Position() + Vec3{-30, 0, 0}, Vec3::RIGHT, 0.05f, 40);
  }

  World::Shift({-700, 30, 400});
  sweepLow({-700, 30, 400});
  EXPECT_GT(hits, 1000);
  EXPECT_GT(misses, 1000);
}

// A box found clear of the ground and the scenery holds none of them, near the bodies, where the ceiling answers, and
// beyond it, where the trees are searched: over both terrains and the outer one's hole, just over the ground's peaks,
// and among buildings.
TEST_F(Queries, ABoxClearOfTheSceneryHoldsNoneOfItNearTheBodiesOrFarFromThem) {
  const auto inner = PeakedTerrains();
  // The ceiling is laid over the bodies and a little round them; the rest of the terrains lies beyond it.
  Box("Near body", {0, 400, 0}, Vec3::ONE, Weightless()->Node());
  Box("Far body", {300, 400, 150}, Vec3::ONE, Weightless()->Node());
  const auto groundAt = [](float x, float z) { return Vec3{x, Hills(x, z), z}; };
  for (int i = 0; i < 200; ++i) {
    const Vec3 size{Random().Range(3, 20), Random().Range(4, 30), Random().Range(3, 20)};
    Box("Building", groundAt(Random().Range(-1900, 1900), Random().Range(-1900, 1900)) + Vec3::UP * (size.y / 2 - 1),
        size);
  }
  int clear = 0, clearFarOff = 0;
  const auto check = [&](const Bounds& box) {
    Ref<Collider> found[8];
    const bool holds = !Physics::OverlapBox({box.Center(), {}}, box.Size(), found, {.bodies = Bodies::Ignore}).empty();
    const bool mayReach = Physics::SceneryMayReach(box);
    if (holds) ASSERT_TRUE(mayReach) << "found clear, but it holds " << found[0]->Name();
    if (mayReach) return;
    ++clear;
    if (Max(std::abs(box.Center().x), std::abs(box.Center().z)) > 1000) ++clearFarOff;
  };
  for (int i = 0; i < 4000; ++i) {
    SCOPED_TRACE(testing::Message() << "box " << i);
    const Vec3 size{Random().Range(1, 120), Random().Range(1, 20), Random().Range(1, 120)};
    const Vec3 low =
        groundAt(Random().Range(-1950, 1950), Random().Range(-1950, 1950)) + Vec3::UP * Random().Range(-1, 60);
    check({low, low + size});
  }
  for (int x = 0; x <= 256; ++x) {
    for (int z = 0; z <= 256; ++z) {
      if (!PeakAt(x, z)) continue;
      SCOPED_TRACE(testing::Message() << "peak " << x << ", " << z);
      const Vec3 corner = inner->Position() + Vec3{x * PEAK_CELL, 0, z * PEAK_CELL};
      const Vec3 top = corner + Vec3::UP * GroundAt(*inner, corner);
      check({top - Vec3{2, 0.01f, 2}, top + Vec3{2, 3, 2}});
    }
  }
  EXPECT_GT(clear, 1000);
  EXPECT_GT(clearFarOff, 500);
}

// Under the ground lies its solid, near the bodies and beyond the ceiling's grid alike: a box there, or the way of a
// round fired down into the ground, may reach it; the air well above it stays clear. On level ground the heights of
// its blocks are the surface's own, and nothing of them lies under it.
TEST_F(Queries, ABoxUnderTheGroundReachesItNearTheBodiesOrFarFromThem) {
  constexpr float LEVEL = 200;
  Terrain(4000, 129, [](float, float) { return LEVEL; });
  Box("Body", {0, 400, 0}, Vec3::ONE, Weightless()->Node());
  struct Case {
    const char* where;
    float low, high;  // metres over the ground
    bool reaches;
  };
  for (const Vec2 spot : {Vec2{30, -20}, Vec2{1500, -1400}, Vec2{-1700, 1600}}) {
    const Vec3 ground{spot.x, LEVEL, spot.y};
    for (const auto& [where, low, high, reaches] : {
             Case{"well above", 40, 60, false},
             Case{"a way down into it", -8, 40, true},
             Case{"just under", -6, -1, true},
             Case{"deep in the solid", -25, -20, true},
         }) {
      SCOPED_TRACE(testing::Message() << where << " at " << spot.x << ", " << spot.y);
      const Bounds box{ground + Vec3{-3, low, -3}, ground + Vec3{3, high, 3}};
      EXPECT_EQ(Physics::SceneryMayReach(box), reaches);
    }
    const auto down = Physics::SphereCast({ground + Vec3{-20, 40, 0}, Vec3{0.4f, -1, 0}.Normalized()}, 0.1f, 60);
    ASSERT_TRUE(down) << "fired down at " << spot.x << ", " << spot.y;
    EXPECT_NEAR(down->point.y, LEVEL, 0.2f);
  }
}

// A stopping sweep leaves out the bodies' tree where no body lies near. A small one must still be found wherever it
// has gone since: far off, outside all that the bodies covered before, high up, after a shift of the world, and after
// many moves, once what was known of where the bodies lie has been drawn afresh.
TEST_F(Queries, AStoppingSweepFindsASmallBodyWhereverItHasMoved) {
  const auto target = Make<SphereCollider>("Target", {0, 2, 0}, Weightless()->Node());
  target->SetShape({}, 0.05f);
  Box("Far body", {3000, 0, 3000}, Vec3::ONE, Weightless()->Node());
  const auto anything = [](const Collider&, const Rigidbody*) { return true; };
  const auto sweepPast = [&](Vec3 place) {
    const Ray across{place + Vec3{-20, 0, 0.07f}, Vec3::RIGHT};
    return Physics::SphereCast(across, 0.03f, 40, {}, anything);
  };
  const auto moveTo = [&](Vec3 place) { target->Node().Parent()->SetPosition(place - target->Node().LocalPosition()); };

  const std::vector<Vec3> places = {{0, 2, 0}, {1500, 2, 1500}, {1200, 40, -700}, {1500, 300, 1500}, {-40, 2, 8}};
  for (const Vec3 place : places) {
    SCOPED_TRACE(testing::Message() << "at " << place.x << ", " << place.y << ", " << place.z);
    EXPECT_FALSE(sweepPast(place + Vec3{0, 0, 30}));
    moveTo(place);
    const auto hit = sweepPast(place);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, target);
  }
  World::Shift({-1000, 0, 500});
  const auto shifted = sweepPast(target->Position());
  ASSERT_TRUE(shifted);
  EXPECT_EQ(shifted->collider, target);

  for (int i = 0; i < 300; ++i) {
    const Vec3 place = Vec3{Random().Range(-500, 3500), Random().Range(0, 500), Random().Range(-500, 3500)};
    moveTo(place);
    SCOPED_TRACE(testing::Message() << "move " << i);
    ASSERT_TRUE(sweepPast(place));
  }
}

// Moved colliders wait to be read until a query needs them, and then for the next step to pair them; one that goes
// meanwhile, by itself or with its object, at once or at the end of the frame, leaves those that wait with it to be
// read and paired as before.
TEST_F(Queries, CollidersThatGoWhileTheirMovesWaitLeaveTheRestToBeFound) {
  constexpr int COUNT = 6;
  std::vector<Ref<BoxCollider>> boxes;
  for (int i = 0; i < COUNT; ++i) boxes.push_back(Box(fmt::format("Box {}", i), {i * 10.0f, 0, 0}));
  const auto below = [](float x, float z) { return Physics::Raycast({{x, 10, z}, Vec3::DOWN}, 20); };
  ASSERT_TRUE(below(0, 0));

  for (int i = 0; i < COUNT; ++i) boxes[i]->Node().SetPosition({i * 10.0f, 0, 50});
  DestroyImmediate(boxes[1]->Node());
  DestroyImmediate(boxes[4]);
  Destroy(boxes[2]->Node());
  // A frame without a step, which reads no collider, and frees what went.
  world.SetFrameRate(500);
  world.Run(0.002f);
  world.SetFrameRate(50);
  for (int i : {0, 3, 5}) {
    const auto hit = below(i * 10.0f, 50);
    ASSERT_TRUE(hit) << i;
    EXPECT_EQ(hit->collider, boxes[i]);
    EXPECT_FALSE(below(i * 10.0f, 0)) << i;
  }
  for (int i : {1, 2, 4}) EXPECT_FALSE(below(i * 10.0f, 50)) << i;

  // What is left, moved again after frames that stepped.
  world.Run(1);
  for (int i : {0, 3, 5}) boxes[i]->Node().SetPosition({i * 10.0f, 0, -50});
  DestroyImmediate(boxes[3]->Node());
  for (int i : {0, 5}) EXPECT_EQ(below(i * 10.0f, -50)->collider, boxes[i]) << i;
  EXPECT_FALSE(below(30, -50));

  // One read, and so waiting for the next step to look for its neighbours, that goes first.
  boxes[5]->Node().SetPosition({0, 0, -50});
  EXPECT_EQ(below(0, -50)->collider, boxes[0]);
  DestroyImmediate(boxes[5]->Node());
  world.Step();
  EXPECT_EQ(below(0, -50)->collider, boxes[0]);
}

}  // namespace
}  // namespace velkor
