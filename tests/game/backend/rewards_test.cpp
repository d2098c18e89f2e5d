// Rewards and title data as records: what a reward counts and how two merge, and how stored title data reads.

#include <gtest/gtest.h>

#include "game/backend/core/rewards/reward_object.h"
#include "game/backend/core/title_data/qrv_title_data_module.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

// The items are optional so that a test can tell an unset list from an empty one; an empty money
// list simply leaves the currencies unset.
RewardObject Reward(std::optional<std::vector<std::string>> items,
                    std::vector<std::pair<std::string, std::uint32_t>> money = {}, bool addXp = false, int xp = 0) {
  RewardObject reward;
  reward.BundledItems = std::move(items);
  if (!money.empty()) reward.BundledVirtualCurrencies = CurrencyAmounts{std::move(money)};
  reward.AddExpirience = addXp;
  reward.ExpirienceValue = xp;
  return reward;
}

TEST(Rewards, EmptinessAndPositions) {
  // Experience counts only when the flag is on and the value is above 0: the flag with 0 is empty,
  // and so is 50 without the flag.
  EXPECT_TRUE(Reward(std::nullopt, {}, true, 0).IsEmpty());
  EXPECT_FALSE(Reward(std::nullopt, {}, true, 1).IsEmpty());
  EXPECT_TRUE(Reward(std::vector<std::string>{}, {}, false, 50).IsEmpty());
  // Duplicates count separately and an amount does not matter: two items and one currency make 3,
  // whether there are 10 GD or one.
  EXPECT_EQ(Reward(std::vector<std::string>{"a", "a"}, {{"GD", 10}}).GetPositionCount(), 3);
  EXPECT_EQ(Reward(std::nullopt).GetPositionCount(), 0);
}

TEST(Rewards, MergingJoinsListsAndSumsCurrenciesInOrder) {
  using List = std::vector<std::string>;
  EXPECT_EQ(Reward(List{"a"}).MergeReward(Reward(std::nullopt)).BundledItems, List{"a"});
  EXPECT_EQ(Reward(std::nullopt).MergeReward(Reward(List{"b"})).BundledItems, List{"b"});
  // The extra parentheses keep the commas inside the braces from being read as further arguments
  // of the macro.
  EXPECT_EQ(Reward(List{"a"}).MergeReward(Reward(List{"b", "c"})).BundledItems, (List{"a", "b", "c"}));
  // Two unset lists stay unset; merging does not create an empty one.
  EXPECT_FALSE(Reward(std::nullopt).MergeReward(Reward(std::nullopt)).BundledItems);

  // The left side sets the order: GD is summed in place to 150 and DM is appended, although the
  // right side names DM first.
  const auto money = Reward(std::nullopt, {{"GD", 100}}).MergeReward(Reward(std::nullopt, {{"DM", 5}, {"GD", 50}}));
  EXPECT_EQ(money.BundledVirtualCurrencies->entries,
            (std::vector<std::pair<std::string, std::uint32_t>>{{"GD", 150}, {"DM", 5}}));
  // 0xFFFFFFFF + 2 is one more than 2^32, so 1 is left in 32 bits.
  const auto wrapped = Reward(std::nullopt, {{"GD", 0xFFFFFFFF}}).MergeReward(Reward(std::nullopt, {{"GD", 2}}));
  EXPECT_EQ(wrapped.BundledVirtualCurrencies->Get("GD"), 1u) << "the low 32 bits of the sum";

  // The 99 comes without its flag and is ignored, so the sum stays 10 instead of 109.
  const auto xp = Reward(std::nullopt, {}, true, 10).MergeReward(Reward(std::nullopt, {}, false, 99));
  EXPECT_TRUE(xp.AddExpirience);
  EXPECT_EQ(xp.ExpirienceValue, 10);
  const auto none = Reward(std::nullopt, {}, false, 0).MergeReward(Reward(std::nullopt, {}, false, 7));
  EXPECT_FALSE(none.AddExpirience);
  EXPECT_EQ(none.ExpirienceValue, 0);
  const auto self = Reward(List{"a"});
  EXPECT_EQ(self.MergeReward(nullptr), self);
}

TEST(Rewards, CurrenciesKeepTheirOrderOnTheWire) {
  // The names are not in alphabetical order, so a container that sorts its keys would put AA first
  // and fail both checks.
  const auto reward =
      JsonPlugin::FromJson<RewardObject>(R"({"BundledVirtualCurrencies": {"GD": 3, "DM": 1, "AA": 2}})");
  EXPECT_EQ(reward.BundledVirtualCurrencies->entries.front().first, "GD");
  EXPECT_EQ(JsonPlugin::ToJsonValue(reward)["BundledVirtualCurrencies"].Dump(), R"({"GD":3,"DM":1,"AA":2})");
  const auto state = PeriodState::GetDefault("daily", DatePeriod::Week);
  EXPECT_TRUE(state.CheckinAvailable);
  EXPECT_FALSE(state.NextCheckIn || state.RawData);
}

// A small record to read back; Describe names the field that is filled from the stored JSON.
struct Motd : TitleCustomData {
  std::string Text;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Text); }
};

TEST(TitleData, StoredEntriesReadPlainOrWrappedAndAnUnreadableOneIsLeftOut) {
  TestWorld world;
  // CustomRawData is JSON kept as a string inside JSON, hence the escaped quotes. Its DataKey
  // differs from the key it is stored under, which shows which of the two the cache uses.
  const std::string plain =
      R"({"DataKey": "Other", "CustomDataClassName": "Motd", "CustomRawData": "{\"Text\": \"Fly safe\"}"})";
  const std::map<std::string, std::string> stored{
      {"Motd", plain}, {"Wrapped", JsonPlugin::ToJsonCompress(std::string_view(plain))}, {"Broken", "not json"}};
  auto& module = QRVModule::Get<QRVTitleDataModule>();
  // An entry that cannot be read costs one error line and is skipped; the other two must still
  // arrive.
  module.ParseData(stored);
  EXPECT_EQ(world.TakeErrors().size(), 1u) << "one line for the unreadable entry";
  ASSERT_EQ(module.GetAllFromCache().size(), 2u);
  EXPECT_EQ(module.GetAllFromCache().at("Motd").DataKey, "Other") << "kept under its title-data key";
  EXPECT_EQ(module.GetFromCacheByKey<Motd>("Wrapped")->Text, "Fly safe");
  // A key that is not in the cache gives an empty result rather than an exception.
  EXPECT_FALSE(module.GetFromCacheByKey<Motd>("Broken"));
  QRVModule::LogoutProcces();
  EXPECT_FALSE(module.GetFromCacheByKey<Motd>("Motd")) << "a logout empties the cache";
}

}  // namespace
}  // namespace velkor::backend
