/*
 * Sorts catalogue records by the optional parts they carry, writes prices as text and sends
 * purchases to the server. Real-money prices are all formatted by the `QRVPrice` form of
 * `GetRMPriceString`, which the other two price functions call. A purchase goes out through
 * `BackendService` with a fresh request id, and its outcome comes back through one of two
 * callbacks.
 */
#include "game/backend/core/utils/service_utils.h"

#include <fmt/format.h>

#include <random>

#include "game/backend/core/service/backend_service.h"
#include "game/backend/core/utils/date_utils.h"
#include "protocol/functions.h"

namespace velkor::backend::ServiceUtils {

// The three kinds are read from two independent fields, so a record with both a container and a
// bundle is a pack and a lootbox at once.
bool IsItem(const CatalogItem& item) { return !item.Container && !item.Bundle; }

bool IsPack(const CatalogItem& item) { return item.Bundle.has_value(); }

bool IsLootbox(const CatalogItem& item) { return item.Container.has_value(); }

bool IsConsumable(const CatalogItem& item) {
  return item.Consumable && item.Consumable->UsageCount && *item.Consumable->UsageCount > 0;
}

std::string GetCategory(const CatalogItem& item) { return item.Tags.empty() ? std::string() : item.Tags.front(); }

std::string GetRMPriceString(const QRVPrice& price) {
  if (price.CurrencyID != REAL_MONEY_CODE) return {};
  // Dividing by 100.0 keeps the hundredths, so 5 gives "0.05$".
  return fmt::format("{:.2f}$", price.CurrencyValue / 100.0);
}

std::string GetRMPriceString(const CatalogItem& item) {
  const auto found = item.VirtualCurrencyPrices.find(std::string(REAL_MONEY_CODE));
  if (found == item.VirtualCurrencyPrices.end()) return {};
  return GetRMPriceString(QRVPrice{std::string(REAL_MONEY_CODE), static_cast<int>(found->second)});
}

std::string CurrencyValueToString(std::string_view code, int value) {
  if (code == REAL_MONEY_CODE) return GetRMPriceString(QRVPrice{std::string(code), value});
  return std::to_string(value);
}

std::map<std::string, QRVCurrency> GetQRVCurrencies(const CatalogItemBundleInfo& bundle) {
  std::map<std::string, QRVCurrency> currencies;
  for (const auto& [code, amount] : bundle.BundledVirtualCurrencies) {
    currencies[code] = QRVCurrency::Create(code, static_cast<std::uint32_t>(amount));
  }
  return currencies;
}

}  // namespace velkor::backend::ServiceUtils

namespace velkor::backend {

std::string NewPurchaseRequestId() {
  std::random_device entropy;
  // Padding each draw to eight digits fixes the id's length at 32: a draw of 0x1f becomes
  // "0000001f".
  return fmt::format("{:08x}{:08x}{:08x}{:08x}", entropy(), entropy(), entropy(), entropy());
}

void PurchaseCatalogItem(std::string_view catalogVersion, const std::string& itemId, const std::string& currencyCode,
                         int price, std::function<void()> onPurchased, FunctionFailure onFailure) {
  // The id is made here, once per call, so calling this function again asks for another purchase.
  const protocol::PurchaseItemRequest purchase{
      std::string(catalogVersion), itemId, price, "", currencyCode, DateUtils::GetZoneOffset(), NewPurchaseRequestId()};
  BackendService::Instance().Call(
      protocol::NativeCall::PurchaseItem, protocol::ToJson(purchase),
      [onPurchased = std::move(onPurchased)](const Json&) { onPurchased(); },
      [onFailure = std::move(onFailure)](const protocol::CallError& error) {
        onFailure(QRVError::FromTemplate(error));
      });
}

}  // namespace velkor::backend
