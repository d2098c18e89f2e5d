#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velkor {

/// Texts that the menus put together, in the player's language. They stay in logical order: only the renderer joins
/// letters and turns right-to-left runs round.
namespace UIStrings {

std::string Get(std::string_view key);

/// Fills {0}, {1}, ... with the texts of other keys.
std::string Format(std::string_view formatKey, std::vector<std::string> argumentKeys);

/// Fills them with the values as they are.
std::string FormatValues(std::string_view formatKey, const std::vector<std::string>& values);

std::string Join(std::string_view separator, std::vector<std::string> keys);

}  // namespace UIStrings

}  // namespace velkor
