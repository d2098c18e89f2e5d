#pragma once

// The service's own records of the item catalogue and of a player's items, as GetCatalogItems and the logins list
// them. The economy's models are made from these.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/core/format/json_plugin.h"

namespace velkor::backend {

struct CatalogItemConsumableInfo {
  std::optional<int> UsageCount;   ///< uses until the item is spent
  std::optional<int> UsagePeriod;  ///< s until it expires once used
  std::string UsagePeriodGroup;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, UsageCount, UsagePeriod, UsagePeriodGroup); }
};

/// What opening a container grants.
struct CatalogItemContainerInfo {
  std::string KeyItemId;
  std::vector<std::string> ItemContents;
  std::vector<std::string> ResultTableContents;
  std::map<std::string, std::int64_t> VirtualCurrencyContents;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, KeyItemId, ItemContents, ResultTableContents, VirtualCurrencyContents);
  }
};

/// What buying a bundle grants.
struct CatalogItemBundleInfo {
  std::vector<std::string> BundledItems;
  std::vector<std::string> BundledResultTables;
  std::map<std::string, std::int64_t> BundledVirtualCurrencies;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, BundledItems, BundledResultTables, BundledVirtualCurrencies);
  }
};

struct CatalogItem {
  std::string ItemId;
  std::string ItemClass;
  std::string CatalogVersion;
  std::string DisplayName;
  std::string Description;
  std::string ItemImageUrl;
  std::map<std::string, std::int64_t> VirtualCurrencyPrices;  ///< by currency code; "RM" in hundredths
  std::string CustomData;                                     ///< wrapper text or plain JSON
  std::vector<std::string> Tags;                              ///< the first is the item's category
  std::optional<CatalogItemConsumableInfo> Consumable;
  std::optional<CatalogItemContainerInfo> Container;
  std::optional<CatalogItemBundleInfo> Bundle;
  bool IsStackable = false;
  bool IsTradable = false;
  bool IsLimitedEdition = false;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ItemId, ItemClass, CatalogVersion, DisplayName, Description, ItemImageUrl,
                  VirtualCurrencyPrices, CustomData, Tags, Consumable, Container, Bundle, IsStackable, IsTradable,
                  IsLimitedEdition);
  }
};

/// One item that a player owns.
struct ItemInstance {
  std::string ItemId;
  std::string ItemInstanceId;
  std::string ItemClass;
  std::string DisplayName;
  std::string PurchaseDate;  ///< ISO 8601, UTC
  std::string Expiration;    ///< ISO 8601, UTC; empty for ever
  std::optional<int> RemainingUses;
  std::string UnitCurrency;
  std::int64_t UnitPrice = 0;
  std::string CatalogVersion;
  std::map<std::string, std::string> CustomData;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ItemId, ItemInstanceId, ItemClass, DisplayName, PurchaseDate, Expiration, RemainingUses,
                  UnitCurrency, UnitPrice, CatalogVersion, CustomData);
  }
};

}  // namespace velkor::backend
