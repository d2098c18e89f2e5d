#pragma once

#include "game/backend/core/modules/qrv_module.h"

namespace velkor::backend {

/// The player's backend currencies.
// TODO(backend): the currency module whole; it subscribes to the login event in `Init`.
class QRVCurrencyModule final : public QRVModule {
 public:
  QRVCurrencyModule() = default;
};

}  // namespace velkor::backend
