// The stores, special offers and purchases in-process on the suite's database, and one real server killed in the
// middle of a stream of purchases: prices only the server's, limits counted in the player's own week, and a purchase
// that charges, grants and counts in one transaction or does none of it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

#include "protocol/functions.h"
#include "protocol/wrapper.h"
#include "server/accounts/account_store.h"
#include "server/accounts/login.h"
#include "server/calls/execute_function.h"
#include "server/calls/native_call.h"
#include "server/functions/store/store_content.h"
#include "tests/server/support/test_store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

// Both must match the store content the tests load. A purchase names the price it expects to pay
// and is refused when that differs from the server's, so a change of price there must be made here
// too.
constexpr int CRATE_COST = 11000;  // the Treasury's Diamond Crate, 120 DM
constexpr int POUCH_COST = 2500;   // the Treasury's Diamond Pouch, 25 DM, three a week

// Each test gets a fresh store with two players and an operator. Cloud functions go through Run
// and purchases through Buy, both in-process and without HTTP; the other helpers are built on Run.
class StoreFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callers are put together by hand from the new profile ids, so no login is needed. The
    // last field is true for op alone, and it decides whether functions such as GrantCurrencyPack
    // may run.
    test.store.Get().WriteNow([&](Transaction& db) {
      ace = Caller{CreateAccount(db, {"ace@example.org", "ace", "Ace", ""}).profileId, "", "Ace", false};
      bee = Caller{CreateAccount(db, {"bee@example.org", "bee", "Bee", ""}).profileId, "", "Bee", false};
      op = Caller{CreateAccount(db, {"op@example.org", "op", "Operator", ""}).profileId, "", "Operator", true};
    });
  }

  // Runs a cloud function and waits for its callback. A call refused before the function ran comes
  // back as "Refused" with the service error; a failure of the function itself stays in its answer
  // as "Error", which Code reads. An answer that cannot be unwrapped or parsed becomes an empty
  // Json.
  Json Run(const Caller& caller, std::string name, Json parameter = Json::Object()) {
    std::promise<protocol::ExecuteFunctionResult> result;
    RunCloudFunction(test.context, caller, {std::move(name), std::move(parameter)},
                     [&](protocol::ExecuteFunctionResult answer) { result.set_value(std::move(answer)); });
    const auto answer = result.get_future().get();
    if (answer.error) return Json::Object({{"Refused", answer.error->error}});
    return Json::TryParse(protocol::Unwrap(answer.functionResult.StringOr()).value_or("")).value_or(Json());
  }

  // Gives -1 when the answer carries no error, so a success cannot be mistaken for one of the
  // codes.
  static int Code(const Json& answer) { return answer["Error"]["QRVCode"].IntOr(-1); }

  // A missing currency reads as -1, which keeps it apart from a true balance of zero.
  int Balance(const Caller& caller, std::string_view code) {
    return Run(caller, "GetProfileVirtualCurrency")["Currencies"][code]["Value"].IntOr(-1);
  }

  // The operator adds the money to the named profile. The answer is dropped, so a gift that failed
  // shows only in a later balance or purchase.
  void Give(const Caller& caller, std::string code, int amount) {
    Run(op, "AddProfileVirtualCurrency",
        Json::Object({{"ProfileID", caller.profileId}, {"Code", std::move(code)}, {"Amount", amount}}));
  }

  /// The native purchase: the service error, or Success with the envelope's data in `data`.
  ServiceError Buy(const Caller& caller, std::string item, std::string store, std::string code, std::int64_t price,
                   int offsetMs = 0, Json* data = nullptr) {
    return Buy(
        caller,
        protocol::PurchaseItemRequest{"QRVItems", std::move(item), price, std::move(store), std::move(code), offsetMs},
        data);
  }

  // Calls the registered PurchaseItem handler directly and reads its reply as an envelope, the way
  // a client would. The build must contain that handler, as the pointer is dereferenced at once.
  // `data` is overwritten on failure too, while `message` is touched only when there is an error.
  ServiceError Buy(const Caller& caller, const protocol::PurchaseItemRequest& purchase, Json* data = nullptr,
                   std::string* message = nullptr) {
    const auto body = protocol::ToJson(purchase);
    std::promise<Reply> reply;
    (*FindNativeHandler(protocol::NativeCall::PurchaseItem))(
        NativeRequest{protocol::NativeCall::PurchaseItem, body, caller, "", "", test.context},
        [&](Reply answer) { reply.set_value(std::move(answer)); });
    const auto answer = reply.get_future().get();
    const auto envelope = protocol::ReadEnvelope(answer.body, answer.httpCode);
    if (data) *data = envelope.data;
    if (message && envelope.error) *message = envelope.error->message;
    return envelope.error ? envelope.error->error : ServiceError::Success;
  }

  // Returns the store's item as the caller sees it, or an answer with "Error" that Code can read.
  // The offset is the player's time zone in milliseconds, which decides where his week begins and
  // ends.
  Json Item(const Caller& caller, std::string store, std::string item, int offsetMs = 0) {
    return Run(
        caller, "GetStoreItemByID",
        Json::Object({{"StoreID", std::move(store)}, {"ItemID", std::move(item)}, {"TimeZoneOffset", offsetMs}}));
  }

  test::TestContext test;
  Caller ace, bee, op;
};

TEST_F(StoreFunctions, PacksAreListedByTagAndGrantedOnlyByAnOperator) {
  // An empty key does not filter, so every pack is listed.
  const auto all = Run(ace, "GetCurrenciesPack", Json::Object({{"Key", ""}}))["Items"];
  EXPECT_EQ(all.Size(), 4) << "the three of gold and diamonds, and the recruit pack with its gold";
  const auto gold = Run(ace, "GetCurrenciesPack", Json::Object({{"Key", "Gold"}}))["Items"];
  ASSERT_EQ(gold.Size(), 1);
  EXPECT_EQ(gold[0]["ItemId"], Json("pack_gd_chest"));

  // The refusal is in "Refused" because the function never ran for a player; the unknown pack
  // below gets a code from inside the function.
  EXPECT_EQ(Run(ace, "GrantCurrencyPack", Json::Object({{"ItemID", "pack_dm_crate"}}))["Refused"],
            Json("FunctionNotAllowed"));
  const auto granted =
      Run(op, "GrantCurrencyPack", Json::Object({{"ProfileID", ace.profileId}, {"ItemID", "pack_dm_crate"}}));
  EXPECT_EQ(granted["GrantedCurrencies"]["DM"].IntOr(0), 120);
  EXPECT_EQ(Code(Run(op, "GrantCurrencyPack", Json::Object({{"ProfileID", ace.profileId}, {"ItemID", "nothing"}}))),
            static_cast<int>(ErrorCode::ITEM_NOT_FOUND));
  test.store.Get().Read([&](Transaction& db) {
    // Only the currencies are asked for. A currency the player has none of is still listed, with
    // 0.
    const auto payload = InfoPayloadOf(db, test.content, *FindAccount(db, ace.profileId), {.getVirtualCurrency = true});
    EXPECT_EQ(payload["VirtualCurrency"], Json::Object({{"GD", 0}, {"DM", 120}})) << "a login brings the balances";
  });

  // An avatar with a price is bought with it, in the same transaction.
  EXPECT_EQ(Code(Run(ace, "PurchaseProfileAvatar", Json::Object({{"ID", "ace"}}))),
            static_cast<int>(ErrorCode::INSUFFICIENT_FUNDS));
  Give(ace, "GD", 2500);
  // 2,500 gold less the avatar's price of 2,000 leaves the 500 checked next.
  EXPECT_EQ(Run(ace, "PurchaseProfileAvatar", Json::Object({{"ID", "ace"}}))["PurchasedAvatarID"], Json("ace"));
  EXPECT_EQ(Balance(ace, "GD"), 500);
}

TEST_F(StoreFunctions, StoresShowTheServersPricesAndTheCallersOwnLimits) {
  const auto stores = Run(ace, "GetAllStores")["Stores"];
  // Asserted rather than expected, because the lines below index into the list and take the third
  // store for the Treasury.
  ASSERT_EQ(stores.Size(), 3);
  EXPECT_EQ(Run(ace, "GetAllStoreTitles")["StoreTitles"][2]["ID"], Json("Treasury"));
  const auto& treasury = stores[2];
  const auto& pouch = treasury["Items"][0];
  EXPECT_EQ(pouch["ItemID"], Json("pack_dm_pouch"));
  EXPECT_EQ(pouch["DisplayName"], Json("Diamond Pouch")) << "a slot without a name of its own takes the catalogue's";
  EXPECT_EQ(pouch["Prices"]["GD"].IntOr(0), POUCH_COST);
  // Period 1 is the weekly limit, and the three that are left are the whole allowance, as ace has
  // bought nothing yet.
  EXPECT_EQ(pouch["Limitation"]["LimitPeriod"].IntOr(-1), 1);
  EXPECT_EQ(pouch["Limitation"]["LeftQuantity"].IntOr(-1), 3);
  // The store fetched alone must show the same items, prices and limits as it does in the full
  // list.
  EXPECT_EQ(Run(ace, "GetStoreByID", Json::Object({{"StoreID", "Treasury"}}))["Items"], treasury["Items"]);

  // An unknown store and an unknown item in a known store have codes of their own, so a client can
  // tell them apart.
  EXPECT_EQ(Code(Run(ace, "GetStoreByID", Json::Object({{"StoreID", "Nowhere"}}))),
            static_cast<int>(ErrorCode::STORE_NOT_ENBALED));
  EXPECT_EQ(Code(Item(ace, "Treasury", "no_such_item")), static_cast<int>(ErrorCode::STORE_ITEM_NOT_FOUND));
  EXPECT_EQ(Run(ace, "RevokeStoreItemLimitation",
                Json::Object({{"StoreID", "Treasury"}, {"ItemID", "pack_dm_pouch"}}))["Refused"],
            Json("FunctionNotAllowed"))
      << "a player cannot give a limit back to himself";
}

TEST_F(StoreFunctions, APurchaseChargesTheStoresPriceAndGrantsThePackOnce) {
  // 11,500 gold pays for one crate with 500 to spare, so none of the refusals below can come from
  // a lack of gold.
  Give(ace, "GD", CRATE_COST + 500);
  // Each row spoils one part of a purchase that would otherwise go through. An empty store means
  // the catalogue itself, which sells only items that have a price there.
  const struct {
    const char* what;
    const char* item;
    const char* store;
    const char* code;
    std::int64_t price;
    ServiceError refusal;
  } refused[] = {
      {"a lower price", "pack_dm_crate", "Treasury", "GD", CRATE_COST - 1, ServiceError::WrongPrice},
      {"a higher price", "pack_dm_crate", "Treasury", "GD", CRATE_COST + 1, ServiceError::WrongPrice},
      {"the catalogue's price in a store", "pack_dm_crate", "Treasury", "DM", 40, ServiceError::ItemNotForSale},
      {"a store that does not exist", "pack_dm_crate", "Armoury", "GD", CRATE_COST, ServiceError::ItemNotForSale},
      {"an item the store does not sell", "no_such_item", "Treasury", "GD", 1, ServiceError::ItemNotFound},
      {"a currency that does not exist", "pack_dm_crate", "Treasury", "XX", CRATE_COST, ServiceError::InvalidParams},
      {"a price of nothing", "pack_dm_crate", "Treasury", "GD", 0, ServiceError::InvalidParams},
      {"an item without a catalogue price", "pack_dm_crate", "", "GD", CRATE_COST, ServiceError::ItemNotForSale},
  };
  for (const auto& attempt : refused) {
    EXPECT_EQ(Buy(ace, attempt.item, attempt.store, attempt.code, attempt.price), attempt.refusal) << attempt.what;
  }
  // Checked after all the refusals together: a single charge among them would break the sum.
  EXPECT_EQ(Balance(ace, "GD"), CRATE_COST + 500) << "a refused purchase charges nothing";

  Json bought;
  EXPECT_EQ(Buy(ace, "pack_dm_crate", "Treasury", "GD", CRATE_COST, 0, &bought), ServiceError::Success);
  EXPECT_TRUE(bought["Items"].IsArray());
  // 11,500 less 11,000 leaves 500 gold, and the crate brings its 120 diamonds to the buyer alone.
  EXPECT_EQ(Balance(ace, "GD"), 500);
  EXPECT_EQ(Balance(ace, "DM"), 120);
  EXPECT_EQ(Balance(bee, "DM"), 0);
  std::string refusal;
  // The 500 gold left cannot pay for a second crate, so the same request now fails on the balance
  // alone.
  EXPECT_EQ(Buy(ace, {"QRVItems", "pack_dm_crate", CRATE_COST, "Treasury", "GD", 0}, nullptr, &refusal),
            ServiceError::InsufficientFunds);
  EXPECT_EQ(refusal, "Not enough gold for Diamond Crate: it costs 11000") << "in the words of the store's card";
  EXPECT_EQ(Balance(ace, "DM"), 120) << "nothing is granted without the charge";

  // The body says IsPack false, yet the 120 diamonds are reported. The crate has no purchase
  // limit, so the answer has no "Limitation".
  const auto post = Run(ace, "PostStorePurchaseProccess",
                        Json::Object({{"StoreID", "Treasury"}, {"ItemID", "pack_dm_crate"}, {"IsPack", false}}));
  EXPECT_EQ(post["PurchasedCurrencies"]["DM"].IntOr(0), 120) << "the catalogue says what a pack is, not the body";
  EXPECT_FALSE(post.Has("Limitation"));

  // An item goes into the inventory, with the price it was bought at.
  Give(ace, "DM", 40);
  EXPECT_EQ(Buy(ace, "tracer_amber", "Armoury", "DM", 40, 0, &bought), ServiceError::Success);
  ASSERT_EQ(bought["Items"].Size(), 1);
  EXPECT_EQ(bought["Items"][0]["ItemId"], Json("tracer_amber"));
  EXPECT_EQ(bought["Items"][0]["UnitPrice"].IntOr(0), 40);
  // A bought pack leaves an instance in the inventory besides paying out its currency, so there
  // are two. The tracers come second, and their id must be the one the purchase answered with.
  const auto owned = Run(ace, "GetProfileInventory")["Instances"];
  ASSERT_EQ(owned.Size(), 2) << "the crate of diamonds, and the tracers";
  EXPECT_EQ(owned[1]["ItemInstanceId"], bought["Items"][0]["ItemInstanceId"]);
  EXPECT_EQ(Balance(ace, "DM"), 120) << "40 given, 40 spent";
}

TEST_F(StoreFunctions, AWeeklyLimitCountsDownInThePlayersWeekAndIsRefusedPastIt) {
  // Gold for ten pouches, so that the limit of three stops the buying and not the balance.
  Give(ace, "GD", 10 * POUCH_COST);
  // Nine hours in milliseconds, 32,400,000, the form in which the functions and the purchase take
  // the offset.
  constexpr int TOKYO = 9 * 3'600'000;
  // The quantity is read before each purchase, so the loop sees 3, 2 and 1, and each purchase must
  // lower it by exactly one.
  for (int left = 3; left > 0; --left) {
    const auto item = Item(ace, "Treasury", "pack_dm_pouch", TOKYO);
    EXPECT_EQ(item["Limitation"]["LeftQuantity"].IntOr(-1), left);
    EXPECT_TRUE(Run(ace, "PreStorePurchaseProccess",
                    Json::Object(
                        {{"StoreID", "Treasury"}, {"ItemID", "pack_dm_pouch"}, {"TimeZoneOffset", TOKYO}}))["Available"]
                    .BoolOr(false));
    EXPECT_EQ(Buy(ace, "pack_dm_pouch", "Treasury", "GD", POUCH_COST, TOKYO), ServiceError::Success);
  }
  // Kept for the end of the test, where its reset date is checked.
  const auto spent = Item(ace, "Treasury", "pack_dm_pouch", TOKYO)["Limitation"];
  EXPECT_EQ(spent["LeftQuantity"].IntOr(-1), 0);
  EXPECT_EQ(Code(Run(ace, "PreStorePurchaseProccess",
                     Json::Object({{"StoreID", "Treasury"}, {"ItemID", "pack_dm_pouch"}, {"TimeZoneOffset", TOKYO}}))),
            static_cast<int>(ErrorCode::STORE_ITEM_NOT_AVAILABLE));
  EXPECT_EQ(Buy(ace, "pack_dm_pouch", "Treasury", "GD", POUCH_COST, TOKYO), ServiceError::PurchaseLimitReached);
  // The offset comes from the client, so a change of it must not start the count again. From Tokyo
  // to nine hours behind UTC is a jump of 18 hours.
  EXPECT_EQ(Buy(ace, "pack_dm_pouch", "Treasury", "GD", POUCH_COST, -TOKYO), ServiceError::PurchaseLimitReached)
      << "moving the clock opens no new week";
  // Three crates' worth of gold for four attempts. Only two succeed, one from the catalogue and
  // one from the Armoury, and the refused attempt before the last could still have been paid.
  Give(ace, "GD", 3 * 800);
  // The Armoury sells two crates a week; the catalogue's own purchases count against that limit too.
  EXPECT_EQ(Buy(ace, "supply_crate", "", "GD", 800), ServiceError::Success);
  EXPECT_EQ(Buy(ace, "supply_crate", "Armoury", "GD", 800), ServiceError::Success);
  EXPECT_EQ(Buy(ace, "supply_crate", "Armoury", "GD", 800), ServiceError::PurchaseLimitReached);
  EXPECT_EQ(Buy(ace, "supply_crate", "", "GD", 800), ServiceError::PurchaseLimitReached)
      << "the catalogue does not sell past a store's limit";
  // Takes back the 800 gold of the third crate. What is left is then 25,000 less three pouches at
  // 2,500, which is 17,500 or seven pouches' worth.
  Run(op, "SubtractProfileVirtualCurrency",
      Json::Object({{"ProfileID", ace.profileId}, {"Code", "GD"}, {"Amount", 800}}));
  EXPECT_EQ(Balance(ace, "GD"), 7 * POUCH_COST);
  EXPECT_EQ(Balance(ace, "DM"), 75);
  // The limit is counted for each player, so bee still has all three.
  EXPECT_EQ(Item(bee, "Treasury", "pack_dm_pouch", TOKYO)["Limitation"]["LeftQuantity"].IntOr(-1), 3);

  // The reset is next Monday at midnight in Tokyo, told in Tokyo's own time.
  const auto reset = spent["ResetLimitDate"].StringOr();
  // The 19 characters are date and time to the second, with no zone at the end.
  ASSERT_EQ(reset.size(), 19u) << reset;
  EXPECT_TRUE(reset.ends_with("T00:00:00")) << reset;
  // PeriodEnd gives an instant in UTC milliseconds; the offset is added only to write it in local
  // time. Monday at midnight in Tokyo is Sunday 15:00 UTC.
  const auto end = PeriodEnd(DatePeriod::Week, PlayerClock::Of(Json::Object({{"TimeZoneOffset", TOKYO}})));
  EXPECT_EQ(reset, LocalIsoTime(*end + TOKYO));

  // The operator's revoke gives back the whole allowance, from 0 to 3, not just one purchase.
  Run(op, "RevokeStoreItemLimitation",
      Json::Object({{"ProfileID", ace.profileId}, {"StoreID", "Treasury"}, {"ItemID", "pack_dm_pouch"}}));
  EXPECT_EQ(Item(ace, "Treasury", "pack_dm_pouch", TOKYO)["Limitation"]["LeftQuantity"].IntOr(-1), 3);
}

// The instant is fixed a little before a new year so that day, week, month and year all end close
// together and a mix-up of UTC and local dates shows.
TEST(StorePeriods, EachPeriodEndsAtTheStartOfTheNextInThePlayersTime) {
  // Wednesday 2026-12-30 20:00 UTC.
  constexpr std::int64_t NOW = 1'798'660'800'000;
  constexpr std::int64_t HOUR = 3'600'000;
  const struct {
    DatePeriod period;
    std::int64_t offset;
    const char* localEnd;
  } cases[] = {
      {DatePeriod::Day, 0, "2026-12-31T00:00:00"},
      {DatePeriod::Day, 5 * HOUR, "2027-01-01T00:00:00"},  // 01:00 on the 31st there
      {DatePeriod::Week, 0, "2027-01-04T00:00:00"},
      {DatePeriod::Month, 0, "2027-01-01T00:00:00"},
      {DatePeriod::Year, -10 * HOUR, "2027-01-01T00:00:00"},
  };
  for (const auto& [period, offset, localEnd] : cases) {
    // The end comes back in UTC. For the day at five hours ahead it is 19:00 UTC on the 31st, and
    // adding the offset gives midnight on 1 January.
    const auto end = PeriodEnd(period, {NOW, offset});
    ASSERT_TRUE(end);
    EXPECT_EQ(LocalIsoTime(*end + offset), localEnd) << static_cast<int>(period) << " at " << offset;
  }
  // A limit for all time has no end, so there is no date to give.
  EXPECT_FALSE(PeriodEnd(DatePeriod::AllTime, {NOW, 0}));
}

TEST_F(StoreFunctions, AnOfferIsBoughtOnceAtItsOwnPriceAndThenGoes) {
  Give(ace, "GD", 20000);
  const auto offers = Run(ace, "GetSpecialOffers")["Offers"];
  ASSERT_EQ(offers.Size(), 2) << "the global offers; the profile offer waits for its grant";
  const auto& offer = offers[1];
  EXPECT_EQ(offer["StoreID"], Json(std::string(GLOBAL_OFFER_STORE_ID)));
  // 8,000 gold in place of the Treasury's 11,000 is 27.3 percent off, which agrees with the 27
  // shown.
  EXPECT_EQ(offer["Discounts"]["GD"].IntOr(0), 27);
  // The end of an offer is told in UTC, unlike the reset of a limit, which is told in the player's
  // own time.
  EXPECT_TRUE(offer["OfferEndDate"].StringOr().ends_with("Z"));

  // The Treasury's price is higher than the offer's and is refused all the same, because a price
  // must match exactly.
  EXPECT_EQ(Buy(ace, "pack_dm_crate", std::string(GLOBAL_OFFER_STORE_ID), "GD", CRATE_COST), ServiceError::WrongPrice)
      << "an offer sells at its own price";
  EXPECT_EQ(Buy(ace, "pack_dm_crate", std::string(GLOBAL_OFFER_STORE_ID), "GD", 8000), ServiceError::Success);
  // The offer is gone once bought, so the second attempt fails as not for sale, although 12,000
  // gold would pay for it.
  EXPECT_EQ(Buy(ace, "pack_dm_crate", std::string(GLOBAL_OFFER_STORE_ID), "GD", 8000), ServiceError::ItemNotForSale);
  EXPECT_EQ(Balance(ace, "GD"), 12000);
  EXPECT_EQ(Run(ace, "GetSpecialOffers")["Offers"].Size(), 1);
  EXPECT_EQ(Run(bee, "GetSpecialOffers")["Offers"].Size(), 2) << "one player's purchase is his alone";

  const auto granted = Run(ace, "GrantSpecialOfferToProfile", Json::Object({{"ID", "pack_gd_chest"}}));
  EXPECT_EQ(granted["Offer"]["StoreID"], Json(std::string(PROFILE_OFFER_STORE_ID)));
  // A profile offer can be granted only once while it is held.
  EXPECT_EQ(Code(Run(ace, "GrantSpecialOfferToProfile", Json::Object({{"ID", "pack_gd_chest"}}))),
            static_cast<int>(ErrorCode::OFFER_ALREADY_GRANTRED));
  // The crate is offered to everyone and is not among the profile offers, so it cannot be granted
  // as one.
  EXPECT_EQ(Code(Run(ace, "GrantSpecialOfferToProfile", Json::Object({{"ID", "pack_dm_crate"}}))),
            static_cast<int>(ErrorCode::STORE_ITEM_NOT_FOUND));
  EXPECT_EQ(Buy(bee, "pack_gd_chest", std::string(PROFILE_OFFER_STORE_ID), "DM", 25), ServiceError::ItemNotForSale)
      << "another player's offer";
  Give(ace, "DM", 25);
  EXPECT_EQ(Buy(ace, "pack_gd_chest", std::string(PROFILE_OFFER_STORE_ID), "DM", 25), ServiceError::Success);
  // The chest adds 5,000 gold to the 12,000 left after the crate.
  EXPECT_EQ(Balance(ace, "GD"), 17000);
  // The bought crate and the bought chest are both gone; what remains is the other global offer.
  EXPECT_EQ(Run(ace, "GetSpecialOffers")["Offers"].Size(), 1);
}

// The request id makes a purchase repeatable: the server answers a known id of the same player
// with the first result and neither charges nor counts again. Only a purchase that succeeded uses
// up its id.
TEST_F(StoreFunctions, ATapsRequestIsBoughtOnceHoweverOftenItIsSent) {
  Give(ace, "GD", 3 * POUCH_COST);
  auto tap = protocol::PurchaseItemRequest{"QRVItems", "pack_dm_pouch", POUCH_COST, "Treasury", "GD"};
  tap.requestId = "3f9c2a61-0d4e-4b7a-9e15-77c0a1b2c3d4";
  Json first, again;
  ASSERT_EQ(Buy(ace, tap, &first), ServiceError::Success);
  ASSERT_EQ(Buy(ace, tap, &again), ServiceError::Success) << "a resent request is answered";
  EXPECT_EQ(again, first) << "with what the first made";
  // One pouch was paid for out of three pouches' worth, so 5,000 gold is left, not 2,500.
  EXPECT_EQ(Balance(ace, "GD"), 2 * POUCH_COST) << "and charged once";
  EXPECT_EQ(Balance(ace, "DM"), 25);
  // The limit must count the purchase once as well, so two of the three are left.
  EXPECT_EQ(Item(ace, "Treasury", "pack_dm_pouch")["Limitation"]["LeftQuantity"].IntOr(-1), 2);

  // Another tap is another purchase; one player's id is not another's; an id that is no id is refused.
  tap.requestId = "second-tap";
  EXPECT_EQ(Buy(ace, tap), ServiceError::Success);
  Give(bee, "GD", POUCH_COST);
  // Bee sends the very id that ace has just used and still gets a purchase of her own, since ids
  // are kept apart by player.
  EXPECT_EQ(Buy(bee, tap), ServiceError::Success);
  EXPECT_EQ(Balance(ace, "GD"), POUCH_COST);
  EXPECT_EQ(Balance(bee, "DM"), 25);
  // A space, a semicolon and a length of 65 characters are each refused, while the 36 characters
  // with hyphens above are accepted.
  for (const std::string& bad : {std::string("a b"), std::string("id;--"), std::string(65, 'a')}) {
    tap.requestId = bad;
    EXPECT_EQ(Buy(ace, tap), ServiceError::InvalidParams) << bad;
  }
  EXPECT_EQ(Balance(ace, "GD"), POUCH_COST);

  // A refused purchase leaves its id free: the same tap, once it can pay, buys.
  tap.requestId = "poor-tap";
  tap.itemId = "pack_dm_crate";
  tap.price = CRATE_COST;
  // Ace has 2,500 gold left and the crate costs 11,000, so this fails and must not be remembered
  // under the id.
  EXPECT_EQ(Buy(ace, tap), ServiceError::InsufficientFunds);
  Give(ace, "GD", CRATE_COST);
  EXPECT_EQ(Buy(ace, tap), ServiceError::Success);
  // Two pouches and one crate make 170 diamonds. A repeat that had paid out again would show here.
  EXPECT_EQ(Balance(ace, "DM"), 25 + 25 + 120);
}

// Two races run at once. Ace has gold for five crates, which have no limit, so his balance is the
// bound; bee has gold for twenty pouches but may buy three, so her bound is the weekly limit.
TEST_F(StoreFunctions, RacingPurchasesNeverSpendABalanceOrALimitTwice) {
  Give(ace, "GD", 5 * CRATE_COST);
  Give(bee, "GD", 20 * POUCH_COST);
  std::atomic<int> crates = 0, pouches = 0;
  std::vector<std::thread> buyers;
  buyers.reserve(32);
  for (int i = 0; i < 16; ++i) {
    // A success adds 1 and a refusal 0. The counters are atomic because sixteen threads add to
    // each.
    buyers.emplace_back(
        [&] { crates += Buy(ace, "pack_dm_crate", "Treasury", "GD", CRATE_COST) == ServiceError::Success; });
    buyers.emplace_back(
        [&] { pouches += Buy(bee, "pack_dm_pouch", "Treasury", "GD", POUCH_COST) == ServiceError::Success; });
  }
  // All buyers must be done before the counters and balances are compared.
  for (auto& buyer : buyers) buyer.join();
  EXPECT_EQ(crates, 5);
  EXPECT_EQ(Balance(ace, "GD"), 0);
  EXPECT_EQ(Balance(ace, "DM"), 5 * 120);
  EXPECT_EQ(pouches, 3);
  // Three pouches cost 7,500 of her 50,000 gold, so the thirteen refused attempts charged nothing.
  EXPECT_EQ(Balance(bee, "GD"), 17 * POUCH_COST);
  EXPECT_EQ(Balance(bee, "DM"), 3 * 25);
}

TEST(StoreContent, AStoreThatSellsWhatTheCatalogueLacksIsRefusedAtStart) {
  TemporaryFolder folder;
  // The test works on a copy of the default content, so it can spoil one file and leave the real
  // folder alone.
  for (const auto& entry : std::filesystem::directory_iterator(ServerContent::DefaultFolder())) {
    if (entry.is_regular_file()) std::filesystem::copy(entry.path(), folder.Path() / entry.path().filename());
  }
  // The untouched copy must load first; otherwise the throws below could come from the copy and
  // not from the broken stores.
  EXPECT_NO_THROW(ServerContent::Load(folder.Path()));
  // The first four each sell something that cannot be sold: an item the catalogue lacks, a price
  // of zero, an unknown currency, and a discount in a currency the item has no price in.
  const char* broken[] = {
      R"({"Stores": [{"ID": "A", "Enable": true, "Items": [{"ItemID": "nothing", "Prices": {"GD": 5}}]}]})",
      R"({"Stores": [{"ID": "A", "Enable": true, "Items": [{"ItemID": "pack_dm_pouch", "Prices": {"GD": 0}}]}]})",
      R"({"Stores": [{"ID": "A", "Enable": true, "Items": [{"ItemID": "pack_dm_pouch", "Prices": {"XX": 5}}]}]})",
      R"({"Stores": [{"ID": "A", "Items": [{"ItemID": "pack_dm_pouch", "Prices": {"GD": 5}, "Discounts": {"DM": 20}}]}]})",
      R"({"Stores": [{"ID": "QRVStoreGlobalOffer", "Items": []}]})",
      R"({"Stores": [], "GlobalOffers": [{"ItemID": "pack_dm_pouch", "Prices": {"GD": 5}}]})",
  };
  for (const char* stores : broken) {
    // Each broken text replaces the one before it, so only one fault is in place at a time. A
    // failed write must end the test, because the load would then judge the earlier file.
    ASSERT_TRUE(Files::Write(folder.Path() / "stores.json", stores));
    EXPECT_THROW(ServerContent::Load(folder.Path()), ContentError) << stores;
  }
}

/// A first run of a server makes the account of `customId`; the options start the server again on its data with the
/// account as an operator, which may fund itself past what play could earn, as a buyer of a thousand crates must.
test::ServerOptions AsOperator(test::ServerProcess& setup, const std::string& customId) {
  // The settings name operators by profile id, so the account must exist before the server can be
  // started with it as one.
  const auto login = setup.Call("LoginWithCustomId", Json::Object({{"CustomId", customId}, {"CreateAccount", true}}));
  const auto profile = login.Data()["ProfileId"].StringOr();
  EXPECT_FALSE(profile.empty()) << login.body;
  // The data folder serves one server at a time, so this one must end before the next starts on
  // it.
  setup.Stop();
  test::ServerOptions options;
  options.dataFolder = setup.DataFolder();
  options.database = setup.Database();
  options.settings = Json::Object({{"Accounts", Json::Object({{"Operators", Json::Array({Json(profile)})}})}});
  return options;
}

/// The function's decoded result, or its "Error".
Json FunctionResult(const test::HttpResult& reply) {
  // A reply without a result becomes an empty object, and one that cannot be parsed an empty Json,
  // so a caller that reads a field finds it missing in both cases.
  return Json::TryParse(protocol::Unwrap(reply.Data()["FunctionResult"].StringOr()).value_or("{}")).value_or(Json());
}

TEST(StorePurchases, AHostileGameEndsWithNoMoreGoldOrDiamondsThanPlayCouldEarn) {
  // Taken before the account exists, so the time measured is never shorter than the time the
  // account had to earn in.
  const auto start = std::chrono::steady_clock::now();
  test::ServerProcess server;
  const auto login = server.Call("LoginWithCustomId", Json::Object({{"CustomId", "minter"}, {"CreateAccount", true}}));
  const auto token = login.Data()["SessionToken"].StringOr();
  ASSERT_FALSE(token.empty()) << login.body;
  const auto call = [&](std::string name, Json parameter) {
    return FunctionResult(server.Call(
        "ExecuteFunction",
        Json::Object({{"FunctionName", std::move(name)}, {"FunctionParameter", std::move(parameter)}}), token));
  };
  // The amount is whatever the client claims, and the answer is not checked by the callers below:
  // what counts is the balance at the end.
  const auto change = [&](std::string name, std::int64_t amount) {
    return call(std::move(name), Json::Object({{"Code", "GD"}, {"Amount", amount}}));
  };
  const auto buy = [&](std::string item, int price) {
    return server.Call(
        "PurchaseItem",
        protocol::ToJson(protocol::PurchaseItemRequest{"QRVItems", std::move(item), price, "Treasury", "GD"}), token);
  };

  // It claims two billion, then a crate's worth again and again, gives some back to take more, and buys diamonds.
  change("AddProfileVirtualCurrency", 2'000'000'000);
  for (int i = 0; i < 20; ++i) change("AddProfileVirtualCurrency", CRATE_COST);
  EXPECT_EQ(buy("pack_dm_crate", CRATE_COST).status, 400) << "a crate's worth was never earned";
  // Giving gold back must not open room to claim more than before, which this pair of calls tries.
  change("SubtractProfileVirtualCurrency", 4000);
  change("AddProfileVirtualCurrency", 4000 + CRATE_COST);
  // Four attempts for a limit of three. The three pouches cost 7,500 gold, which the opening 8,400
  // covers.
  for (int i = 0; i < 4; ++i) buy("pack_dm_pouch", POUCH_COST);
  for (int i = 0; i < 20; ++i) change("AddProfileVirtualCurrency", CRATE_COST);

  const auto currencies = call("GetProfileVirtualCurrency", Json::Object())["Currencies"];
  const std::int64_t gold = currencies["GD"]["Value"].Int64Or(-1), diamonds = currencies["DM"]["Value"].Int64Or(-1);
  // Honest play earns at most 8,400 a minute, and a new account opens with one minute's worth.
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The seconds are rounded up in the account's favour, and ceil returns a double, so the division
  // keeps its fraction. After 6 seconds the bound is 8,400 times 1.1, or 9,240.
  const auto earnable = static_cast<std::int64_t>(8400 * (1 + std::ceil(seconds) / 60));
  EXPECT_EQ(diamonds, 75) << "three pouches a week, bought with the account's opening gold";
  EXPECT_GE(gold, 0);
  // The diamonds are turned back into the gold they cost, so spending cannot hide a gain: 75 / 25
  // * 2,500 is 7,500, to which the gold still held is added.
  EXPECT_LE(gold + diamonds / 25 * POUCH_COST, earnable) << "held and spent, in " << seconds << " s";
}

TEST(StorePurchases, AServerKilledAmidPurchasesLosesNoChargeAndGrantsNothingTwice) {
  test::ServerProcess setup;
  std::optional<test::ServerProcess> first(std::in_place, AsOperator(setup, "buyer-1"));
  // The folder and the database are remembered so that a third server can be started on the same
  // data after the kill.
  const auto data = first->DataFolder();
  const auto database = first->Database();
  // The account exists already from the setup run; this login is for a session on the restarted
  // server.
  const auto login = first->Call("LoginWithCustomId", Json::Object({{"CustomId", "buyer-1"}, {"CreateAccount", true}}));
  const auto token = login.Data()["SessionToken"].StringOr();
  ASSERT_FALSE(token.empty()) << login.body;
  // 11,000,000 gold pays for exactly the thousand purchases, so no purchase can fail for lack of
  // it.
  constexpr std::int64_t START = 1000LL * CRATE_COST;
  const auto added =
      first->Call("ExecuteFunction",
                  Json::Object({{"FunctionName", "AddProfileVirtualCurrency"},
                                {"FunctionParameter", Json::Object({{"Code", "GD"}, {"Amount", START}})}}),
                  token);
  ASSERT_EQ(added.status, 200);

  // Eight clients send 1,000 purchases in all; the server is killed once about half of them are answered.
  constexpr int CLIENTS = 8;
  std::atomic<int> sent = 0, answered = 0;
  std::vector<std::thread> threads;
  threads.reserve(CLIENTS);
  const auto body =
      protocol::ToJson(protocol::PurchaseItemRequest{"QRVItems", "pack_dm_crate", CRATE_COST, "Treasury", "GD"});
  for (int client = 0; client < CLIENTS; ++client) {
    threads.emplace_back([&] {
      test::HttpClient http(first->Port());
      // The counter is shared by all clients, and each request takes one number from it, so no
      // more than a thousand are sent.
      while (sent++ < 1000) {
        const auto reply = http.Call("PurchaseItem", body, token);
        // Status 0 means that the server is gone. Whether this last purchase was committed is
        // unknown, so it is not counted as answered.
        if (reply.status == 0) return;
        if (reply.status == 200) ++answered;
      }
    });
  }
  while (answered < 500 && sent < 1000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The kill gives the server no time to finish or write anything, so what is found afterwards is
  // only what was committed.
  EXPECT_EQ(first->Stop(9), 128 + 9);
  // A client may still be reading a reply when the server dies, so the count is taken only after
  // all of them have ended.
  for (auto& thread : threads) thread.join();
  const int confirmed = answered;

  test::ServerOptions options;
  options.dataFolder = data;
  options.database = database;
  test::ServerProcess second(options);
  const auto relogin = second.Call("LoginWithCustomId", Json::Object({{"CustomId", "buyer-1"}}));
  const auto balances =
      second.Call("ExecuteFunction",
                  Json::Object({{"FunctionName", "GetProfileVirtualCurrency"}, {"FunctionParameter", Json::Object()}}),
                  relogin.Data()["SessionToken"].StringOr());
  const auto currencies =
      Json::Parse(protocol::Unwrap(balances.Data()["FunctionResult"].StringOr()).value_or("{}"))["Currencies"];
  const std::int64_t gold = currencies["GD"]["Value"].Int64Or(-1);
  const std::int64_t diamonds = currencies["DM"]["Value"].Int64Or(-1);
  // Gold leaves only by whole crates, so any remainder would be a partial charge. The check also
  // makes the division below exact.
  ASSERT_EQ((START - gold) % CRATE_COST, 0) << gold;
  const std::int64_t purchases = (START - gold) / CRATE_COST;
  EXPECT_EQ(diamonds, 120 * purchases) << "every charge brought its grant, and no grant came without one";
  // There can be more purchases than answers, because the kill can fall between the commit and the
  // reply. With 504 purchases and 500 answers, 5,456,000 gold and 60,480 diamonds are right.
  EXPECT_GE(purchases, confirmed) << "an answered purchase survived the kill";
  // Fewer than a thousand proves that the kill came while purchases were still under way.
  EXPECT_LT(purchases, 1000);
}

TEST(StorePurchases, TwoServersOnOneDatabaseNeverWriteBackAStaleBalance) {
  // One client buys on the first server while a second adds gold on the second: each add reads and writes the
  // balance that a purchase charges, so an add that wrote back what it read before a charge would undo the charge.
  if (!test::TestDatabase::OnPostgresql()) GTEST_SKIP() << "servers share only a PostgreSQL database";
  test::ServerProcess setup;
  test::ServerProcess first(AsOperator(setup, "racer"));
  test::ServerOptions options;
  // The second server shares the database and nothing else; the same session token serves on both.
  options.database = first.Database();
  test::ServerProcess second(options);
  const auto login = first.Call("LoginWithCustomId", Json::Object({{"CustomId", "racer"}, {"CreateAccount", true}}));
  const auto token = login.Data()["SessionToken"].StringOr();
  ASSERT_FALSE(token.empty()) << login.body;
  const auto call = [&](test::HttpClient& http, std::string name, Json parameter) {
    return http.Call("ExecuteFunction",
                     Json::Object({{"FunctionName", std::move(name)}, {"FunctionParameter", std::move(parameter)}}),
                     token);
  };
  constexpr int ROUNDS = 400, CLIENTS = 4;
  // Gold for all 400 purchases at once, so none depends on what the other server adds.
  constexpr std::int64_t START = std::int64_t{ROUNDS} * CRATE_COST;
  ASSERT_EQ(call(first.Client(), "AddProfileVirtualCurrency", Json::Object({{"Code", "GD"}, {"Amount", START}})).status,
            200);
  std::atomic<int> bought = 0, added = 0;
  std::vector<std::thread> clients;
  for (int client = 0; client < CLIENTS; ++client) {
    clients.emplace_back([&] {
      test::HttpClient http(first.Port());
      const auto body =
          protocol::ToJson(protocol::PurchaseItemRequest{"QRVItems", "pack_dm_crate", CRATE_COST, "Treasury", "GD"});
      for (int i = 0; i < ROUNDS / CLIENTS; ++i) bought += http.Call("PurchaseItem", body, token).status == 200;
    });
    // Each client thread pairs with a buyer on the other server, and each side sends 400 requests
    // in all, 100 from each thread. Adding a single gold keeps the two effects apart in the final
    // sum.
    clients.emplace_back([&] {
      test::HttpClient http(second.Port());
      for (int i = 0; i < ROUNDS / CLIENTS; ++i) {
        added += call(http, "AddProfileVirtualCurrency", Json::Object({{"Code", "GD"}, {"Amount", 1}})).status == 200;
      }
    });
  }
  for (auto& client : clients) client.join();
  const auto balances = call(first.Client(), "GetProfileVirtualCurrency", Json::Object());
  const auto gold =
      Json::Parse(
          protocol::Unwrap(balances.Data()["FunctionResult"].StringOr()).value_or("{}"))["Currencies"]["GD"]["Value"]
          .Int64Or(-1);
  // Both sides must have had some success, or the sum below would hold without any race having
  // taken place.
  ASSERT_GT(bought, 0);
  ASSERT_GT(added, 0);
  // With all 400 purchases and 400 adds done, exactly 400 gold is left. An undone charge would
  // leave 11,000 too much, and a lost add 1 too little.
  EXPECT_EQ(gold, START + added - std::int64_t{bought} * CRATE_COST);
}

}  // namespace
}  // namespace velkor::server
