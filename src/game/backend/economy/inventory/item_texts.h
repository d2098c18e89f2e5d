#pragma once

// An owned item's custom data as rich text: its own, its current upgrade level's and its next one's.

#include <string>

#include "engine/base/color.h"
#include "game/backend/economy/inventory/qrv_inventory_item.h"

namespace velkor::backend::TextUtils {

/// The item's own custom members; empty when its class is not known or its data does not read.
std::string GetCustomDataAsReadableText(const QRVInventoryItem& item, Color title, Color value);
/// The data of the item's current upgrade level; empty without one.
std::string GetCurrentUpgradeCustomDataAsReadableText(const QRVInventoryItem& item, Color title, Color value);
/// The data of the next level, each number that changes marked with its change; empty at the last level.
std::string GetNextUpgradeCustomDataAsReadableText(const QRVInventoryItem& item, Color title, Color value);

}  // namespace velkor::backend::TextUtils
