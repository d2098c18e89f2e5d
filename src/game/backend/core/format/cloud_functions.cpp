/*
 * Copies the function-name table into owned strings and builds function URLs, inserting each part
 * unescaped, so the address should come without a trailing slash.
 */
#include "game/backend/core/format/cloud_functions.h"

#include <fmt/format.h>

namespace velkor::backend::CloudFunctions {

std::vector<std::string> AllMethods() { return {AllMethodNames.begin(), AllMethodNames.end()}; }

std::string GetFunctionFullURL(std::string_view address, std::string_view functionName, std::string_view key) {
  return fmt::format("{0}/api/{1}?code={2}", address, functionName, key);
}

}  // namespace velkor::backend::CloudFunctions
