/*
 * Sorts a cloud function's reply into an error or none, and gives its value as text. `GetQRVError`
 * parses what `ResultText` returns, and `UnreadableReply` builds the error for replies that defeat
 * it.
 */
#include "game/backend/core/format/function_utils.h"

#include <fmt/format.h>

namespace velkor::backend::FunctionUtils {

std::string ResultText(const protocol::ExecuteFunctionResult& reply) {
  const Json& value = reply.functionResult;
  if (value.IsNull()) return std::string(JsonPlugin::EMPTY_JSON);
  if (value.IsString()) return value.AsString();
  return JsonPlugin::Plugin().Serialize(value);
}

QRVError UnreadableReply(std::string_view functionName, std::string_view problem) {
  return {static_cast<int>(protocol::ServiceError::CloudScriptError), ErrorCode::UNKNOWN,
          fmt::format("The reply of {} could not be read: {}", functionName, problem)};
}

std::optional<QRVError> GetQRVError(const protocol::ExecuteFunctionResult& reply) {
  if (reply.error) return QRVError::FromTemplate(*reply.error);
  // Tested before parsing, because `ResultText` turns null into the empty-object text, which would
  // hide that there was no result.
  if (reply.functionResult.IsNull()) return UnreadableReply(reply.functionName, "it has no result");
  try {
    const auto read = JsonPlugin::FromJsonDecompress<BaseErrorResult>(ResultText(reply));
    if (read.Error.Exist()) return read.Error;
    return std::nullopt;
  } catch (const std::exception& problem) {
    // Failures to unwrap and to parse both end here, as a returned error.
    return UnreadableReply(reply.functionName, problem.what());
  }
}

}  // namespace velkor::backend::FunctionUtils
