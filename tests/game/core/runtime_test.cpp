/*
 * Exercises the floating origin, the velocity measured on a kinematic body, the object pool and
 * the scheduler in small test worlds. The origin, the pool and the scheduler are reached through
 * static calls, so what a test does to them is shared state and the order of its calls matters.
 * Time moves on with Step, counted in frames of a sixtieth of a second, or with Run, counted in
 * seconds, and the expected numbers are worked out from those frames.
 */
#include <gmock/gmock.h>
#include <ranges>

#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/asset.h"
#include "engine/scene/world.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/physics_object.h"
#include "game/core/runtime/schedule_manager.h"
#include "tests/support/near.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

TEST(FloatingOrigin, ShiftsByWholeStepsOnlyOnAxesPastTheThreshold) {
  // A camera at 2010 is shifted by 2016, so the step is rounded to the nearest and may leave the
  // camera a little behind zero. Exactly 2000 does not count as past the threshold, and 1999 stays
  // put although x moves in the same case. Height has a finer step: 2500.4 comes down by 2500.
  const std::pair<Vec3, Vec3> cases[] = {{{2010, 500, 1999}, {-2016, 0, 0}},
                                         {{2000, 0, 0}, {}},
                                         {{0, 0, -2028}, {0, 0, 2016}},
                                         {{0, 2500.4f, 0}, {0, -2500, 0}}};
  for (const auto& [camera, shift] : cases) EXPECT_EQ(FloatingOrigin::ShiftFor(camera), shift);
}

TEST(FloatingOrigin, FollowsTheCameraUnlessHeldAndKeepsAbsolutePlaces) {
  TestWorld world;
  FloatingOrigin::Bootstrap();
  const auto camera = world.Add<Camera>({2010, 0, 0});
  const auto pinned = world.Add<FloatingOriginPinned>({5, 0, 0});
  FloatingOrigin::Hold();
  world.Step(5);
  EXPECT_EQ(FloatingOrigin::ShiftCount(), 0);

  FloatingOrigin::Release();
  world.Step(5);
  // 2010 - 2016 = -6, and ToAbsolute adds the 2016 back. The pinned object keeps its 5 through the
  // same shift.
  EXPECT_THAT(camera->Position(), Near({-6, 0, 0}));
  EXPECT_THAT(FloatingOrigin::ToAbsolute(camera->Position()), Near({2010, 0, 0}));
  EXPECT_THAT(pinned->Position(), Near({5, 0, 0}));

  FloatingOrigin::ResetToZero();
  EXPECT_THAT(camera->Position(), Near({2010, 0, 0}));
}

TEST(PhysicsObject, MeasuresAPlacedBodyThroughPausesAndShifts) {
  TestWorld world;
  const auto object = world.SpawnJson(R"({"components": {"Rigidbody": {"kinematic": true}, "PhysicsObject": {}}})");
  const auto mover = object->GetComponent<PhysicsObject>();
  world.Step();
  for (int move = 0; move < 4; ++move) {
    object->Move({0, 0, 1});
    // One metre in three frames is 1 / 0.05 s = 20 m/s. If the shift were taken for travel, this
    // move would read as some 40,000 m/s.
    if (move == 2) FloatingOrigin::Shift({-2016, 0, 0});
    world.Step(3);
    if (move > 0) EXPECT_THAT(mover->Velocity(), Near({0, 0, 20}, 0.1f));
  }
  // With no further moves the measured speed has to fall to exactly zero, not just fade towards
  // it.
  world.Run(0.3f);
  EXPECT_EQ(mover->Velocity(), Vec3{});
}

TEST(MyPoolManager, HandsBackTheSameCopyOnce) {
  TestWorld world;
  const auto prefab = SceneObject::Create("Puff");
  const auto first = MyPoolManager::Spawn(prefab);
  // Leaves a one-second timer pending, which the run of 1.5 s at the end outlasts.
  MyPoolManager::Despawn(first, 1);
  MyPoolManager::Despawn(first);
  // A second return of the same copy must not queue it twice, or the two spawns below would both
  // hand out this object.
  MyPoolManager::Despawn(first);
  EXPECT_EQ(MyPoolManager::Spawn(prefab, {1, 2, 3}), first);
  EXPECT_NE(MyPoolManager::Spawn(prefab), first);
  EXPECT_THAT(first->Position(), Near({1, 2, 3}));

  world.Run(1.5f);
  EXPECT_TRUE(first->IsActive()) << "a timer from its earlier life took it back";
}

TEST(MyPoolManager, TakesItsCopiesOffAUnitThatIsAboutToGo) {
  TestWorld world;
  const auto prefab = SceneObject::Create("Fire");
  const auto unit = SceneObject::Create("Unit");
  const auto fire = MyPoolManager::Spawn(prefab, {}, {}, unit);
  // Has to come before the unit is destroyed: the fire hangs under the unit and would be destroyed
  // with it, and the pool could not hand it out again.
  MyPoolManager::DespawnAllNonPoolParented();
  DestroyImmediate(unit);
  EXPECT_EQ(MyPoolManager::Spawn(prefab), fire);
}

TEST(MyPoolManager, ShrinksToWhatItPreloadsAndKeepsWhatIsOut) {
  TestWorld world;
  const auto named = SceneObject::Create("Shell");
  const auto other = SceneObject::Create("Rocket");
  const auto flying = SceneObject::Create("Flare");
  const auto manager = SceneObject::Create("Pools")->AddComponent<MyPoolManager>();
  manager->smallBulletPrefabs = {.sceneObjects = {named}, .preload = 2};
  world.Step();

  std::vector<Ref<SceneObject>> shells, rockets;
  for (int i = 0; i < 5; ++i) shells.push_back(MyPoolManager::Spawn(named));
  for (int i = 0; i < 3; ++i) rockets.push_back(MyPoolManager::Spawn(other));
  const auto out = MyPoolManager::Spawn(flying);
  // The first four go back in the order 3, 2, 1, 0 while shells[4] stays out. With a preload of
  // two, the pool keeps shells[4] and shells[0]. Taking before reversing matters, since the other
  // order would return shells[4] and leave shells[0] out.
  for (const auto copy : shells | std::views::take(4) | std::views::reverse) MyPoolManager::Despawn(copy);
  for (const auto copy : rockets) MyPoolManager::Despawn(copy);
  MyPoolManager::ShrinkToPreload();
  world.Step();

  EXPECT_EQ(std::ranges::count_if(shells, [](Ref<SceneObject> copy) { return static_cast<bool>(copy); }), 2)
      << "the shell still out is one of the two that the pool keeps";
  // Rockets have no preload entry, so none of the returned ones is kept, yet the prefab can still
  // be spawned afterwards.
  EXPECT_TRUE(std::ranges::none_of(rockets, [](Ref<SceneObject> copy) { return static_cast<bool>(copy); }));
  EXPECT_EQ(MyPoolManager::Spawn(named), shells[0]) << "the oldest copies are the ones kept, not the first back";
  EXPECT_NE(MyPoolManager::Spawn(other), Ref<SceneObject>());

  ASSERT_TRUE(out);
  MyPoolManager::Despawn(out);
  EXPECT_EQ(MyPoolManager::Spawn(flying), out) << "a copy that was out comes back to its queue";
}

// As a mode starts: the last match's copies are let go of, and its unit types with them, before the next is read.
TEST(MyPoolManager, WhatItLetsGoOfNoLongerHoldsItsTemplateAtTheNextModesStart) {
  TestWorld world;
  world.WriteContent("units/rocket.template.json", R"({"components": {}})");
  const auto rocket = Assets::LoadTemplate("units/rocket");
  const auto copy = MyPoolManager::Spawn(rocket);
  world.Step();
  MyPoolManager::Despawn(copy);

  MyPoolManager::ShrinkToPreload();
  Assets::FreeUnusedAfterFrame("units");
  World::ReturnFreeMemoryNow();
  // A Ref tests false once its object is gone, and the local Refs here do not keep the copy or the
  // template alive.
  EXPECT_FALSE(copy);
  EXPECT_FALSE(rocket) << "the unit type that only a dropped copy came from is still loaded";
}

TEST(MyPoolManager, TakesBackAllThatIsOutWhenAMatchEnds) {
  TestWorld world;
  const auto shell = SceneObject::Create("Shell");
  const auto holder = SceneObject::Create("Holder");
  const std::array out{MyPoolManager::Spawn(shell), MyPoolManager::Spawn(shell, {}, {}, holder)};
  MyPoolManager::DespawnAll();
  world.Step();

  // The copy under the holder has to be moved off it as well as switched off, and both must still
  // exist rather than be destroyed.
  for (const auto copy : out) EXPECT_TRUE(copy && !copy->IsActiveSelf() && copy->Parent() != holder);
  const std::array again{MyPoolManager::Spawn(shell), MyPoolManager::Spawn(shell)};
  EXPECT_THAT(again, testing::UnorderedElementsAreArray(out)) << "both came back to the queue";
}

class Chore final : public Component, public ISchedulable {
 public:
  void OnScheduledUpdate(ScheduleGroup group) override {
    // Counting comes before the comparison, so a quitAfter of 0 is never met and the chore stays
    // registered. Otherwise it leaves from inside its own visit, while the scheduler is in the
    // middle of a turn.
    if (++visits == quitAfter) ScheduleManager::Unregister(group, *this);
  }

  int visits = 0;
  int quitAfter = 0;
};

TEST(ScheduleManager, VisitsInTurnAtTheIntervalUpToTheCap) {
  // Over 120 frames, or 2 s, an interval of 0.5 s gives 4 visits each. At 0.01 s the ten would
  // want far more than the cap of two a frame allows, so they share 2 * 120 = 240 visits, 24 each.
  for (const auto [interval, visitsEach] : {std::pair{0.5f, 4}, {0.01f, 24}}) {
    TestWorld world;
    std::vector<Ref<Chore>> chores;
    for (int i = 0; i < 10; ++i) {
      ScheduleManager::Register(ScheduleGroup::Sensor, *chores.emplace_back(world.Add<Chore>()), interval, 2);
    }
    world.Step(120);
    for (const auto chore : chores) EXPECT_NEAR(chore->visits, visitsEach, 1);
  }
}

// A hundred at 0.5 s want over three visits a frame against a cap of two, for two seconds; the two that are left
// then want one in thirty frames.
TEST(ScheduleManager, TheFewLeftAfterACrowdKeepToTheInterval) {
  TestWorld world;
  std::vector<Ref<Chore>> chores;
  for (int i = 0; i < 100; ++i) {
    ScheduleManager::Register(ScheduleGroup::Sensor, *chores.emplace_back(world.Add<Chore>()), 0.5f, 2);
  }
  world.Step(120);
  for (std::size_t i = 2; i < chores.size(); ++i) DestroyImmediate(chores[i]);
  const int before[] = {chores[0]->visits, chores[1]->visits};
  // Sixty frames are one second, so two visits each at 0.5 s. Had the pace of the crowd carried on
  // at two visits a frame, each would have had about 60.
  world.Step(60);
  EXPECT_NEAR(chores[0]->visits - before[0], 2, 1);
  EXPECT_NEAR(chores[1]->visits - before[1], 2, 1);
}

TEST(ScheduleManager, NobodyLosesATurnWhenAnotherLeaves) {
  TestWorld world;
  const Ref<Chore> chores[] = {world.Add<Chore>(), world.Add<Chore>(), world.Add<Chore>(), world.Add<Chore>()};
  for (const auto chore : chores) ScheduleManager::Register(ScheduleGroup::Sensor, *chore, 0.001f, 1);
  // One chore leaves during its own visit and another is destroyed before its turn. If the place
  // in the queue were not corrected for either, a neighbour would be passed over and its count
  // would stay at 0.
  chores[0]->quitAfter = 1;
  DestroyImmediate(chores[2]);
  world.Step(4);
  EXPECT_EQ(chores[1]->visits, 1);
  EXPECT_EQ(chores[3]->visits, 1);
}

}  // namespace
}  // namespace velkor
