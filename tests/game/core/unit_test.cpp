/*
 * Plays out match rules on an open arena: who is credited with a kill, how a lock moves between
 * targets, when a stage ends and who sits in which seat. The fixture opens the arena before the
 * test body runs, and the tests then kill units or edit the stage's and the seats' lists directly
 * and read the result back at once.
 */
#include <gmock/gmock.h>

#include "game/core/match_events.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

class Arena : public testing::Test {
 protected:
  Arena() { game.OpenArena(); }

  Ref<IUnit> Tank(float x, Team team, SeatUser crew = SeatUser::None) {
    return game.SpawnUnit("t-72", {x, 0, 500}, team, crew);
  }

  TestGame game;
};

TEST_F(Arena, AKillIsAnnouncedButCountsOnlyAgainstTheOtherSide) {
  const auto player = Tank(0, Team::Blue, SeatUser::Player);
  std::vector<std::string> killers;
  const auto feed =
      MatchEvents::Get().killAnnounced.Connect([&](const KillNotice& notice) { killers.push_back(notice.killerName); });
  // The friend dies at 900 m, farther than any enemy below, so a record wrongly taken here would
  // also spoil the 300 m check. The helicopter is 200 m straight above the player and does not
  // beat 300 either.
  Tank(900, Team::Blue)->Dead(player);
  EXPECT_EQ(player->killCount, 0);
  EXPECT_EQ(player->longestKillRange, 0) << "a friend's death is no record";

  Tank(300, Team::Red)->Dead(player);
  game.SpawnUnit("ah-1", {0, 200, 500})->Dead(player);
  EXPECT_EQ(player->groundKillCount, 1);
  EXPECT_EQ(player->airKillCount, 1);
  EXPECT_NEAR(player->longestKillRange, 300, 1);
  EXPECT_THAT(killers, testing::ElementsAre("Player", "Player", "Player"));
}

TEST_F(Arena, TheLockWrapsRoundFromRightToLeft) {
  const auto hunter = game.SpawnUnit("t-72", {}, Team::Blue);
  const Ref<IUnit> targets[] = {Tank(-200, Team::Red), Tank(0, Team::Red), Tank(200, Team::Red)};
  for (const auto target : targets) hunter->LockOnToTarget(target);
  // The last enemy locked is the one at x = 200. A friend farther right must be refused, or the
  // switch to the right would have somewhere to go instead of wrapping to x = -200.
  hunter->LockOnToTarget(Tank(400, Team::Blue));
  hunter->SwitchLockOnTarget(/*toRight=*/true, hunter->Node());
  EXPECT_EQ(hunter->LockedTarget(), targets[0]);

  targets[2]->SetAlive(false);
  hunter->SwitchLockOnTarget(/*toRight=*/false, hunter->Node());
  EXPECT_EQ(hunter->LockedTarget(), targets[1]);
}

TEST_F(Arena, ASpectatingPlayerWinsOrLosesWithTheTeam) {
  Stage& stage = *Stage::Instance;
  stage.spectateOnDeath = true;
  const auto player = Tank(0, Team::Blue, SeatUser::Player);
  const auto friendly = Tank(100, Team::Blue);
  const auto enemy = Tank(200, Team::Red);
  player->Dead(enemy);
  EXPECT_TRUE(stage.spectating);
  EXPECT_FALSE(stage.isGameOver);
  enemy->Dead(friendly);
  EXPECT_TRUE(stage.isGameOver && stage.won);
}

TEST_F(Arena, TheListOfUnitsNoticesASwap) {
  Stage& stage = *Stage::Instance;
  const auto leaver = Tank(0, Team::Red);
  ASSERT_THAT(stage.AllUnits(), testing::ElementsAre(leaver));
  // One unit out and one in leaves the number of units at one, so a cached list that compared
  // sizes alone would still hold the leaver.
  stage.groundUnits.clear();
  const auto joiner = Tank(100, Team::Red);
  EXPECT_THAT(stage.AllUnits(), testing::ElementsAre(joiner));
}

TEST_F(Arena, ThePlayerLeavesAnAIInTheSeatBehind) {
  SeatSystem& seats = *Tank(0, Team::Blue, SeatUser::Player)->seatSystem;
  EXPECT_EQ(seats.PlayerSwitchToNextSeat(), seats.GetFirstGunnerSeat());
  EXPECT_EQ(seats.GetFirstDriverSeat()->CurrentUser(), SeatUser::AI);
  // The AI left behind does not block the seat, and the player gets it back.
  EXPECT_EQ(seats.PlayerSwitchToNextSeat(), seats.GetFirstDriverSeat());
}

TEST_F(Arena, TheFirstDriverSeatIsTheFirstOneLeft) {
  SeatSystem& seats = *Tank(0, Team::Blue)->seatSystem;
  const Ref<VehicleSeatDriver> first = seats.GetFirstDriverSeat();
  ASSERT_TRUE(first);
  const Ref<VehicleSeatDriver> spare = seats.Node().AddComponent<VehicleSeatDriver>();
  seats.vehicleSeats.push_back(spare);
  EXPECT_EQ(seats.GetFirstDriverSeat(), first);

  // The list is not edited here, so the lookup has to pass over a seat that has been destroyed.
  DestroyImmediate(first);
  EXPECT_EQ(seats.GetFirstDriverSeat(), spare);
  seats.vehicleSeats = {seats.GetFirstGunnerSeat()};
  EXPECT_FALSE(seats.GetFirstDriverSeat());
}

}  // namespace
}  // namespace velkor
