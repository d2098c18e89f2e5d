// The items, inventory and crafting modules against a real velkor-server on loopback: a purchase, a crate opened and
// a craft, each keeping the caches and events in step; and the models on their own.

#include <gtest/gtest.h>

#include <chrono>

#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/format/date_record.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/economy/crafting/qrv_crafting_module.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"
#include "tests/game/backend/support/online_test.h"

namespace velkor::backend {
namespace {

using namespace std::chrono_literals;

// Plays a logged-in player's economy through the shared module instances and compares caches and
// events after each step. The fixture refers to the instances that QRVModule::Get returns, so what
// a login, a purchase or a craft writes is what the tests read back. Order matters: the login
// fills the catalogue, gold is added, Buy takes its price from that catalogue, and only then is
// there something to open, craft or consume. The last two tests build their records by hand and
// use neither login nor server.
class EconomyItems : public test::OnlineTest {
 protected:
  void LogIn(const std::string& customId) {
    OnlineTest::LogIn(customId);
    ASSERT_FALSE(items.AllItems.empty()) << "the login brings the catalogue";
  }

  // The price comes from the catalogue that the login cached, so the item has to be in that cache
  // and priced in GD; at() throws for a missing code.
  void Buy(const std::string& itemId) {
    const auto price = static_cast<int>(items.GetFromCache(itemId)->Prices.at("GD"));
    const auto bought = Await<QRVPurchaseItemWithCurrencyResult>(
        [&](const auto& done) { items.PurchaseQRVItemWithCurrency(itemId, "GD", price, done); });
    ASSERT_TRUE(bought.IsSuccess) << itemId << ": " << bought.Error.Message;
  }

  // Counts units, not instances: an instance with a Count adds all of it, one without adds 1. A
  // stack of 3 gives 3, and so do three single items.
  int Held(const std::string& itemId) {
    int count = 0;
    for (const auto& [id, item] : inventory.InventoryCache) {
      if (item->ItemID == itemId) count += item->Count.value_or(1);
    }
    return count;
  }

  QRVItemsModule& items = QRVModule::Get<QRVItemsModule>();
  QRVInventoryModule& inventory = QRVModule::Get<QRVInventoryModule>();
  QRVCraftingModule& crafting = QRVModule::Get<QRVCraftingModule>();
  QRVCurrencyModule& currency = QRVModule::Get<QRVCurrencyModule>();
};

TEST_F(EconomyItems, APurchasedCrateOpensIntoTheCacheAndLeavesIt) {
  LogIn("items-ace");
  const auto recipe = std::dynamic_pointer_cast<QRVItem>(items.GetFromCache("recipe_tracer_ice"));
  ASSERT_TRUE(recipe && recipe->IsRecipe && recipe->RecipeData) << "the recipe is in place before the items";
  EXPECT_EQ(recipe->RecipeData->ItemIdToGraft, "tracer_ice");
  EXPECT_EQ(items.LootboxCategories, std::vector<std::string>{"crates"});
  ASSERT_TRUE(Await<QRVUpdateCurrencyResult>([&](const auto& done) {
                currency.AddCurrencyToProfile("GD", 1000, done);
              }).IsSuccess);

  // Both handlers write into one list, so the comparison checks their order as well as that each
  // fired once.
  std::vector<std::string> order;
  const auto purchased = items.OnItemPurchased.Connect([&](const auto&) { order.push_back("purchased"); });
  const auto added = inventory.OnLootboxAdded.Connect([&](const auto&) { order.push_back("crate added"); });
  Buy("supply_crate");
  EXPECT_EQ(order, (std::vector<std::string>{"purchased", "crate added"}));
  EXPECT_EQ(inventory.GetLootboxesBadgeFromCache().Count, 1);

  const auto crates = Await<QRVGetLootboxesResult>([&](const auto& done) { inventory.GetLootboxes(done); });
  ASSERT_EQ(crates.Lootboxes.size(), 1u);
  // The reference is read again after the crate has been opened and has left the cache, so
  // `crates` has to stay in scope until then.
  const auto& crate = *crates.Lootboxes[0];
  EXPECT_FALSE(crate.LockedByTimer());
  EXPECT_EQ(crate.RewardSlots.size(), 4u);

  std::vector<LootboxBundle> opened;
  const auto open = inventory.OnLootboxOpen.Connect([&](const LootboxBundle& bundle) { opened.push_back(bundle); });
  const auto result = Await<QRVOpenLootboxResult>(
      [&](const auto& done) { inventory.OpenLootbox(crate.ItemID, crate.InstanceID, done); });
  ASSERT_TRUE(result.IsSuccess) << result.Error.Message;
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_GE(result.GrantedItems.size(), 2u);
  EXPECT_TRUE(result.Currencies.contains("GD"));
  EXPECT_FALSE(inventory.InventoryCache.contains(crate.InstanceID)) << "an opened crate is gone";
  EXPECT_EQ(inventory.GetLootboxesBadgeFromCache().Count, 0);
  for (const auto& item : result.GrantedItems) EXPECT_TRUE(inventory.InventoryCache.contains(item->InstanceID));

  const auto again = Await<QRVOpenLootboxResult>(
      [&](const auto& done) { inventory.OpenLootbox(crate.ItemID, crate.InstanceID, done); });
  EXPECT_FALSE(again.IsSuccess);
  EXPECT_EQ(again.Error.QRVCode, ErrorCode::ITEM_INSTANCE_NOT_FOUND);
}

TEST_F(EconomyItems, ACraftTakesItsMaterialsFromTheCachesAndAddsWhatItMade) {
  LogIn("items-bee");
  // This gold has to pay for all four purchases of the test: the recipe, two scraps and, after the
  // refused craft, a third.
  ASSERT_TRUE(Await<QRVUpdateCurrencyResult>([&](const auto& done) {
                currency.AddCurrencyToProfile("GD", 400, done);
              }).IsSuccess);
  Buy("recipe_repair_kit");
  Buy("scrap_metal");
  Buy("scrap_metal");
  // Worked through: the recipe takes three scraps. With two the estimate shows 2 present and not
  // ready; the third makes it ready, and the craft then leaves 0.
  auto estimate = Await<QRVGetRecipeDependencyStateResult>(
      [&](const auto& done) { crafting.GetRecipeDependencyStateFromCache("recipe_repair_kit", done); });
  ASSERT_TRUE(estimate.IsSuccess);
  EXPECT_EQ(estimate.DependencyState.ItemsState->at("scrap_metal").PresentCount, 2);
  EXPECT_FALSE(estimate.DependencyState.ReadyToGraft());

  // The player holds one recipe, so its instance is at index 0. The list is taken once and serves
  // both attempts, as the refused one leaves the recipe in place.
  const auto recipe = inventory.GetInventoryFromCache().RecipeItems();
  ASSERT_EQ(recipe.size(), 1u);
  const auto early =
      Await<QRVCraftResult>([&](const auto& done) { crafting.CraftItemFromRecipe(recipe[0]->InstanceID, done); });
  EXPECT_EQ(early.Error.QRVCode, ErrorCode::INSUFFICIENT_FUNDS) << "the server checks, whatever the game believes";
  EXPECT_EQ(Held("scrap_metal"), 2);

  Buy("scrap_metal");
  estimate = Await<QRVGetRecipeDependencyStateResult>(
      [&](const auto& done) { crafting.GetRecipeDependencyStateFromCache("recipe_repair_kit", done); });
  EXPECT_TRUE(estimate.DependencyState.ReadyToGraft());
  std::vector<std::string> removed;
  const auto gone = inventory.OnItemRemoved.Connect([&](const std::string& id) { removed.push_back(id); });
  int crafted = 0;
  const auto made = crafting.OnItemCrafted.Connect([&](const QRVInventoryItem&) { ++crafted; });
  const auto craft =
      Await<QRVCraftResult>([&](const auto& done) { crafting.CraftItemFromRecipe(recipe[0]->InstanceID, done); });
  ASSERT_TRUE(craft.IsSuccess) << craft.Error.Message;
  EXPECT_EQ(crafted, 1);
  EXPECT_EQ(craft.CraftedItemInstance->ItemID, "repair_kit");
  // Four units leave but two events come: the event names an instance, and the three scraps lie in
  // one stack.
  EXPECT_EQ(removed.size(), 2u) << "the scrap stack and the recipe";
  EXPECT_EQ(Held("scrap_metal"), 0);
  EXPECT_EQ(Held("recipe_repair_kit"), 0);
  EXPECT_EQ(Held("repair_kit"), 3) << "the crafted kit is in the cache at once";

  // Its uses count down to nothing, and the last takes it away.
  const auto kit = craft.CraftedItemInstance->InstanceID;
  // Each use writes the number left, and a removal adds -1 behind it. From 3 uses that gives 2, 1,
  // 0, then -1, so a removal that came too early or not at all would show.
  std::vector<int> left;
  const auto uses = inventory.OnItemUsageCountChange.Connect([&](const ItemUsesCountChange& change) {
    left.push_back(change.UsesLeft);
    if (change.Removed) left.push_back(-1);
  });
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(
        Await<QRVConsumeInventoryItemResult>([&](const auto& done) { inventory.ConsumeItem(kit, done); }).IsSuccess);
  }
  EXPECT_EQ(left, (std::vector<int>{2, 1, 0, -1}));
  EXPECT_FALSE(inventory.InventoryCache.contains(kit));
}

TEST(InventoryItemModel, FlagsSealsUpgradesAndUsesFollowTheRecords) {
  CatalogItem record;
  record.ItemId = "officer_crate";
  record.Container.emplace();
  record.CustomData = R"({"ItemType": 2})";
  auto table = std::make_shared<QRVLootboxTable>();
  // The call has to return a reference to one stored entry, since each line sets one field of it.
  // With a copy both settings would be lost and the crate would have no lock.
  table->GetDropEntityForItem("officer_crate").TimerLocked = true;
  table->GetDropEntityForItem("officer_crate").LockSeconds = 3600;
  const auto crate = std::make_shared<QRVLootbox>(record, table);
  EXPECT_EQ(crate->Category, "undefined");

  ItemInstance instance;
  instance.ItemId = "officer_crate";
  instance.PurchaseDate =
      ToIsoText(std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now() - 58min));
  // Dated 58 minutes ago with a lock of 3600 seconds: 3600 - 3480 leaves 120, and the margin of 2
  // allows for the clock moving on. The instance has neither price nor currency, which makes it a
  // grant.
  QRVLootboxInventoryItem sealed(instance, crate);
  EXPECT_EQ(sealed.PurchaseAction, PurchaseType::GRANTED);
  EXPECT_NEAR(sealed.GetLeftSecondsToUnlock(), 120, 2);
  EXPECT_TRUE(sealed.LockedByTimer());
  instance.CustomData["TimerUnlock"] = "True";
  EXPECT_FALSE(QRVLootboxInventoryItem(instance, crate).LockedByTimer()) << "a broken seal";
  // The unlock flag is cleared along with the date, so that only the missing date can account for
  // the missing seal.
  instance.PurchaseDate.clear();
  instance.CustomData.clear();
  EXPECT_FALSE(QRVLootboxInventoryItem(instance, crate).UnlockDate) << "no date, no seal";

  CatalogItem plate;
  plate.ItemId = "armor_plating";
  plate.CustomData = R"({"IsEquippable": true})";
  // Three levels, so the indices run from 0 to 2: at 2 there is no next level, at 0 the next is 1.
  // The checks compare addresses, so the item has to point into this list and not keep a copy.
  auto levels = std::make_shared<UpgradeList>(3);
  (*levels)[2].CustomDataClassName = "QRVUpgradeItemCustomData";
  (*levels)[2].CustomRawData = "{}";
  const auto item = std::make_shared<QRVItem>(plate, nullptr, levels);
  ItemInstance owned;
  owned.ItemId = "armor_plating";
  owned.UnitCurrency = "GD";
  owned.CustomData = {{"IsEquipped", "True"}, {"UpgradeIndex", "2"}};
  QRVInventoryItem top(owned, item);
  EXPECT_EQ(top.PurchaseAction, PurchaseType::PURCHASED) << "price 0, but in GD";
  EXPECT_TRUE(top.Equipped && top.IsEquippable && top.IsUpgradable && top.IsMaxUpgrade());
  EXPECT_EQ(top.GetCurrentUpgradeData(), &(*levels)[2]);
  EXPECT_EQ(top.GetNextUpgradeData(), nullptr);
  owned.CustomData = {{"UpgradeIndex", "0"}};
  EXPECT_EQ(QRVInventoryItem(owned, item).GetNextUpgradeData(), &(*levels)[1]);

  CatalogItem tracer;
  tracer.ItemId = "tracer_amber";
  tracer.ItemClass = "TracerColorData";
  tracer.CustomData = R"({"IsEquippable": true, "ItemType": 0, "Color": "#FFB020"})";
  EXPECT_EQ(QRVItem(tracer, nullptr, nullptr).GetCustomDataAsDictionary(), Json::Object({{"Color", "#FFB020"}}))
      << "its own members, none of the common ones";

  QRVInventoryItem uses(owned, nullptr);
  EXPECT_FALSE(uses.IsEquippable) << "no catalogue item, no flags";
  // A spend larger than the count is refused whole: 2 less 3 stays at 2, while 5 less 3 gives 2.
  // Without a count there is nothing to spend, and it stays unset instead of becoming 0.
  uses.SpendCount(3);
  EXPECT_FALSE(uses.Count);
  uses.SetUsageCount(2);
  uses.SpendCount(3);
  EXPECT_EQ(uses.Count, 2);
  uses.SetUsageCount(5);
  uses.SpendCount(3);
  EXPECT_EQ(uses.Count, 2);
}

TEST(LootboxTable, AddsAnAmountOnceAndCountsDownInDays) {
  DropCurrency currency;
  currency.AddToTable(25);
  currency.AddToTable(25);
  ASSERT_EQ(currency.DropTable->size(), 1u);
  EXPECT_EQ((*currency.DropTable)[0].Weight, 1);
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  // 24 + 5 hours, 30 minutes and 12 seconds read as days, hours, minutes and seconds. The extra
  // 500 ms keep the seconds at 12 when the function reads the clock a little later.
  const auto text = LootboxUtils::GetNextDateNotification(now + 24h + 5h + 30min + 12s + 500ms);
  EXPECT_EQ(text, "01:05:30:12");
}

}  // namespace
}  // namespace velkor::backend
