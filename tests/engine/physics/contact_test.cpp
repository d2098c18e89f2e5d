/*
 * Builds small physics scenes, steps the world and checks which contacts were reported and where
 * the bodies ended up. Fixture helpers make the colliders and bodies, and LogOn records what one
 * of them is told: "+Name" when a touch begins, "-Name" when it ends, with "?" in front where a
 * trigger is involved, and the name being the other collider's. A step lasts 0.02 seconds, so
 * speeds and step counts are chosen together to place an impact or to jump past a thin target.
 * Contacts and Ground are the same fixture under two names: the first group is about pairs of
 * colliders and their filters, the second about terrain and resting on surfaces.
 */
#include <algorithm>
#include <chrono>

#include "engine/base/random.h"
#include "tests/engine/physics/physics_fixture.h"

namespace velkor {
namespace {

using Contacts = PhysicsFixture;
using Ground = PhysicsFixture;
using testing::ElementsAre;

// The gear's underside starts at 2.5 and sinks 0.6 a step, so it meets the floor in the fifth step
// while the hull is still 2 m higher. The contact must therefore name the gear, though the body is
// what moves.
TEST_F(Contacts, NameTheChildThatWasHitAndTheSpeedOfTheImpact) {
  const auto floor = LogOn(Floor());
  const auto body = Weightless({0, 5, 0});
  body->SetMass(10);
  Box("Hull", {}, Vec3::ONE, body->Node());
  const auto gear = Box("Gear", {0, -2, 0}, Vec3::ONE, body->Node());
  const auto log = LogOn(body);
  const auto gearLog = LogOn(gear);
  body->SetVelocity({0, -30, 0});
  world.Step(15);
  EXPECT_EQ(log->first.ownCollider, gear);
  // Relative velocity is the other side's minus one's own: 0 - (-30) = 30 upwards. The impulse
  // that stops the body is mass times speed, 10 * 30 = 300.
  EXPECT_THAT(log->first.relativeVelocity, Near({0, 30, 0}, 1e-3f));
  EXPECT_THAT(log->first.impulse, Near({0, 300, 0}, 10));
  // The normal points towards the side that is told, so body and floor see opposite ones.
  EXPECT_THAT(log->firstPoint.normal, Near(Vec3::UP, 1e-3f));
  EXPECT_THAT(floor->firstPoint.normal, Near(Vec3::DOWN, 1e-3f));
  EXPECT_EQ(floor->first.body, body);
  EXPECT_GT(log->stays, 0);

  body->SetVelocity({0, 5, 0});
  // Three steps at 5 m/s lift the gear 0.3 m, enough to end the touch.
  world.Step(3);
  EXPECT_THAT(log->entries, ElementsAre("+Floor", "-Floor"));
  // The body and the child that was hit are told the same events.
  EXPECT_EQ(gearLog->entries, log->entries);
  EXPECT_THAT(floor->entries, ElementsAre("+Gear", "-Gear"));
}

TEST_F(Contacts, AreFilteredForEachChildOfABody) {
  world.WriteContent("settings/physics.asset.json",
                     R"({"type": "PhysicsSettings", "layers": [{"layer": 12, "ignores": "all"}]})");
  const auto floor = Floor();
  const auto log = LogOn(floor);
  // Four children hang one below the other, and only the hull may hold the body up. The armour is
  // filtered by layer, the skid by its pair with the floor, and the sensor is a trigger.
  const auto body = Make<Rigidbody>("Tank", {0, 5, 0});
  body->SetFreezeRotation(true);
  Box("Hull", {}, Vec3::ONE, body->Node());
  Box("Sensor", {0, -1, 0}, Vec3::ONE * 2, body->Node())->SetTrigger(true);
  Box("Armour", {0, -2, 0}, Vec3::ONE, body->Node())->Node().SetLayer(12);
  const auto skid = Box("Skid", {0, -3, 0}, Vec3::ONE, body->Node());
  Physics::IgnoreCollision(*skid, *floor);
  world.Run(3);
  // Half the hull's height, so the parts below it hang through the floor. The sensor reaches down
  // to 2 m below the body and so is noticed before the hull lands.
  EXPECT_NEAR(body->Position().y, 0.5f, 0.01f);
  EXPECT_THAT(log->entries, ElementsAre("?+Sensor", "+Hull"));

  ASSERT_TRUE(body->IsSleeping());
  // Hull and floor are both on layer 0. The body is asleep, so the change of filter itself has to
  // set it falling.
  Physics::SetLayersCollide(0, 0, false);
  world.Run(1);
  EXPECT_LT(body->Position().y, -3);
}

// A pair at rest is looked at again when a filter of either collider changes, and the crate then falls through.
TEST_F(Contacts, StopWhenAFilterChangesUnderARestingBody) {
  // Made before the rounds begin, so that in the second one moving the crate to layer 12 is the
  // only change.
  Physics::SetLayersCollide(12, 0, false);
  const std::vector<std::pair<std::string_view, std::function<void(Collider&, Collider&)>>> changes{
      {"ignored", [](Collider& crate, Collider& floor) { Physics::IgnoreCollision(crate, floor); }},
      {"moved to a layer that passes", [](Collider& crate, Collider&) { crate.Node().SetLayer(12); }},
      {"made a trigger", [](Collider&, Collider& floor) { floor.SetTrigger(true); }},
      {"left to queries", [](Collider& crate, Collider&) { crate.SetQueriesOnly(true); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    const auto floor = Floor();
    const auto crate = Box("Crate", {0, 0.5f, 0});
    const auto body = BodyOn(crate);
    world.Run(2);
    // Without sleep the round would prove nothing about a pair at rest.
    ASSERT_TRUE(body->IsSleeping());
    change(*crate, *floor);
    world.Run(1);
    EXPECT_LT(body->Position().y, -1);
    DestroyImmediate(floor->Node());
    DestroyImmediate(crate->Node());
  }
}

TEST_F(Contacts, TriggersNoticeKinematicBodies) {
  const auto zone = Box("Zone", {}, Vec3::ONE * 4);
  zone->SetTrigger(true);
  Box("Rock", {});
  const auto scout = Make<SphereCollider>("Scout", {-10, 0, 0});
  scout->SetTrigger(true);
  BodyOn(scout)->SetKinematic(true);
  const auto zoneLog = LogOn(zone), scoutLog = LogOn(scout);
  // Forty moves of 0.5 m carry the scout from -10 to 10, through the zone and the rock at its
  // centre.
  for (int i = 0; i < 40; ++i) {
    scout->Node().Move({0.5f, 0, 0});
    world.Step();
  }
  // The rock lies inside the zone all along and is not reported there, since neither of them has a
  // body.
  EXPECT_THAT(zoneLog->entries, ElementsAre("?+Scout", "?-Scout"));
  EXPECT_THAT(scoutLog->entries, ElementsAre("?+Zone", "?+Rock", "?-Rock", "?-Zone"));
  // The zone spans 4 m and the scout about 1 m, so they overlap for some 5 m or ten steps: one
  // enter and about nine stays.
  EXPECT_NEAR(zoneLog->stays, 9, 1);
}

TEST_F(Contacts, LastWhileAChildTurnsAndCarryWhatRestsOnAKinematicBody) {
  const auto deck = BodyOn(Box("Deck", {0, -1, 0}, {40, 2, 40}));
  deck->SetKinematic(true);
  const auto tank = BodyOn(Box("Tank", {0, 0.5f, 0}, {3, 1, 6}));
  const auto turret = Box("Turret", {0, 1, 0}, {2, 1, 2}, tank->Node());
  const auto log = LogOn(tank);
  world.Run(2);
  ASSERT_TRUE(tank->IsSleeping());
  for (int i = 0; i < 200; ++i) {
    turret->Node().RotateLocal(Quat::Euler(0, 3, 0));
    // 0.04 m in a step of 0.02 s is 2 m/s, the speed that friction has to pass on to the tank.
    deck->MovePosition(deck->BodyPosition() + Vec3{0.04f, 0, 0});
    world.Step();
  }
  EXPECT_THAT(tank->Velocity(), Near({2, 0, 0}, 0.02f));
  // One enter and no exit: neither the turning child nor the moving deck may break the touch and
  // start it anew.
  EXPECT_THAT(log->entries, ElementsAre("+Deck"));
}

TEST_F(Contacts, HooksMayDestroyWhatIsTouchingAndSleepersFallWhenTheirSupportGoes) {
  const auto floor = Floor();
  const auto sleeper = BodyOn(Box("Sleeper", {9, 0.5f, 0}));
  world.Run(2);
  for (const float x : {0, 2, 4}) {
    const auto log = LogOn(BodyOn(Box("Bomb", {x, 1, 0})));
    log->onEnter = [=] {
      // The three bombs fall from the same height and land in the same step. The first hook
      // destroys the floor that the others are touching too, so their contacts are handled with
      // one side already gone.
      DestroyImmediate(floor->Node());
      DestroyImmediate(log->Node());
    };
  }
  world.Run(2);
  // Nothing touches the sleeper, 5 m from the nearest bomb; losing its floor alone must wake it.
  EXPECT_LT(sleeper->Position().y, -5);
}

// Each collider of a fast body stops at what lies in its own path, however far from the others it is.
TEST_F(Contacts, AFastBodyStopsAtAPostThatOnlyItsOuterPartWouldHit) {
  const auto post = Box("Post", {100, 0, 20}, {0.2f, 10, 1});
  const auto body = Weightless();
  Box("Hull", {}, Vec3::ONE, body->Node());
  const auto boom = Box("Boom", {0, 0, 20}, Vec3::ONE, body->Node());
  const auto log = LogOn(body);
  // At 12 m a step the boom is centred on 96 after eight steps and on 108 after nine, so it never
  // overlaps the 0.2 m post at the end of a step. The hull passes 20 m to the side.
  body->SetVelocity({600, 0, 0});
  world.Step(15);
  ASSERT_THAT(log->entries, testing::Contains("+Post"));
  EXPECT_EQ(log->first.ownCollider, boom);
  EXPECT_EQ(log->first.collider, post);
  EXPECT_NEAR(log->first.relativeVelocity.x, -600, 1);
}

// A body's colliders that outgrow their room look for neighbours among the other bodies' alone, whichever of them
// came first to where they both are.
TEST_F(Contacts, ABodyOfManyPartsMeetsAnotherWhereverItCameFromFirst) {
  for (const bool moverFirst : {true, false}) {
    // The bodies of the first round are not destroyed, so the second is set up 300 m away from
    // them.
    const Vec3 at{0, 0, moverFirst ? 0.0f : 300.0f};
    const auto make = [&](bool mover) {
      const auto body = Weightless(at + (mover ? Vec3{} : Vec3{12, 0.5f, 0}));
      for (int part = 0; part < (mover ? 4 : 1); ++part) {
        Box(fmt::format("{}{}", mover ? "Mover" : "Target", part), {0, 0, part * 1.5f - 2}, Vec3::ONE, body->Node());
      }
      return body;
    };
    Ref<Rigidbody> mover, target;
    if (moverFirst) mover = make(true);
    target = make(false);
    if (!moverFirst) mover = make(true);
    const auto log = LogOn(mover);
    mover->SetVelocity({25, 0, 0});
    // Forty steps at 25 m/s make 20 m, enough to cross the 11 m gap to the target.
    world.Step(40);
    EXPECT_THAT(log->entries, testing::Contains(testing::StartsWith("+Target"))) << moverFirst;
  }
}

TEST_F(Contacts, ContinuousBodiesDoNotPassThroughOneAnother) {
  const auto missile = BodyOn(Make<SphereCollider>("Missile", {-103, 0, 0}));
  const auto jet = BodyOn(Box("Jet", {100, 0, 0}));
  const auto log = LogOn(missile);
  missile->SetContinuous(true);
  missile->SetVelocity({900, 0, 0});
  jet->SetVelocity({-300, 0, 0});
  // They close at 1200 m/s, 24 m a step. From 203 m apart they are at 11 m after eight steps and
  // 13 m past each other after nine, so comparing positions at the ends of steps would miss the
  // hit. Only the missile is set continuous.
  world.Step(15);
  ASSERT_THAT(log->entries, testing::Contains("+Jet"));
  EXPECT_NEAR(log->first.relativeVelocity.x, -1200, 1);
}

TEST_F(Ground, StopsJetsAtAnyAngle) {
  const auto terrain = Terrain(40000, 1025, Hills);
  for (int i = 0; i < 60; ++i) {
    const auto jet = BodyOn(Box("Jet", {Random().Range(-9000, 9000), 400, Random().Range(-9000, 9000)}, {2, 2, 14}));
    Box("Wing", {}, {9, 0.2f, 3}, jet->Node());
    jet->SetMass(9000);
    jet->SetRotation(Quat::Euler(Random().Range(15, 90), Random().Range(0, 360), Random().Range(0, 360)));
    jet->SetVelocity(jet->Forward() * 400);
    const auto log = LogOn(jet);
    float lowest = INF;
    // Two hundred steps at 8 m each make 1600 m. The shallowest dive, 15 degrees from a height of
    // 400, needs about 1545 m to get down to 0.
    for (int step = 0; step < 200; ++step) {
      world.Step();
      lowest = Min(lowest, jet->Position().y - GroundAt(*terrain, jet->Position()));
    }
    EXPECT_GT(lowest, 0) << i;
    // The contact reports the speed before the impact was resolved, so nearly all of the 400 m/s
    // must still be there.
    EXPECT_GT(log->first.relativeVelocity.Length(), 399) << i;
    DestroyImmediate(jet->Node());
  }
}

// A sphere sunk into fine ground touches triangles by the thousand. The time of a step grows with how many: sixteen
// times the triangles cost well under the square of that.
TEST_F(Ground, FindsTheContactsOfALargeBodyInTimeThatGrowsWithThem) {
  const auto terrain = Terrain(2048, 513, Hills);
  const auto stepSeconds = [&](float radius) {
    const auto ball = Make<SphereCollider>("Ball", {});
    ball->SetShape({}, radius);
    // The centre sits 0.9 radii above the ground, which sinks the ball by a tenth of its radius at
    // either size and keeps the touched area in proportion to the radius squared.
    ball->Node().SetPosition({0, GroundAt(*terrain, {}) + radius * 0.9f, 0});
    const auto body = BodyOn(ball);
    body->SetMass(1);
    // Left out of the timing, so that the first meeting of ball and ground is not measured.
    world.Step();
    const auto start = std::chrono::steady_clock::now();
    world.Step(4);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    DestroyImmediate(ball->Node());
    return seconds;
  };
  // The best of three each, so that a busy machine's pauses weigh on neither.
  const auto best = [&](float radius) {
    return std::min({stepSeconds(radius), stepSeconds(radius), stepSeconds(radius)});
  };
  const double small = best(30), large = best(120);
  // Four times the radius is sixteen times the triangles. Cost in proportion would give 16, the
  // square of it 256; 64 leaves room for noise and still tells them apart.
  EXPECT_LT(large, 64 * small) << small << " s and " << large << " s";
}

TEST_F(Ground, LetsEveryShapeSlideOverItsSeams) {
  // The ground is flat and both sides get a surface of 0, so any loss of speed or lift comes from
  // the seams between triangles.
  Terrain(40000, 2049, [](float, float) { return 100; })->SetSurface(0, 0);
  for (const float speed : {8, 80}) {
    // The shapes wait 30 m apart along z. A slider that has gone 30 m that way is already 40 m
    // along x, so it misses its neighbours.
    for (const auto collider : EveryConvex({-3000, 100.5f, speed * 10}, {0, 0, 30})) {
      SCOPED_TRACE(collider->Name());
      collider->SetSurface(0, 0);
      const auto body = BodyOn(collider);
      const auto log = LogOn(body);
      const Vec3 velocity = Vec3{0.8f, 0, 0.6f} * speed, start = body->Position();
      body->SetVelocity(velocity);
      world.Step(500);
      EXPECT_THAT(body->Velocity(), Near(velocity, 0.05f));
      // 500 steps are 10 seconds, hence ten times the velocity.
      EXPECT_THAT(body->Position(), Near(start + velocity * 10, 0.3f));
      EXPECT_THAT(log->entries, ElementsAre("+Terrain"));
      DestroyImmediate(body->Node());
    }
  }
}

TEST_F(Ground, LetsBodiesComeToRestOnSlopesRidgesMeshesAndFromBelow) {
  const auto terrain = Terrain(256, 33, [](float x, float) { return 100 - std::abs(x) * 0.2f; });
  const auto slope = BodyOn(Box("Slope", {24, 96.5f, 0}, {3, 1, 6}));
  const auto ridge = BodyOn(Box("Ridge", {0.5f, 100.6f, 21}, {6, 1, 3}));
  // The ground at x = -40 is at 92, so this one starts 4 m below it and has to be brought up.
  const auto buried = BodyOn(Box("Buried", {-40, 88, 0}, {3, 1, 6}));
  const auto roof = Make<MeshCollider>("Roof", {0, 200, 0});
  roof->SetShape(Cube());
  roof->Node().SetLocalScale({40, 2, 40});
  std::vector<Ref<Rigidbody>> onRoof;
  for (const auto collider : EveryConvex({-6, 202, -6}, {4, 0, 4})) onRoof.push_back(BodyOn(collider));
  world.Run(5);
  for (const auto body : {slope, ridge, buried}) {
    EXPECT_TRUE(body->IsSleeping()) << body->Name();
    // Measured straight down, not along the normal: half a metre on a slope of 0.2 is 0.5 *
    // sqrt(1.04), about 0.51.
    EXPECT_NEAR(body->Position().y - GroundAt(*terrain, body->Position()), 0.51f, 0.03f) << body->Name();
  }
  for (const auto body : onRoof) {
    EXPECT_TRUE(body->IsSleeping()) << body->Name();
    // The roof's top is at 201, and the shapes rest half a metre above it.
    EXPECT_NEAR(body->Position().y, 201.5f, 0.01f) << body->Name();
  }
}

TEST_F(Ground, HoldsHeavyBodiesStillWhereItIsRoughAndFarFromItsCorner) {
  const auto terrain = Terrain(
      40000, 2049, [](float x, float z) { return 200 + 20 * std::sin(x / 90) * std::cos(z / 70) + Random().Value(); });
  std::vector<Ref<Rigidbody>> wrecks;
  for (int i = 0; i < 100; ++i) {
    // The terrain is centred on the origin, so the last wreck, at x = 14949, is nearly 35 km from
    // its corner along x. At 151 m apart the wrecks cannot touch one another.
    const Vec3 place{i * 151.0f, 0, Random().Range(0, 2000)};
    wrecks.push_back(BodyOn(Box("Wreck", place.WithY(GroundAt(*terrain, place) + 4), {3, 1.5f, 7})));
    wrecks.back()->SetRotation(Quat::Euler(0, i * 7, 0));
    wrecks.back()->SetMass(40000);
  }
  world.Run(8);
  EXPECT_EQ(std::ranges::count_if(wrecks, [](Ref<Rigidbody> wreck) { return wreck->IsSleeping(); }), 100);
}

// What hovers or falls well clear of the ground is not looked under in every step, and still meets it: where it lands,
// and where the ground rises to it.
TEST_F(Ground, MeetsWhatWasClearOfIt) {
  // The part at 130 raises the terrain's bounds above the hovering body, so their pair exists
  // although the ground beneath is 2.5 m away.
  const auto terrain = Terrain(256, 65, [](float x, float) { return x < 100 ? 100 : 130; });
  const auto hovering = Weightless({0, 103, 0});
  Box("Hull", {}, Vec3::ONE, hovering->Node());
  const auto log = LogOn(hovering);
  const auto falling = BodyOn(Box("Crate", {20, 160, 0}));
  const auto thrown = BodyOn(Box("Stone", {-20, 101.5f, 0}));
  thrown->SetVelocity({12, 0, 9});
  world.Run(4);
  EXPECT_TRUE(log->entries.empty());
  EXPECT_NEAR(falling->Position().y, 100.5f, 0.01f);
  EXPECT_NEAR(thrown->Position().y, 100.5f, 0.05f);

  // Samples are 4 m apart, so 30 to 34 cover -8 to 8 around the body. A value of 0.103 stands for
  // a height of 103, above the hull's underside at 102.5, and the hull must be lifted to about
  // 103.5.
  terrain->Heights()->Write(30, 30, 5, std::vector(25, 0.103f));
  world.Run(1);
  EXPECT_THAT(log->entries, testing::Contains("+Terrain"));
  EXPECT_GT(hovering->Position().y, 103.4f);
}

// A body that has hovered clear of the ground and is then flung at it, far beyond the room it was clear in, still
// stops at the ground within the step, from either side of a terrain's cell and whatever its turn.
TEST_F(Ground, StopsWhatIsFlungAtItFromWhereItWasClear) {
  const auto terrain = Terrain(256, 65, [](float x, float z) { return 100 + x * 0.05f + z * 0.02f; });
  for (const Vec3 fling : {Vec3{0, -600, 0}, Vec3{300, -300, 120}, Vec3{-40, -250, -400}}) {
    for (const float turn : {0.0f, 30.0f}) {
      SCOPED_TRACE(fmt::format("flung at {} {} {}, turned {}", fling.x, fling.y, fling.z, turn));
      const auto body = Weightless({7.3f, 104, -3.1f});
      Box("Hull", {}, {2, 1, 4}, body->Node());
      body->SetRotation(Quat::Euler(turn, turn, 0));
      body->SetContinuous(true);
      const auto log = LogOn(body);
      // Standing still first lets the ground be found clear, which is the state the fling has to
      // break.
      world.Step(20);
      ASSERT_TRUE(log->entries.empty());
      body->SetVelocity(fling);
      world.Step();
      // Checked after a single step. The flings go down 5 to 12 m in it, while the centre starts
      // less than 4 m above the ground.
      EXPECT_GT(body->BodyPosition().y, GroundAt(*terrain, body->BodyPosition()));
      world.Step(3);
      EXPECT_THAT(log->entries, testing::Contains("+Terrain"));
      DestroyImmediate(body->Node());
    }
  }
}

// A step that starts just above where the ground was found clear and ends a little in it is cut short, though most of
// its way lies in what was clear.
TEST_F(Ground, StopsWhatDivesAtItFromJustAboveWhereItWasClear) {
  // A rise in a far corner puts the body within the terrain's bounds, where its pair with it looks for a clear area.
  Terrain(256, 65, [](float x, float z) { return x > 100 && z > 100 ? 110.0f : 100.0f; });
  for (const float dive : {0.32f, 0.36f}) {
    SCOPED_TRACE(dive);
    const auto body = Weightless({7.3f, 100.7f, -3.1f});
    Box("Hull", {}, {2, 1, 4}, body->Node());
    world.Step(20);
    // Dividing by the step's length makes the body cover exactly dive metres in one step. Its
    // underside is 0.2 above the ground, so uncut it would end 0.12 or 0.16 deep, and only 0.05 is
    // allowed.
    body->SetVelocity({0, -dive / 0.02f, 0});
    world.Step();
    EXPECT_GT(body->BodyPosition().y - 0.5f, 100 - 0.05f);
    DestroyImmediate(body->Node());
  }
}

// Nor is one that closes in on it slowly, or turned, looked under again before it may have left the room it was clear
// in.
TEST_F(Ground, StopsWhatCreepsDownToItAtAnyTurn) {
  Terrain(256, 65, [](float x, float) { return x < 100 ? 100 : 130; });
  for (const Vec3 turn : {Vec3{}, Vec3{0, 45, 0}, Vec3{35, 45, 20}}) {
    for (const float speed : {0.3f, 3.0f}) {
      SCOPED_TRACE(fmt::format("turned {} {} {}, at {} m/s", turn.x, turn.y, turn.z, speed));
      const auto body = Weightless({10, 110, -10});
      Box("Hull", {}, {2, 1, 4}, body->Node());
      body->SetRotation(Quat::Euler(turn.x, turn.y, turn.z));
      body->SetVelocity({0, -speed, 0});
      float lowest = INF;
      // Ends once the ground has stopped the body. At 0.3 m/s the 9.5 m take about 1600 steps,
      // well within the 4000.
      for (int step = 0; step < 4000 && body->Velocity().y < -0.01f; ++step) {
        world.Step();
        const Quat rotation = body->BodyRotation();
        // How far the lowest corner reaches below the centre: the half sizes 1, 0.5 and 2, each
        // times the vertical part of its axis. Unturned that is 0.5.
        const float below = Abs(rotation.Right()).y + Abs(rotation.Up()).y * 0.5f + Abs(rotation.Forward()).y * 2;
        lowest = Min(lowest, body->BodyPosition().y - below - 100);
      }
      // Near 0 from both sides: the body may neither sink in nor be stopped short of the ground.
      EXPECT_NEAR(lowest, 0, 0.05f);
      DestroyImmediate(body->Node());
    }
  }
}

TEST_F(Ground, LeavesItsHoleToAFinerTerrainAndFollowsItsHeightMap) {
  // The coarse terrain starts at -2048, so the hole runs from -128 to 128, just the extent of the
  // fine one. The rays at 127 and 129 test either side of that edge.
  Terrain(4096, 65, [](float, float) { return 100; })->SetHole({1920, 1920, 256, 256});
  const auto fine = Terrain(256, 65, [](float, float) { return 90; });
  const auto crate = BodyOn(Box("Crate", {0, 102, 0}));
  world.Run(4);
  EXPECT_NEAR(crate->Position().y, 90.5f, 0.01f);
  EXPECT_NEAR(Physics::Raycast({{127, 200, 0}, Vec3::DOWN})->point.y, 90, 1e-3f);
  EXPECT_NEAR(Physics::Raycast({{129, 200, 0}, Vec3::DOWN})->point.y, 100, 1e-3f);

  // Lowers the ground under the resting crate from 90 to 80, so the crate has to wake and follow
  // it down.
  fine->Heights()->Write(30, 30, 5, std::vector(25, 0.08f));
  world.Run(3);
  EXPECT_NEAR(crate->Position().y, 80.5f, 0.01f);
}

}  // namespace
}  // namespace velkor
