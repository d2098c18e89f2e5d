// Matches against aircraft, played at the real controls by a gunner who leads nothing: the crosshair goes on the
// marker, and on an incoming missile before anything else.

#include <deque>

#include "engine/base/enum_names.h"
#include "engine/base/files.h"
#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "game/ai/ground/ai_ground_unit.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/damage/tank_damage_model.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "tests/game/support/mouse_hand.h"

namespace velkor {
namespace {

using enum GamePlayMode;

struct Gunnery {
  GamePlayMode mode;
  float reach;  // metres within which the trigger is pulled
  std::uint64_t seed = 1;
  double reaction = 0;          // seconds by which what the hand does lags behind what the eye sees
  float wobble = 0;             // mils, at most, by which the hand drifts off the mark each way
  bool byTheGunsCross = false;  // the gun's cross goes on the marker, not the middle of the view
  double lookAround = 0;        // seconds that the eye takes to find its first enemy
  int playCount = 0;            // matches played before this one
};

/// What befell the player, in seconds of the match; a time stays unset if it never came.
struct Tally {
  std::optional<double> firstHitTaken, firstShot;
  bool disarmedBeforeFirstShot = false;
  double end = 0;  // when the match ended, or the test gave up on it
};

/// The line of sight that puts the gun's cross on `point`. The gun is laid on a point far along the view, so where the
/// camera rides above and behind it, as on a tank, its cross stands off the middle of the view.
Vec3 SightThatLaysTheGunOn(const IUnit& player, Vec3 eye, Vec3 point) {
  const auto seat = player.seatSystem ? player.seatSystem->GetPlayerSeat() : nullptr;
  const auto weapons = seat ? seat->argumentedWeaponSystem : nullptr;
  if (!weapons || weapons->alwaysReadyTurrets.empty() || !Player::Instance) return (point - eye).Normalized();
  const Vec3 muzzle = weapons->alwaysReadyTurrets.front()->Muzzle().Position();
  return (muzzle + (point - muzzle).Normalized() * Player::Instance->aimingDistance - eye).Normalized();
}

/// Plays the match to its end at the real controls: whether the player won, or nothing if it did not end in time.
std::optional<bool> Fight(const Gunnery& gunnery, Tally* tally = nullptr) {
  constexpr float NEAR_ENOUGH = 3;  // degrees off the target that still pull the trigger
  TestGame game(gunnery.seed);
  game.Boot();
  Velkor::SetPlayCount(gunnery.playCount);
  game.StartMatch({.mode = gunnery.mode});
  const auto player = TestGame::PlayerUnit();
  const double start = Time::Now();
  const auto armor = player->GetComponent<TankDamageModel>();
  const auto hitsTaken = [&] { return armor ? armor->kineticHitsTaken + armor->explosionsTaken : 0; };
  const float startHp = player->currentHp;
  const auto gun = [&]() -> Ref<Turret> {
    const auto seat = player->seatSystem ? player->seatSystem->GetPlayerSeat() : nullptr;
    const auto weapons = seat ? seat->argumentedWeaponSystem : nullptr;
    return weapons && !weapons->alwaysReadyTurrets.empty() ? weapons->alwaysReadyTurrets.front() : Ref<Turret>{};
  }();
  const int roundsAtStart = gun ? gun->TotalRoundsFired() : 0;
  const auto keepTally = [&] {
    if (!tally) return;
    const double now = Time::Now() - start;
    if (!tally->firstHitTaken && (player->currentHp < startHp || hitsTaken() > 0)) tally->firstHitTaken = now;
    if (!tally->firstShot && gun && gun->TotalRoundsFired() > roundsAtStart) tally->firstShot = now;
    if (!tally->firstShot && AiGroundUnit::IsDisarmed(*player)) tally->disarmedBeforeFirstShot = true;
  };
  MouseHand hand(game);
  hand.Calibrate();
  EXPECT_TRUE(hand.Calibrated());
  const auto incoming = [&]() -> std::optional<Vec3> {
    if (player->sensorHit) {
      for (const auto missile : player->sensorHit->noticedMissiles) {
        if (missile && missile->Node().IsActive()) return missile->Position();
      }
    }
    return std::nullopt;
  };
  struct Glimpse {
    double at;
    std::optional<Vec3> target;
  };
  std::deque<Glimpse> seen;  // what the eye took in over the last `reaction` seconds, the oldest first
  RandomStream drifts(gunnery.seed);
  Vec2 drift;  // mils right and up
  double steadyUntil = 0;
  const auto fight = [&] {
    const double now = Time::Now();
    keepTally();
    const auto enemy = now - start >= gunnery.lookAround ? TestGame::NearestEnemy() : Ref<IUnit>{};
    seen.push_back({now, enemy ? incoming().value_or(enemy->AimPoint()) : std::optional<Vec3>{}});
    while (seen.size() > 1 && seen[1].at <= now - gunnery.reaction) seen.pop_front();
    const auto target = seen.front().target;
    if (!target) {
      hand.Hold(false);
      return Stage::Instance->isGameOver;
    }
    if (now >= steadyUntil) {
      drift = {drifts.Range(-1, 1) * gunnery.wobble, drifts.Range(-1, 1) * gunnery.wobble};
      steadyUntil = now + drifts.Range(0.3f, 0.7f);
    }
    const Vec3 offset = *target - hand.Eye();  // the marker is drawn as the eye sees it
    const Vec3 right = Cross(Vec3{0, 1, 0}, offset).Normalized(), up = Cross(offset, right).Normalized();
    const Vec3 aim = offset + (right * drift.x + up * drift.y) * (offset.Length() / 1000);
    const Vec3 sight =
        gunnery.byTheGunsCross ? SightThatLaysTheGunOn(*player, hand.Eye(), hand.Eye() + aim) : aim.Normalized();
    const Vec2 error = hand.TurnTowards(sight, 0.2f);
    hand.Hold(offset.Length() < gunnery.reach && std::abs(error.x) < NEAR_ENOUGH && std::abs(error.y) < NEAR_ENOUGH);
    return Stage::Instance->isGameOver;
  };
  const bool ended = game.RunUntil(fight, 400);
  if (tally) tally->end = Time::Now() - start;
  if (!ended) return std::nullopt;
  if (const char* path = std::getenv("VELKOR_RECORD_INPUT")) EXPECT_TRUE(Files::Write(path, hand.Recorded()));
  return Stage::Instance->PlayerWon();
}

class SteadyHand : public testing::TestWithParam<Gunnery> {};

TEST_P(SteadyHand, WinsWithoutLeadingItsTargets) {
  const std::optional<bool> won = Fight(GetParam());
  ASSERT_TRUE(won) << "the match did not end";
  EXPECT_TRUE(*won) << "the player lost";
}

// A tanker who put the middle of the view on the marker hit nothing: his gun, laid far along the view from a camera a
// few metres above it, passed 2 m off a tank at 230 m. The cross shows where it goes.
INSTANTIATE_TEST_SUITE_P(
    AtTheGuns, SteadyHand,
    testing::Values(Gunnery{Ground2Air_Drone_Wave, 800},
                    Gunnery{.mode = TankBattle, .reach = 1500, .reaction = 0.25, .byTheGunsCross = true}),
    [](const auto& info) { return std::string(EnumName(info.param.mode)); });

struct Duellist {
  const char* name;
  Gunnery gunnery;  // its seed is the run's
  int fairShare;    // duels of the run that it must win
};

class AgainstTheAce : public testing::TestWithParam<Duellist> {};

// Against the ace a duel goes either way by the seed: every pass of the ace's gun may put one armour-piercing round
// through the engine, and the fire that it starts knocks the VADS out 12 s later. So each gunner fights a run of
// duels and must win a fair share of them, which a change of the game's course does not tip as it tips any one duel.
TEST_P(AgainstTheAce, WinsAFairShareOfARunOfDuels) {
  constexpr int DUELS = 16;
  int won = 0;
  std::string outcomes;
  for (std::uint64_t seed = 1; seed <= DUELS; ++seed) {
    Gunnery gunnery = GetParam().gunnery;
    gunnery.seed = seed;
    const std::optional<bool> outcome = Fight(gunnery);  // a duel that outlasts the test's time is not won
    won += outcome.value_or(false);
    outcomes += !outcome ? '-' : *outcome ? 'W' : 'L';
  }
  std::printf("%s won %d of %d duels: %s\n", GetParam().name, won, DUELS, outcomes.c_str());
  EXPECT_GE(won, GetParam().fairShare) << outcomes;
}

// A person is slower and less exact than the steady hand: a quarter of a second behind what he sees, and up to 5 mils
// off. Shooting down the ace's missiles first, he won one duel in four while any pass of the ace's gun could end it,
// however well he shot. A new player's ace loses its aim while it is being hit, so meeting it with fire as it comes in
// spoils its pass, and both now win about seven duels in eight.
INSTANTIATE_TEST_SUITE_P(
    Duels, AgainstTheAce,
    testing::Values(Duellist{"SteadyHand", {Classic_Ground2Air_1vs1, 1500}, 12},
                    Duellist{
                        "Person", {.mode = Classic_Ground2Air_1vs1, .reach = 1500, .reaction = 0.25, .wobble = 5}, 12}),
    [](const auto& info) { return std::string(info.param.name); });

// A newcomer at the tank's guns: half a second behind what he sees, up to 3 mils off, and ten seconds to find his
// first enemy. He lays the gun's cross on the marker, as the hint strip tells him. The enemy's roof guns used to open
// on him within three seconds, before he had fired; starting behind his line, he shot first, but against their whole
// line at once he still lost three matches in four: by the time he had found it, it had shot his friend and turned on
// him. His first battle brings their tanks one at a time, and he wins most of them.
TEST(Newcomer, WinsHisFirstTankBattle) {
  constexpr int MATCHES = 16;
  for (const int playCount : {0, 6}) {
    int won = 0, shotFirst = 0, disarmed = 0;
    std::string outcomes;
    for (std::uint64_t seed = 1; seed <= MATCHES; ++seed) {
      Tally tally;
      const std::optional<bool> outcome = Fight({.mode = TankBattle,
                                                 .reach = 1500,
                                                 .seed = seed,
                                                 .reaction = 0.5,
                                                 .wobble = 3,
                                                 .byTheGunsCross = true,
                                                 .lookAround = 10,
                                                 .playCount = playCount},
                                                &tally);
      won += outcome.value_or(false);
      shotFirst += tally.firstShot && tally.firstShot < tally.firstHitTaken.value_or(tally.end + 1);
      disarmed += tally.disarmedBeforeFirstShot;
      outcomes += !outcome ? '-' : *outcome ? 'W' : 'L';
      std::printf("after %d matches, seed %d: %c at %.0f s; first hit taken at %.1f s, first shot at %.1f s\n",
                  playCount, static_cast<int>(seed), outcomes.back(), tally.end, tally.firstHitTaken.value_or(-1),
                  tally.firstShot.value_or(-1));
    }
    std::printf("after %d matches: won %d of %d (%s); shot first in %d; gun lost before the first shot in %d\n",
                playCount, won, MATCHES, outcomes.c_str(), shotFirst, disarmed);
    if (playCount > 0) continue;  // later matches are the player's to learn; only the first is held to a share
    EXPECT_GE(shotFirst, MATCHES - 2) << outcomes;
    EXPECT_GE(won, MATCHES * 5 / 8) << outcomes;
    EXPECT_EQ(disarmed, 0) << outcomes;
  }
}

}  // namespace
}  // namespace velkor
