// The gold mirror against a real velkor-server on loopback: what the server charged while the device was not there
// to hear of it stays charged, what the device earned on its own still reaches the account, and a change whose answer
// never came is neither lost nor paid twice.

#include <gtest/gtest.h>

#include "game/backend/core/cloud_save/cloud_save_load_manager.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/store/qrv_store_module.h"
#include "game/progress/gold_sync.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/player_progress.h"
#include "tests/game/backend/support/online_test.h"

namespace velkor::backend {
namespace {

class GoldMirror : public test::OnlineTest {
 protected:
  void SetUp() override {
    CloudSave::Provide<CloudSaveService>();
    manager = world.Add<CloudSaveLoadManager>();
    progress = world.Add<PlayerProgress>();
    Settle();
  }

  void LogIn(const std::string& customId) {
    ASSERT_NO_FATAL_FAILURE(OnlineTest::LogIn(customId));
    manager->loggedIn = true;
    Settle();
  }

  /// One mirror, to its end.
  void Mirror() {
    GoldSync::Sync();
    Settle();
  }

  /// The game ends, and starts again offline from what it saved.
  void Restart() {
    manager->loggedIn = false;
    DestroyImmediate(progress);
    progress = world.Add<PlayerProgress>();
  }

  /// The account's "GD" as the server holds it.
  int Account() {
    const auto read = Await<QRVGetCurrenciesResult>([&](const auto& done) { currencies.GetProfileCurrencies(done); });
    EXPECT_TRUE(read.IsSuccess) << read.Error.Message;
    const auto found = read.Currencies.find("GD");
    return found == read.Currencies.end() ? -1 : found->second.Value;
  }

  /// A change of the account that the device never hears of: made, in effect, while the game was not running.
  void ChangeAccount(int delta) {
    const auto changed = Await<QRVUpdateCurrencyResult>([&](const auto& done) {
      if (delta > 0) return currencies.AddCurrencyToProfile("GD", delta, done);
      currencies.SubtractCurrencyFromProfile("GD", -delta, done);
    });
    ASSERT_TRUE(changed.IsSuccess) << changed.Error.Message;
  }

  QRVCurrencyModule& currencies = QRVModule::Get<QRVCurrencyModule>();
  Ref<CloudSaveLoadManager> manager;
  Ref<PlayerProgress> progress;
};

TEST_F(GoldMirror, WhatTheServerChargedWhileTheDeviceWasGoneStaysAndTheDevicesOwnEarningsGo) {
  ASSERT_NO_FATAL_FAILURE(LogIn("mirror-ace"));
  progress->gold = 1000;
  Mirror();
  ASSERT_EQ(Account(), 1000) << "a first mirror makes the account what the device holds";

  // The upgrade's charge lands after the game has closed; offline, the next start earns 250 of its own.
  Restart();
  ASSERT_NO_FATAL_FAILURE(ChangeAccount(-300));
  InventoryWrapper::AddCurrency(250);
  ASSERT_TRUE(progress->Save());
  Restart();
  EXPECT_EQ(progress->gold, 1250);
  manager->loggedIn = true;
  Mirror();
  EXPECT_EQ(Account(), 950) << "the charge stays, the earnings came";
  EXPECT_EQ(progress->gold, 950);

  // A purchase that the device hears of changes both sides alike: the mirror after it sends nothing.
  const auto bought = Await<QRVPurchaseStoreItemResult>([&](const auto& done) {
    QRVModule::Get<QRVStoreModule>().PurchaseStoreItem("scrap_metal", "Workshop", "GD", 60, done);
  });
  ASSERT_TRUE(bought.IsSuccess) << bought.Error.Message;
  Settle();
  EXPECT_EQ(progress->gold, 890);
  Restart();
  manager->loggedIn = true;
  Mirror();
  EXPECT_EQ(Account(), 890);
  EXPECT_EQ(progress->gold, 890);

  // So does another device's spending, which this one takes at its next mirror.
  ASSERT_NO_FATAL_FAILURE(ChangeAccount(-90));
  Mirror();
  EXPECT_EQ(Account(), 800);
  EXPECT_EQ(progress->gold, 800);
}

// The device sent 250 that it had earned and the game ended before the answer: whether the server took it or not, the
// account ends with it once.
TEST_F(GoldMirror, AChangeWhoseAnswerNeverCameCountsOnce) {
  for (const bool landed : {true, false}) {
    SCOPED_TRACE(landed ? "it landed" : "it was lost");
    ASSERT_NO_FATAL_FAILURE(LogIn(landed ? "mirror-landed" : "mirror-lost"));
    progress->gold = 1000;
    Mirror();
    ASSERT_EQ(Account(), 1000);

    Json& agreement = *progress->extras.Find("goldAgreement");
    agreement.Set("sent", 250);
    agreement.Set("before", 1000);
    progress->gold = 1250;
    ASSERT_TRUE(progress->Save());
    if (landed) ASSERT_NO_FATAL_FAILURE(ChangeAccount(250));
    Restart();
    manager->loggedIn = true;
    Mirror();
    EXPECT_EQ(Account(), 1250);
    EXPECT_EQ(progress->gold, 1250);
    EXPECT_FALSE(progress->extras["goldAgreement"].Has("sent"));
    Restart();
  }
}

// The server takes of the mirror no more than play could have earned (a new account about 8,400): the rest stays the
// device's, shown and sent again with a later mirror, never dropped to the account's answer.
TEST_F(GoldMirror, GoldBeyondTheServersBoundStaysOnTheDevice) {
  ASSERT_NO_FATAL_FAILURE(LogIn("mirror-bound"));
  progress->gold = 20'000;
  Mirror();
  const int account = Account();
  EXPECT_GE(account, 8400);
  EXPECT_LT(account, 9000);
  EXPECT_EQ(progress->gold, 20'000);
  EXPECT_EQ(progress->extras["goldAgreement"]["balance"].IntOr(0), account);

  // What the bound has filled since, 140 gold a second, goes with the next; the rest still waits, taken or refused
  // alike, and is not counted as sent.
  InventoryWrapper::AddCurrency(100);
  Settle();
  EXPECT_EQ(progress->gold, 20'100);
  EXPECT_GE(Account(), account);
  EXPECT_EQ(progress->extras["goldAgreement"]["balance"].IntOr(0), Account());
  EXPECT_FALSE(progress->extras["goldAgreement"].Has("sent"));
}

// A slot taken from the account's cloud save holds the agreement of the device that wrote it, which sent its own 500
// after it wrote the slot: this device has made none, so its mirror makes the account what it holds, as a first one.
TEST_F(GoldMirror, AnotherDevicesAgreementIsNoneOfThisOnes) {
  ASSERT_NO_FATAL_FAILURE(LogIn("mirror-other"));
  progress->gold = 1000;
  Mirror();
  ASSERT_EQ(Account(), 1000);
  progress->extras.Find("goldAgreement")->Set("installation", "another-device");
  progress->gold = 1500;
  ASSERT_NO_FATAL_FAILURE(ChangeAccount(500));
  Mirror();
  EXPECT_EQ(Account(), 1500);
  EXPECT_EQ(progress->gold, 1500);
}

}  // namespace
}  // namespace velkor::backend
