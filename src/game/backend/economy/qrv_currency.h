#pragma once

#include <string>

#include "game/backend/core/format/json_plugin.h"

namespace velkor::backend {

/// A price in one currency; "RM", real money, in hundredths.
struct QRVPrice {
  std::string CurrencyID;
  int CurrencyValue = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, CurrencyID, CurrencyValue); }
};

/// A balance in one currency, with how it refills by itself where it does.
struct QRVCurrency {
  std::string Code;
  int Value = 0;
  bool Rechargeable = false;
  int MaxRecharge = 0;
  int RechargeTime = 0;       ///< s for one unit
  int SecondsToRecharge = 0;  ///< s until the next

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, Code, Value, Rechargeable, MaxRecharge, RechargeTime, SecondsToRecharge);
  }

  /// A balance with no refill.
  static QRVCurrency Create(std::string code, int value) {
    QRVCurrency currency;
    currency.Code = std::move(code);
    currency.Value = value;
    return currency;
  }
};

}  // namespace velkor::backend
