#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/service/catalog_records.h"
#include "game/backend/economy/qrv_currency.h"

namespace velkor::backend {

/// Reading the service's catalogue records as the economy's models see them.
// The converters to the item models (`ToQRVItem`, `ToQRVInventoryItem`, ...) stand beside the items module, whose
// cache they read.
namespace ServiceUtils {

inline constexpr int DEFAULT_CUSTOM_DATA_SIZE = 10000;
inline constexpr int ITEM_CUSTOM_DATA_SIZE = 1000;
inline constexpr int TITLE_DATA_SIZE = 1000000;
/// The currency of prices in real money, which are kept in hundredths.
inline constexpr std::string_view REAL_MONEY_CODE = "RM";

/// Neither a container nor a bundle.
bool IsItem(const CatalogItem& item);
bool IsPack(const CatalogItem& item);
bool IsLootbox(const CatalogItem& item);
/// Spent by use: it has a use count above 0.
bool IsConsumable(const CatalogItem& item);
/// The first tag; empty without one.
std::string GetCategory(const CatalogItem& item);

/// "1.99$" for 199 in real money; empty for any other currency.
std::string GetRMPriceString(const QRVPrice& price);
/// The item's price in real money as above; empty when it has none.
std::string GetRMPriceString(const CatalogItem& item);
/// A real-money price as above, anything else as a plain whole number.
std::string CurrencyValueToString(std::string_view code, int value);

/// A bundle's currencies as balances by code.
std::map<std::string, QRVCurrency> GetQRVCurrencies(const CatalogItemBundleInfo& bundle);

}  // namespace ServiceUtils

/// A new id for one purchase, which the server then makes once however often the request reaches it.
std::string NewPurchaseRequestId();

/// Buys one `itemId` of the catalogue `catalogVersion` for `price` of `currencyCode`, as the catalogue's owner on the
/// server prices it; `onPurchased` once it is bought.
void PurchaseCatalogItem(std::string_view catalogVersion, const std::string& itemId, const std::string& currencyCode,
                         int price, std::function<void()> onPurchased, FunctionFailure onFailure);

}  // namespace velkor::backend
