#pragma once

#include <string>
#include <string_view>

#include "engine/base/color.h"
#include "engine/base/json.h"

namespace velkor::backend {

/// Small tests of texts, and custom data shown as rich text.
namespace TextUtils {

/// Whether any character is neither a letter nor a digit; a space is one.
bool ContainSpecialSymbols(std::string_view text);
bool ContainUpperCase(std::string_view text);

/// One line for each member of a custom-data object: the name in `title`, then " - " and the value in `value`; a
/// list's items on lines of their own below its name.
std::string ConvertCustomDataToReadableText(const Json& customData, Color title, Color value);

/// The next upgrade's custom data as `ConvertCustomDataToReadableText` shows it, each number that changes from
/// `current` followed by the change: green and "+" when it grows, red and "-" when it shrinks. Empty without a
/// next level (a null `next`).
// The forms that take an owned item are in economy/inventory/item_texts.h.
std::string GetNextUpgradeCustomDataAsReadableText(const Json& current, const Json& next, Color title, Color value);

/// "-25%".
std::string GetDiscountText(int discount);

/// Empties a text and gives back its memory.
void Clear(std::string& builder);

/// The text of a custom-data value: a text as it is, a number in its shortest form; empty for a null.
std::string ValueText(const Json& value);

}  // namespace TextUtils

/// Which custom-data values the rich text knows.
namespace TypeUtils {

/// A list of texts, of 32-bit integers, or of numbers.
bool IsSupportedList(const Json& value);
bool IsFloat(const Json& value);
bool IsInt(const Json& value);

}  // namespace TypeUtils
}  // namespace velkor::backend
