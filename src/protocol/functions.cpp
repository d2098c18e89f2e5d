#include "protocol/functions.h"

namespace velkor::protocol {

Json ToJson(const ExecuteFunctionRequest& request) {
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
  if (result.error) {
    json.Set("Error", Json::Object({{"Error", result.error->error},
                                    {"Message", result.error->message},
                                    {"StackTrace", result.error->stackTrace}}));
  }
  return json;
}

ExecuteFunctionResult ExecuteFunctionResultFromJson(const Json& json) {
  ExecuteFunctionResult result{json["FunctionName"].StringOr(), json["FunctionResult"], std::nullopt,
                               json["ExecutionTimeMilliseconds"].IntOr(0)};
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
  return {json["Catalog"].IsArray() ? json["Catalog"] : Json::Array()};
}

}  // namespace velkor::protocol
