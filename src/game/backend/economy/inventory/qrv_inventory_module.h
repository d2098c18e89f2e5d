#pragma once

#include "game/backend/core/modules/qrv_module.h"

namespace velkor::backend {

/// The player's backend inventory.
// TODO(economy): the inventory module whole; it subscribes to the login event in `Init`.
class QRVInventoryModule final : public QRVModule {
 public:
  QRVInventoryModule() = default;
};

}  // namespace velkor::backend
