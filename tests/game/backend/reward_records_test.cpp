// The records of the battle pass, the reward calendars and the roulette: what a level of the pass may do for a
// player, the daily limit and its countdown, the texts of the screens, the calendars' lists and the wheel's strip.

#include <gtest/gtest.h>

#include <chrono>

#include "game/backend/economy/battle_pass/battle_pass_window.h"
#include "game/backend/economy/battle_pass/qrv_battle_pass_module.h"
#include "game/backend/economy/calendar/calendar_records.h"
#include "game/backend/economy/roulette/roulette_window.h"

namespace velkor::backend {
namespace {

using namespace std::chrono;
using Type = BattlePassRewardType;

// Nine in the morning rather than midnight, so a limit counted from calendar days would miss the
// START + days(day) that the tests expect.
const DateTime START = time_point_cast<milliseconds>(sys_days(2028y / 3 / 1) + 9h);

RewardObject Gold(std::uint32_t amount) {
  RewardObject reward;
  reward.BundledVirtualCurrencies = CurrencyAmounts{{{"GD", amount}}};
  return reward;
}

// Builds a pass whose levels each hold 100 GD on the default side, 200 GD on the premium side and
// no bank reward. Leaving perDay at 0 switches the daily limit off; a positive number both enables
// it and sets its size.
BattlePassInstance Pass(int levels, int perDay = 0) {
  BattlePassInstance pass;
  pass.ID = "S1";
  pass.ExpStep = 100;
  pass.TimeLimitedRewardEnabled = perDay > 0;
  pass.AvailableRewardsPerDay = perDay;
  auto& tree = pass.LevelTree.emplace();
  for (int level = 0; level < levels; ++level) tree.push_back({Gold(100), Gold(200), std::nullopt, false});
  return pass;
}

// A player of the pass that Pass() makes: the IDs match, nothing is collected yet, and the limit
// is counted from START. Without that start date a pass with a daily number would not hold any
// level back.
BattlePassUserInfo State(int level, bool premium = false) {
  BattlePassUserInfo state;
  state.BattlePassID = "S1";
  state.IsActive = true;
  state.PlayerLevel = level;
  state.PremiumAccess = premium;
  state.LimitStartDate = START;
  return state;
}

// Joins the pass, the player and one level as the window's rows would see them. The last argument
// is the highest index, not the count: five levels give 4. An index outside the tree makes at()
// throw, so a wrong test row fails loudly.
BattlePassLevelInfo Level(const BattlePassInstance& pass, const BattlePassUserInfo& state, int index) {
  const auto tree = pass.GetLevelTree();
  return {pass, state, tree.at(static_cast<std::size_t>(index)), index, static_cast<int>(tree.size()) - 1};
}

TEST(BattlePassLevels, ALevelReachedIsCollectableOnceAndPremiumNeedsItsAccess) {
  const auto pass = Pass(5);
  auto zero = Level(pass, State(0), 0);
  EXPECT_TRUE(zero.IsCurrent());
  EXPECT_TRUE(zero.IsRewardAvailableToCollect(Type::DEFAULT)) << "level 0 is collectable at once";
  // CollectReward changes the info it is called on, which is why zero is not const; the check
  // after it reads the mark left here.
  zero.CollectReward(Type::DEFAULT);
  EXPECT_FALSE(zero.IsRewardAvailableToCollect(Type::DEFAULT));

  // The player at level 2 has already passed level 1, so the missing premium access is the only
  // thing left to hold the reward back.
  const auto premium = Level(pass, State(2), 1);
  EXPECT_TRUE(premium.IsRewardLocked(Type::PREMIUM));
  EXPECT_FALSE(premium.IsRewardAvailableToCollect(Type::PREMIUM));
  EXPECT_FALSE(premium.RewardIsActive(Type::PREMIUM));
  EXPECT_TRUE(Level(pass, State(2, true), 1).IsRewardAvailableToCollect(Type::PREMIUM));

  // With an inactive state the premium side is neither locked nor collectable, so "not locked"
  // must not be read as "can be collected".
  auto inactive = State(2);
  inactive.IsActive = false;
  EXPECT_FALSE(Level(pass, inactive, 1).IsRewardLocked(Type::PREMIUM));
  EXPECT_FALSE(Level(pass, inactive, 1).IsRewardAvailableToCollect(Type::PREMIUM));
  EXPECT_FALSE(Level(pass, State(1), 3).IsRewardAvailableToCollect(Type::DEFAULT)) << "not reached";
  EXPECT_TRUE(Level(pass, State(1), 3).RewardIsActive(Type::DEFAULT)) << "ahead and not held back";

  auto collected = State(3);
  // The list holds the indexes of collected levels, not a count or a highest level: with 0 and 2
  // in it, level 1 in between is still uncollected.
  collected.CollectedSimpleReward = std::vector<int>{0, 2};
  EXPECT_TRUE(Level(pass, collected, 2).IsRewardCollected(Type::DEFAULT));
  EXPECT_FALSE(Level(pass, collected, 1).IsRewardCollected(Type::DEFAULT));
  EXPECT_TRUE(Level(pass, collected, 4).IsLast);
}

// A level opens level / perDay whole days after LimitStartDate, rounded down: at 3 a day, level 5
// gives 5 / 3 = 1, so it opens on day 1, while level 6 waits for day 2.
TEST(BattlePassLevels, TheDailyLimitOpensItsLevelsByTheDayAndCountsDownToThatDay) {
  const struct {
    int perDay;
    int level;
    int opensOnDay;
  } cases[] = {{3, 0, 0}, {3, 2, 0}, {3, 3, 1}, {3, 5, 1}, {3, 6, 2}, {1, 0, 0}, {1, 1, 1}, {1, 4, 4}};
  for (const auto& [perDay, level, day] : cases) {
    // The player stands exactly on the level asked about, so the level is reached and the timer
    // alone decides the outcome.
    const auto info = Level(Pass(10, perDay), State(level), level);
    const auto opens = START + days(day);
    EXPECT_EQ(info.GetLimitDate(), opens) << perDay << " a day, level " << level;
    // Levels of day 0 are let off this check, because one millisecond before their opening lies
    // before the limit itself has begun.
    EXPECT_TRUE(info.IsRewardLockedByTimer(opens - 1ms) || day == 0) << level;
    // The opening moment is inclusive: the lock is gone at that very instant, not one tick later.
    EXPECT_FALSE(info.IsRewardLockedByTimer(opens)) << level;
  }

  // The limit holds only when it is on, has a number, is not lifted and has begun.
  auto lifted = State(4);
  // At 3 a day, level 4 would open on day 1 and be locked at START. Each of the three cases takes
  // away one condition, so a limit that ignored that condition would show up as a lock here.
  lifted.DisableTimeLimit = true;
  auto unstarted = State(4);
  unstarted.LimitStartDate.reset();
  for (const auto& [pass, state] :
       {std::pair{Pass(10, 0), State(4)}, std::pair{Pass(10, 3), lifted}, std::pair{Pass(10, 3), unstarted}}) {
    const auto info = Level(pass, state, 4);
    EXPECT_FALSE(info.GetLimitDate());
    EXPECT_FALSE(info.IsRewardLockedByTimer(START));
  }
}

TEST(BattlePassLevels, TreesBanksAndTicketsOfAPass) {
  BattlePassInstance empty;
  QRVGetBattlePassFullInformationResult none;
  // The copy is taken while the pass has no tree of either kind, so the detail list has to cope
  // with unset trees and not only with empty ones.
  none.Instance = empty;
  EXPECT_TRUE(none.GetLevelTreeDetailList().empty());
  EXPECT_TRUE(empty.GetBankLevels(0, true).empty());
  empty.ExtraLevelsEnabled = true;
  EXPECT_TRUE(empty.GetLevelTree().empty());

  auto pass = Pass(3);
  pass.ExtraLevelsEnabled = true;
  // Extra levels are numbered after the ordinary ones: with three ordinary levels at 0 to 2, this
  // one becomes index 3, which the second bank entry reports as its target.
  pass.ExtraLevelTree = std::vector<BattlePassLevel>{{Gold(1), std::nullopt, Gold(9), true}};
  RewardObject nothing;
  // The flag is set but the value stays 0, so the reward counts as empty and level 0 drops out of
  // the bank list.
  nothing.AddExpirience = true;
  (*pass.LevelTree)[0].BankReward = nothing;
  (*pass.LevelTree)[1].BankReward = Gold(5);
  const auto bank = pass.GetBankLevels(1, false);
  ASSERT_EQ(bank.size(), 2u) << "an experience of 0 is no bank reward";
  EXPECT_EQ(bank[0].TargetIndex, 1);
  EXPECT_TRUE(bank[0].Reached);
  EXPECT_EQ(bank[1].TargetIndex, 3);
  EXPECT_FALSE(bank[1].Reached || bank[1].Available);
  // Three ordinary levels and one extra make 4, and at an ExpStep of 100 the full pass takes 4 *
  // 100 = 400.
  EXPECT_EQ(pass.GetMaxLevelCount(), 4);
  EXPECT_EQ(pass.GetMaxExpValue(), 400);

  // A one-level tree: its level is both the first and the last, and the list stands at its start.
  QRVGetBattlePassFullInformationResult single;
  single.ProfileState = State(0);
  single.Instance = Pass(1);
  const auto one = single.GetLevelTreeDetailList();
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(one[0].IsLast && one[0].MaxIndex == 0);
  // The share is the index divided by the highest index, so a one-level tree would divide zero by
  // zero; it has to give 0 instead.
  EXPECT_EQ(BattlePassLevelTreeDrawer::ScrollShare(0, 0), 0);
  EXPECT_EQ(BattlePassLevelTreeDrawer::ScrollShare(5, 10), 0.5f);

  // Bound by reference because the next line compares addresses: repeated calls must hand back the
  // same ticket object, not a fresh one each time.
  auto& free = pass.GetFreeTicket();
  EXPECT_EQ(&free, &pass.GetFreeTicket());
  EXPECT_EQ(free.ID, "free");
  EXPECT_EQ(free.ExpMultiply, 1);
  BattlePassTicket gold;
  gold.ID = "gold";
  gold.BattlePassID = "S1";
  EXPECT_EQ(gold.GetCatalogID(), "qrvbp.S1.gold");
}

TEST(BattlePassTexts, CountdownsAndTitles) {
  const auto now = START;
  // The day part is written only from one full day on, and the hours shown are what remains after
  // it: 25 hours read as 1 day and 01:00:00, while 59 seconds have no day part at all.
  const auto span = days(2) + 3h + 4min + 5s;
  EXPECT_EQ(BattlePassUtils::SpanLabel("End in ", now + span, now), "End in 2 Days 03:04:05");
  EXPECT_EQ(BattlePassUtils::SpanLabel("End in ", now + 59s, now), "End in 00:00:59");
  EXPECT_EQ(BattlePassUtils::SpanLabel("Available in ", now + 25h, now), "Available in 1 Days 01:00:00");
  EXPECT_EQ(BattlePassTXTHandler::GetBankSlotTitle(12), "Available at 12");
}

TEST(Calendars, TextsAndListsOfACalendar) {
  CalendarInstance calendar;
  calendar.ID = "daily";
  calendar.Template = CalendarTemplate::WEEKLY_TEMPLATE;
  // The ID and the template's number are joined first and encoded afterwards, so the same calendar
  // ID under another template gives another instance ID.
  EXPECT_EQ(calendar.GetTemplateInstanceID(), "ZGFpbHky") << "daily2 in Base64, without its padding";
  EXPECT_EQ(CalendarTXTHandler::GetNotification(calendar, START), "Not Available");
  calendar.IsAvailable = true;
  calendar.EndDate = START + days(2) + 3h + 4min + 5s;
  EXPECT_EQ(CalendarTXTHandler::GetNotification(calendar, START), "End in 2 Days 03:04:05");
  calendar.EndDate = START + 50min;
  EXPECT_EQ(CalendarTXTHandler::GetNotification(calendar, START), "End in 00:50:00");
  // Positions count from 0 in the records and from 1 on the screen.
  EXPECT_EQ(CalendarTXTHandler::GetPositionText(CalendarPosition{.Position = 0}), "Day 1");

  // No week was set on this calendar, yet the weekly list still comes out with its seven days.
  EXPECT_EQ(calendar.GetWeeklyPositions().size(), 7u);
  // Both positions are added with default values; AddPostion gives each its place in the list, so
  // the second one ends up as Position 1.
  calendar.AddPostion({});
  calendar.AddPostion({});
  EXPECT_EQ(calendar.GetCustomPositions().back().Position, 1);
  auto collected = CalendarPosition{.Position = 1, .Rewarded = true};
  calendar.UpdatePosition(collected, 1);
  EXPECT_TRUE(calendar.GetCustomPositions()[1].Rewarded);
  calendar.UpdatePosition(CalendarPosition{.Position = 7, .Rewarded = true}, 7);
  EXPECT_EQ(calendar.GetCustomPositions().size(), 2u) << "a day the list does not have changes nothing";
  // CleanUp keeps the list that belongs to the calendar's template and drops the others. This
  // calendar is weekly, so the two custom days added above go and the week stays.
  calendar.CleanUp();
  EXPECT_FALSE(calendar.Positions || calendar.MonthTemplate);
  EXPECT_TRUE(calendar.WeekTemplate);
  EXPECT_FALSE(calendar.Price) << "a calendar that is not bought has no price";
}

// Only the ID is filled in, since the strip tests look at how many cells there are and not at what
// they hold.
RoulettePosition Wheel(std::string id) {
  RoulettePosition position;
  position.ID = std::move(id);
  return position;
}

TEST(RouletteStrip, ThePoolFillsItsLeastAndTheStripTurnsAtLeastOnce) {
  std::vector<RoulettePosition> six, forty;
  for (int i = 0; i < 6; ++i) six.push_back(Wheel(fmt::format("p{}", i)));
  for (int i = 0; i < 40; ++i) forty.push_back(Wheel(fmt::format("p{}", i)));
  // Six positions with a least of 30 come to a pool of 36, while forty are already enough and stay
  // 40. The strip is the pool times turns + 1, with turns raised to at least 1: 36 * 3 = 108 for
  // two turns, and 36 * 2 = 72 for one, zero or minus three.
  const struct {
    const std::vector<RoulettePosition>* wheel;
    int turns;
    std::size_t pool, strip;
  } cases[] = {{&six, 2, 36, 108}, {&forty, 2, 40, 120}, {&six, 1, 36, 72}, {&six, 0, 36, 72}, {&six, -3, 36, 72}};
  for (const auto& [wheel, turns, pool, strip] : cases) {
    const auto list = RouletteStrip::GetPoolList(*wheel, 30);
    EXPECT_EQ(list.size(), pool) << wheel->size() << " positions";
    EXPECT_EQ(RouletteStrip::AsignCircleCount(list, turns).size(), strip) << turns << " turns";
  }
  // Repeating an empty list can never reach 30, so this case has to return at once instead of
  // filling up.
  EXPECT_TRUE(RouletteStrip::GetPoolList({}, 30).empty()) << "an empty wheel has no cells";
  EXPECT_TRUE(RouletteStrip::AsignCircleCount({}, 2).empty());
}

}  // namespace
}  // namespace velkor::backend
