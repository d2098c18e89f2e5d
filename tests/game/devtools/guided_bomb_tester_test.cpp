/*
 * Tests the guided bomb range tester, from its pure helpers to complete runs. The helpers count
 * swings, label scenarios and find where a bomb crossed the target's height. For the runs a
 * fixture cuts the scene down to a single scenario, so that one result decides the outcome.
 */
#include <gmock/gmock.h>

#include "engine/scene/scene.h"
#include "game/devtools/probes/guided_bomb_tester.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using Tester = GuidedBombTester;

TEST(GuidedBombSwing, CountsOnlyTurnsBeyondTheHysteresisAndKeepsTheLargestSwing) {
  Tester::SwingCounter counter;
  for (const float value : {0.0f, 2.0f, 0.5f, 3.0f, 0.0f}) counter.Add(value);
  // The turns are at 2, 0.5 and 3. The largest swing is 0.5 to 3, or 2.5; the final drop from 3 to
  // 0 has not ended in a turn and is not counted.
  EXPECT_EQ(counter.reversals, 3);
  EXPECT_FLOAT_EQ(counter.maxSwing, 2.5f);

  Tester::SwingCounter jitter;
  // These values stay within 0.9 of each other, too little to set even a first direction, so that
  // remains 0.
  for (const float value : {0.0f, 0.6f, 0.1f, 0.9f, 0.2f}) jitter.Add(value);
  EXPECT_EQ(jitter.reversals, 0);
  EXPECT_EQ(jitter.direction, 0);
}

TEST(GuidedBombLabel, SignsPositiveValuesAndLeavesZeroBare) {
  EXPECT_EQ(Tester::Label("gbu", 1500, 150, 30, 0.9f, 0), "gbu alt=1500 v=150 pitch=+30deg off=+0.9 cross=0m");
  EXPECT_EQ(Tester::Label("gbu", 1500, 150, -30, -0.9f, 12), "gbu alt=1500 v=150 pitch=-30deg off=-0.9 cross=12m");
  EXPECT_EQ(Tester::Label("gbu", 800, 200, 0, 0, 0), "gbu alt=800 v=200 pitch=0deg off=0.0 cross=0m");
}

TEST(GuidedBombImpact, ABombThatPassesTheTargetHeightIsScoredWhereItCrossed) {
  const Vec3 crossing = Tester::Crossing({0, 10, 0}, {30, -20, 6}, 0);
  // The bomb falls from 10 to -20 and meets height 0 a third of the way along, at x = 30 / 3 and z
  // = 6 / 3.
  EXPECT_NEAR(crossing.x, 10, 1e-4f);
  EXPECT_NEAR(crossing.y, 0, 1e-4f);
  EXPECT_NEAR(crossing.z, 2, 1e-4f);
  EXPECT_EQ(Tester::Crossing({0, 10, 0}, {5, 4, 0}, 0).x, 5);  // still above it
}

class GuidedBombRange : public testing::Test {
 protected:
  // Leaves one bomb, one pitch and one range offset, which makes one scenario. The caller steps
  // the world afterwards, so the lists are already cut down when the scenarios are built.
  Ref<Tester> Open() {
    Scenes::Load("scenes/dev/probe-guided-bombs");
    const auto tester = FindComponent<Tester>();
    tester->autoRun = false;
    tester->gbu39Prefab = tester->aasmPrefab = {};
    tester->pitchAnglesDeg = {0};
    tester->rangeOffsetFractions = {0};
    return tester;
  }

  TestWorld world;
};

TEST_F(GuidedBombRange, AMissOfExactlyTheThresholdPassesAndOneBeyondFails) {
  for (const float miss : {25.0f, 25.5f}) {
    const auto tester = Open();
    world.Step();
    ASSERT_EQ(tester->Scenarios().size(), 1);
    // Enters an impact directly, without flying a bomb, to hit the threshold exactly: 25 still
    // passes and 25.5 does not.
    tester->RecordResult({miss, 0, 0});
    ASSERT_EQ(tester->Results().size(), 1);
    EXPECT_EQ(tester->Results().front().pass, miss <= 25) << miss;
    EXPECT_TRUE(tester->IsDone());
  }
}

// Thrown straight up over the target, it hangs there with no horizontal miss when its time runs out.
TEST_F(GuidedBombRange, ABombStillInTheAirWhenItsTimeRunsOutFails) {
  const auto tester = Open();
  tester->scenarioMaxSec = 2;
  tester->pitchAnglesDeg = {90};
  world.Step();
  tester->StartRun();
  ASSERT_TRUE(world.RunUntil([&] { return tester->IsDone(); }, 10));
  ASSERT_EQ(tester->Results().size(), 1);
  const auto& result = tester->Results().front();
  EXPECT_TRUE(result.timedOut);
  EXPECT_GT(result.impactPos.y, 1000);
  // By its horizontal miss alone this bomb would pass, so the failure comes from the timeout.
  EXPECT_LT(result.horizError, tester->passThresholdMeters);
  EXPECT_FALSE(result.pass);
  EXPECT_TRUE(world.Logged("=== DONE: 0/1 PASS ==="));
}

TEST_F(GuidedBombRange, WithNoBombWiredTheRunSaysSoAndFinishes) {
  const auto tester = Open();
  tester->gbu38Prefab = {};
  world.Step();
  tester->StartRun();
  EXPECT_THAT(world.TakeErrors(), testing::ElementsAre(testing::HasSubstr("[GBT] No bomb prefabs wired")));
  // The run ends inside StartRun, without a step, so nothing is left waiting for a bomb that
  // cannot be launched.
  EXPECT_TRUE(tester->IsDone());
  EXPECT_FALSE(tester->Running());
}

}  // namespace
}  // namespace velkor
