/*
 * Converts the records of function calls, the catalog and purchases to and from JSON. Function
 * parameters, function results, the catalog and the purchased items stay Json values, whose inner
 * content is not examined here. Where a record needs an object or an array, a substitute of that
 * type is put in for what does not fit.
 */
#include "protocol/functions.h"

namespace velkor::protocol {

Json ToJson(const ExecuteFunctionRequest& request) {
  // A null parameter is sent as an empty object. The reader does not repeat this and hands on the
  // member as it finds it.
  return Json::Object(
      {{"FunctionName", request.functionName},
       {"FunctionParameter", request.functionParameter.IsNull() ? Json::Object() : request.functionParameter}});
}

ExecuteFunctionRequest ExecuteFunctionRequestFromJson(const Json& json) {
  return {json["FunctionName"].StringOr(), json["FunctionParameter"]};
}

Json ToJson(const ExecuteFunctionResult& result) {
  auto json = Json::Object({{"FunctionName", result.functionName},
                            {"FunctionResult", result.functionResult},
                            {"ExecutionTimeMilliseconds", result.executionTimeMilliseconds}});
  // The member exists only after a failure, so its presence tells the two outcomes apart; a null
  // function result alone does not mean an error.
  if (result.error) {
    json.Set("Error", Json::Object({{"Error", result.error->error},
                                    {"Message", result.error->message},
                                    {"StackTrace", result.error->stackTrace}}));
  }
  return json;
}

ExecuteFunctionResult ExecuteFunctionResultFromJson(const Json& json) {
  // The nullopt holds the place of the error, which the struct has between the result and the
  // time.
  ExecuteFunctionResult result{json["FunctionName"].StringOr(), json["FunctionResult"], std::nullopt,
                               json["ExecutionTimeMilliseconds"].IntOr(0)};
  // Only an object counts as an error. A member that is absent, null or plain text leaves the
  // optional empty.
  if (const auto& error = json["Error"]; error.IsObject()) {
    result.error =
        FunctionExecutionError{error["Error"].StringOr(), error["Message"].StringOr(), error["StackTrace"].StringOr()};
  }
  return result;
}

Json ToJson(const CatalogRequest& request) { return Json::Object({{"CatalogVersion", request.catalogVersion}}); }

CatalogRequest CatalogRequestFromJson(const Json& json) { return {json["CatalogVersion"].StringOr()}; }

Json ToJson(const CatalogResult& result) { return Json::Object({{"Catalog", result.catalog}}); }

CatalogResult CatalogResultFromJson(const Json& json) {
  // Anything but an array becomes an empty one, so callers can go through the catalog without
  // testing its type.
  return {json["Catalog"].IsArray() ? json["Catalog"] : Json::Array()};
}

Json ToJson(const PurchaseItemRequest& request) {
  return Json::Object({{"CatalogVersion", request.catalogVersion},
                       {"ItemId", request.itemId},
                       {"Price", request.price},
                       {"StoreId", request.storeId},
                       {"VirtualCurrency", request.virtualCurrency},
                       {"TimeZoneOffset", request.timeZoneOffset},
                       {"RequestId", request.requestId}});
}

PurchaseItemRequest PurchaseItemRequestFromJson(const Json& json) {
  const auto& price = json["Price"];
  // A price that is not a whole number is no price the server knows; -1 is refused like any other wrong one.
  const bool whole = price.IsNumber() && price.AsDouble() == static_cast<double>(price.Int64Or(-1));
  // For 12.5 no whole number compares equal, so the price becomes -1. The text "12" fails IsNumber
  // and ends the same way.
  return {json["CatalogVersion"].StringOr(), json["ItemId"].StringOr(),          whole ? price.Int64Or(-1) : -1,
          json["StoreId"].StringOr(),        json["VirtualCurrency"].StringOr(), json["TimeZoneOffset"].IntOr(0),
          json["RequestId"].StringOr()};
}

Json ToJson(const PurchaseItemResult& result) { return Json::Object({{"Items", result.items}}); }

PurchaseItemResult PurchaseItemResultFromJson(const Json& json) {
  // As with the catalog, a missing list reads as no items.
  return {json["Items"].IsArray() ? json["Items"] : Json::Array()};
}

}  // namespace velkor::protocol
