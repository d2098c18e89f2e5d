// The gift run: a pilot new to it must have time to line up on the first beam, and one pass can serve every stop.

#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/input/control.h"
#include "engine/input/input.h"
#include "game/core/stage/stage.h"
#include "game/hud/sights/weapon_impact_indicator_manager.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

/// The gift run half a second in, with the player's jet and the truck at the first stop.
class GiftDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Boot();
    Velkor::SetPlayCount(0);
    game.StartMatch({.mode = GamePlayMode::ChristmasGiftDelivery});
    game.Run(0.5f);
    jet = TestGame::PlayerUnit();
    truck = TestGame::NearestEnemy();
    ASSERT_TRUE(jet && truck);
  }

  TestGame game;
  Ref<IUnit> jet, truck;
};

TEST_F(GiftDelivery, OpensWithTimeToLineUpBeforeTheFirstRelease) {
  constexpr float GRAVITY = 9.81f;        // m/s²
  constexpr float SECONDS_TO_SPARE = 12;  // from the start to the release over the first stop
  const Vec3 line = truck->Position() - jet->Position();
  const float ahead = Vec3{line.x, 0, line.z}.Length(), drop = -line.y;
  const float speed = jet->Velocity().Length();
  ASSERT_GT(drop, 100) << "the run opens above its stops";
  ASSERT_GT(speed, 50);
  // A present released now lands this far on, the drag of its fall aside.
  const float thrown = speed * std::sqrt(2 * drop / GRAVITY);
  EXPECT_GE((ahead - thrown) / speed, SECONDS_TO_SPARE)
      << ahead << " m to the first stop, a present falls " << thrown << " m on";
}

// Flown straight at the first stop, a present let go as the sight's predicted impact reaches the truck lands on it.
TEST_F(GiftDelivery, APresentReleasedOnThePredictedImpactLandsOnTheTruck) {
  const auto holders = jet->Node().GetComponentsInChildren<BombHolder>();
  ASSERT_FALSE(holders.empty());
  bool released = false;
  float miss = 0;
  const auto fly = [&] {
    if (!truck->IsAlive() || Stage::Instance->isGameOver) return true;
    if (released) return false;
    const auto ready = std::ranges::find_if(holders, [](Ref<BombHolder> holder) { return holder->ready; });
    if (ready == holders.end()) return false;
    const Vec3 off = (*ready)->cachedFreefallImpact - truck->Position();
    miss = Vec3{off.x, 0, off.z}.Length();
    if (miss < 20) {
      Input::Queue(KeyEvent{ParseKey("space").value(), true});
      Input::Queue(KeyEvent{ParseKey("space").value(), false});
      released = true;
    }
    return false;
  };
  ASSERT_TRUE(game.RunUntil(fly, 60));
  EXPECT_TRUE(released) << "the predicted impact came no nearer than " << miss << " m";
  EXPECT_FALSE(truck->IsAlive()) << "the present missed";
}

// A pilot who steers the predicted impact from one stop to the next on the rudder, with the wings left level and a
// tenth of a second between what he sees and what his hands do.
TEST_F(GiftDelivery, EveryStopIsServedInOnePassSteeredOnTheRudder) {
  constexpr double REACTION = 0.1;    // seconds
  constexpr float DEAD_BAND = 30;     // metres of the impact's miss to the side, looked ahead by its rate
  constexpr float LOOK_AHEAD = 1.2f;  // seconds
  constexpr float RELEASE_MISS = 35;  // metres
  const auto holders = jet->Node().GetComponentsInChildren<BombHolder>();
  std::vector<Ref<IUnit>> stops;
  for (const auto unit : Stage::Instance->AllUnits())
    if (unit && unit->IsAlive() && unit->team != jet->team) stops.push_back(unit);
  ASSERT_EQ(stops.size(), 3u);

  struct Change {
    double due;
    std::string key;
    bool down;
  };
  std::deque<Change> late;
  std::map<std::string, bool> held;
  const auto hold = [&](const std::string& key, bool down, double now) {
    if (std::exchange(held[key], down) != down) late.push_back({now + REACTION, key, down});
  };
  float lastMiss = 0;
  double lastSeen = 0, lastRelease = -1;
  const auto fly = [&] {
    const double now = Stage::Instance->StageDuration();
    for (; !late.empty() && late.front().due <= now; late.pop_front())
      Input::Queue(KeyEvent{ParseKey(late.front().key).value(), late.front().down});
    if (Stage::Instance->isGameOver) return true;
    const auto ready =
        std::ranges::find_if(holders, [](Ref<BombHolder> holder) { return holder->ready && holder->IsEnabled(); });
    if (ready == holders.end()) return false;
    const Vec3 impact = (*ready)->cachedFreefallImpact;
    const Vec3 ahead = Vec3{jet->Forward().x, 0, jet->Forward().z}.Normalized();
    const Vec3 right = Vec3{jet->Node().Right().x, 0, jet->Node().Right().z}.Normalized();
    // The next stop is the first still waiting beyond the impact.
    Ref<IUnit> next;
    float nearest = INF;
    for (const auto stop : stops) {
      const float along = Dot(stop->Position() - impact, ahead);
      if (stop->IsAlive() && along > -RELEASE_MISS && along < nearest) nearest = along, next = stop;
    }
    if (next && now > lastSeen) {
      const float miss = Dot(next->Position() - impact, right);
      const float steer = miss + LOOK_AHEAD * (miss - lastMiss) / float(now - lastSeen);
      lastMiss = miss, lastSeen = now;
      hold("e", steer > DEAD_BAND, now);
      hold("q", steer < -DEAD_BAND, now);
    }
    // He lets go as the impact, a reaction time on, reaches a stop.
    const Vec3 then = impact + jet->Velocity() * float(REACTION);
    const bool over = std::ranges::any_of(stops, [&](Ref<IUnit> stop) {
      return stop->IsAlive() &&
             Vec3{then.x - stop->Position().x, 0, then.z - stop->Position().z}.Length() < RELEASE_MISS;
    });
    const bool release = over && now - lastRelease > 0.5;
    hold("space", release, now);
    if (release) lastRelease = now;
    return false;
  };
  ASSERT_TRUE(game.RunUntil(fly, 60));
  EXPECT_TRUE(Stage::Instance->PlayerWon())
      << std::ranges::count_if(stops, [](Ref<IUnit> stop) { return stop->IsAlive(); }) << " of 3 stops left unserved";
}

// The run flown by the bomb sight alone, by a pilot slower to react, on the rudder with the wings level. He keeps the
// release corridor's diamond between its edges with taps, longer for a wider miss, and presses as the diamond, falling
// at its steady rate, meets the ring. As soon as a present is away he steers for the small ring of the stop after it.
TEST_F(GiftDelivery, EveryStopIsServedInOnePassFlownByTheReleaseCorridor) {
  constexpr double REACTION = 0.25;           // seconds from what he sees to what his hands do
  constexpr double TAP = 0.06, SETTLE = 0.5;  // seconds that a tap of the rudder is held, and then left to act
  constexpr float LONGEST_TAP = 3;            // taps, for a miss of as many corridor half widths
  constexpr float LOOK_AHEAD = 1;             // seconds by which he reads the cue's drift
  constexpr float BAND = 0.4f;                // of the corridor's half width, where he leaves the cue alone
  constexpr float ONE_PASS = 50;              // seconds: the presents land, and the last stop is far behind
  std::deque<std::pair<double, std::pair<std::string, bool>>> late;
  const auto change = [&](const std::string& key, bool down, double at) {
    const auto after = std::ranges::upper_bound(late, at + REACTION, {}, [](const auto& it) { return it.first; });
    late.insert(after, {at + REACTION, {key, down}});
  };
  const auto tap = [&](const std::string& key, double at, double held) {
    change(key, true, at);
    change(key, false, at + held);
  };
  float lastMiss = 0;
  double lastSeen = -9, lastTap = -9, lastRelease = -9;
  const auto fly = [&] {
    const double now = Stage::Instance->StageDuration();
    for (; !late.empty() && late.front().first <= now; late.pop_front())
      Input::Queue(KeyEvent{ParseKey(late.front().second.first).value(), late.front().second.second});
    if (Stage::Instance->isGameOver) return true;
    const auto& marks = WeaponImpactIndicatorManager::Instance->CollectMarks();
    const auto bomb = std::ranges::find_if(marks, [](const auto& mark) { return mark.run.has_value(); });
    if (bomb == marks.end()) return false;
    const auto& run = *bomb->run;
    const bool away = now - lastRelease < 1 && run.secondsToGo < 2 * REACTION;
    const auto& steerBy = away && bomb->after ? *bomb->after : run;
    const float miss = steerBy.miss / steerBy.blast;  // in the corridor's half widths, as he sees it
    const bool sameCue = now - lastSeen < 0.5 && std::abs(miss - lastMiss) < 1;
    const float drift = sameCue ? (miss - lastMiss) / float(now - lastSeen) : 0;
    lastMiss = miss, lastSeen = now;
    if (const float steer = miss + LOOK_AHEAD * drift; std::abs(steer) > BAND && now - lastTap > SETTLE)
      tap(steer > 0 ? "e" : "q", lastTap = now, TAP * Clamp(std::abs(steer), 1, LONGEST_TAP));
    if (run.secondsToGo < REACTION && std::abs(run.miss) < run.blast && now - lastRelease > 1)
      tap("space", lastRelease = now, TAP);
    return false;
  };
  ASSERT_TRUE(game.RunUntil(fly, ONE_PASS)) << "stops left after the pass";
  EXPECT_TRUE(Stage::Instance->PlayerWon());
}

// The stops stand to either side of the run's line but near enough to it for a present to serve them from the line, so
// a new pilot who flies straight down the line of beams, as the run opens on it, and lets go each time the sight shows
// its second ring serves them all in one pass, with one present for each.
TEST_F(GiftDelivery, EveryStopIsServedByAStraightPassReleasedOnTheSecondRing) {
  constexpr double REACTION = 0.15, TAP = 0.06;  // seconds from the ring to the press, and for which it is held
  std::deque<std::pair<double, bool>> presses;
  bool wasInReach = false;
  int rings = 0;
  const auto fly = [&] {
    const double now = Stage::Instance->StageDuration();
    for (; !presses.empty() && presses.front().first <= now; presses.pop_front())
      Input::Queue(KeyEvent{ParseKey("space").value(), presses.front().second});
    if (Stage::Instance->isGameOver) return true;
    const auto& marks = WeaponImpactIndicatorManager::Instance->CollectMarks();
    const auto bomb = std::ranges::find_if(marks, [](const auto& mark) { return mark.run.has_value(); });
    const bool inReach = bomb != marks.end() && bomb->run->InReachNow();
    if (inReach && !wasInReach) {
      presses.insert(presses.end(), {{now + REACTION, true}, {now + REACTION + TAP, false}});
      rings += 1;
    }
    wasInReach = inReach;
    return false;
  };
  ASSERT_TRUE(game.RunUntil(fly, 60)) << "stops left after the pass";
  EXPECT_TRUE(Stage::Instance->PlayerWon());
  EXPECT_EQ(rings, 3) << "a ring for each of the three stops";
}

}  // namespace
}  // namespace velkor
