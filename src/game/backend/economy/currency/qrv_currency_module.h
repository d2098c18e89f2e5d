#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/base/signal.h"
#include "game/backend/core/format/qrv_error.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/economy/qrv_currency.h"

namespace velkor::backend {

struct QRVGetCurrenciesResult : QRVBaseResult {
  std::string TargetID;
  std::map<std::string, QRVCurrency> Currencies;
};

struct QRVUpdateCurrencyResult : QRVBaseResult {
  QRVCurrency UpdatedCurrency;
  int BalanceChange = 0;
};

/// The player's backend currencies: the balances of the logged-in profile, read and changed through cloud functions.
// TODO(economy): the currency module whole (other profiles, currency packs, the cache of balances).
// This is what the cloud save and the wallets need of it.
class QRVCurrencyModule final : public QRVModule {
 public:
  QRVCurrencyModule() = default;

  void GetProfileCurrencies(std::function<void(const QRVGetCurrenciesResult&)> done);
  /// `amount` is positive: what to add, or to take.
  void AddCurrencyToProfile(const std::string& code, int amount,
                            std::function<void(const QRVUpdateCurrencyResult&)> done);
  void SubtractCurrencyFromProfile(const std::string& code, int amount,
                                   std::function<void(const QRVUpdateCurrencyResult&)> done);

  /// Re-reads the balances after a change that another module made, and tells of `code`'s; a failed read is dropped.
  void ChangeRequest(const std::string& code);

  /// After each successful change of one of the player's balances, with the balance that it left.
  Signal<const QRVCurrency&> OnCurrencyUpdated;

 private:
  void Change(std::string_view function, const std::string& code, int amount,
              std::function<void(const QRVUpdateCurrencyResult&)> done);
};

}  // namespace velkor::backend
