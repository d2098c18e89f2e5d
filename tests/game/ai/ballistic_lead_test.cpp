/*
 * Checks aim points by flying them out: MissDistance steps the motion of the target relative to
 * the round, and the lead tests require a closest approach under 1 m. The other tests cover a
 * target too fast to catch. The last feeds velocities to an estimator and checks the acceleration
 * it derives.
 */
#include "game/ai/ground/ballistic_lead.h"

#include <gtest/gtest.h>

#include "engine/base/quat.h"

namespace velkor {
namespace {

constexpr Vec3 GRAVITY{0, -9, 0};
constexpr float SHOT_SPEED = 900;

/// Flies the round and the target in small steps.
float MissDistance(LeadTarget target, Vec3 aim, Vec3 targetGravity = {}) {
  // 20,000 steps make 10 s of flight; at 900 m/s a step covers 0.45 m, fine enough for the 1 m
  // bound.
  constexpr float STEP = 0.0005f;
  Vec3 gap = target.offset;
  Vec3 closing = target.velocity - aim.Normalized() * SHOT_SPEED;
  float least = INF;
  for (int i = 0; i < 20000; ++i) {
    const bool gaining = static_cast<float>(i) * STEP < target.accelerationTime;
    // The gap runs from round to target, so the round's fall is subtracted; a targetGravity equal
    // to GRAVITY cancels it.
    closing += ((gaining ? target.acceleration : Vec3{}) + targetGravity - GRAVITY) * STEP;
    gap += closing * STEP;
    least = Min(least, gap.Length());
  }
  return least;
}

TEST(BallisticLead, RoundsMeetTheirTargets) {
  const std::pair<const char*, LeadTarget> cases[] = {
      {"standing far off", {{0, -2, 2000}, {}, {}}},
      {"overhead", {{0, 1500, 0}, {}, {}}},
      {"crossing", {{-400, 500, 1500}, {250, 0, 0}, {}}},
      {"diving in", {{0, 1500, 2600}, {0, -150, -260}, {}}},
      {"a missile short of its top speed", {{-900, 300, 2000}, {250, 0, 0}, {50, 0, 0}, 1}},
  };
  for (const auto& [name, target] : cases) {
    EXPECT_LT(MissDistance(target, BallisticLead(target, GRAVITY, SHOT_SPEED)), 1) << name;
  }
  const LeadTarget bomb{{0, 1200, 1500}, {40, -60, -200}, {}};
  EXPECT_LT(MissDistance(bomb, FreeFallLead(bomb.offset, bomb.velocity, SHOT_SPEED), GRAVITY), 1);
}

TEST(BallisticLead, WhatOutrunsTheRoundGetsNoLead) {
  // At 1200 m/s against 900 the gap only grows, so the aim falls back to the present offset.
  const LeadTarget fleeing{{0, 500, 2000}, {0, 0, 1200}, {}};
  EXPECT_LT(Distance(BallisticLead(fleeing, GRAVITY, SHOT_SPEED), fleeing.offset), 0.01f);
  EXPECT_FALSE(FindBallisticLead(fleeing, GRAVITY, SHOT_SPEED));
}

TEST(BallisticLead, EstimatesGainOfSpeedButNotATurn) {
  AccelerationEstimate boosting({0, 0, 100}, 0), turning({0, 0, 200}, 0);
  for (float time = 0.03f; time < 1; time += 0.03f) {
    boosting.Observe({0, 0, 100 + 100 * time}, time);
    // Turning 20 degrees a second at 200 m/s is a sideways acceleration of about 70 m/s², yet the
    // speed never changes, so the estimate must stay near zero.
    turning.Observe(Quat::Euler(0, 20 * time, 0) * Vec3{0, 0, 200}, time);
  }
  EXPECT_NEAR(boosting.Value().z, 100, 0.1f);
  EXPECT_LT(turning.Value().Length(), 1);
}

}  // namespace
}  // namespace velkor
