// The roulette on the suite's database: the wheel in the content's order, and a spin that pays the position the
// server drew, once a day.

#include <gtest/gtest.h>

#include "tests/server/support/function_test.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

class RouletteFunctions : public test::FunctionTest {};

TEST_F(RouletteFunctions, ASpinPaysThePositionItDrewAndTheDayHasOneSpin) {
  const auto table = Run(ace, "GetRouletteTable");
  ASSERT_EQ(table["Positions"].Size(), 6) << table.Dump();
  EXPECT_EQ(table["Positions"][0]["ID"].StringOr(), "wheel_gold_small");

  const auto gold = Run(ace, "GetProfileVirtualCurrency")["Currencies"]["GD"]["Value"].Int64Or(-1);
  const auto spin = Run(ace, "SpinRoulette");
  ASSERT_FALSE(spin.Has("Error")) << spin.Dump();
  const auto dropped = spin["DroppedPosition"]["ID"].StringOr();
  const Json* position = nullptr;
  for (const Json& entry : table["Positions"].Items()) {
    if (entry["ID"].StringOr() == dropped) position = &entry;
  }
  ASSERT_TRUE(position) << dropped << " is not on the wheel";
  EXPECT_EQ(spin["RewardResult"]["OriginReward"], (*position)["Reward"]);

  // What the reward says it paid is what the player now holds.
  const Json& reward = (*position)["Reward"];
  const auto paidGold = reward["BundledVirtualCurrencies"]["GD"].Int64Or(0);
  EXPECT_EQ(Run(ace, "GetProfileVirtualCurrency")["Currencies"]["GD"]["Value"].Int64Or(-1), gold + paidGold);
  const int items = reward["BundledItems"].Size() + reward["Lootboxes"].Size();
  EXPECT_EQ(spin["RewardResult"]["GrantedInstances"].Size() > 0, items > 0);
  EXPECT_EQ(Run(ace, "GetProfileInventory")["Instances"].Size() > 0, items > 0);

  const auto again = Run(ace, "SpinRoulette");
  EXPECT_EQ(Code(again), static_cast<int>(ErrorCode::REWARD_NOT_AVAILAVLE)) << again.Dump();
  EXPECT_FALSE(Run(bee, "SpinRoulette").Has("Error")) << "each player has a spin of their own";
}

TEST_F(RouletteFunctions, TheDrawFollowsTheWeights) {
  // Spins of many players: the heaviest position comes up more often than the lightest.
  std::map<std::string, int> drawn;
  for (int player = 0; player < 300; ++player) {
    Caller caller;
    test.store.Get().WriteNow([&](Transaction& db) {
      const auto name = fmt::format("p{}", player);
      caller = Caller{CreateAccount(db, {name + "@example.org", name, name, ""}).profileId, "", name, false};
    });
    ++drawn[Run(caller, "SpinRoulette")["DroppedPosition"]["ID"].StringOr()];
  }
  EXPECT_GT(drawn["wheel_gold_small"], drawn["wheel_diamonds"]);
  EXPECT_EQ(drawn[""], 0);
}

}  // namespace
}  // namespace velkor::server
