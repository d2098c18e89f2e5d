// The currency and store modules against a real velkor-server on loopback, logged in through the login module:
// balances and their events, packs, and purchases whose prices and limits only the server decides.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"
#include "game/backend/economy/store/qrv_store_module.h"
#include "tests/game/backend/support/online_test.h"

namespace velkor::backend {
namespace {

// Follows a player's balances and purchases by recording each OnCurrencyUpdated as a pair of code
// and value. The subscription is made when the fixture is built, before a login. A call's own
// answer comes back through Await, while the re-reads it sets off arrive in Settle, so the tests
// clear the list, make the call, settle and only then compare events and cache. The tests pass the
// prices in themselves, which lets them send one the server has to refuse.
class EconomyOnline : public test::OnlineTest {
 protected:
  /// Logs in and waits for the balances that the login sets off.
  void LogIn(const std::string& customId) {
    OnlineTest::LogIn(customId);
    Settle();
  }

  QRVUpdateCurrencyResult Add(const std::string& code, int amount) {
    return Await<QRVUpdateCurrencyResult>(
        [&](const auto& done) { currencies.AddCurrencyToProfile(code, amount, done); });
  }

  // Hands back the result as it is, refusals included, and leaves it to the test to judge it.
  QRVPurchaseStoreItemResult Buy(const std::string& item, const std::string& store, const std::string& code,
                                 int price) {
    return Await<QRVPurchaseStoreItemResult>(
        [&](const auto& done) { stores.PurchaseStoreItem(item, store, code, price, done); });
  }

  QRVCurrencyModule& currencies = QRVModule::Get<QRVCurrencyModule>();
  QRVStoreModule& stores = QRVModule::Get<QRVStoreModule>();
  // Declared before the connection below: its handler writes here, so the list has to be built
  // first and destroyed last.
  std::vector<std::pair<std::string, int>> events;
  Connection heard = currencies.OnCurrencyUpdated.Connect(
      [this](const QRVCurrency& currency) { events.emplace_back(currency.Code, currency.Value); });
};

TEST_F(EconomyOnline, AddingGoldRaisesTwoUpdatesAndSurvivesARestart) {
  LogIn("wallet-ace");
  ASSERT_TRUE(currencies.CacheCurrencies()) << "the login preloads the balances";
  EXPECT_EQ(currencies.GetFromCache("GD").Value, 0);
  // Whatever the login raised is dropped, so that the next comparison sees only what Add sets off.
  events.clear();

  const auto added = Add("GD", 50);
  ASSERT_TRUE(added.IsSuccess) << added.Error.Message;
  EXPECT_EQ(added.BalanceChange, 50);
  EXPECT_EQ(added.UpdatedCurrency.Value, 50);
  Settle();
  EXPECT_EQ(events, (decltype(events){{"GD", 50}, {"GD", 50}})) << "at once, then from the read again";
  EXPECT_EQ(currencies.GetFromCache("GD").Value, 50);
  EXPECT_EQ(currencies.GetFromCache("XX").Value, 0) << "a code never read is a balance of 0";

  // A change for another profile id tells of nothing and leaves the cache; the server binds it to the caller's own
  // account all the same, so the stored balance is 45.
  events.clear();
  const auto other = Await<QRVUpdateCurrencyResult>(
      [&](const auto& done) { currencies.SubtractCurrencyFromProfile("someone-else", "GD", 5, done); });
  Settle();
  EXPECT_TRUE(other.IsSuccess);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(currencies.GetFromCache("GD").Value, 50);

  // The first process has to be gone before a second one opens the same data folder and database.
  // The new one may listen on another port, so the client is pointed at it again.
  server.Stop();
  server::test::ServerOptions options;
  options.dataFolder = server.DataFolder();
  options.database = server.Database();
  server::test::ServerProcess restarted(options);
  BackendService::Instance().SetServer(fmt::format("http://127.0.0.1:{}", restarted.Port()));
  // The cache still holds 50 while the stored balance is 45. Emptying it first means that the
  // value after the new login can come only from the restarted server.
  QRVModule::Get<QRVAuthModule>().Logout(nullptr);
  EXPECT_FALSE(currencies.CacheCurrencies()) << "a logout empties the cache";
  LogIn("wallet-ace");
  EXPECT_EQ(currencies.GetFromCache("GD").Value, 45);
}

TEST_F(EconomyOnline, AReReadTellsOfTheCodesAskedForAndPacksAreFilteredByTag) {
  LogIn("wallet-bee");
  events.clear();
  currencies.ChangeRequest(std::vector<std::string>{"DM", "XX", "GD"});
  // ChangeRequest is given no callback, so there is nothing to await; Settle lets its answer
  // arrive.
  Settle();
  EXPECT_EQ(events, (decltype(events){{"DM", 0}, {"GD", 0}})) << "in the order asked, skipping what is unknown";

  const auto all = Await<QRVGetCurrenciesPacksResult>([&](const auto& done) { currencies.GetCurrenciesPacks(done); });
  ASSERT_TRUE(all.IsSuccess) << all.Error.Message;
  EXPECT_EQ(all.Packs.size(), 4u);
  const auto diamonds =
      Await<QRVGetCurrenciesPacksResult>([&](const auto& done) { currencies.GetPacksByTag("Diamonds", done); });
  ASSERT_EQ(diamonds.Packs.size(), 2u);
  EXPECT_EQ(diamonds.Packs[1].ID, "pack_dm_crate");
  EXPECT_EQ(diamonds.Packs[1].Currencies.at("DM").Value, 120);
  EXPECT_EQ(diamonds.Packs[1].Tag(), "Diamonds");
  EXPECT_TRUE(Await<QRVGetCurrenciesPacksResult>([&](const auto& done) {
                currencies.GetPacksByTag("Nothing", done);
              }).Packs.empty());
  const auto granted =
      Await<QRVGrandPackResult>([&](const auto& done) { currencies.GrantCurrencyPack("pack_dm_crate", done); });
  EXPECT_FALSE(granted.IsSuccess) << "a player cannot grant himself a pack";
  EXPECT_FALSE(granted.Error.Message.empty());
}

TEST_F(EconomyOnline, ASecondTapWhileAPurchaseIsOutBuysNothing) {
  LogIn("tapper-dee");
  // Enough for two purchases at 2500: 6000 goes to 3500 and then to 1000, so the balance tells how
  // many were paid.
  ASSERT_TRUE(Add("GD", 6000).IsSuccess);
  Settle();
  int answers = 0;
  // Calls the module directly, since Await would hold the second tap back until the first had its
  // answer. The callback refers to locals, so a Settle has to follow before the test ends.
  const auto tap = [&] {
    stores.PurchaseStoreItem("pack_dm_pouch", "Treasury", "GD", 2500, [&](const QRVPurchaseStoreItemResult& result) {
      EXPECT_TRUE(result.IsSuccess) << result.Error.Message;
      ++answers;
    });
  };
  tap();
  // The mark is set before the call returns, and it belongs to store and item together: the same
  // item in another store does not count as being purchased.
  EXPECT_TRUE(stores.IsPurchasing("Treasury", "pack_dm_pouch"));
  EXPECT_FALSE(stores.IsPurchasing("Armoury", "pack_dm_pouch"));
  // A tap dropped here gets no answer at all, not even a failure, so `answers` stays at 1.
  tap();
  Settle();
  EXPECT_EQ(answers, 1) << "the second tap came while the first was out";
  EXPECT_FALSE(stores.IsPurchasing("Treasury", "pack_dm_pouch"));
  EXPECT_EQ(currencies.GetFromCache("GD").Value, 3500);
  EXPECT_EQ(currencies.GetFromCache("DM").Value, 25);

  // Once it has answered, a tap buys again.
  tap();
  Settle();
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(currencies.GetFromCache("GD").Value, 1000);
}

TEST_F(EconomyOnline, APurchaseReportsItsPackAndLimitAndReReadsBothCurrencies) {
  LogIn("buyer-cee");
  ASSERT_TRUE(Add("GD", 6000).IsSuccess);
  Settle();
  std::vector<QRVPurchaseStoreItemResult> purchased;
  Connection followed =
      stores.OnItemPurchased.Connect([&](const QRVPurchaseStoreItemResult& result) { purchased.push_back(result); });
  // Settle has already let the re-read after Add come in; otherwise its 6000 GD could land among
  // the purchase's events.
  events.clear();

  const auto bought = Buy("pack_dm_pouch", "Treasury", "GD", 2500);
  ASSERT_TRUE(bought.IsSuccess) << bought.Error.Message;
  EXPECT_EQ(bought.PriceCode, "GD");
  ASSERT_TRUE(bought.PurchasedCurrencies);
  EXPECT_EQ(bought.PurchasedCurrencies->at("DM"), 25u);
  ASSERT_TRUE(bought.LimitationInfo);
  EXPECT_EQ(bought.LimitationInfo->LeftQuantity, 2);
  EXPECT_EQ(StoreTXTHandler::GetLimitationNotification(bought.LimitationInfo->LimitPeriod,
                                                       bought.LimitationInfo->LeftQuantity),
            "Available this week : 2");
  Settle();
  ASSERT_EQ(purchased.size(), 1u);
  // Two reads again, the price's currency and the pack's, each telling when its answer comes.
  std::ranges::sort(events);
  // One pouch: 6000 less 2500 leaves 3500, and its 25 DM are added to 0.
  EXPECT_EQ(events, (decltype(events){{"DM", 25}, {"GD", 3500}}));
  EXPECT_EQ(currencies.GetFromCache("DM").Value, 25);

  // The server refuses what the game must not do: a lower price, or an item it never read.
  const auto cheap = Buy("pack_dm_pouch", "Treasury", "GD", 1);
  EXPECT_FALSE(cheap.IsSuccess);
  EXPECT_FALSE(cheap.Error.Message.empty());
  EXPECT_FALSE(Buy("no_such_item", "Treasury", "GD", 1).IsSuccess);
  Settle();
  EXPECT_EQ(purchased.size(), 1u) << "no event for a refused purchase";
  // Neither refusal took any gold: the balance is still the 3500 left by the pouch.
  EXPECT_EQ(currencies.GetFromCache("GD").Value, 3500);

  const auto item =
      Await<QRVGetStoreItemResult>([&](const auto& done) { stores.GetStoreItemByID("Armoury", "tracer_amber", done); });
  ASSERT_TRUE(item.IsSuccess) << item.Error.Message;
  // The discount belongs to one price, not to the item: DM has 20, GD has none.
  EXPECT_TRUE(item.Item.HasDiscount("DM"));
  EXPECT_EQ(item.Item.GetDiscount("DM"), 20);
  EXPECT_FALSE(item.Item.HasDiscount("GD"));
  const auto tracer = Buy("tracer_amber", "Armoury", "GD", 1500);
  ASSERT_TRUE(tracer.IsSuccess) << tracer.Error.Message;
  ASSERT_EQ(tracer.PurchasedInstances.size(), 1u);
  ASSERT_TRUE(tracer.PurchasedInstances[0]);
  EXPECT_EQ(tracer.PurchasedInstances[0]->ItemID, "tracer_amber");
  EXPECT_TRUE(QRVModule::Get<QRVInventoryModule>().GetInventoryItemFromCache(tracer.PurchasedInstances[0]->InstanceID))
      << "the bought item reaches the inventory's cache";
  // An item arrives as an instance and a pack as currencies, so this field is unset here, not an
  // empty map. The limit, which the pouch had, is unset as well.
  EXPECT_FALSE(tracer.PurchasedCurrencies);
  EXPECT_FALSE(tracer.LimitationInfo);

  const auto offers = Await<QRVGetSpecialOffersResult>([&](const auto& done) { stores.GetSpecialOffers(done); });
  ASSERT_TRUE(offers.IsSuccess);
  ASSERT_EQ(offers.Offers.size(), 2u);
  // The end date is optional, so it is checked before it is read.
  ASSERT_TRUE(offers.Offers[0].OfferEndDate);
  EXPECT_GT(*offers.Offers[0].OfferEndDate, std::chrono::system_clock::now());
}

}  // namespace
}  // namespace velkor::backend
