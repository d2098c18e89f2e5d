#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/core/runtime/floating_origin.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

// An attack jet slowed for its run noses over into a steep dive low down, often banked: its pull-up must begin early
// enough for so slow a turn, and must not leave it idling with the brake out near the stall.
TEST(Autopilot, PullsASlowJetOutOfASteepDiveLowDown) {
  struct Dive {
    float height, angle, speed, bank;
  };
  for (const Dive dive : {Dive{600, 70, 110, 0}, Dive{600, 70, 110, 60}, Dive{450, 60, 105, 90},
                          Dive{400, 45, 100, 150}, Dive{350, 60, 100, 0}}) {
    TestGame game;
    game.OpenArena();
    const auto jet = game.SpawnUnit("su-25", {0, dive.height, 0}, Team::Red, SeatUser::AI);
    const auto pilot = jet->GetComponent<FlightAIFighter>();
    pilot->SetEnabled(false);
    game.Step();
    const auto autopilot = jet->GetComponent<FlightAIController>();
    jet->PlaceAt(jet->Position(), Quat::Euler(dive.angle, 0, dive.bank));
    jet->rigidbody->SetVelocity(jet->Forward() * dive.speed);
    autopilot->SetAttitudeCommand({.pitchDeg = -dive.angle, .throttle = 0.3f});
    float lowest = INF;
    game.RunUntil(
        [&] {
          lowest = Min(lowest, FloatingOrigin::AbsoluteY(jet->Position().y));
          return !jet->IsAlive() || (autopilot->state != LowLevelState::EmergencyPullUp && jet->Velocity().y > 0);
        },
        20);
    EXPECT_TRUE(jet->IsAlive()) << dive.angle << " degrees, banked " << dive.bank << ", from " << dive.height << " m";
    EXPECT_GT(lowest, 30) << dive.angle << " degrees, banked " << dive.bank << ", from " << dive.height << " m";
  }
}

}  // namespace
}  // namespace velkor
