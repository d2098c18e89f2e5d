#pragma once

#include "game/backend/economy/qrv_item_custom_data.h"

namespace velkor::backend {

/// The custom data of an item whose record names no class of its own.
struct QRVDefaultData : QRVItemCustomData {};

}  // namespace velkor::backend
