#pragma once

// Cloud functions: the game calls a named function of the server with one JSON parameter record. The function's own
// answer travels as `functionResult` (for this game's functions, one text: the compressed wrapper of a JSON object);
// `error` is set only when the function could not run at all (unknown name, a throw inside it).

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/json.h"

namespace velkor::protocol {

struct ExecuteFunctionRequest {
  std::string functionName;
  Json functionParameter;  ///< an object; its "ProfileID", if any, is never taken as the caller's identity
};

struct FunctionExecutionError {
  std::string error;  ///< a short name: "FunctionNotFound", "FunctionFailed", "FunctionNotAllowed"
  std::string message;
  std::string stackTrace;
};

struct ExecuteFunctionResult {
  std::string functionName;
  Json functionResult;
  std::optional<FunctionExecutionError> error;
  int executionTimeMilliseconds = 0;
};

/// The catalogue listing: every item of one catalogue version as the catalogue content holds it.
struct CatalogRequest {
  std::string catalogVersion;
};

struct CatalogResult {
  Json catalog = Json::Array();  ///< items: {"ItemId", "ItemClass", "DisplayName", "Description",
                                 ///< "VirtualCurrencyPrices", "CustomData", "Tags", ...}
};

/// A purchase of one catalogue item for a price in one virtual currency: the catalogue's own price, or with a store id
/// the store's or the offer's. The server charges only the price it knows, and refuses any other.
struct PurchaseItemRequest {
  std::string catalogVersion;
  std::string itemId;
  std::int64_t price = 0;
  std::string storeId;  ///< empty buys at the catalogue's price
  std::string virtualCurrency;
  int timeZoneOffset = 0;  ///< ms ahead of universal time: the player's day, week, month and year for limits
  /// The game's own id of this purchase, one per tap: the server makes a purchase once however often it is sent.
  /// Empty makes a new purchase each time.
  std::string requestId;
};

struct PurchaseItemResult {
  Json items = Json::Array();  ///< the item instances the purchase created
};

Json ToJson(const ExecuteFunctionRequest& request);
ExecuteFunctionRequest ExecuteFunctionRequestFromJson(const Json& json);
Json ToJson(const ExecuteFunctionResult& result);
ExecuteFunctionResult ExecuteFunctionResultFromJson(const Json& json);
Json ToJson(const CatalogRequest& request);
CatalogRequest CatalogRequestFromJson(const Json& json);
Json ToJson(const CatalogResult& result);
CatalogResult CatalogResultFromJson(const Json& json);
Json ToJson(const PurchaseItemRequest& request);
PurchaseItemRequest PurchaseItemRequestFromJson(const Json& json);
Json ToJson(const PurchaseItemResult& result);
PurchaseItemResult PurchaseItemResultFromJson(const Json& json);

}  // namespace velkor::protocol
