// The currency and store screens in a headless world with the game's templates: what each row shows, which buttons
// it offers, and how its countdowns run and end.

#include <gtest/gtest.h>

#include <chrono>

#include "engine/base/json.h"
#include "engine/scene/asset.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/economy/currency/currency_ui.h"
#include "game/backend/economy/store/special_offers.h"
#include "game/backend/economy/store/store_window.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

using namespace std::chrono;

// Spawns the game's row, tab and frame templates, hands each a hand-built record and reads back
// its texts and which parts are switched on. Now() gives the moment from which the end dates are
// set. Several tests give the same row a second record, because rows are reused and must not keep
// anything of the last one. Where a countdown is checked after world.Step(), the step lets the
// component update first. No login takes place.
DateTime Now() { return time_point_cast<milliseconds>(system_clock::now()); }

class EconomyScreens : public testing::Test {
 protected:
  // Gives an empty Ref when the template does not spawn, so each test checks the result before
  // using it.
  template <class T>
  Ref<T> Make(std::string_view templatePath) {
    const auto made = world.Spawn(templatePath);
    return made ? made->GetComponent<T>() : Ref<T>();
  }

  static std::string TextOf(const Ref<Text>& text) { return text ? text->GetText() : "<none>"; }

  /// The price buttons of a row, in order.
  static std::vector<Ref<StorePurchaseButton>> Buttons(const std::vector<Ref<SceneObject>>& pool) {
    std::vector<Ref<StorePurchaseButton>> buttons;
    for (const auto& object : pool) {
      // Switched-off objects can be left in the pool from a record with more prices and do not
      // count, as when a row goes from two prices to one.
      if (object && object->IsActiveSelf()) buttons.push_back(object->GetComponent<StorePurchaseButton>());
    }
    return buttons;
  }

  TestWorld world;
};

TEST_F(EconomyScreens, APanelShowsItsSelectionAndARowFollowsOnlyItsOwnCode) {
  // The panel needs no template or world here: Selection works from its options and the map, and
  // with the default options it takes both balances.
  CurrencyPanel panel;
  const CurrencyMap balances{{"DM", QRVCurrency::Create("DM", 7)}, {"GD", QRVCurrency::Create("GD", 1500)}};
  EXPECT_EQ(panel.Selection(balances).size(), 2u);
  panel.DisplayOption = CurrencyDisplayOptions::SELECTED;
  panel.SelectedCurrencies = {"DM"};
  const auto chosen = panel.Selection(balances);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_TRUE(chosen.contains("DM"));

  const auto row = Make<CurrencyItem>("backend/currency/item");
  ASSERT_TRUE(row);
  row->Display(QRVCurrency::Create("DM", 7));
  EXPECT_EQ(TextOf(row->ValueTitle), "7");
  row->UpdateCurrency(QRVCurrency::Create("GD", 900));
  EXPECT_EQ(TextOf(row->ValueTitle), "7") << "another code changes nothing";
  row->UpdateCurrency(QRVCurrency::Create("DM", 32));
  EXPECT_EQ(TextOf(row->ValueTitle), "32");
  EXPECT_FALSE(row->Timer->Node().IsActiveSelf()) << "no countdown for a currency that does not refill";
}

TEST_F(EconomyScreens, ARefillCountsDownInMinutesAndSecondsAndEndsAtZero) {
  const auto row = Make<CurrencyItem>("backend/currency/item");
  ASSERT_TRUE(row);
  QRVCurrency fuel = QRVCurrency::Create("FU", 3);
  fuel.Rechargeable = true;
  fuel.MaxRecharge = 5;
  fuel.RechargeTime = Now() + seconds(125) + milliseconds(500);
  row->Display(fuel);
  EXPECT_EQ(TextOf(row->ValueTitle), "3/5");
  EXPECT_TRUE(row->Timer->Node().IsActiveSelf());
  EXPECT_EQ(TextOf(row->Timer->TimerLabel), "02:05");

  // 3725 seconds are one hour, two minutes and five seconds; the label leaves the hour out and
  // reads as for 125.
  fuel.RechargeTime = Now() + seconds(3725) + milliseconds(500);
  row->UpdateCurrency(fuel);
  EXPECT_EQ(TextOf(row->Timer->TimerLabel), "02:05") << "the hours are not shown";

  // The end is a second ago, but the label stops at 00:00 instead of going negative.
  fuel.RechargeTime = Now() - seconds(1);
  row->UpdateCurrency(fuel);
  EXPECT_EQ(TextOf(row->Timer->TimerLabel), "00:00");
  EXPECT_FALSE(row->Timer->Node().IsActiveSelf()) << "an ended countdown hides";
  EXPECT_EQ(TextOf(row->ValueTitle), "3/5") << "the balance waits for the next update";

  fuel.Value = 5;
  row->UpdateCurrency(fuel);
  EXPECT_EQ(TextOf(row->ValueTitle), "5/5");
  EXPECT_FALSE(row->Timer->Node().IsActiveSelf()) << "nothing to count at the maximum";
}

TEST_F(EconomyScreens, AStoreRowLabelsOnlyTheDiscountedPriceAndFollowsItsLimit) {
  const auto row = Make<StoreItem>("backend/store/item");
  ASSERT_TRUE(row);
  QRVStoreItem tracers;
  tracers.ItemID = "tracer_amber";
  tracers.StoreID = "Armoury";
  tracers.DisplayName = "Amber Tracers";
  tracers.Prices = {{"DM", 40}, {"GD", 1500}};
  tracers.Discounts = {{"DM", 20}};
  tracers.HasQuantityLimit = true;
  // Of 3 per week 2 are left, so the note says 2 and the buttons stay live; there is no reset date
  // to count to yet.
  tracers.Limitation = {DatePeriod::Week, 3, 2, std::nullopt};
  row->Display(tracers);
  auto buttons = Buttons(row->CurrencyPool);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->Code, "DM");
  EXPECT_TRUE(buttons[0]->DiscountObject->IsActiveSelf());
  EXPECT_EQ(TextOf(buttons[0]->DiscountLabel), "-20%");
  EXPECT_EQ(TextOf(buttons[1]->CurrencyValue), "1500");
  EXPECT_FALSE(buttons[1]->DiscountObject->IsActiveSelf());
  EXPECT_EQ(TextOf(row->Notification), "Available this week : 2");
  EXPECT_TRUE(buttons[0]->Button->interactable);

  // Sold out: the buttons go dead and the note counts to the reset, in the player's own time.
  const auto local = Now() + milliseconds(DateUtils::GetZoneOffset());
  // With 0 left and a reset date, the note changes from the count to a countdown and the buttons
  // of both prices are disabled.
  row->DisplayNotification(
      StoreLimitationInfo{DatePeriod::Week, 3, 0, local + days(2) + hours(3) + minutes(4) + seconds(5)});
  EXPECT_FALSE(buttons[0]->Button->interactable);
  EXPECT_FALSE(buttons[1]->Button->interactable);
  world.Step();
  // No half second was added here, so the seconds may already read 04; only the start of the text
  // is compared.
  EXPECT_TRUE(TextOf(row->Notification).starts_with("Available in 2 Days 03:0")) << TextOf(row->Notification);

  // The row shows another item: nothing of the sold-out one stays.
  QRVStoreItem smoke;
  smoke.ItemID = "smoke_canister";
  smoke.Prices = {{"GD", 300}};
  row->Display(smoke);
  // The step gives a countdown left from the old item the chance to write into the note, which has
  // to stay empty.
  world.Step();
  buttons = Buttons(row->CurrencyPool);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(TextOf(buttons[0]->CurrencyValue), "300");
  EXPECT_FALSE(buttons[0]->DiscountObject->IsActiveSelf());
  EXPECT_TRUE(buttons[0]->Button->interactable);
  EXPECT_FALSE(row->LimitResetDate);
  EXPECT_EQ(TextOf(row->Notification), "");

  row->Display(QRVStoreItem{});
  EXPECT_TRUE(Buttons(row->CurrencyPool).empty()) << "an item without prices has no button";
}

TEST_F(EconomyScreens, TheEconomysWordsAreInThePlayersLanguageAndAnUnknownRecordKeepsItsOwn) {
  const auto row = Make<StoreItem>("backend/store/item");
  const auto tab = Make<StoreTitle>("backend/store/title");
  ASSERT_TRUE(row && tab);
  QRVStoreItem tracers;
  tracers.ItemID = "tracer_amber";
  tracers.StoreID = "Armoury";
  tracers.DisplayName = "Amber Tracers";
  tracers.Description = "Warm amber.";
  QRVStoreTitle armoury;
  armoury.ID = "Armoury";
  armoury.DisplayName = "Armoury";
  // Set before the row and the tab are filled, so that they take the German words.
  ASSERT_TRUE(Localization::SetLocale("de"));
  row->Display(tracers);
  tab->Display(armoury);
  EXPECT_EQ(TextOf(row->DisplayName), "Leuchtspur Bernstein");
  EXPECT_TRUE(TextOf(row->Description).starts_with("Die Leuchtspur deiner")) << TextOf(row->Description);
  EXPECT_EQ(TextOf(tab->Title), "Waffenkammer");
  QRVStoreItem unknown;
  unknown.ItemID = "tracer_new";
  unknown.DisplayName = "Brand-New Tracers";
  row->Display(unknown);
  EXPECT_EQ(TextOf(row->DisplayName), "Brand-New Tracers") << "an item the strings lack shows the server's words";
  // The locale is static and outlives this test; other tests here compare English texts, so it
  // goes back.
  ASSERT_TRUE(Localization::SetLocale("en"));

  // Every item, pack, store and offer of the server's content has its words in the strings.
  const auto read = [](std::string_view file) {
    // A missing or unreadable file becomes an empty object and adds no keys. The loop over the
    // keys could then pass having checked nothing, which is why at least 20 of them are required
    // first.
    return Json::TryParse(Assets::ReadFile(file).value_or("")).value_or(Json::Object());
  };
  std::vector<std::string> keys;
  const Json catalogue = read("server/catalog.json"), packs = read("server/catalog_currency_packs.json");
  for (const Json& item : catalogue["Versions"]["QRVItems"].Items())
    keys.push_back("Item-" + item["ItemId"].StringOr());
  for (const Json& pack : packs["Items"].Items()) keys.push_back("Item-" + pack["ItemId"].StringOr());
  const Json stores = read("server/stores.json");
  for (const Json& store : stores["Stores"].Items()) keys.push_back("Store-" + store["ID"].StringOr());
  for (const char* offers : {"GlobalOffers", "ProfileOffers"}) {
    for (const Json& offer : stores[offers].Items()) keys.push_back("Offer-" + offer["ItemID"].StringOr());
  }
  ASSERT_GE(keys.size(), 20u);
  // EXPECT, not ASSERT, so that one run names every missing key.
  for (const auto& key : keys) {
    EXPECT_TRUE(Localization::Has(key + "-Name")) << key;
    EXPECT_TRUE(Localization::Has(key + "-Description")) << key;
  }
}

TEST_F(EconomyScreens, AnOfferFrameCountsDownToItsEndAndThenHides) {
  const auto frame = Make<SpecialOfferFrame>("backend/store/offer-frame");
  ASSERT_TRUE(frame);
  QRVSpecialOffer offer;
  offer.ItemID = "tracer_violet";
  offer.StoreID = "QRVStoreGlobalOffer";
  // The 500 ms cover the time until the step reads the clock, so the seconds still show 04.
  offer.OfferEndDate = Now() + days(1) + hours(2) + minutes(3) + seconds(4) + milliseconds(500);
  frame->Load(offer);
  world.Step();
  EXPECT_EQ(TextOf(frame->Label), "1 Days 02:03:04");

  offer.OfferEndDate = Now() + seconds(59) + milliseconds(500);
  // Loading again replaces the running countdown on the same frame; below a day the day part goes.
  frame->Load(offer);
  world.Step();
  EXPECT_EQ(TextOf(frame->Label), "00:00:59");

  offer.OfferEndDate = Now() - seconds(1);
  frame->Load(offer);
  world.Step();
  EXPECT_FALSE(frame->Node().IsActiveSelf()) << "an ended offer's frame goes";

  // Offline the row has no offer to show, and shows no empty box either.
  const auto row = Make<SpecialOfferFrameLoader>("backend/store/offers");
  ASSERT_TRUE(row);
  // The loader gets one update before its pool is looked at, so an empty pool means that it found
  // nothing to show.
  world.Step();
  EXPECT_TRUE(row->FramePool.empty());
  EXPECT_FALSE(row->Panel->IsActiveSelf());
}

}  // namespace
}  // namespace velkor::backend
