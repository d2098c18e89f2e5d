#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/core/runtime/floating_origin.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

// A jet thrown far below its stall speed low down, by a collision or a hard pull, must put its nose down for speed
// rather than hold it up and sink in the stall into the ground. A nose held up took the first from 300 m into it.
TEST(Autopilot, GivesASlowedJetItsSpeedBackBeforeItClimbs) {
  struct Case {
    const char* id;
    float height, speed, dive, bank, least;  // metres, m/s, degrees, and the lowest it may come to
  };
  for (const Case c :
       {Case{"su-25", 300, 30, 0, 0, 75}, Case{"su-25", 300, 30, 0, 50, 75}, Case{"su-25", 200, 50, 0, 0, 50},
        Case{"a-10", 250, 35, 0, 0, 60}, Case{"f-16", 300, 30, 0, 0, 75},
        // Falling steeply, or upside down: a nose pulled up far above the flight path would hold the wing stalled.
        Case{"su-25", 450, 30, 60, 0, 30}, Case{"flying-wing", 400, 10, 30, 160, 55}}) {
    SCOPED_TRACE(testing::Message() << c.id << " at " << c.speed << " m/s from " << c.height << " m, diving " << c.dive
                                    << ", banked " << c.bank);
    TestGame game;
    game.OpenArena();
    const auto jet = game.SpawnUnit(c.id, {0, c.height, 0}, Team::Red, SeatUser::AI);
    const auto pilot = jet->GetComponent<FlightAIFighter>();
    game.Step();
    pilot->state = FighterState::Reposition;  // on its run's path, which asks for a climb
    jet->PlaceAt(jet->Position(), Quat::Euler(c.dive, 0, c.bank));
    jet->rigidbody->SetVelocity(jet->Forward() * c.speed);
    float lowest = INF;
    const auto climbing = [&] {
      lowest = Min(lowest, FloatingOrigin::AbsoluteY(jet->Position().y));
      return !jet->IsAlive() || (jet->Velocity().y > 0 && jet->Velocity().Length() > Max(1.5f * c.speed, 70));
    };
    EXPECT_TRUE(game.RunUntil(climbing, 30));
    EXPECT_TRUE(jet->IsAlive());
    EXPECT_GT(lowest, c.least);
  }
}

// Whatever a pass was aimed at, the dive for speed has thrown it away: the pilot goes round for another.
TEST(Fighter, BreaksOffAPassThatItHadToDiveOutOfForSpeed) {
  TestGame game;
  game.OpenArena();
  game.SpawnUnit("m163-vads", {0, 1, 0}, Team::Blue);
  const auto jet = game.SpawnUnit("su-25", {0, 300, -2500}, Team::Red, SeatUser::AI);
  const auto pilot = jet->GetComponent<FlightAIFighter>();
  game.RunUntil([&] { return pilot->target != nullptr; }, 1);
  pilot->state = FighterState::Attatk;
  jet->rigidbody->SetVelocity(jet->Forward() * 30);
  EXPECT_TRUE(game.RunUntil([&] { return pilot->state == FighterState::Reposition; }, 1));
}

}  // namespace
}  // namespace velkor
