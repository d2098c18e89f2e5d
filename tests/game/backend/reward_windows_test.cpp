// The windows of the supply wheel, the battle pass and the reward calendars in a headless world with the game's
// content, their modules answered here: the wheel stops on the server's prize wherever it is, a level draws its sides
// and its bar, and a calendar's day draws its reward.

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/format/compressor.h"
#include "game/backend/economy/battle_pass/battle_pass_window.h"
#include "game/backend/economy/calendar/calendar_window.h"
#include "game/backend/economy/roulette/roulette_window.h"
#include "game/backend/ui/reward_drawer.h"
#include "game/backend/ui/ui_view.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

// Packs a body the way the modules read a function's result: dumped to text, compressed, and
// carried as a single JSON string rather than as a nested object.
protocol::ExecuteFunctionResult Reply(std::string_view function, const Json& body) {
  protocol::ExecuteFunctionResult reply;
  reply.functionName = std::string(function);
  reply.functionResult = Json(Compressor::Compress(body.Dump()));
  return reply;
}

// The index appears in both the ID and the display name, so a test can check the lit cell and the
// prize label from the same number.
Json Position(int index) {
  return Json::Object({{"ID", fmt::format("prize_{}", index)},
                       {"DisplayName", fmt::format("Prize {}", index)},
                       {"Weight", 1},
                       {"Reward", Json::Object()}});
}

/// The wheel of `count` positions; a spin drops `dropped`.
class WheelServer final : public ISvcRoulette {
 public:
  // Read when the table is requested, so a test has to change it before the window opens.
  int count = 6;
  int dropped = 0;
  // Counts the requests that reach the server, which lets a test prove that a refused spin was
  // never sent.
  int spins = 0;

  // The answer is given inside the call itself, so the table has arrived by the time the request
  // returns and no test has to wait for a network.
  void GetRouletteTable(const std::string&, FunctionHandlers handlers) override {
    auto positions = Json::Array();
    for (int i = 0; i < count; ++i) positions.Push(Position(i));
    handlers.onSuccess(Reply("GetRouletteTable", Json::Object({{"Positions", std::move(positions)}})));
  }
  // Also answered at once, which is why a test may expect IsAnimationNow directly after Spin().
  void SpinRoulette(const std::string&, FunctionHandlers handlers) override {
    ++spins;
    handlers.onSuccess(Reply("SpinRoulette",
                             Json::Object({{"RewardResult", Json::Object()}, {"DroppedPosition", Position(dropped)}})));
  }
};

class RewardWindows : public testing::Test {
 protected:
  // The members are built before this body runs, so the world is up and the wheel server exists
  // when the module is given its address.
  RewardWindows() { QRVModule::Get<QRVRouletteModule>().SvcRoulette = &wheel; }
  // This body runs while world and wheel are still alive. The module gets its usual service back
  // first, so it does not keep a pointer to a wheel that is about to be destroyed, and the windows
  // are hidden while their world still stands.
  ~RewardWindows() override {
    QRVModule::Get<QRVRouletteModule>().SvcRoulette = &SvcExecuter::Get<SvcRoulette>();
    UIView::HideAll();
  }

  // Shows the wheel and runs one frame before anything is read from it. The result is an empty
  // reference if the window could not be shown, so callers check it before use.
  Ref<RouletteWindow> OpenWheel() {
    const auto window = UIView::ShowWindow(QRVScriptable::Get<RoulettePrefabs>().RouletteWindow);
    world.Step();
    return window ? window->GetComponent<RouletteWindow>() : Ref<RouletteWindow>();
  }

  /// The ids of the lit cells.
  static std::vector<std::string> Lit(const RouletteWindow& window) {
    std::vector<std::string> lit;
    // A cell counts as lit when its background node is switched on. Empty cells, and cells without
    // a slot or a background, are passed over.
    for (const auto& cell : window.CacheSlots) {
      const auto slot = cell ? cell->GetComponent<RouletteSlot>() : Ref<RouletteSlot>();
      if (slot && slot->Background && slot->Background->Node().IsActiveSelf()) lit.push_back(slot->ID());
    }
    return lit;
  }

  // The cap of 3000 frames turns a wheel that never stops into a failed test instead of an endless
  // loop; the result tells whether the animation really ended.
  bool SpinToTheEnd(RouletteWindow& window) {
    for (int frame = 0; frame < 3000 && window.IsAnimationNow; ++frame) world.Step();
    return !window.IsAnimationNow;
  }

  // Declared before the wheel server, so it is built first and destroyed last.
  TestWorld world;
  WheelServer wheel;
};

TEST_F(RewardWindows, EveryWindowAndRowIsMadeFromItsTemplate) {
  const auto& pass = QRVScriptable::Get<BattlePassPrefabs>();
  const auto& calendar = QRVScriptable::Get<CalendarPrefabs>();
  const auto& roulette = QRVScriptable::Get<RoulettePrefabs>();
  for (const auto& window : {pass.BattlePassWindow, calendar.CalendarWindow, roulette.RouletteWindow}) {
    // An unset template ends the test here, since the next line would use it to show a window and
    // read its name.
    ASSERT_TRUE(window);
    EXPECT_TRUE(UIView::ShowWindow(window)) << window->Name();
  }
  // Rows are only checked for being set; they are not spawned here.
  for (const auto& row : {pass.BattlePassFrame, pass.RewardDrawer, pass.LevelDrawer, pass.TicketSlot, pass.BankSlot,
                          calendar.CalendarTitle, calendar.CalendarSlot, roulette.RouletteSlot}) {
    EXPECT_TRUE(row) << "every row template is set";
  }
}

TEST_F(RewardWindows, TheWheelStopsOnTheServersPrizeWhereverItIs) {
  const auto window = OpenWheel();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->CacheSlots.size(), 36u) << "six positions fill a pool of at least 30";
  // The pool of 36 times three: two turns and one more length of the pool.
  EXPECT_EQ(window->CachePositions.size(), 108u);
  // All six prizes are spun in the same window, so each spin starts from what the previous one
  // left behind, including its lit cell.
  for (int prize = 0; prize < 6; ++prize) {
    wheel.dropped = prize;
    window->Spin();
    ASSERT_TRUE(window->IsAnimationNow);
    EXPECT_FALSE(window->SpinButton->interactable) << "no second spin while it runs";
    window->Close();
    EXPECT_TRUE(window->Node().IsActiveSelf()) << "closing while it runs changes nothing";
    ASSERT_TRUE(SpinToTheEnd(*window));
    // Exactly one ID is expected although the pool of 36 repeats each of the six prizes, so
    // lighting every copy of the prize, or leaving the last one lit, would fail.
    EXPECT_EQ(Lit(*window), std::vector<std::string>{fmt::format("prize_{}", prize)});
    EXPECT_EQ(window->PrizeLabel->GetText(), fmt::format("Prize {}", prize));
    EXPECT_TRUE(window->SpinButton->interactable);
  }
  window->Close();
  EXPECT_FALSE(window->Node().IsActiveSelf()) << "once the prize is lit the window closes";
}

TEST_F(RewardWindows, TheWheelOfATemplateWithoutTurnsStillStopsOnThePrize) {
  const auto window = OpenWheel();
  window->AnimationCircleCount = 0;
  // The count was changed on a window that is already open, so it is switched off and on to go
  // through its activation again with the new count before it spins.
  window->Node().SetActive(false);
  window->Node().SetActive(true);
  wheel.dropped = 2;
  window->Spin();
  ASSERT_TRUE(SpinToTheEnd(*window));
  EXPECT_EQ(Lit(*window), std::vector<std::string>{"prize_2"});
}

TEST_F(RewardWindows, AnEmptyWheelShowsNoCellAndCannotSpin) {
  // Has to come before OpenWheel(), because the table is fetched on opening.
  wheel.count = 0;
  const auto window = OpenWheel();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->CacheSlots.empty());
  EXPECT_FALSE(window->SpinButton->interactable);
  // Called directly, past the disabled button: Spin() itself must refuse when there are no cells,
  // and the server must see no request.
  window->Spin();
  EXPECT_EQ(wheel.spins, 0);
}

// An empty list leaves its field unset instead of storing an empty one, so the drawers get a
// reward without that part.
RewardObject Reward(std::vector<std::pair<std::string, std::uint32_t>> money, std::vector<std::string> items = {}) {
  RewardObject reward;
  if (!money.empty()) reward.BundledVirtualCurrencies = CurrencyAmounts{std::move(money)};
  if (!items.empty()) reward.BundledItems = std::move(items);
  return reward;
}

TEST_F(RewardWindows, ALevelDrawsItsSidesItsBarAndItsWidth) {
  BattlePassInstance pass;
  pass.ID = "S1";
  pass.ExpStep = 100;
  BattlePassUserInfo state;
  state.BattlePassID = "S1";
  state.IsActive = true;
  state.PlayerLevel = 1;
  state.ExpOfCurrentLevel = 50;
  // One currency and two items need three icons, and the missing premium reward leaves that side
  // with nothing to draw.
  const BattlePassLevel wide{Reward({{"GD", 10}}, {"scrap_metal", "repair_kit"}), std::nullopt, std::nullopt, false};

  const auto row = world.Spawn("backend/battle-pass/level");
  ASSERT_TRUE(row);
  const auto slot = row->GetComponent<BattlePassLevelSlot>();
  // Level 1 of a pass whose highest index is 4, for a player standing on level 1 with 50 of 100
  // experience, so this is the row that shows the progress text.
  slot->Display(BattlePassLevelInfo(pass, state, wide, 1, 4));
  world.Step();
  EXPECT_EQ(slot->LevelLabel->GetText(), "1");
  EXPECT_EQ(slot->ExpToNextLevel->GetText(), "50/100");
  EXPECT_TRUE(slot->ExpToNextLevel->Node().IsActiveSelf());
  EXPECT_FLOAT_EQ(slot->PremuimGroup->alpha, slot->DisabledAlpha) << "a level without a premium reward dims that side";
  EXPECT_TRUE(slot->CollectDefaultButton->IsActiveSelf());
  // The frame grows with its icons but never drops below its default width, hence the larger of
  // the two.
  EXPECT_FLOAT_EQ(UiRect::Of(*row).Width(), std::max(slot->DefaultFrameWith, 3 * slot->ExpandWidthPerReward))
      << "the room of three icons";
  std::size_t shown = 0;
  // The pool may hold empty or switched-off icons, so its size says nothing; only icons that are
  // switched on are counted.
  for (const auto& icon : slot->DefaultRewardDrawer->LootPool) shown += icon && icon->IsActiveSelf();
  EXPECT_EQ(shown, 3u);

  const BattlePassLevel first{Reward({{"GD", 10}}), Reward({{"DM", 1}}), std::nullopt, false};
  // The same row is drawn a second time, so everything from the first display has to be replaced.
  // Level 0 is behind the player, which hides the progress text shown before.
  slot->Display(BattlePassLevelInfo(pass, state, first, 0, 4));
  EXPECT_EQ(slot->LevelLabel->GetText(), "0");
  EXPECT_FALSE(slot->ExpToNextLevel->Node().IsActiveSelf());
  // A premium reward that exists but is locked uses LockAlpha, while a side with no reward at all
  // uses DisabledAlpha.
  EXPECT_FLOAT_EQ(slot->PremuimGroup->alpha, slot->LockAlpha) << "premium without its ticket";
  EXPECT_FALSE(slot->CollectPremiumButton->IsActiveSelf());
}

TEST_F(RewardWindows, ADayShowsItsLabelAndTheFirstOfItsRewards) {
  const auto row = world.Spawn("backend/calendar/slot");
  const auto slot = row->GetComponent<CalendarSlot>();
  CalendarPosition day{.Position = 0, .Active = true, .CanBeRewarded = true};
  // Two currencies for a day that draws one reward: the order of the list decides, so GD with 300
  // is shown and DM is not.
  day.Reward = Reward({{"GD", 300}, {"DM", 5}});
  slot->Display(day);
  EXPECT_EQ(slot->Title->GetText(), "Day 1");
  EXPECT_EQ(slot->RewardDrawer->Value->GetText(), "300") << "only the first currency";
  EXPECT_TRUE(slot->Active->IsActiveSelf());

  // Drawn again on the same slot, so an icon left over from the previous reward would be noticed.
  day.Reward = RewardObject{};
  slot->Display(day);
  EXPECT_FALSE(slot->RewardDrawer->Icon->Node().IsActiveSelf()) << "an empty reward shows nothing";
}

}  // namespace
}  // namespace velkor::backend
