#include "game/progress/gold_sync.h"

#include <algorithm>
#include <limits>

#include "engine/base/preferences.h"
#include "engine/net/codecs.h"
#include "game/core/services/online.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/player_progress.h"

namespace velkor {
namespace {

constexpr std::string_view GOLD_CURRENCY_CODE = "GD";
constexpr std::string_view DIAMOND_CURRENCY_CODE = "DM";
constexpr std::string_view AGREEMENT_KEY = "goldAgreement";
constexpr std::string_view INSTALLATION_KEY = "GoldAgreementInstallation";

struct Wallets {
  bool syncing = false;
  bool pendingPlayerReady = false;
  int diamonds = 0;
  Signal<int> diamondsChanged;
};

WorldLocal<Wallets> wallets;

void SetBalance(int amount) {
  if (std::exchange(wallets->diamonds, amount) != amount) wallets->diamondsChanged(amount);
}

/// This data folder's own id, made once. The saved progress travels: a slot taken from the account's cloud save
/// carries the agreement of the device that wrote it, which is not this one's.
std::string Installation() {
  std::string id = Preferences::GetString(INSTALLATION_KEY);
  if (id.empty()) {
    id = HexOf(RandomBytes(16));
    Preferences::SetString(INSTALLATION_KEY, id);
    Preferences::Save();
  }
  return id;
}

/// The account's gold as this device last agreed with it, kept in the saved progress beside the gold itself, so
/// that the two are always written together. The difference between them is what the device has earned and spent
/// on its own since, which is all that a mirror sends.
struct Agreement {
  std::int64_t balance = 0;
  std::optional<std::int64_t> sent;  ///< a change sent whose answer has not come, and what the account held then
  std::int64_t before = 0;

  /// The agreement of this installation with the account, if the progress holds one.
  static std::optional<Agreement> Read(std::string_view account) {
    const Json* kept = PlayerProgress::Instance->extras.Find(AGREEMENT_KEY);
    if (!kept || (*kept)["account"].StringOr() != account || (*kept)["installation"].StringOr() != Installation() ||
        !(*kept)["balance"].IsInteger()) {
      return std::nullopt;
    }
    Agreement agreement{(*kept)["balance"].AsInt64()};
    if ((*kept)["sent"].IsInteger()) {
      agreement.sent = (*kept)["sent"].AsInt64();
      agreement.before = (*kept)["before"].Int64Or(0);
    }
    return agreement;
  }

  void Write(std::string_view account) const {
    Json kept = Json::Object({{"account", account}, {"installation", Installation()}, {"balance", balance}});
    if (sent) {
      kept.Set("sent", *sent);
      kept.Set("before", before);
    }
    PlayerProgress::Instance->extras.Set(AGREEMENT_KEY, std::move(kept));
  }
};

void Finish() { wallets->syncing = false; }

/// The account holds `balance` once it took `change` of the device's: both sides take it, and what else the device
/// earned or spent, before it or while it was out, stays its own, for the next mirror.
void Agree(const std::string& account, std::int64_t balance, std::int64_t change) {
  if (!InventoryWrapper::PlayerReady() || CloudSave::Get().AccountId() != account) return Finish();
  PlayerProgress& progress = *PlayerProgress::Instance;
  const std::optional<Agreement> kept = Agreement::Read(account);
  const std::int64_t agreed = kept ? kept->balance : progress.gold - change;
  const int gold = static_cast<int>(
      std::clamp<std::int64_t>(balance + progress.gold - agreed - change, 0, std::numeric_limits<int>::max()));
  Finish();
  if (kept && !kept->sent && kept->balance == balance && gold == progress.gold) return;
  Agreement{balance}.Write(account);
  progress.gold = gold;
  progress.changed();
  progress.Save();
}

/// The account refused the change sent: it is the device's own still, for the next mirror.
void Withdraw(const std::string& account) {
  Finish();
  if (!InventoryWrapper::PlayerReady()) return;
  auto agreement = Agreement::Read(account);
  if (!agreement || !agreement->sent) return;
  agreement->sent.reset();
  agreement->Write(account);
  PlayerProgress::Instance->Save();
}

}  // namespace

// What the device sends is its own change since it last agreed with the account, not the difference of the two
// balances: what the server charged or paid meanwhile (an upgrade whose answer came after the game had closed, a
// purchase on another device) stays in the account. A device that has never agreed with this account takes the
// difference, as the local gold is the master.
void GoldSync::Sync() {
  if (wallets->syncing || !CloudSave::Get().IsLoggedIn()) return;
  wallets->pendingPlayerReady = !InventoryWrapper::PlayerReady();
  if (wallets->pendingPlayerReady) return;

  wallets->syncing = true;
  CloudSave::Get().GetCurrency(GOLD_CURRENCY_CODE, [account = CloudSave::Get().AccountId()](std::optional<int> cloud) {
    if (!cloud || !InventoryWrapper::PlayerReady() || CloudSave::Get().AccountId() != account) return Finish();
    Agreement agreement = Agreement::Read(account).value_or(Agreement{*cloud});
    // A change whose answer never came (the game ended, the line broke) counts as made unless the account still
    // holds what it held when the change went: sent twice it would pay twice.
    if (const auto sent = std::exchange(agreement.sent, std::nullopt)) {
      if (*cloud != agreement.before) agreement.balance += *sent;
      agreement.Write(account);
      PlayerProgress::Instance->Save();
    }
    const std::int64_t change = InventoryWrapper::GetCurrency() - agreement.balance;
    // The account never goes below zero: what the device spent beyond it is gone.
    const std::int64_t send = std::max<std::int64_t>(change, -*cloud);
    if (send == 0) return Agree(account, *cloud, change);
    agreement.sent = change;
    agreement.before = *cloud;
    agreement.Write(account);
    PlayerProgress::Instance->Save();
    CloudSave::Get().ChangeCurrency(
        GOLD_CURRENCY_CODE, static_cast<int>(send), [account, change](std::optional<CloudSave::CurrencyChange> made) {
          // Unanswered, the change stays marked as sent for the next mirror to settle; refused, it goes again then.
          if (!made) return Finish();
          if (made->refused) return Withdraw(account);
          // Gold that the server would not take yet (it bounds what play could have earned) stays the device's own,
          // to go with a later mirror.
          Agree(account, made->balance, change > 0 ? std::min<std::int64_t>(change, made->change) : change);
        });
  });
}

// The account changed already, so the device keeps the change at once, and so does its agreement with the account:
// the next mirror sends nothing of it.
void GoldSync::FollowAccount(int delta) {
  if (!InventoryWrapper::PlayerReady()) return;
  const std::string account = CloudSave::Get().AccountId();
  if (auto agreement = Agreement::Read(account)) {
    agreement->balance += delta;
    agreement->before += delta;
    agreement->Write(account);
  }
  InventoryWrapper::AddCurrency(std::max(delta, -InventoryWrapper::GetCurrency()));
  PlayerProgress::Instance->Save();
}

void GoldSync::OnPlayerReady() {
  if (wallets->pendingPlayerReady) Sync();
}

int DiamondWallet::Balance() { return wallets->diamonds; }
Signal<int>& DiamondWallet::OnBalanceChanged() { return wallets->diamondsChanged; }

void DiamondWallet::Refresh(const std::function<void(int)>& onDone) {
  CloudSave::Get().GetCurrency(DIAMOND_CURRENCY_CODE, [onDone](std::optional<int> balance) {
    if (!balance) return;
    SetBalance(*balance);
    if (onDone) onDone(*balance);
  });
}

void DiamondWallet::Spend(int amount, std::function<void(bool)> onDone) {
  if (!onDone) onDone = [](bool) {};
  if (Balance() < amount) return onDone(false);
  CloudSave::Get().ChangeCurrency(
      DIAMOND_CURRENCY_CODE, -amount,
      [onDone = std::move(onDone)](std::optional<CloudSave::CurrencyChange> made) { onDone(made && !made->refused); });
}

void DiamondWallet::OnCurrencyUpdated(std::string_view code, int value) {
  if (code == DIAMOND_CURRENCY_CODE) SetBalance(value);
}

}  // namespace velkor
