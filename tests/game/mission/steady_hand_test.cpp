// Matches against aircraft, played at the real controls by a gunner who leads nothing: the crosshair goes on the
// marker, and on an incoming missile before anything else.

#include "engine/base/enum_names.h"
#include "engine/base/files.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "tests/game/support/mouse_hand.h"

namespace velkor {
namespace {

using enum GamePlayMode;

struct Gunnery {
  GamePlayMode mode;
  float reach;  // metres within which the trigger is pulled
  std::uint64_t seed = 1;
};

class SteadyHand : public testing::TestWithParam<Gunnery> {};

/// Plays the match at the controls to its end: whether the player won, or nothing if it did not end in time.
std::optional<bool> Play(const Gunnery& gunnery) {
  constexpr float NEAR_ENOUGH = 3;  // degrees off the target that still pull the trigger
  TestGame game(gunnery.seed);
  game.StartMatch({.mode = gunnery.mode});
  const auto player = TestGame::PlayerUnit();
  MouseHand hand(game);
  hand.Calibrate();
  if (!hand.Calibrated()) {
    ADD_FAILURE() << "the hand found no sight to calibrate on";
    return std::nullopt;
  }
  const auto incoming = [&]() -> std::optional<Vec3> {
    if (player->sensorHit) {
      for (const auto missile : player->sensorHit->noticedMissiles) {
        if (missile && missile->Node().IsActive()) return missile->Position();
      }
    }
    return std::nullopt;
  };
  const auto fight = [&] {
    const auto enemy = TestGame::NearestEnemy();
    const auto target = enemy ? incoming().value_or(enemy->AimPoint()) : std::optional<Vec3>{};
    if (!target) {
      hand.Hold(false);
      return Stage::Instance->isGameOver;
    }
    const Vec3 offset = *target - hand.Eye();  // the marker is drawn as the eye sees it
    const Vec2 error = hand.TurnTowards(offset.Normalized(), 0.2f);
    hand.Hold(offset.Length() < gunnery.reach && std::abs(error.x) < NEAR_ENOUGH && std::abs(error.y) < NEAR_ENOUGH);
    return Stage::Instance->isGameOver;
  };
  if (!game.RunUntil(fight, 400)) return std::nullopt;
  if (const char* path = std::getenv("VELKOR_RECORD_INPUT")) EXPECT_TRUE(Files::Write(path, hand.Recorded()));
  return Stage::Instance->PlayerWon();
}

TEST_P(SteadyHand, WinsWithoutLeadingItsTargets) {
  const std::optional<bool> won = Play(GetParam());
  ASSERT_TRUE(won) << "the match did not end";
  EXPECT_TRUE(*won) << "hit points left: " << TestGame::PlayerUnit()->currentHp;
}

INSTANTIATE_TEST_SUITE_P(AtTheGuns, SteadyHand, testing::Values(Gunnery{Ground2Air_Drone_Wave, 800}),
                         [](const auto& info) { return std::string(EnumName(info.param.mode)); });

// Against the ace a duel goes either way by the seed: every pass of the ace's gun may put one armour-piercing round
// through the engine, and the fire that it starts knocks the VADS out 12 s later. So the gunner fights a run of duels
// and must win a fair share of them, which a change of the game's course does not tip as it tips any one duel.
TEST(SteadyHandAgainstTheAce, WinsAFairShareOfItsDuels) {
  constexpr int DUELS = 16, FAIR_SHARE = 5;
  int won = 0;
  std::string outcomes;
  for (std::uint64_t seed = 1; seed <= DUELS; ++seed) {
    const std::optional<bool> outcome = Play({Classic_Ground2Air_1vs1, 1500, seed});
    ASSERT_TRUE(outcome) << "the duel on seed " << seed << " did not end";
    won += *outcome;
    outcomes += *outcome ? 'W' : 'L';
  }
  std::printf("won %d of %d duels: %s\n", won, DUELS, outcomes.c_str());
  EXPECT_GE(won, FAIR_SHARE) << outcomes;
}

}  // namespace
}  // namespace velkor
