#include "game/progress/gold_sync.h"

#include <algorithm>

#include "game/core/services/online.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/player_progress.h"

namespace velkor {
namespace {

constexpr std::string_view GOLD_CURRENCY_CODE = "GD";
constexpr std::string_view DIAMOND_CURRENCY_CODE = "DM";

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

}  // namespace

void GoldSync::Sync() {
  if (wallets->syncing || !CloudSave::Get().IsLoggedIn()) return;
  wallets->pendingPlayerReady = !InventoryWrapper::PlayerReady();
  if (wallets->pendingPlayerReady) return;

  wallets->syncing = true;
  CloudSave::Get().GetCurrency(GOLD_CURRENCY_CODE, [local = InventoryWrapper::GetCurrency()](std::optional<int> cloud) {
    const auto finish = [](bool) { wallets->syncing = false; };
    if (!cloud || *cloud == local) return finish(true);
    CloudSave::Get().ChangeCurrency(GOLD_CURRENCY_CODE, local - *cloud, finish);
  });
}

// The account changed already, so the device keeps the change at once: a game that ended before its next save would
// start with the old gold and mirror it back onto the account.
void GoldSync::FollowAccount(int delta) {
  InventoryWrapper::AddCurrency(std::max(delta, -InventoryWrapper::GetCurrency()));
  if (InventoryWrapper::PlayerReady()) PlayerProgress::Instance->Save();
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
  CloudSave::Get().ChangeCurrency(DIAMOND_CURRENCY_CODE, -amount, std::move(onDone));
}

void DiamondWallet::OnCurrencyUpdated(std::string_view code, int value) {
  if (code == DIAMOND_CURRENCY_CODE) SetBalance(value);
}

}  // namespace velkor
