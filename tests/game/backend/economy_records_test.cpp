// The economy's records and texts: balances that refill, store keys, limit notes and countdowns.

#include <gtest/gtest.h>

#include <chrono>

#include "game/backend/economy/qrv_currency.h"
#include "game/backend/economy/store/qrv_store.h"

namespace velkor::backend {
namespace {

using namespace std::chrono;

// Checks the economy's value types and text helpers alone, with hand-built records and no server.
// Now() supplies the moment they are measured from, cut to milliseconds. Where a countdown reads
// the clock itself, the tests add a fraction of a second so that the whole seconds do not drop
// before the check; where the time can be passed in, one fixed moment serves all the calls.
DateTime Now() { return time_point_cast<milliseconds>(system_clock::now()); }

TEST(EconomyRecords, ARefillingBalanceShowsItsMaximumAndCountsToItsNextStep) {
  QRVCurrency plain = QRVCurrency::Create("GD", 7);
  EXPECT_EQ(plain.ToString(), "7");
  EXPECT_FALSE(plain.IsMaxRecharge());
  EXPECT_EQ(plain.GetSecondsToNextRecharge(), 0);

  QRVCurrency fuel = QRVCurrency::Create("FU", 20);
  fuel.Rechargeable = true;
  fuel.MaxRecharge = 20;
  EXPECT_EQ(fuel.ToString(), "20/20");
  EXPECT_TRUE(fuel.IsMaxRecharge());
  fuel.Value = 3;
  fuel.RechargeTime = Now() + seconds(125) + milliseconds(500);
  EXPECT_FALSE(fuel.IsMaxRecharge());
  EXPECT_EQ(fuel.GetSecondsToNextRecharge(), 125) << "whole seconds, toward zero";
  // Unset is not the same as nothing to wait for: a plain balance gives 0, a refilling one without
  // a date goes negative.
  fuel.RechargeTime.reset();
  EXPECT_LT(fuel.GetSecondsToNextRecharge(), 0) << "a refill that never came is long past";
  EXPECT_EQ(QRVCurrency::Default("DM").Value, 0);
  EXPECT_FALSE(QRVPrice{}.IsValid());
  EXPECT_TRUE((QRVPrice{"GD", 5}.IsValid()));
}

TEST(EconomyRecords, StoreKeysAndLimitNotesReadAsThePlayerSeesThem) {
  EXPECT_EQ(StoreUtils::GetStoreItemID("Weekly Deals", "tank_01"), "WeeklyDealstank_01");
  EXPECT_EQ(StoreUtils::GetStoreItemID("a b", "c d"), "abcd");

  // The last row casts a number outside the five periods above it; the text then falls back to the
  // bare count.
  const struct {
    DatePeriod period;
    int left;
    const char* text;
  } notes[] = {{DatePeriod::Day, 1, "Available today : 1"},
               {DatePeriod::Week, 3, "Available this week : 3"},
               {DatePeriod::Month, 0, "Available this month : 0"},
               {DatePeriod::Year, 9, "Available this year : 9"},
               {DatePeriod::AllTime, 1, "Available all the time : 1"},
               {static_cast<DatePeriod>(9), 4, "4"}};
  for (const auto& [period, left, text] : notes)
    EXPECT_EQ(StoreTXTHandler::GetLimitationNotification(period, left), text);

  // Reset dates are held in the player's local time, so the zone offset is added. One day, 2:03:04
  // and 400 ms ahead gives a text with a day part; under a day that part is left out.
  const auto local = Now() + milliseconds(DateUtils::GetZoneOffset()) + milliseconds(400);
  EXPECT_EQ(StoreTXTHandler::GetNextResetLimitNotification(local + days(1) + hours(2) + minutes(3) + seconds(4),
                                                           DatePeriod::Week),
            "Available in 1 Days 02:03:04");
  EXPECT_EQ(StoreTXTHandler::GetNextResetLimitNotification(local + hours(5) + minutes(6) + seconds(7), DatePeriod::Day),
            "Available in 05:06:07");
  EXPECT_EQ(StoreTXTHandler::GetNextResetLimitNotification(local, DatePeriod::AllTime), "Not available");
  EXPECT_EQ(StoreTXTHandler::FormatCountdown(seconds(59)), "00:00:59");

  QRVStoreItem item;
  EXPECT_FALSE(item.HasDiscount("DM"));
  EXPECT_EQ(item.GetDiscount("DM"), 0);
  item.Discounts["DM"] = 20;
  EXPECT_TRUE(item.HasDiscount("DM"));
  EXPECT_EQ(item.GetDiscount("DM"), 20);
  EXPECT_FALSE(item.HasDiscount("GD"));
}

TEST(EconomyRecords, TheBackendsOfferRecordsKeepWhatIsRunningAndBought) {
  const auto now = Now();
  ProfileOffers offers;
  EXPECT_FALSE(offers.OfferExist("a"));
  offers.AddOffer({"a", "S", "tracer", now + hours(1)});
  offers.AddOffer({"b", "S", "kit", now - hours(1)});
  offers.AddOffer({"c", "S", "crate", std::nullopt});
  EXPECT_TRUE(offers.IsActive("a", now));
  EXPECT_FALSE(offers.IsActive("b", now));
  EXPECT_TRUE(offers.IsActive("c", now)) << "an offer without an end runs on";
  // Offer b ended an hour ago and goes; c has no end and must survive.
  offers.RemoveOutDated(now);
  EXPECT_FALSE(offers.OfferExist("b"));
  ASSERT_TRUE(offers.GetOfferByItemID("crate"));
  // Removal goes by the item's id, here "crate", not by the offer's own id "c".
  offers.RemoveOffer("crate");
  EXPECT_FALSE(offers.GetOfferByItemID("crate"));

  OfferContainer bought;
  // An empty id is ignored and does not even create the list, which the first real id does.
  bought.AddOffer("");
  EXPECT_FALSE(bought.OfferIDs);
  bought.AddOffer("a");
  EXPECT_TRUE(bought.OfferPurchased("a"));

  StoresContainer stores;
  EXPECT_TRUE(stores.GetStoreIDs().empty());
  EXPECT_FALSE(stores.StoresIDs) << "reading makes no list";
  stores.AddStoreID("Armoury");
  stores.AddStoreID("Armoury");
  EXPECT_EQ(stores.GetStoreIDs().size(), 1u);
  // Written with a space in the store's name and found without it: the space plays no part in the
  // key, as in GetStoreItemID.
  stores.AddOrUpdateLimitation("Arm oury", "kit", {DatePeriod::Week, 2});
  EXPECT_TRUE(stores.ContainLimitationMeta("Armoury", "kit"));
  EXPECT_EQ(stores.GetLimitationMeta("Armoury", "kit")->MaxQuantity, 2);
  stores.CheckForRemoveLimitation("Armoury", "kit");
  EXPECT_FALSE(stores.GetLimitationMeta("Armoury", "kit"));
}

}  // namespace
}  // namespace velkor::backend
