#pragma once

// The catalogues other than the game's items that the purchase sells from: a battle pass's tickets, the reward
// calendars. A module that owns one registers a seller beside its code; the purchase (purchase_call.cpp) then asks
// it, inside the purchase's one transaction, what the item costs and lets it record what the sale gives, before it
// checks the price the game offered and charges. A refusal at any step undoes all of it.
//
//   const RegisterCatalogSeller tickets{"QRVBattlePass", &SellTicket};

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/json.h"
#include "protocol/wire.h"

namespace velkor::server {

class Transaction;
class ServerContent;

/// Thrown by a seller to refuse the sale, with the service's error and a message for the player.
struct SaleRefused {
  protocol::ServiceError error;
  std::string message;
};

struct Sale {
  const std::string& profileId;
  const std::string& itemId;
  const std::string& currency;
  std::int64_t nowMs = 0;
};

/// Records what the sale of `sale.itemId` gives the profile and answers its price in `sale.currency`. Throws
/// `SaleRefused` when the item is not sold, not in that currency, or the profile has it already.
using CatalogSeller = std::function<std::int64_t(Transaction& db, const ServerContent& content, const Sale& sale)>;

struct RegisterCatalogSeller {
  RegisterCatalogSeller(std::string catalogVersion, CatalogSeller seller);
};

/// The seller of a catalogue version, or null.
const CatalogSeller* FindCatalogSeller(std::string_view catalogVersion);

}  // namespace velkor::server
