#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/backend/core/format/date_record.h"
#include "game/backend/core/format/json_plugin.h"

namespace velkor::backend {

/// A price in one currency; "RM", real money, in hundredths.
struct QRVPrice {
  std::string CurrencyID;
  int CurrencyValue = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, CurrencyID, CurrencyValue); }

  bool IsValid() const { return !CurrencyID.empty(); }
};

/// A balance in one currency, with how it refills by itself where it does.
struct QRVCurrency {
  std::string Code;
  int Value = 0;
  bool Rechargeable = false;
  int MaxRecharge = 0;                   ///< the balance up to which it refills
  std::optional<DateTime> RechargeTime;  ///< when the next step of the refill is due
  int SecondsToRecharge = 0;             ///< to the next step, when it was read

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, Code, Value, Rechargeable, MaxRecharge, RechargeTime, SecondsToRecharge);
  }

  /// Whole seconds from now to the next refill step; 0 for a currency that does not refill. A refill time that never
  /// came counts as the start of the calendar, so the answer is then below 0.
  int GetSecondsToNextRecharge() const;
  bool IsMaxRecharge() const { return Rechargeable && Value >= MaxRecharge; }
  /// "7", or "7/20" for a currency that refills.
  std::string ToString() const;

  static QRVCurrency Default(std::string code) { return Create(std::move(code), 0); }
  static QRVCurrency Create(std::string code, std::uint32_t amount) {
    QRVCurrency currency;
    currency.Code = std::move(code);
    currency.Value = static_cast<int>(amount);
    return currency;
  }
};

}  // namespace velkor::backend
