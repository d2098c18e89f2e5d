/*
 * Steps particle systems, trails and lines through a TestWorld and checks the counts and positions
 * they then hold, with no picture taken. The expected numbers follow from the rates, lifetimes and
 * distances a test sets, and in places from component defaults. World::Shift must move stored
 * world positions without passing for travel.
 */
#include <gtest/gtest.h>

#include "engine/render/effects/effect_world.h"
#include "engine/render/effects/line_renderer.h"
#include "engine/render/effects/particle_system.h"
#include "engine/render/effects/trail_renderer.h"
#include "engine/scene/asset.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

// The fields are spliced in between the component's braces, so they must be bare name and value
// pairs, parted by commas.
Ref<ParticleSystem> SpawnSystem(TestWorld& world, const std::string& fields) {
  return world.SpawnJson(R"({"components": {"ParticleSystem": {)" + fields + "}}}")->GetComponent<ParticleSystem>();
}

void Fly(TestWorld& world, SceneObject& object, Vec3 step, int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    object.Move(step);
    world.Step();
  }
}

// Of the 3 s, 2.5 lie past the delay: 20 * 2.5 = 50 by rate. The loop restarts each second, so the
// burst at 0 comes three times and the one at 0.7 twice, 370 in all. The margin of 2 allows for
// births at a frame's edge.
TEST(ParticleSystem, EmitsTheSameAtAnyFrameRate) {
  for (const float frameRate : {12.0f, 60.0f, 144.0f}) {
    TestWorld world;
    world.SetFrameRate(frameRate);
    const auto system = SpawnSystem(world, R"("delay": 0.5, "rateOverTime": 20, "lifetime": 99,
                                              "bursts": [{"count": 100}, {"time": 0.7, "count": 10}])");
    world.Run(3);
    EXPECT_NEAR(system->ParticleCount(), 3 * 100 + 2 * 10 + 50, 2) << frameRate;
  }
}

// One birth per 2 m over 5 * 7 = 35 m gives 17. The first 21 m make ten and leave 1 m over, which
// must survive the shift; the shift's own 50 m would add 25 if taken for travel.
TEST(ParticleSystem, SpacesItsBirthsAlongThePathAndIgnoresAShift) {
  TestWorld world;
  const auto system = SpawnSystem(world, R"("rateOverDistance": 0.5, "lifetime": 99)");
  world.Step();
  Fly(world, system->Node(), {0, 0, 7}, 3);
  World::Shift({0, 0, -50});
  Fly(world, system->Node(), {0, 0, 7}, 2);

  ASSERT_EQ(system->ParticleCount(), 17);
  for (int i = 0; i < 17; ++i)
    EXPECT_NEAR(system->MotionOf(system->Particles()[i]).position.z, 2 * (i + 1) - 50, 1e-3f);
}

TEST(ParticleSystem, FallsAgainstDragAsIfIntegratedStepByStep) {
  TestWorld world;
  const auto system = SpawnSystem(world, R"("speed": 30, "gravity": 1, "drag": 1.5, "lifetime": 9)");
  system->Emit(1);
  world.Step(120);

  // Steps of 1 ms up to 2 s, the span of 120 frames at 60 a second, approximate the exact curve.
  Vec3 position, velocity{0, 0, 30};
  for (int step = 0; step < 2000; ++step) {
    velocity += (Vec3{0, -9.81f, 0} - velocity * 1.5f) * 0.001f;
    position += velocity * 0.001f;
  }
  EXPECT_LT(Distance(system->MotionOf(system->Particles()[0]).position, position), 0.1f);
}

TEST(ParticleSystem, FadesOrClearsWithItsChildrenAndRestartsWhenReused) {
  TestWorld world;
  const auto fire = world.Spawn("effects/fire")->GetComponent<ParticleSystem>();
  world.Run(2);
  fire->Stop();
  world.Run(2);
  EXPECT_FALSE(fire->IsAlive(Reach::SelfOnly));
  EXPECT_TRUE(fire->IsAlive()) << "the smoke outlives the flames";
  fire->Stop(StopMode::Clear);
  EXPECT_FALSE(fire->IsAlive());

  fire->Node().SetActive(false);
  fire->Node().SetActive(true);
  world.Run(0.5f);
  EXPECT_GT(fire->ParticleCount(), 5);
}

// Births end at 2 s and last 1 s, so at 2.55 those born since 1.55 are alive: 0.45 * 10, about 5.
// Running the world must not age them; after Play, one more second passes the 3 s at which the
// last one dies.
TEST(ParticleSystem, SimulateHoldsAMomentUntilPlayed) {
  TestWorld world;
  const auto system = SpawnSystem(world, R"("looping": false, "duration": 2, "rateOverTime": 10, "lifetime": 1)");
  system->Simulate(2.55f);
  world.Run(3);
  EXPECT_NEAR(system->ParticleCount(), 5, 1);
  system->Play();
  world.Run(1);
  EXPECT_FALSE(system->IsAlive());
}

TEST(TrailRenderer, LeavesAGapWhileNotEmittingAndThenRunsOut) {
  TestWorld world;
  const auto trail = world.Add<TrailRenderer>();
  trail->minVertexDistance = 5;
  // Fly moves before it steps, so the points fall at 1, 6, 11, 16 and 21.
  Fly(world, trail->Node(), {1, 0, 0}, 21);
  EXPECT_EQ(trail->PointCount(), 5);

  trail->emitting = false;
  Fly(world, trail->Node(), {1, 0, 0}, 5);
  trail->emitting = true;
  Fly(world, trail->Node(), {1, 0, 0}, 5);
  // Unjoined are the very first point and the first one after the gap.
  EXPECT_EQ(std::ranges::count(trail->Points(), false, &TrailRenderer::Point::joined), 2);
  EXPECT_EQ(trail->Points().back().position, trail->Position());

  trail->emitting = false;
  world.Run(1.1f);
  EXPECT_EQ(trail->PointCount(), 0);
}

// Disabling lines leaves gaps among the effects' lines, which are closed once they are many.
TEST(Ribbons, LinesAreListedInTheOrderInWhichTheyWereEnabled) {
  TestWorld world;
  std::vector<Ref<LineRenderer>> lines;
  for (int i = 0; i < 8; ++i) lines.push_back(world.Add<LineRenderer>());
  const auto listed = [] {
    std::vector<const LineRenderer*> found;
    for (const LineRenderer* line : EffectWorld::Get().Lines()) {
      if (line) found.push_back(line);
    }
    return found;
  };
  const auto expected = [&](std::initializer_list<int> order) {
    std::vector<const LineRenderer*> found;
    for (const int i : order) found.push_back(lines[i].Get());
    return found;
  };
  for (const int i : {1, 2, 6}) lines[i]->SetEnabled(false);
  EXPECT_EQ(listed(), expected({0, 3, 4, 5, 7}));
  lines[2]->SetEnabled(true);
  for (const int i : {0, 3, 4}) lines[i]->SetEnabled(false);
  lines[2]->SetEnabled(false);
  EXPECT_EQ(listed(), expected({5, 7}));
  // If gaps were not closed, the eight first slots alone would exceed this.
  EXPECT_LE(EffectWorld::Get().Lines().size(), 6u);
  lines[1]->SetEnabled(true);
  lines[6]->SetEnabled(true);
  lines[5]->SetEnabled(false);
  EXPECT_EQ(listed(), expected({7, 1, 6}));
}

TEST(Ribbons, KeepTheirPlaceAcrossAShift) {
  TestWorld world;
  const auto trail = world.Add<TrailRenderer>();
  const auto wire = world.Add<LineRenderer>();
  const auto tracer = world.Add<LineRenderer>();
  wire->points = tracer->points = {{0, 0, 1}};
  tracer->worldSpace = false;
  Fly(world, trail->Node(), {3, 0, 0}, 4);
  World::Shift({-2000, 0, 0});
  Fly(world, trail->Node(), {3, 0, 0}, 1);

  EXPECT_EQ(trail->Points().front().position.x, -1997);
  // The trail runs from 3 to 15 in unshifted terms, so the 2000 m add nothing to its 12.
  EXPECT_EQ(trail->Points().back().distance, 12);
  EXPECT_EQ(wire->points[0], (Vec3{-2000, 0, 1}));
  EXPECT_EQ(tracer->points[0], (Vec3{0, 0, 1}));
}

}  // namespace
}  // namespace velkor
